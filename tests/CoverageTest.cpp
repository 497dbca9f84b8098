// SPDX-License-Identifier: GPL-3.0-or-later
// Which characters of a name each style's font cannot draw.
#include "CInvalidArgException.h"
#include "CSignatureDesign.h"

#include "EmbeddedFonts.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct CoverageCase {
    const char* name;
    // Missing characters per catalogue entry, comma-separated:
    // 合文签, 艺术签, 篆体签, 草书签, 行书签, 商务签.
    std::array<const char*, 6> missing;
};

// Combining marks ride on their base letter: "é" written as e + U+0301 is
// drawable wherever e is, while the precomposed é is a character of its own.
const CoverageCase kCases[] = {
    {"王玥", {"玥", "玥", "", "玥", "", "玥"}},
    {"張國榮", {"張,國,榮", "張,國,榮", "", "張,國,榮", "", "張,國,榮"}},
    {"José Müller", {"é,ü", "é,ü", "é,ü", "é,ü", "", "é,ü"}},
    {"张三", {"", "", "", "", "", ""}},
    {"李\U0001F600",
     {"\U0001F600", "\U0001F600", "\U0001F600", "\U0001F600", "\U0001F600", "\U0001F600"}},
    {"Jose\u0301 Mu\u0308ller", {"", "", "", "", "", ""}},
    {"Zoe\u0308 玥\u0301", {"玥\u0301", "玥\u0301", "", "玥\u0301", "", "玥\u0301"}},
    // Each once, in order of first appearance; a family emoji is one character.
    {"赟玥赟 \U0001F468\u200D\U0001F469\u200D\U0001F467",
     {"赟,玥,\U0001F468\u200D\U0001F469\u200D\U0001F467",
      "赟,玥,\U0001F468\u200D\U0001F469\u200D\U0001F467",
      "\U0001F468\u200D\U0001F469\u200D\U0001F467",
      "赟,玥,\U0001F468\u200D\U0001F469\u200D\U0001F467",
      "\U0001F468\u200D\U0001F469\u200D\U0001F467",
      "赟,玥,\U0001F468\u200D\U0001F469\u200D\U0001F467"}},
    // Spaces, line breaks, controls and zero-width characters draw nothing and lack nothing.
    {"王\u3000三\r\n李\t四\u0007\u200B\u2028\u00A0", {"", "", "", "", "", ""}},
};

QStringList Split(const char* list)
{
    const QString text = QString::fromUtf8(list);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

TEST(Coverage, NamesTimesStylesGiveTheMissingCharacters)
{
    const CSignatureDesign design;
    ASSERT_EQ(design.m_nStyleCount, 6);
    for (const CoverageCase& row : kCases) {
        const QString name = QString::fromUtf8(row.name);
        for (int style = 0; style < 6; ++style) {
            EXPECT_EQ(design.MissingCharacters(name, style), Split(row.missing[size_t(style)]))
                << row.name << " in " << design.StyleAt(style).strName.toStdString();
        }
    }
}

TEST(Coverage, TheFillFaceIsTheRunningHandAndFollowsTheCatalogue)
{
    EXPECT_EQ(CSignatureDesign().FillStyle(), 4);

    std::vector<res::EmbeddedFont> fonts(res::EmbeddedFonts().begin(), res::EmbeddedFonts().end());
    static const unsigned char garbage[4096] = {1, 2, 3};
    fonts[1] = {garbage, int(sizeof garbage)};
    EXPECT_EQ(CSignatureDesign(fonts).FillStyle(), 3);
    fonts[4] = {garbage, int(sizeof garbage)};
    EXPECT_EQ(CSignatureDesign(fonts).FillStyle(), -1);
}

TEST(Coverage, AStyleOutsideTheCatalogueRaisesInvalidArgument)
{
    const CSignatureDesign design;
    for (int style : {-1, 6})
        EXPECT_THROW(design.MissingCharacters(QStringLiteral("王玥"), style), CInvalidArgException);
}

} // namespace
