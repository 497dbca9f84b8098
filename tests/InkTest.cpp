// SPDX-License-Identifier: GPL-3.0-or-later
// The ink: the name written in the chosen colour in every colour style and
// size, in the picture and in the SVG and PDF files, the stamp in its own;
// and whether it can be read on its ground and beside a name seal.
#include "DesignEdit.h"
#include "DesignRender.h"
#include "PixelProbe.h"

#include "CSignatureDesign.h"
#include "ColorStyle.h"
#include "InkColor.h"
#include "InkContrast.h"
#include "NameSeal.h"
#include "SizePreset.h"

#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kVermilion = 0xFFE34234;
constexpr QRgb kSeaGreen = 0xFF2E8B57;

bool Same(QRgb a, QRgb b)
{
    return (a | 0xFF000000) == (b | 0xFF000000);
}

// A pixel of the ink's hue partly covering the ground: its straight colour is
// the ink's, up to the rounding of premultiplied alpha.
bool BlendsTo(QRgb pixel, QRgb ink)
{
    const int tolerance = 2 + 255 / std::max(qAlpha(pixel), 1);
    return std::abs(qRed(pixel) - qRed(ink)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(ink)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(ink)) <= tolerance;
}

QRect StampArea(const CSignatureDesign& design)
{
    return QRect(0, design.Height() - design.StampSide() - 20, design.StampSide() + 20,
                 design.StampSide() + 20);
}

class Ink : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }
    void TearDown() override { SetDesign(*s_design, &DesignSettings::ink, InkColor()); }

    static inline CSignatureDesign* s_design = nullptr;
};

TEST(InkColor, KeysReadBackAndOnlyInksAreRead)
{
    for (const char* key : {"style", "blue-black", "blue", "vermilion", "#2e8b57"}) {
        const std::optional<InkColor> ink = InkColor::FromKey(QString::fromLatin1(key));
        ASSERT_TRUE(ink) << key;
        EXPECT_EQ(ink->Key(), QString::fromLatin1(key));
    }
    EXPECT_EQ(InkColor::FromKey("#E34234"), InkColor(kVermilion)) << "a named ink by its value";
    EXPECT_EQ(InkColor::FromKey("#2E8B57")->Chosen(), kSeaGreen);
    EXPECT_TRUE(InkColor::FromKey("style")->IsStyleOwn());
    for (const char* bad :
         {"", "red", "#12345", "#1234567", "#80123456", "#GGGGGG", " blue", "2e8b57", "#2e8b5７"})
        EXPECT_FALSE(InkColor::FromKey(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(InkColor(0x002E8B57).Chosen(), kSeaGreen) << "an ink is always opaque";
}

// In every colour style and size, the name's solid pixels are exactly the
// ink, its edges blend to it, and the stamp keeps its own colours.
TEST_F(Ink, TheNameIsWrittenInTheInkInEveryColourStyleAndSize)
{
    for (int preset = 0; preset < kSizePresetCount; ++preset) {
        for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
            // Two inks in turn: a warm one and a cool one.
            const QRgb ink = (preset + colorStyle) % 2 ? kVermilion : kSeaGreen;
            SCOPED_TRACE(testing::Message() << ColorStyleName(colorStyle).toStdString() << " size "
                                            << preset << " ink " << std::hex << ink);
            SetDesign(*s_design, &DesignSettings::ink, InkColor());
            const QImage own = RenderedBy(*s_design, "艺术签名", colorStyle, preset, 4);
            SetDesign(*s_design, &DesignSettings::ink, InkColor(ink));
            const QImage inked = RenderedBy(*s_design, "艺术签名", colorStyle, preset, 4);
            const QRect stamp = StampArea(*s_design);
            const QRgb styleInk = ColorStyleRow(colorStyle)->textColor;
            // Where the ink changed the picture, the style's own solid ink
            // became the ink exactly, and nothing else did.
            const QImage a = probe::Straight(own);
            const QImage b = probe::Straight(inked);
            int solid = 0, changedSolid = 0, stampChanged = 0;
            for (int y = 0; y < a.height(); ++y) {
                const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                for (int x = 0; x < a.width(); ++x) {
                    solid += lb[x] == ink;
                    changedSolid += la[x] == styleInk && lb[x] != la[x];
                    stampChanged += colorStyle != Classic && stamp.contains(x, y) && la[x] != lb[x];
                }
            }
            EXPECT_EQ(solid, changedSolid);
            EXPECT_GT(solid, s_design->Width() * s_design->Height() / 400);
            EXPECT_EQ(stampChanged, 0) << "the stamp keeps its colours";
            if (colorStyle != Classic) {
                int astray = 0;
                for (int y = 0; y < b.height(); ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                    for (int x = 0; x < b.width(); ++x) {
                        if (qAlpha(line[x]) > 0 && !stamp.contains(x, y) && !BlendsTo(line[x], ink))
                            ++astray;
                    }
                }
                EXPECT_EQ(astray, 0) << "the edges blend to the ink over the clear ground";
            }
        }
    }
}

QImage Rasterised(const QString& program, const QStringList& arguments, const QString& png)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return {};
    QProcess process;
    process.start(path, arguments);
    process.waitForFinished(120000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QImageReader reader(png);
    return reader.read();
}

// The files carry the colour itself: read back by librsvg and poppler, the
// name's solid pixels are exactly the ink on the page.
TEST_F(Ink, SvgAndPdfFilesCarryTheInkExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
        SCOPED_TRACE(ColorStyleName(colorStyle).toStdString());
        SetDesign(*s_design, &DesignSettings::ink, InkColor(kSeaGreen));
        RenderedBy(*s_design, "艺术签名", colorStyle, Medium, 4);
        const QString svg = dir.filePath("ink.svg");
        const QString pdf = dir.filePath("ink.pdf");
        ASSERT_TRUE(s_design->SaveSignatureTo(svg).result);
        ASSERT_TRUE(s_design->SaveSignatureTo(pdf).result);
        const QImage fromSvg = Rasterised(
            "rsvg-convert", {"--width", "1200", "--output", dir.filePath("svg.png"), svg},
            dir.filePath("svg.png"));
        const QImage fromPdf =
            Rasterised("pdftoppm", {"-png", "-singlefile", "-r", "96", pdf, dir.filePath("pdf")},
                       dir.filePath("pdf.png"));
        ASSERT_FALSE(fromSvg.isNull()) << "rsvg-convert read the SVG";
        ASSERT_FALSE(fromPdf.isNull()) << "pdftoppm read the PDF";
        for (const QImage& page : {fromSvg, fromPdf}) {
            const int solid = probe::Count(page, [](QRgb p) { return Same(p, kSeaGreen); });
            EXPECT_GT(solid, 3000);
        }
    }
}

TEST(InkContrast, RatioAndDifferenceFollowTheirDefinitions)
{
    const struct {
        QRgb a;
        QRgb b;
        double ratio;
    } ratios[] = {
        {0xFF000000, 0xFFFFFFFF, 21.0},
        {0xFF808080, 0xFF808080, 1.0},
        // WCAG's own examples: the lightest greys that pass 4.5:1 on white, and one short of it.
        {0xFF767676, 0xFFFFFFFF, 4.54},
        {0xFF777777, 0xFFFFFFFF, 4.48},
    };
    for (const auto& c : ratios) {
        EXPECT_NEAR(InkContrast::ContrastRatio(c.a, c.b), c.ratio, 0.005) << std::hex << c.a;
        EXPECT_EQ(InkContrast::ContrastRatio(c.a, c.b), InkContrast::ContrastRatio(c.b, c.a));
    }
    // Pairs of the test data Sharma, Wu and Dalal publish with CIEDE2000:
    // each crosses one of the formula's turns (blue's hue rotation, a grey,
    // a hue difference past 180°, a light pair).
    const struct {
        InkContrast::Lab x;
        InkContrast::Lab y;
        double difference;
    } pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const auto& c : pairs) {
        EXPECT_NEAR(InkContrast::Difference(c.x, c.y), c.difference, 1e-4) << c.difference;
        EXPECT_NEAR(InkContrast::Difference(c.y, c.x), c.difference, 1e-4) << c.difference;
    }
    // sRGB white and black are L* 100 and 0 with no colour.
    const InkContrast::Lab white = InkContrast::ToLab(0xFFFFFFFF);
    EXPECT_NEAR(white.l, 100, 1e-3);
    EXPECT_NEAR(std::hypot(white.a, white.b), 0, 1e-3);
    EXPECT_NEAR(InkContrast::ToLab(0xFF000000).l, 0, 1e-9);
}

DesignSettings Design(int colorStyle, QRgb ink, Stamp stamp = Stamp::Maker)
{
    DesignSettings settings;
    settings.colorStyle = colorStyle;
    settings.ink = InkColor(ink);
    settings.stamp = stamp;
    return settings;
}

// Every colour style's own ink reads on its ground, beside its stamp or a
// name seal; every named ink reads on every style but 黑底白字, where the
// dark ones nearly vanish; vermilion is told beside a name seal alone.
TEST(InkContrast, EachInkIsJudgedOnItsColourStyleAndBesideTheSeal)
{
    for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
        SCOPED_TRACE(ColorStyleName(colorStyle).toStdString());
        for (const Stamp stamp : {Stamp::Maker, Stamp::Name, Stamp::None}) {
            DesignSettings own;
            own.colorStyle = colorStyle;
            own.stamp = stamp;
            const InkContrast contrast(own);
            EXPECT_TRUE(contrast.Readable()) << contrast.Message().toStdString();
            EXPECT_EQ(contrast.Ink(), ColorStyleRow(colorStyle)->textColor);
            EXPECT_TRUE(contrast.Message().isEmpty());
        }
        for (const InkColor::Named& ink : InkColor::NamedInks()) {
            const bool dark = ink.color != kVermilion;
            const InkContrast contrast(Design(colorStyle, ink.color));
            EXPECT_EQ(contrast.LowContrast(), dark && colorStyle == WhiteOnBlack) << ink.key;
            EXPECT_FALSE(contrast.LikeSeal()) << ink.key;
            EXPECT_EQ(InkContrast(Design(colorStyle, ink.color, Stamp::Name)).LikeSeal(), !dark)
                << ink.key;
        }
    }
    const struct {
        int colorStyle;
        QRgb ink;
        Stamp stamp;
        bool low;
        bool likeSeal;
        const char* ratio;
    } cases[] = {
        {BlackOnWhite, 0xFFFFFFFF, Stamp::Maker, true, false, "1.0"},
        {Transparent, 0xFFFFFFFF, Stamp::None, true, false, "1.0"},
        {WhiteOnBlack, 0xFF1B2A4A, Stamp::Maker, true, false, "1.4"},
        {WhiteOnBlack, 0xFF1F3FB4, Stamp::Name, true, false, "2.4"},
        {Classic, 0xFFFFFFFF, Stamp::Maker, true, false, "1.3"},
        {Classic, 0xFFE34234, Stamp::Name, false, true, "3.0"},
        {BlackOnWhite, NameSeal::kRed, Stamp::Name, false, true, "5.9"},
        {BlackOnWhite, NameSeal::kRed, Stamp::Maker, false, false, "5.9"},
        // A red far enough from the seal's, and a dark ink on the white ground the seal lies on.
        {WhiteOnBlack, 0xFFFF8000, Stamp::Name, false, false, "8.3"},
        {Transparent, 0xFF000000, Stamp::Name, false, false, "21.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << ColorStyleName(c.colorStyle).toStdString() << " " << std::hex << c.ink);
        const InkContrast contrast(Design(c.colorStyle, c.ink, c.stamp));
        EXPECT_EQ(contrast.LowContrast(), c.low);
        EXPECT_EQ(contrast.LikeSeal(), c.likeSeal);
        EXPECT_EQ(contrast.RatioText(), c.ratio);
        EXPECT_EQ(contrast.Message().contains("contrast"), c.low);
        EXPECT_EQ(contrast.Message().contains("seal"), c.likeSeal);
    }
}

// The classic scroll's ground in the table is its paper as painted: the
// pixels the ink leaves alone in the band the name is laid out in.
TEST_F(Ink, TheClassicGroundIsThePaperTheNameLiesOn)
{
    SetDesign(*s_design, &DesignSettings::stamp, Stamp::None);
    SetDesign(*s_design, &DesignSettings::ink, InkColor(0xFF000000));
    const QImage black = RenderedBy(*s_design, "艺术签名", Classic, Medium, 4);
    SetDesign(*s_design, &DesignSettings::ink, InkColor(0xFFFFFFFF));
    const QImage white = RenderedBy(*s_design, "艺术签名", Classic, Medium, 4);
    SetDesign(*s_design, &DesignSettings::stamp, Stamp::Maker);
    const QRect band = TextRectangle(Classic, black.width(), black.height()).toRect();
    const QList<QRectF> keepOut = TextKeepOut(Classic, black.width(), black.height(), false);
    double luminance = 0;
    int paper = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb pixel = black.pixel(x, y);
            const bool margin = std::any_of(keepOut.cbegin(), keepOut.cend(),
                                            [&](const QRectF& r) { return r.contains(x, y); });
            if (margin || pixel != white.pixel(x, y))
                continue;
            luminance += InkContrast::RelativeLuminance(pixel);
            ++paper;
        }
    }
    ASSERT_GT(paper, band.width() * band.height() / 2);
    const double ground = InkContrast::RelativeLuminance(ColorStyleRow(Classic)->inkGround);
    EXPECT_NEAR(luminance / paper, ground, 0.02);
}

} // namespace
