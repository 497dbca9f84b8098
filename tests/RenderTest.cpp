// SPDX-License-Identifier: GPL-3.0-or-later
// The design's presets and the signature renderer, checked by pixels.
#include "DesignEdit.h"
#include "DesignRender.h"
#include "PixelProbe.h"

#include "CInvalidArgException.h"
#include "CSignatureDesign.h"
#include "EmbeddedFonts.h"
#include "ResourceIds.h"
#include "Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

// One design for the whole suite: registering six fonts per test adds nothing.
class Render : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }

    static QImage Rendered(const QString& text, int colorStyle, int preset, int style = 0)
    {
        return RenderedBy(*s_design, text, colorStyle, preset, style);
    }

    static inline CSignatureDesign* s_design = nullptr;
};

struct PresetCase {
    int preset;
    int width, height, points, stamp;
};

TEST_F(Render, SizePresetsSetPictureFontAndStampSizes)
{
    const PresetCase cases[] = {
        {Small, 600, 300, 60, 64}, {Medium, 1200, 600, 110, 128}, {Large, 5000, 2500, 550, 256}};
    CSignatureDesign& design = *s_design;
    for (const PresetCase& c : cases) {
        SetDesign(design, &DesignSettings::sizePreset, c.preset);
        EXPECT_EQ(design.Settings().sizePreset, c.preset);
        EXPECT_EQ(design.Width(), c.width);
        EXPECT_EQ(design.Height(), c.height);
        EXPECT_EQ(design.FontSize(), c.points);
        EXPECT_EQ(design.StampSide(), c.stamp);
    }
    // A number outside the table is kept, and has no picture.
    SetDesign(design, &DesignSettings::sizePreset, 7);
    EXPECT_EQ(design.Settings().sizePreset, 7);
    EXPECT_EQ(design.Width(), 0);
    EXPECT_EQ(design.FontSize(), 0);
    design.RenderSignature();
    EXPECT_EQ(design.m_pSignature, nullptr);
    SetDesign(design, &DesignSettings::sizePreset, Medium);
}

// Every preset draws art painted for its size: the scroll, with and without
// its seal, fills the picture and each stamp is painted at the preset's side,
// so that nothing is stretched.
TEST(RenderArt, EveryPresetHasArtPaintedForIt)
{
    for (int preset = 0; preset < kSizePresetCount; ++preset) {
        const SizePresetInfo& row = *SizePresetRow(preset);
        SCOPED_TRACE(row.width);
        const QSize picture(row.width, row.height);
        const QSize stamp(row.stampSize, row.stampSize);
        EXPECT_NE(res::LoadArtPicture(IDB_CLASSIC_BACK, picture, true), nullptr);
        EXPECT_NE(res::LoadArtPicture(IDB_CLASSIC_BACK, picture, false), nullptr);
        EXPECT_NE(res::LoadArtPicture(IDB_STAMP, stamp), nullptr);
        EXPECT_NE(res::LoadArtPicture(IDB_STAMP_WHITE, stamp), nullptr);
    }
}

// Read from the painting, not from the renderer's rectangle: the ink of a name
// stays on the paper, clear of the border, the seal and the blossoms.
TEST_F(Render, ClassicInkStaysOnThePaperClearOfThePainting)
{
    const QString names[] = {"王", "艺术签名", "签名设计艺术王李张三欧阳"};
    for (int preset : {Small, Medium}) {
        const QImage blank = Rendered("", Classic, preset);
        for (const QString& name : names) {
            for (int style = 0; style < s_design->m_nStyleCount; ++style) {
                const QImage signed_ = Rendered(name, Classic, preset, style);
                ASSERT_FALSE(probe::Difference(blank, signed_).isEmpty());
                EXPECT_EQ(probe::InkOffThePaper(blank, signed_), 0)
                    << "preset " << preset << ", " << name.size() << " characters, style " << style;
            }
        }
    }
}

TEST_F(Render, ClassicTextRectangleLeavesRoomForRollersAndPainting)
{
    EXPECT_EQ(TextRectangle(Classic, 1200, 600), QRectF(84, 0, 876, 600));
    EXPECT_EQ(TextRectangle(Classic, 600, 300), QRectF(42, 0, 438, 300));
    for (int style : {BlackOnWhite, WhiteOnBlack, Transparent})
        EXPECT_EQ(TextRectangle(style, 5000, 2500), QRectF(0, 0, 5000, 2500));
}

TEST_F(Render, BlackOnWhiteIsTransparentButForTheRedStampAndCentredBlackInk)
{
    const QImage picture = Rendered("艺术签名", BlackOnWhite, Medium);
    ASSERT_EQ(picture.size(), QSize(1200, 600));
    const QRect stamp(10, 462, 128, 128);
    EXPECT_TRUE(stamp.contains(probe::Bounds(picture, probe::Red)));
    EXPECT_GT(probe::Count(picture, probe::Red, stamp), 128 * 128 / 20);

    // Everything visible outside the stamp is the text, in black.
    QImage withoutStamp = picture;
    for (int y = stamp.top(); y <= stamp.bottom(); ++y)
        for (int x = stamp.left(); x <= stamp.right(); ++x)
            withoutStamp.setPixel(x, y, 0);
    const QRect ink = probe::Bounds(withoutStamp, probe::Visible);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(probe::Count(withoutStamp, [](QRgb p) { return qAlpha(p) > 0 && qRed(p) > 40; }), 0)
        << "ink that is not black";
    EXPECT_NEAR(ink.center().x(), 600, 40);
    EXPECT_NEAR(ink.center().y(), 300, 40);
    EXPECT_GT(ink.width(), 4 * 146 / 2) << "four characters at 110 points";
}

TEST_F(Render, SmallClassicIsTheScrollWithTheInkInsideTheTextBand)
{
    const QImage blank = Rendered("", Classic, Small);
    const QImage signed_ = Rendered("艺术签名艺术签名", Classic, Small);
    ASSERT_EQ(signed_.size(), QSize(600, 300));
    // The scroll fills the picture: opaque in the middle, no stamp of its own.
    EXPECT_EQ(qAlpha(blank.pixel(300, 150)), 255);
    EXPECT_GT(probe::Count(blank, probe::Visible), 600 * 300 / 2);
    const QRect ink = probe::Difference(blank, signed_);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 42);
    EXPECT_LE(ink.right(), 480);
    EXPECT_NEAR(ink.center().x(), 42 + 438 / 2, 30);
}

TEST_F(Render, WhiteOnBlackDrawsWhiteInkAndTheWhiteStampOnTransparency)
{
    const QImage picture = Rendered("签名", WhiteOnBlack, Small);
    const QRect stamp(10, 300 - 64 - 10, 64, 64);
    EXPECT_EQ(probe::Count(picture, probe::Red), 0);
    EXPECT_GT(probe::Count(picture, probe::WhiteInk, stamp), 64 * 64 / 20);
    EXPECT_EQ(probe::Count(picture, [](QRgb p) { return qAlpha(p) > 200 && qRed(p) < 128; }), 0)
        << "dark opaque pixels";
    EXPECT_EQ(qAlpha(picture.pixel(599, 0)), 0);
    EXPECT_GT(probe::Count(picture, probe::WhiteInk, QRect(150, 0, 300, 300)), 500);
}

TEST_F(Render, StyleBeyondTheCatalogueIsLoweredToTheLastStyle)
{
    const QImage last = Rendered("签名", Transparent, Small, 5);
    const QImage beyond = Rendered("签名", Transparent, Small, 9);
    EXPECT_EQ(s_design->Settings().style, 5);
    EXPECT_EQ(probe::Difference(last, beyond), QRect());
    EXPECT_NE(probe::Difference(last, Rendered("签名", Transparent, Small, 0)), QRect())
        << "the styles draw differently";
}

TEST_F(Render, LongTextShrinksAndWrapsWholeInsideTheRectangle)
{
    const QString longText = QString("艺术签名").repeated(30);
    const QImage blank = Rendered("", Classic, Medium);
    const QImage picture = Rendered(longText, Classic, Medium);
    const QRect ink = probe::Difference(blank, picture);
    EXPECT_GE(ink.left(), 84);
    EXPECT_LE(ink.right(), 84 + 876 - 1);
    // Several lines, none cut at the top or the bottom.
    EXPECT_GT(ink.height(), 300);
    EXPECT_GT(ink.top(), 0);
    EXPECT_LT(ink.bottom(), 599);
}

// Where the name may be written there is paper only: no blossom, bird or branch ink.
TEST_F(Render, ClassicPaintingLiesRightOfTheTextBand)
{
    const QImage blank = Rendered("", Classic, Medium);
    const auto painted = [](QRgb p) {
        return qRed(p) > qGreen(p) + 60 || qGreen(p) > qRed(p) + 8 ||
               qMax(qRed(p), qGreen(p)) < 100;
    };
    const QRect paper(84, 62, 960 - 84, 538 - 62);
    const QRect seal(88, 468, 66, 66);
    const QRect strip(960, 62, 1125 - 960, 538 - 62);
    int inBand = 0;
    for (int y = paper.top(); y <= paper.bottom(); ++y) {
        for (int x = paper.left(); x <= paper.right(); ++x)
            inBand += !seal.contains(x, y) && painted(blank.pixel(x, y)) ? 1 : 0;
    }
    EXPECT_EQ(inBand, 0);
    EXPECT_GT(probe::Count(blank, painted, strip), 2000) << "the painting is still there";
}

struct MissingCase {
    const char* name;
    int style;
};

// A character the style lacks: no box and no borrowed glyph with the fill
// off; with it on, the fill face draws it in the place it kept.
TEST_F(Render, MissingCharactersKeepTheirPlacesBlankAndTheFillDrawsThere)
{
    const MissingCase cases[] = {{"王玥", 0}, {"王玥", 1}, {"王玥", 3},
                                 {"王玥", 5}, {"张國", 0}, {"李é", 5}};
    for (const MissingCase& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        ASSERT_EQ(s_design->MissingCharacters(name, c.style), QStringList(name.right(1)));
        const QImage blank = Rendered("", Transparent, Medium, c.style);
        const QImage off = Rendered(name, Transparent, Medium, c.style);
        SetDesign(*s_design, &DesignSettings::fillMissing, true);
        const QImage on = Rendered(name, Transparent, Medium, c.style);
        SetDesign(*s_design, &DesignSettings::fillMissing, false);

        const QRect first = probe::Difference(blank, off);
        const QRect filled = probe::Difference(off, on);
        SCOPED_TRACE(std::string(c.name) + " in style " + std::to_string(c.style));
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(filled.isEmpty());
        EXPECT_LT(first.right(), filled.left()) << "nothing drawn where the fill goes";
        EXPECT_GT(filled.width(), first.width() / 3) << "the fill is a whole character";
        EXPECT_NEAR(filled.height(), first.height(), first.height() / 2) << "of matching size";
    }
}

// The mean of the middle half of the runs of ink, across and down, in area:
// about the breadth of the strokes, whose runs across them outnumber those
// along, and finer than a median of whole pixels.
double StrokeBreadth(const QImage& image, const QRect& area)
{
    const QImage straight = probe::Straight(image);
    const auto ink = [&](int x, int y) { return qAlpha(straight.pixel(x, y)) >= 128; };
    std::vector<int> runs;
    const auto scan = [&](int lines, int length, auto at) {
        for (int line = 0; line < lines; ++line) {
            int run = 0;
            for (int i = 0; i <= length; ++i) {
                if (i < length && at(line, i)) {
                    ++run;
                } else if (run > 0) {
                    runs.push_back(run);
                    run = 0;
                }
            }
        }
    };
    scan(area.height(), area.width(),
         [&](int y, int x) { return ink(area.left() + x, area.top() + y); });
    scan(area.width(), area.height(),
         [&](int x, int y) { return ink(area.left() + x, area.top() + y); });
    std::sort(runs.begin(), runs.end());
    const auto middle = runs.begin() + qsizetype(runs.size() / 4);
    const auto end = runs.end() - qsizetype(runs.size() / 4);
    return middle < end ? std::accumulate(middle, end, 0.0) / double(end - middle) : 0;
}

// A character the style lacks is filled with strokes as heavy as the
// style's own characters' at the same size, give or take a fifth.
TEST_F(Render, AFilledCharacterHasTheStrokeWeightOfTheStyle)
{
    const QImage blank = Rendered("", Transparent, Medium);
    for (const int style : {0, 1, 3, 5}) {
        SCOPED_TRACE("style " + std::to_string(style));
        ASSERT_EQ(s_design->MissingCharacters("王玥", style), QStringList("玥"));
        const QImage plain = Rendered("李雨桐", Transparent, Medium, style);
        const QImage off = Rendered("王玥", Transparent, Medium, style);
        SetDesign(*s_design, &DesignSettings::fillMissing, true);
        const QImage on = Rendered("王玥", Transparent, Medium, style);
        SetDesign(*s_design, &DesignSettings::fillMissing, false);

        const double theirs = StrokeBreadth(plain, probe::Difference(blank, plain));
        const double filled = StrokeBreadth(on, probe::Difference(off, on));
        ASSERT_GT(theirs, 0);
        EXPECT_NEAR(filled / theirs, 1, 0.2)
            << "filled strokes " << filled << " px, the style's " << theirs << " px";
    }
}

// No face has an emoji: with the fill on it still draws nothing.
TEST_F(Render, ACharacterNoFaceHasStaysBlankWithTheFill)
{
    const QString name = QStringLiteral("王😀");
    const QImage off = Rendered(name, Transparent, Medium, 5);
    SetDesign(*s_design, &DesignSettings::fillMissing, true);
    const QImage on = Rendered(name, Transparent, Medium, 5);
    SetDesign(*s_design, &DesignSettings::fillMissing, false);
    EXPECT_EQ(probe::Difference(off, on), QRect());
    const QRect ink = probe::Difference(Rendered("", Transparent, Medium, 5), off);
    EXPECT_LT(ink.right(), 600);
}

TEST_F(Render, SameSizeReusesThePictureAndStartsItTransparent)
{
    Rendered("签名", Transparent, Large);
    const uchar* memory = s_design->m_pSignature->Image().constBits();
    const QImage stampOnly = Rendered("", Transparent, Large);
    EXPECT_EQ(s_design->m_pSignature->Image().constBits(), memory);
    EXPECT_TRUE(
        QRect(10, 2500 - 256 - 10, 256, 256).contains(probe::Bounds(stampOnly, probe::Visible)))
        << "the previous text left ink behind";
}

// Found before the last picture is touched: it stays whole, as the preview shows it.
TEST_F(Render, AnImproperStyleOrColourStyleRaisesAndKeepsTheLastPicture)
{
    const struct {
        const char* label;
        int style;
        int colorStyle;
    } cases[] = {
        {"no style chosen", -1, Transparent},
        {"a colour style past the table", 0, Transparent + 1},
        {"a negative colour style", 0, -1},
    };
    CSignatureDesign& design = *s_design;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QImage last = Rendered("签名", BlackOnWhite, Small);
        SetDesign(design, &DesignSettings::style, c.style);
        SetDesign(design, &DesignSettings::colorStyle, c.colorStyle);
        EXPECT_THROW(design.RenderSignature(), CInvalidArgException);
        ASSERT_TRUE(design.m_pSignature);
        EXPECT_EQ(probe::Difference(design.m_pSignature->Image(), last), QRect());
    }
}

TEST(RenderEmptyCatalogue, RaisesWithoutMakingAPicture)
{
    CSignatureDesign design(std::span<const res::EmbeddedFont>{});
    SetDesign(design, &DesignSettings::sizePreset, Small);
    EXPECT_THROW(design.RenderSignature(), CInvalidArgException);
    EXPECT_EQ(design.Settings().style, -1);
    EXPECT_EQ(design.m_pSignature, nullptr);
}

} // namespace
