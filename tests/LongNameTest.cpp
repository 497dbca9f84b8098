// SPDX-License-Identifier: GPL-3.0-or-later
// Names of every length drawn whole inside the text rectangle.
#include "DesignEdit.h"
#include "DesignRender.h"
#include "PixelProbe.h"

#include "CSignatureDesign.h"

#include "Brush.h"
#include "Font.h"
#include "Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct LengthCase {
    const char* label;
    QString name;
    int turn; //!< which colour style and style the slow large preset is checked in
};

const LengthCase kNames[] = {
    {"one", QStringLiteral("王"), 0},
    {"four", QStringLiteral("欧阳文华"), 1},
    {"six", QStringLiteral("爱新觉罗溥仪"), 2},
    {"twelve", QStringLiteral("签名设计艺术王李张三欧阳"), 3},
    {"forty", QStringLiteral("签名设计艺术王李张三欧阳").repeated(4).left(40), 4},
    {"forty_latin", QStringLiteral("Maximilian Alexander von Hohenzollern Li"), 5},
};

QString Label(int preset, int colorStyle, int style)
{
    return QStringLiteral("preset %1, colour style %2, style %3")
        .arg(preset)
        .arg(colorStyle)
        .arg(style);
}

class LongName : public ::testing::TestWithParam<LengthCase> {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }

    static QImage Rendered(const QString& text, int colorStyle, int preset, int style)
    {
        return RenderedBy(*s_design, text, colorStyle, preset, style);
    }

    // Ink where picture differs from blank, well inside rect across and the picture down.
    static void ExpectInkWithin(const QRectF& rect, const QImage& blank, const QImage& picture,
                                const QString& label)
    {
        const std::string where = label.toStdString();
        const QRect ink = probe::Difference(blank, picture);
        ASSERT_FALSE(ink.isEmpty()) << where;
        EXPECT_GT(ink.left(), rect.left()) << where;
        EXPECT_LT(ink.right(), rect.right() - 1) << where;
        EXPECT_GT(ink.top(), 0) << where;
        EXPECT_LT(ink.bottom(), blank.height() - 1) << where;
    }

    static inline CSignatureDesign* s_design = nullptr;
};

// The large preset is slow to render and compare: there the colour styles and styles take turns.
TEST_P(LongName, InkLiesInsideTheTextRectangleAndNeverTouchesTheEdge)
{
    const QString& name = GetParam().name;
    const int turn = GetParam().turn;
    for (int preset : {Small, Medium, Large}) {
        for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
            if (preset == Large && colorStyle != turn % kColorStyleCount)
                continue;
            const QImage blank = Rendered("", colorStyle, preset, 0);
            for (int style = 0; style < s_design->m_nStyleCount; ++style) {
                if (preset == Large && style != turn % s_design->m_nStyleCount)
                    continue;
                ASSERT_TRUE(s_design->MissingCharacters(name, style).isEmpty());
                const QImage picture = Rendered(name, colorStyle, preset, style);
                const QRectF rect = TextRectangle(colorStyle, blank.width(), blank.height());
                ExpectInkWithin(rect, blank, picture, Label(preset, colorStyle, style));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongName, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

// pattern repeated to length characters, in lines of perLine characters when perLine is set.
QString Name(const QString& pattern, int length, int perLine = 0)
{
    const QString flat = pattern.repeated(length / pattern.size() + 1).left(length);
    if (perLine == 0)
        return flat;
    QStringList lines;
    for (int from = 0; from < length; from += perLine)
        lines.append(flat.mid(from, perLine));
    return lines.join(QLatin1Char('\n'));
}

const QString kHan = QStringLiteral("签名设计艺术王李张三欧阳");
const QString kLatin = QStringLiteral("Maximilian Alexander von Hohenzollern ");

const LengthCase kClassicNames[] = {
    {"han_20", Name(kHan, 20), 0},
    {"han_36", Name(kHan, 36), 1},
    {"han_40", Name(kHan, 40), 2},
    {"han_60", Name(kHan, 60), 3},
    {"han_200", Name(kHan, 200), 4},
    {"han_40_in_4_lines", Name(kHan, 40, 10), 5},
    {"han_60_in_3_lines", Name(kHan, 60, 20), 0},
    {"latin_20", Name(kLatin, 20), 1},
    {"latin_36", Name(kLatin, 36), 2},
    {"latin_60", Name(kLatin, 60), 3},
    {"latin_200", Name(kLatin, 200), 4},
    {"latin_60_in_5_lines", Name(kLatin, 60, 12), 5},
};

// How near ink may come to what is not free paper: the edge of the paper, the
// seal, the painting. A line cut there reaches it.
constexpr int kMargin = 2;

// On the scroll, a long name lies on the free paper the painting leaves, read
// from the painted scroll itself: clear of the brocade, the rollers, the
// painting, and the seal when it is pressed (the stamp on), at every size.
// Up to 60 characters the lines are whole; 200 Han characters overflow even at
// the least size and are cut, but at the free paper's edge.
class LongClassicName : public LongName {
protected:
    static QImage Blank(int preset, bool stamp)
    {
        auto& blank = s_blanks[{preset, stamp}];
        if (blank.isNull()) {
            SetDesign(*s_design, &DesignSettings::stamp, stamp ? Stamp::Maker : Stamp::None);
            blank = Rendered(QString(), Classic, preset, 0);
        }
        return blank;
    }

    static inline std::map<std::pair<int, bool>, QImage> s_blanks;
};

TEST_P(LongClassicName, LiesOnTheFreePaperWithTheStampOnAndOff)
{
    const QString& name = GetParam().name;
    const int turn = GetParam().turn;
    for (int preset : {Small, Medium, Large}) {
        for (bool stamp : {true, false}) {
            const QImage blank = Blank(preset, stamp);
            SetDesign(*s_design, &DesignSettings::stamp, stamp ? Stamp::Maker : Stamp::None);
            for (int style = 0; style < s_design->m_nStyleCount; ++style) {
                // The large picture is slow: there the styles take turns.
                if (preset == Large && style != turn % s_design->m_nStyleCount)
                    continue;
                const QImage picture = Rendered(name, Classic, preset, style);
                const std::string where = Label(preset, Classic, style).toStdString() +
                                          (stamp ? ", stamp" : ", no stamp");
                ASSERT_FALSE(probe::Difference(blank, picture).isEmpty()) << where;
                EXPECT_EQ(probe::InkOffThePaper(blank, picture, kMargin), 0) << where;
            }
        }
    }
    SetDesign(*s_design, &DesignSettings::stamp, Stamp::Maker);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongClassicName, ::testing::ValuesIn(kClassicNames),
                         [](const auto& info) { return std::string(info.param.label); });

// Far longer names, as pasted or passed by a script: what the picture cannot
// hold whole even at the least size is left out and reported, whole lines are
// kept, and no line ever touches the stamp or the scroll's seal.
const LengthCase kOverlongNames[] = {
    {"han_120", Name(kHan, 120), 0},       {"han_160", Name(kHan, 160), 1},
    {"han_200", Name(kHan, 200), 2},       {"latin_200", Name(kLatin, 200), 3},
    {"han_400", Name(kHan, 400), 4},       {"han_2000", Name(kHan, 2000), 5},
    {"latin_2000", Name(kLatin, 2000), 0},
};

class OverlongName : public LongName {
protected:
    // The stamp and the seal as drawn: where the stamped blank differs from the bare one.
    static QRect Stamp(int colorStyle, int preset)
    {
        SetDesign(*s_design, &DesignSettings::stamp, Stamp::None);
        const QImage bare = Rendered(QString(), colorStyle, preset, 0);
        SetDesign(*s_design, &DesignSettings::stamp, Stamp::Maker);
        return probe::Difference(bare, Rendered(QString(), colorStyle, preset, 0));
    }
};

TEST_P(OverlongName, IsCutToWholeLinesClearOfTheStampAndReported)
{
    const QString& name = GetParam().name;
    const int turn = GetParam().turn;
    for (int preset : {Small, Medium, Large}) {
        for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
            // Each length in two styles a size and colour style; the large size in one colour
            // style.
            if (preset == Large && colorStyle != turn % kColorStyleCount)
                continue;
            const QRect stamp =
                Stamp(colorStyle, preset).adjusted(-kMargin, -kMargin, kMargin, kMargin);
            ASSERT_FALSE(stamp.isEmpty());
            const QImage blank = Rendered(QString(), colorStyle, preset, 0);
            const QRectF rect = TextRectangle(colorStyle, blank.width(), blank.height());
            for (const int style : {(turn + preset) % 6, (turn + preset + colorStyle + 3) % 6}) {
                const QImage picture = Rendered(name, colorStyle, preset, style);
                const QString cutOff = s_design->CutOffText();
                const std::string where = Label(preset, colorStyle, style).toStdString();
                ExpectInkWithin(rect, blank, picture, Label(preset, colorStyle, style));
                EXPECT_EQ(probe::DifferingPixels(blank, picture, stamp), 0) << where;
                if (colorStyle == Classic) {
                    EXPECT_EQ(probe::InkOffThePaper(blank, picture, kMargin), 0) << where;
                }
                // Whatever is left out is the name's end, and never all of it.
                EXPECT_TRUE(name.endsWith(cutOff)) << where;
                EXPECT_LT(cutOff.size(), name.size()) << where;
                if (name.size() >= 2000) {
                    EXPECT_FALSE(cutOff.isEmpty()) << where;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, OverlongName, ::testing::ValuesIn(kOverlongNames),
                         [](const auto& info) { return std::string(info.param.label); });

// The first and last index of each run of set entries.
QList<std::pair<int, int>> Runs(const std::vector<bool>& set)
{
    QList<std::pair<int, int>> runs;
    for (int i = 0; i < int(set.size()); ++i) {
        if (!set[size_t(i)])
            continue;
        if (!runs.isEmpty() && runs.back().second == i - 1)
            runs.back().second = i;
        else
            runs.append({i, i});
    }
    return runs;
}

// A line of text as its pixels show it.
struct InkLine {
    std::pair<int, int> rows;    //!< the first and last row with ink
    std::pair<int, int> columns; //!< the first and last column with ink
    int characterLight;          //!< the median light between its runs of inked columns
};

// The lines of picture's text: runs of rows where it differs from blank.
QList<InkLine> InkLines(const QImage& blank, const QImage& picture)
{
    const QImage a = probe::Straight(blank);
    const QImage b = probe::Straight(picture);
    const auto inked = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(a.constScanLine(y))[x] !=
               reinterpret_cast<const QRgb*>(b.constScanLine(y))[x];
    };
    std::vector<bool> rows(size_t(a.height()), false);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width() && !rows[size_t(y)]; ++x)
            rows[size_t(y)] = inked(x, y);
    }
    QList<InkLine> lines;
    for (const auto& band : Runs(rows)) {
        std::vector<bool> columns(size_t(a.width()), false);
        for (int y = band.first; y <= band.second; ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (inked(x, y))
                    columns[size_t(x)] = true;
            }
        }
        const QList<std::pair<int, int>> runs = Runs(columns);
        std::vector<int> light;
        for (qsizetype i = 1; i < runs.size(); ++i)
            light.push_back(runs[i].first - runs[i - 1].second - 1);
        std::sort(light.begin(), light.end());
        lines.append({band,
                      {runs.front().first, runs.back().second},
                      light.empty() ? 0 : light[light.size() / 2]});
    }
    return lines;
}

struct WrapCase {
    const char* label;
    QString name;
    bool alwaysWraps; //!< at every size and in every style
};

const WrapCase kWrappedNames[] = {
    {"forty", kNames[4].name, true},
    {"han_120", Name(kHan, 120), true},
    {"forty_latin", kNames[5].name, false},
};

class WrappedName : public ::testing::TestWithParam<WrapCase> {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }

    static inline CSignatureDesign* s_design = nullptr;
};

// Wrapped, a name reads as rows: the light between its lines' ink is more than
// between the characters on a line, the last line is no lone character but
// about as full as the others, and the lines keep a twentieth of the width
// clear at both sides.
TEST_P(WrappedName, ReadsAsEvenRowsClearOfTheSides)
{
    for (int preset : {Small, Medium, Large}) {
        const QImage blank = RenderedBy(*s_design, QString(), BlackOnWhite, preset, 0);
        const QRectF rect = TextRectangle(BlackOnWhite, blank.width(), blank.height());
        for (int style = 0; style < s_design->m_nStyleCount; ++style) {
            const std::string where = Label(preset, BlackOnWhite, style).toStdString();
            const QList<InkLine> lines = InkLines(
                blank, RenderedBy(*s_design, GetParam().name, BlackOnWhite, preset, style));
            ASSERT_FALSE(lines.isEmpty()) << where;
            if (GetParam().alwaysWraps) {
                ASSERT_GE(lines.size(), 2) << where;
            } else if (lines.size() < 2) {
                continue;
            }
            int lineLight = blank.height();
            int characterLight = 0;
            int widest = 0;
            int left = blank.width();
            int right = 0;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    lineLight =
                        std::min(lineLight, lines[i].rows.first - lines[i - 1].rows.second - 1);
                characterLight = std::max(characterLight, lines[i].characterLight);
                widest = std::max(widest, lines[i].columns.second - lines[i].columns.first);
                left = std::min(left, lines[i].columns.first);
                right = std::max(right, lines[i].columns.second);
            }
            EXPECT_GT(lineLight, characterLight) << where;
            EXPECT_GE(2 * (lines.back().columns.second - lines.back().columns.first), widest)
                << where;
            EXPECT_GE(left - rect.left(), 0.05 * rect.width()) << where;
            EXPECT_GE(rect.right() - right, 0.05 * rect.width()) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, WrappedName, ::testing::ValuesIn(kWrappedNames),
                         [](const auto& info) { return std::string(info.param.label); });

// What fits at the preset's size is drawn exactly as plain text at that size.
TEST(ShortName, KeepsThePresetsFontSizeAndItsPlace)
{
    CSignatureDesign design;
    for (const char* name : {"签名", "欧阳文华", "Li Wei"}) {
        for (int preset : {Small, Medium}) {
            for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
                for (int style = 0; style < design.m_nStyleCount; ++style) {
                    SetDesign(design, &DesignSettings::style, style);
                    SetDesign(design, &DesignSettings::colorStyle, colorStyle);
                    SetDesign(design, &DesignSettings::sizePreset, preset);
                    SetDesign(design, &DesignSettings::text, QString());
                    design.RenderSignature();
                    QImage expected = design.m_pSignature->Image().copy();
                    {
                        imaging::Graphics graphics(expected);
                        graphics.SetSmoothingMode(imaging::SmoothingMode::HighQuality);
                        graphics.SetTextRenderingHint(imaging::TextRenderingHint::AntiAliasGridFit);
                        graphics.DrawString(
                            QString::fromUtf8(name),
                            imaging::Font(design.StyleAt(style).fontFamily,
                                          float(design.FontSize())),
                            TextRectangle(colorStyle, expected.width(), expected.height()),
                            design.m_pFormat,
                            imaging::SolidBrush(ColorStyleRow(colorStyle)->textColor));
                    }
                    SetDesign(design, &DesignSettings::text, QString::fromUtf8(name));
                    design.RenderSignature();
                    EXPECT_EQ(probe::Difference(expected, design.m_pSignature->Image()), QRect())
                        << name << ", " << Label(preset, colorStyle, style).toStdString();
                }
            }
        }
    }
}

} // namespace
