// SPDX-License-Identifier: GPL-3.0-or-later
// On a screen of two device pixels to the point (CTest runs this with
// QT_SCALE_FACTOR=2) the style cards and the preview are drawn at the
// screen's pixels, not drawn at one and enlarged: compared with what the
// same widgets draw at one device pixel to the point.
#include "CDrawPanel.h"
#include "CStyleListBox.h"
#include "DesignEdit.h"

#include "PixelProbe.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

constexpr qreal kScale = 2;
constexpr QRgb kWhite = 0xFFFFFFFF;

void RequireScale()
{
    ASSERT_EQ(qApp->devicePixelRatio(), kScale) << "run with QT_SCALE_FACTOR=2";
}

// The pixels of area the ink covers only in part: the blend of ink and
// ground along the edges of the strokes.
int EdgePixels(const QImage& image, const QRect& area, QRgb ground, QRgb ink)
{
    return probe::Count(
        image, [&](QRgb p) { return p != ground && p != ink; }, area);
}

TEST(HighDpi, CardSampleIsDrawnAtTwiceThePixels)
{
    RequireScale();
    CSignatureDesign design;
    CStyleListBox list;
    for (const auto* style : design.m_arrStyles)
        list.AddStyle(style->strName, &style->fontFamily);
    list.SetSampleText("艺术签名");
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // The card's picture has the screen's pixels and the screen shows it as it is.
    const QImage shown = list.viewport()->grab().toImage();
    ASSERT_EQ(shown.devicePixelRatio(), kScale);
    const QRect card = list.visualItemRect(list.item(1));
    const auto* style = list.item(1)->data(Qt::UserRole).value<CStyleListBox::StyleItem*>();
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->cache[0].pBitmap, nullptr);
    const QImage cached = style->cache[0].pBitmap->Image();
    EXPECT_EQ(cached.size(), card.size() * kScale);
    EXPECT_EQ(cached.devicePixelRatio(), kScale);
    const QRect onScreen(card.topLeft() * kScale, card.size() * kScale);
    EXPECT_EQ(probe::Difference(shown.copy(onScreen), cached), QRect());

    // The same card for a surface of one pixel to the point.
    QImage single(card.size(), QImage::Format_RGB32);
    QStyleOptionViewItem option;
    option.rect = single.rect();
    {
        QPainter painter(&single);
        list.DrawItem(painter, option, list.model()->index(1, 0));
    }
    const QRgb ground = list.palette().color(QPalette::Base).rgb();
    const QRgb ink = list.palette().color(QPalette::WindowText).rgb();
    // Inside the frame.
    const QRect sample = CStyleListBox::SampleRect(card.size()).adjusted(1, 0, -1, -1);
    const QRect sampleAtScale(sample.topLeft() * kScale, sample.size() * kScale);
    // A stroke's edge is a pixel or so wide at either scale, along twice the
    // length: about twice the edge pixels. Enlarged, each of them would
    // become four or more.
    const int edgeSingle = EdgePixels(single, sample, ground, ink);
    const int edgeScaled = EdgePixels(cached, sampleAtScale, ground, ink);
    ASSERT_GT(edgeSingle, 100);
    EXPECT_LT(edgeScaled, 3 * edgeSingle) << edgeScaled << " against " << edgeSingle;
    // Over the same part of the card.
    const auto inked = [&](QRgb p) { return p != ground; };
    const QRect extent = probe::Bounds(single.copy(sample), inked);
    const QRect extentAtScale = probe::Bounds(cached.copy(sampleAtScale), inked);
    ASSERT_FALSE(extent.isEmpty());
    const std::pair<int, int> edges[] = {
        {extent.left(), extentAtScale.left()},
        {extent.right() + 1, extentAtScale.right() + 1},
        {extent.top(), extentAtScale.top()},
        {extent.bottom() + 1, extentAtScale.bottom() + 1},
    };
    for (const auto& [atOne, atTwo] : edges)
        EXPECT_NEAR(atTwo, kScale * atOne, 2);
}

TEST(HighDpi, PreviewFitsThePictureToTwiceThePixels)
{
    RequireScale();
    CDrawPanel panel;
    panel.resize(800, 500);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    SetDesign(panel.Design(), &DesignSettings::text, "艺术签名");
    SetDesign(panel.Design(), &DesignSettings::style, 3);
    SetDesign(panel.Design(), &DesignSettings::colorStyle, BlackOnWhite);
    // The large picture is shrunk to the preview: the way that matters.
    SetDesign(panel.Design(), &DesignSettings::sizePreset, Large);
    panel.Design().RenderSignature();

    const QImage& buffer = panel.BackBuffer();
    EXPECT_EQ(buffer.size(), QSize(1600, 1000));
    EXPECT_EQ(buffer.devicePixelRatio(), kScale);
    const QRect fit = CDrawPanel::FitPicture(panel.size(), QSize(5000, 2500));
    ASSERT_EQ(fit, QRect(10, 55, 780, 390));
    const QRect fitAtScale(fit.topLeft() * kScale, fit.size() * kScale);
    const QImage shown = buffer.copy(fitAtScale);

    // The picture on white, as the preview shows it, shrunk straight to the
    // screen's pixels, or first to the points and then enlarged.
    QImage flat(panel.Design().m_pSignature->Image().size(), QImage::Format_RGB32);
    flat.fill(kWhite);
    QPainter(&flat).drawImage(0, 0, panel.Design().m_pSignature->Image());
    const QImage sharp =
        flat.scaled(fitAtScale.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage enlarged =
        flat.scaled(fit.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .scaled(fitAtScale.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double fromSharp = probe::MeanDifference(shown, sharp);
    const double fromEnlarged = probe::MeanDifference(shown, enlarged);
    EXPECT_LT(fromSharp, 0.1);
    EXPECT_LT(fromSharp * 3, fromEnlarged) << fromSharp << " against " << fromEnlarged;

    // Repainting the widget copies the buffer pixel for pixel.
    const QImage painted = panel.grab().toImage();
    EXPECT_EQ(probe::Difference(painted.convertToFormat(QImage::Format_RGB32), buffer), QRect());
}

} // namespace
