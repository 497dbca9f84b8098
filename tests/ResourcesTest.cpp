// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures and icon as the resources deliver them:
// sizes, formats, the checkerboard's exact pixels and transparency where the
// renderer relies on it.
#include "Resources.h"
#include "ResourceIds.h"

#include <QColor>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(ResourcesTest, CheckerboardIsSixBySixSquaresWhiteFirst)
{
    const QImage tile = res::LoadBitmapResource(IDB_CHECKER);
    ASSERT_EQ(tile.size(), QSize(48, 48));
    EXPECT_FALSE(tile.hasAlphaChannel());
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int v = (x / 8 + y / 8) % 2 == 0 ? 255 : 223;
            ASSERT_EQ(tile.pixel(x, y), qRgb(v, v, v)) << "at (" << x << ", " << y << ")";
        }
    }
}

struct PngCase {
    int id;
    int width;
    int height;
};

class PngResourceTest : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngResourceTest, DecodesWithAlphaAtItsSize)
{
    const PngCase c = GetParam();
    const auto picture = res::LoadPngResource(c.id);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(picture->Height(), c.height);
    EXPECT_TRUE(picture->HasAlpha());
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngResourceTest,
                         ::testing::Values(PngCase{IDB_CLASSIC_BACK, 1200, 600},
                                           PngCase{IDB_STAMP, 256, 256},
                                           PngCase{IDB_STAMP_WHITE, 256, 256}));

// One pixel of a picture and what it must be: fully transparent, or opaque
// in a colour (checked channel by channel within a tolerance).
struct PixelCase {
    const char* what;
    int id;
    int x;
    int y;
    int alpha;  // exact
    QColor ink; // invalid: colour not checked
};

class PngPixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PngPixelTest, HasItsTransparencyAndInk)
{
    const PixelCase c = GetParam();
    const auto picture = res::LoadPngResource(c.id);
    ASSERT_NE(picture, nullptr);
    const QColor pixel = picture->Image().pixelColor(c.x, c.y);
    EXPECT_EQ(pixel.alpha(), c.alpha) << c.what;
    if (c.ink.isValid()) {
        EXPECT_NEAR(pixel.red(), c.ink.red(), 24) << c.what;
        EXPECT_NEAR(pixel.green(), c.ink.green(), 24) << c.what;
        EXPECT_NEAR(pixel.blue(), c.ink.blue(), 24) << c.what;
    }
}

const QColor kSealRed(184, 35, 29);
const QColor kWhite(255, 255, 255);
const QColor kNone;

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngPixelTest,
    ::testing::Values(
        // The scroll: nothing outside it, paper in the middle of the name zone.
        PixelCase{"scroll, top left corner", IDB_CLASSIC_BACK, 0, 0, 0, kNone},
        PixelCase{"scroll, top right corner", IDB_CLASSIC_BACK, 1199, 0, 0, kNone},
        PixelCase{"scroll, bottom left corner", IDB_CLASSIC_BACK, 0, 599, 0, kNone},
        PixelCase{"scroll, bottom right corner", IDB_CLASSIC_BACK, 1199, 599, 0, kNone},
        PixelCase{"scroll, above the paper", IDB_CLASSIC_BACK, 600, 10, 0, kNone},
        PixelCase{"scroll, below the paper", IDB_CLASSIC_BACK, 600, 590, 0, kNone},
        PixelCase{"scroll, paper under the name", IDB_CLASSIC_BACK, 480, 300, 255,
                  QColor(240, 230, 208)},
        // The stamps: transparent corners, the glyph's ink at the centre.
        PixelCase{"red stamp, top left corner", IDB_STAMP, 0, 0, 0, kNone},
        PixelCase{"red stamp, bottom right corner", IDB_STAMP, 255, 255, 0, kNone},
        PixelCase{"red stamp, centre", IDB_STAMP, 128, 128, 255, kSealRed},
        PixelCase{"white stamp, top right corner", IDB_STAMP_WHITE, 255, 0, 0, kNone},
        PixelCase{"white stamp, bottom left corner", IDB_STAMP_WHITE, 0, 255, 0, kNone},
        PixelCase{"white stamp, centre", IDB_STAMP_WHITE, 128, 128, 255, kWhite}));

TEST(ResourcesTest, AboutBannerIsOpaque480By80)
{
    const QImage banner = res::LoadBitmapResource(IDB_ABOUT_BANNER);
    ASSERT_EQ(banner.size(), QSize(480, 80));
    EXPECT_FALSE(banner.hasAlphaChannel());
    // Loaded as 24 bits, so the painted picture itself must have no holes.
    const QImage painted = QImage(QStringLiteral(":/res/%1").arg(IDB_ABOUT_BANNER))
                               .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(painted.size(), QSize(480, 80));
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ASSERT_EQ(qAlpha(painted.pixel(x, y)), 255) << "at (" << x << ", " << y << ")";
}

TEST(ResourcesTest, ProgramIconHasItsFourSizes)
{
    const QIcon icon = res::LoadProgramIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 32, 48, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
        const QImage image(QStringLiteral(":/res/%1/%2").arg(IDR_MAINFRAME).arg(size));
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_TRUE(image.hasAlphaChannel()) << size;
    }
}

// Every size a picture draws the art at has a painting of its own, so that
// nothing is stretched; the scroll also without its seal, where the seal's
// corner is the paper's colour rather than red.
TEST(ResourcesTest, ArtIsPaintedForEverySizeItIsDrawnAt)
{
    const struct {
        int id;
        QSize size;
        bool sealed;
    } cases[] = {
        {IDB_CLASSIC_BACK, {600, 300}, true},
        {IDB_CLASSIC_BACK, {1200, 600}, true},
        {IDB_CLASSIC_BACK, {5000, 2500}, true},
        {IDB_CLASSIC_BACK, {600, 300}, false},
        {IDB_CLASSIC_BACK, {1200, 600}, false},
        {IDB_CLASSIC_BACK, {5000, 2500}, false},
        {IDB_STAMP, {64, 64}, true},
        {IDB_STAMP, {128, 128}, true},
        {IDB_STAMP, {256, 256}, true},
        {IDB_STAMP_WHITE, {64, 64}, true},
        {IDB_STAMP_WHITE, {128, 128}, true},
        {IDB_STAMP_WHITE, {256, 256}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2 x %3%4")
                         .arg(c.id)
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .arg(c.sealed ? "" : ", plain")
                         .toStdString());
        const auto picture = res::LoadArtPicture(c.id, c.size, c.sealed);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->HasAlpha());
        EXPECT_EQ(qAlpha(picture->Image().pixel(0, 0)), 0);
        EXPECT_FALSE(res::LoadArtDrawing(c.id, c.sealed).isEmpty());
        if (c.id == IDB_CLASSIC_BACK) {
            // The seal's left bar runs down x 93 to 97 of the 1200 x 600 drawing.
            const double scale = c.size.width() / 1200.0;
            const QColor seal =
                QColor::fromRgba(picture->Image().pixel(int(95 * scale), int(495 * scale)));
            EXPECT_EQ(seal.red() > seal.green() + 60, c.sealed);
        }
    }
    EXPECT_EQ(res::LoadArtPicture(IDB_CLASSIC_BACK, {800, 400}), nullptr);
}

TEST(ResourcesTest, MissingNumberGivesNothing)
{
    EXPECT_EQ(res::LoadPngResource(999), nullptr);
    EXPECT_TRUE(res::LoadBitmapResource(999).isNull());
}

} // namespace
