// SPDX-License-Identifier: GPL-3.0-or-later
// The style catalogue: six embedded fonts registered from memory in order.
#include "CInvalidArgException.h"
#include "CSignatureDesign.h"

#include "EmbeddedFonts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QStringList Names(const CSignatureDesign& design)
{
    QStringList names;
    for (const auto* entry : design.m_arrStyles)
        names << entry->strName;
    return names;
}

TEST(Catalogue, RegistersTheSixStylesInOrderEachWithItsOwnFamily)
{
    const CSignatureDesign design;
    EXPECT_EQ(design.m_nStyleCount, 6);
    EXPECT_EQ(Names(design), QStringList({"合文签", "艺术签", "篆体签", "草书签", "行书签", "商务签"}));
    EXPECT_EQ(design.StyleAt(3).strName, "草书签");

    const QStringList expectedFamilies = {"Liu Jian Mao Cao", "Long Cang", "ZCOOL QingKe HuangYou",
                                          "Zhi Mang Xing",    "LXGW WenKai", "Ma Shan Zheng"};
    for (int i = 0; i < design.m_nStyleCount; ++i) {
        EXPECT_EQ(design.StyleAt(i).nFamilyCount, 1);
        EXPECT_EQ(design.StyleAt(i).fontFamily.Name(), expectedFamilies[i]) << "style " << i;
    }
}

TEST(Catalogue, DropsAFontThatYieldsNoFamilyAndMovesLaterStylesUp)
{
    std::vector<res::EmbeddedFont> fonts(res::EmbeddedFonts().begin(), res::EmbeddedFonts().end());
    static const unsigned char garbage[4096] = {1, 2, 3};
    fonts[2] = {garbage, int(sizeof garbage)};

    const CSignatureDesign design(fonts);
    EXPECT_EQ(design.m_nStyleCount, 5);
    EXPECT_EQ(design.StyleAt(2).strName, "草书签");
    EXPECT_EQ(design.StyleAt(2).fontFamily.Name(), "Zhi Mang Xing");
}

TEST(Catalogue, IndexOutsideTheCatalogueRaisesInvalidArgument)
{
    const CSignatureDesign design;
    for (int index : {-1, 6, 100})
        EXPECT_THROW(design.StyleAt(index), CInvalidArgException) << index;
    EXPECT_NO_THROW(design.StyleAt(5));
    EXPECT_STREQ(CInvalidArgException().what(), "Encountered an improper argument.");
}

} // namespace
