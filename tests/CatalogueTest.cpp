// SPDX-License-Identifier: GPL-3.0-or-later
// The style catalogue: six embedded fonts in order, built once and shared by
// every design and thread that draws from it.
#include "CInvalidArgException.h"
#include "CSignatureDesign.h"
#include "DesignEdit.h"
#include "DesignRender.h"
#include "StyleCatalogue.h"

#include "ColorStyle.h"
#include "EmbeddedFonts.h"
#include "ResourceIds.h"
#include "SizePreset.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

QStringList Names(const CSignatureDesign& design)
{
    QStringList names;
    for (const auto* entry : design.m_arrStyles)
        names << entry->strName;
    return names;
}

const QStringList kFamilies = {"Liu Jian Mao Cao", "Long Cang",   "ZCOOL QingKe HuangYou",
                               "Zhi Mang Xing",    "LXGW WenKai", "Ma Shan Zheng"};

TEST(Catalogue, RegistersTheSixStylesInOrderEachWithItsOwnFamily)
{
    const CSignatureDesign design;
    EXPECT_EQ(design.m_nStyleCount, 6);
    EXPECT_EQ(Names(design),
              QStringList({"合文签", "艺术签", "篆体签", "草书签", "行书签", "商务签"}));
    EXPECT_EQ(CSignatureDesign::StyleNames(), Names(design));
    EXPECT_EQ(design.StyleAt(3).strName, "草书签");
    EXPECT_TRUE(design.DroppedStyles().isEmpty());
    for (int i = 0; i < design.m_nStyleCount; ++i)
        EXPECT_EQ(design.StyleAt(i).fontFamily.Name(), kFamilies[i]) << "style " << i;
}

// The collection's count decides: a font with a family is kept with it, one
// without is not counted.
TEST(Catalogue, FamilyCountIsWhatTheCollectionReported)
{
    const auto fonts = res::EmbeddedFonts();
    auto catalogue = std::make_shared<StyleCatalogue>();
    catalogue->AddFontStyle("甲", fonts[1].data, fonts[1].length);
    catalogue->AddFontStyle("乙", nullptr, 0);
    const CSignatureDesign design(catalogue);
    ASSERT_EQ(design.m_nStyleCount, 1) << "a style without a family is not counted";
    EXPECT_EQ(design.StyleAt(0).nFamilyCount, 1);
    EXPECT_EQ(design.StyleAt(0).fontFamily.Name(), "Long Cang");
    ASSERT_EQ(design.DroppedStyles().size(), 1);
    EXPECT_EQ(design.DroppedStyles()[0].strReason, "no font data");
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

// Designs made while another is alive draw from its catalogue, and so do their
// paintings: one copy of each, however many designs draw it.
TEST(SharedCatalogue, DesignsAliveTogetherShareTheCatalogueAndItsPaintings)
{
    CSignatureDesign first;
    CSignatureDesign second;
    EXPECT_EQ(&first.Catalogue(), &second.Catalogue());
    EXPECT_EQ(&first.StyleAt(2), &second.StyleAt(2));
    const QSize size = res::PaintedSize(IDB_CLASSIC_BACK);
    const auto painting = first.Catalogue().ArtPicture(IDB_CLASSIC_BACK, size, true);
    ASSERT_NE(painting, nullptr);
    EXPECT_EQ(second.Catalogue().ArtPicture(IDB_CLASSIC_BACK, size, true), painting);
    EXPECT_NE(second.Catalogue().ArtPicture(IDB_CLASSIC_BACK, size, false), painting)
        << "the scroll without its seal is a painting of its own";
}

// A style's font is registered for drawing when the style is first drawn, not
// before: a job drawing one style registers one font.
TEST(SharedCatalogue, RegistersAFontOnlyWhenItsStyleIsDrawn)
{
    // A catalogue of its own, so that no other design has drawn from it.
    CSignatureDesign design(res::EmbeddedFonts());
    // Some machines have a face of the catalogue among their own fonts.
    const QStringList before = QFontDatabase::families();
    const auto added = [&before] {
        QStringList families = QFontDatabase::families();
        families.removeIf([&before](const QString& family) { return before.contains(family); });
        return families;
    };
    RenderedBy(design, "王", Transparent, Small, 1);
    EXPECT_EQ(added(), QStringList{"Long Cang"});
    // The character maps are read without registering: what the styles lack is known.
    EXPECT_EQ(design.MissingCharacters("王é", 2), QStringList{"é"});
    EXPECT_EQ(added(), QStringList{"Long Cang"});
}

// Workers drawing at once from one catalogue, each its own design, make the
// pictures one design makes alone: nothing of a picture is shared but the
// catalogue, which is only read.
TEST(SharedCatalogue, WorkersDrawingAtOnceMakeThePicturesOfOneDrawingAlone)
{
    struct Case {
        int colorStyle;
        int style;
        QString text;
    };
    const Case cases[] = {{Classic, 0, "王小明"},      {Transparent, 1, "李雷"},
                          {BlackOnWhite, 2, "韓梅梅"}, {Classic, 3, "Zoë"},
                          {WhiteOnBlack, 4, "한국어"}, {Transparent, 5, "三ß"}};
    const auto catalogue = StyleCatalogue::Shared();
    // By the fill face on or off: the odd workers fill.
    std::vector<QImage> alone[2];
    for (int fill : {0, 1}) {
        CSignatureDesign design(catalogue);
        SetDesign(design, &DesignSettings::fillMissing, fill == 1);
        for (const Case& c : cases)
            alone[fill].push_back(RenderedBy(design, c.text, c.colorStyle, Small, c.style));
    }
    constexpr int kWorkers = 4;
    constexpr int kRounds = 3;
    std::vector<std::vector<QImage>> drawn(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            CSignatureDesign design(catalogue);
            SetDesign(design, &DesignSettings::fillMissing, w % 2 == 1);
            for (int round = 0; round < kRounds; ++round) {
                for (size_t i = 0; i < std::size(cases); ++i) {
                    const Case& c = cases[(i + size_t(w)) % std::size(cases)];
                    drawn[size_t(w)].push_back(
                        RenderedBy(design, c.text, c.colorStyle, Small, c.style));
                }
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(drawn[size_t(w)].size(), std::size(cases) * kRounds);
        for (size_t i = 0; i < drawn[size_t(w)].size(); ++i) {
            const size_t c = (i + size_t(w)) % std::size(cases);
            EXPECT_EQ(drawn[size_t(w)][i], alone[w % 2][c]) << "worker " << w << ", case " << c;
        }
    }
}

} // namespace
