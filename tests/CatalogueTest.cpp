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
    EXPECT_EQ(Names(design),
              QStringList({"合文签", "艺术签", "篆体签", "草书签", "行书签", "商务签"}));
    EXPECT_EQ(CSignatureDesign::StyleNames(), Names(design));
    EXPECT_EQ(design.StyleAt(3).strName, "草书签");
    EXPECT_TRUE(design.DroppedStyles().isEmpty());

    const QStringList expectedFamilies = {"Liu Jian Mao Cao",      "Long Cang",
                                          "ZCOOL QingKe HuangYou", "Zhi Mang Xing",
                                          "LXGW WenKai",           "Ma Shan Zheng"};
    for (int i = 0; i < design.m_nStyleCount; ++i)
        EXPECT_EQ(design.StyleAt(i).fontFamily.Name(), expectedFamilies[i]) << "style " << i;
}

// The collection's count decides: a font with a family is kept with it, one
// without is not counted.
TEST(Catalogue, FamilyCountIsWhatTheCollectionReported)
{
    const auto fonts = res::EmbeddedFonts();
    CSignatureDesign design(fonts.first(0));
    design.AddFontStyle("甲", fonts[1].data, fonts[1].length);
    ASSERT_EQ(design.m_nStyleCount, 1);
    EXPECT_EQ(design.StyleAt(0).nFamilyCount, 1);
    EXPECT_EQ(design.StyleAt(0).fontFamily.Name(), "Long Cang");
    design.AddFontStyle("乙", nullptr, 0);
    EXPECT_EQ(design.m_nStyleCount, 1) << "a style without a family is not counted";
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
    // The reason is kept for whoever reports it.
    ASSERT_EQ(design.DroppedStyles().size(), 1);
    EXPECT_EQ(design.DroppedStyles()[0].strName, "篆体签");
    EXPECT_EQ(design.DroppedStyles()[0].strReason, "not a usable font");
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
