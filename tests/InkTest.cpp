// SPDX-License-Identifier: GPL-3.0-or-later
// The ink: the name written in the chosen colour in every colour style and
// size, in the picture and in the SVG and PDF files, the stamp in its own.
#include "DesignEdit.h"
#include "DesignRender.h"
#include "PixelProbe.h"

#include "CSignatureDesign.h"
#include "ColorStyle.h"
#include "InkColor.h"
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

} // namespace
