// SPDX-License-Identifier: GPL-3.0-or-later
// The preview panel: the fit, the background of each colour style and the
// back buffer, checked by the pixels the panel paints.
#include "CDrawPanel.h"
#include "DesignEdit.h"

#include "PixelProbe.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <optional>
#include <ostream>

void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kCheckerGrey = 0xFFDFDFDF;

// Squares of 8 pixels from the panel's corner, the first one white.
QRgb Checker(int x, int y)
{
    return (x / 8 + y / 8) % 2 == 0 ? kWhite : kCheckerGrey;
}

// The first pixel of area that differs from background(x, y), or none.
std::optional<QPoint> FirstMismatch(const QImage& image, const QRect& area, auto background)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background(x, y))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// An opaque picture, so that its edges in the preview can be found exactly.
std::unique_ptr<imaging::Bitmap> SolidPicture(const CDrawPanel& panel)
{
    auto picture = imaging::Bitmap::Create(panel.Design().Width(), panel.Design().Height());
    picture->Image().fill(kRed);
    return picture;
}

class DrawPanelTest : public ::testing::Test {
protected:
    QImage Paint() { return m_panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    CDrawPanel m_panel;
};

struct FitCase {
    QSize client;
    SizePreset preset;
    QRect picture; // empty: background only
};

TEST_F(DrawPanelTest, FitsThePictureInsideTheMarginCentredAndNeverEnlarged)
{
    const FitCase cases[] = {
        {{800, 500}, Medium, {10, 55, 780, 390}},
        {{800, 500}, Small, {100, 100, 600, 300}},
        {{700, 300}, Large, {70, 10, 560, 280}},
        {{15, 15}, Medium, {}},
        {{20, 400}, Small, {}},
        {{21, 300}, Large, {}}, // one pixel wide leaves no height
        {{21, 15}, Large, {}},  // ... which a short client would divide by
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.client.width() << "x" << c.client.height() << " preset " << c.preset);
        m_panel.resize(c.client);
        SetDesign(m_panel.Design(), &DesignSettings::sizePreset, c.preset);
        m_panel.Design().m_pSignature = SolidPicture(m_panel);
        const QSize picture(m_panel.Design().Width(), m_panel.Design().Height());
        EXPECT_EQ(CDrawPanel::FitPicture(c.client, picture), c.picture);

        m_panel.UpdateBackBuffer(true);
        const QImage shown = Paint();
        ASSERT_EQ(shown.size(), c.client);
        const auto isRed = [](QRgb p) { return p == kRed; };
        EXPECT_EQ(probe::Bounds(shown, isRed), c.picture);
        EXPECT_EQ(probe::Count(shown, isRed), c.picture.width() * c.picture.height());
        const QRect outside =
            c.picture.isEmpty() ? shown.rect() : QRect(0, 0, c.client.width(), c.picture.top());
        EXPECT_EQ(FirstMismatch(shown, outside, Checker), std::nullopt);
    }
}

TEST_F(DrawPanelTest, ShowsOnlyTheCheckerboardBeforeTheFirstRender)
{
    m_panel.resize(300, 200);
    const QImage shown = Paint();
    ASSERT_EQ(shown.size(), QSize(300, 200));
    EXPECT_EQ(FirstMismatch(shown, shown.rect(), Checker), std::nullopt);
}

struct BackgroundCase {
    ColorStyle style;
    QRgb (*background)(int x, int y);
};

TEST_F(DrawPanelTest, EachRenderRepaintsTheBackgroundOfItsColourStyle)
{
    m_panel.resize(400, 300);
    SetDesign(m_panel.Design(), &DesignSettings::sizePreset, Small);
    SetDesign(m_panel.Design(), &DesignSettings::text, "艺术签名");
    SetDesign(m_panel.Design(), &DesignSettings::style, 1);
    const BackgroundCase cases[] = {
        {Classic, Checker},
        {WhiteOnBlack, [](int, int) { return kBlack; }},
        {BlackOnWhite, [](int, int) { return kWhite; }},
        {Transparent, Checker},
        {WhiteOnBlack, [](int, int) { return kBlack; }},
    };
    // 600 x 300 in 400 x 300 goes to (10, 55, 380, 190); the stamp sits at its lower left.
    const QRect band(0, 0, 400, 55);
    const QRect pictureTopRight(300, 55, 90, 20);
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour style " << c.style);
        SetDesign(m_panel.Design(), &DesignSettings::colorStyle, c.style);
        m_panel.Design().RenderSignature();
        const QImage shown = Paint();
        EXPECT_EQ(FirstMismatch(shown, band, c.background), std::nullopt);
        if (c.style != Classic) { // the picture is clear here and the ground shows through
            EXPECT_EQ(FirstMismatch(shown, pictureTopRight, c.background), std::nullopt);
        }
    }
}

TEST_F(DrawPanelTest, ScalesTheLargePictureOncePerRenderOrResizeNeverOnARepaint)
{
    m_panel.resize(700, 300);
    SetDesign(m_panel.Design(), &DesignSettings::sizePreset, Large);
    SetDesign(m_panel.Design(), &DesignSettings::text, "艺术签名");
    SetDesign(m_panel.Design(), &DesignSettings::colorStyle, BlackOnWhite);
    m_panel.Design().RenderSignature();
    const int afterRender = m_panel.PictureScaleCount();
    EXPECT_EQ(afterRender, 1);

    const QImage first = Paint();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Paint(), first);
    EXPECT_EQ(m_panel.PictureScaleCount(), afterRender);
    EXPECT_EQ(first, m_panel.BackBuffer().convertToFormat(QImage::Format_RGB32));
    EXPECT_GT(probe::Count(first, probe::DarkInk, QRect(70, 10, 560, 280)), 500) << "the name";

    m_panel.resize(600, 300);
    EXPECT_EQ(Paint().size(), QSize(600, 300));
    EXPECT_EQ(m_panel.PictureScaleCount(), afterRender + 1);
    EXPECT_EQ(m_panel.m_nClientWidth, 600);

    m_panel.Design().RenderSignature();
    EXPECT_EQ(m_panel.PictureScaleCount(), afterRender + 2);
}

// The preview draws the design again at its own size rather than shrinking
// the large picture; what it shows must still be that picture shrunk, and
// what is saved the full render, as a design rendered on its own makes it.
TEST_F(DrawPanelTest, ShowsTheFullPictureShrunkAndSavesTheFullRender)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    m_panel.resize(800, 500);
    SetDesign(m_panel.Design(), &DesignSettings::sizePreset, Large);
    SetDesign(m_panel.Design(), &DesignSettings::text, "艺术签名 Ünïcode 署名");
    SetDesign(m_panel.Design(), &DesignSettings::style, 3);
    CSignatureDesign alone;
    SetDesign(alone, &DesignSettings::sizePreset, Large);
    SetDesign(alone, &DesignSettings::text, m_panel.Design().Settings().text);
    SetDesign(alone, &DesignSettings::style, m_panel.Design().Settings().style);
    const QRect fit(10, 55, 780, 390);
    for (const ColorStyle style : {Classic, BlackOnWhite, WhiteOnBlack}) {
        SCOPED_TRACE(testing::Message() << "colour style " << style);
        SetDesign(m_panel.Design(), &DesignSettings::colorStyle, int(style));
        SetDesign(alone, &DesignSettings::colorStyle, int(style));
        m_panel.Design().RenderSignature();
        alone.RenderSignature();
        EXPECT_EQ(
            probe::Difference(m_panel.Design().m_pSignature->Image(), alone.m_pSignature->Image()),
            QRect());

        const QString ours = dir.filePath(QStringLiteral("panel-%1.png").arg(style));
        const QString theirs = dir.filePath(QStringLiteral("alone-%1.png").arg(style));
        ASSERT_TRUE(m_panel.Design().SaveSignatureTo(ours).result);
        ASSERT_TRUE(alone.SaveSignatureTo(theirs).result);
        const QImage saved(ours);
        ASSERT_EQ(saved.size(), QSize(5000, 2500));
        EXPECT_EQ(probe::Difference(saved, QImage(theirs)), QRect());

        // The full picture over the preview's own ground, shrunk by area.
        const QImage shown = Paint().copy(fit);
        m_panel.Design().m_pSignature->Image().fill(Qt::transparent);
        m_panel.UpdateBackBuffer(true);
        const QImage ground = Paint().copy(fit);
        QImage expected = ground.scaled(5000, 2500);
        QPainter(&expected).drawImage(0, 0, alone.m_pSignature->Image());
        expected = expected.scaled(fit.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The scroll is shrunk from its own 1200 x 600 painting, the text drawn at the
        // preview's scale: a fraction of a level off, more on the scroll's fibres.
        EXPECT_LT(probe::MeanDifference(shown, expected), style == Classic ? 2.5 : 0.5);
        EXPECT_GT(probe::MeanDifference(shown, ground), 2 * probe::MeanDifference(shown, expected));
    }
}

} // namespace
