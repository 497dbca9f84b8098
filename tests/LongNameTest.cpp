// SPDX-License-Identifier: GPL-3.0-or-later
// Names of every length drawn whole inside the text rectangle.
#include "DesignRender.h"
#include "PixelProbe.h"

#include "CSignatureDesign.h"

#include "Brush.h"
#include "Font.h"
#include "Graphics.h"

#include <gtest/gtest.h>

#include <string>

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
    return QStringLiteral("preset %1, colour style %2, style %3").arg(preset).arg(colorStyle).arg(style);
}

class LongName : public ::testing::TestWithParam<LengthCase> {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }

    static QImage Rendered(const QString& text, int colorStyle, int preset, int style)
    {
        return RenderedBy(*s_design, text, colorStyle, preset, style);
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
                const QRect ink = probe::Difference(blank, picture);
                const QRectF rect = TextRectangle(colorStyle, blank.width(), blank.height());
                const std::string where = Label(preset, colorStyle, style).toStdString();
                ASSERT_FALSE(ink.isEmpty()) << where;
                EXPECT_GT(ink.left(), rect.left()) << where;
                EXPECT_LT(ink.right(), rect.right() - 1) << where;
                EXPECT_GT(ink.top(), 0) << where;
                EXPECT_LT(ink.bottom(), blank.height() - 1) << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongName, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

// What fits at the preset's size is drawn exactly as plain text at that size.
TEST(ShortName, KeepsThePresetsFontSizeAndItsPlace)
{
    CSignatureDesign design;
    for (const char* name : {"签名", "欧阳文华", "Li Wei"}) {
        for (int preset : {Small, Medium}) {
            for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
                for (int style = 0; style < design.m_nStyleCount; ++style) {
                    design.m_nStyle = style;
                    design.m_nColorStyle = colorStyle;
                    design.SetSizePreset(preset);
                    design.m_strText.clear();
                    design.RenderSignature();
                    QImage expected = design.m_pSignature->Image().copy();
                    {
                        imaging::Graphics graphics(expected);
                        graphics.SetSmoothingMode(imaging::SmoothingMode::HighQuality);
                        graphics.SetTextRenderingHint(imaging::TextRenderingHint::AntiAliasGridFit);
                        graphics.DrawString(
                            QString::fromUtf8(name),
                            imaging::Font(design.StyleAt(style).fontFamily, float(design.m_nFontSize)),
                            TextRectangle(colorStyle, expected.width(), expected.height()),
                            design.m_pFormat, imaging::SolidBrush(ColorStyleRow(colorStyle)->textColor));
                    }
                    design.m_strText = QString::fromUtf8(name);
                    design.RenderSignature();
                    EXPECT_EQ(probe::Difference(expected, design.m_pSignature->Image()), QRect())
                        << name << ", " << Label(preset, colorStyle, style).toStdString();
                }
            }
        }
    }
}

} // namespace
