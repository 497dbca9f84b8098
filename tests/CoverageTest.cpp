// SPDX-License-Identifier: GPL-3.0-or-later
// Which characters of a name each style's font cannot draw.
#include "CInvalidArgException.h"
#include "CSignatureDesign.h"

#include "ColorStyle.h"
#include "Graphics.h"
#include "SignatureText.h"
#include "StringFormat.h"

#include "EmbeddedFonts.h"

#include <QGlyphRun>
#include <QImage>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct CoverageCase {
    const char* name;
    // Missing characters per catalogue entry, comma-separated:
    // 合文签, 艺术签, 篆体签, 草书签, 行书签, 商务签.
    std::array<const char*, 6> missing;
};

// A character with combining marks is drawable only where the style has all
// of it: every mark as well as the base, or the character composed. So "é"
// written as e + U+0301 counts as missing wherever the precomposed é does.
const CoverageCase kCases[] = {
    {"王玥", {"玥", "玥", "", "玥", "", "玥"}},
    {"張國榮", {"張,國,榮", "張,國,榮", "", "張,國,榮", "", "張,國,榮"}},
    {"José Müller", {"é,ü", "é,ü", "é,ü", "é,ü", "", "é,ü"}},
    {"张三", {"", "", "", "", "", ""}},
    {"李\U0001F600",
     {"\U0001F600", "\U0001F600", "\U0001F600", "\U0001F600", "\U0001F600", "\U0001F600"}},
    {"Jose\u0301 Mu\u0308ller",
     {"e\u0301,u\u0308", "e\u0301,u\u0308", "e\u0301,u\u0308", "e\u0301,u\u0308", "",
      "e\u0301,u\u0308"}},
    {"Zoe\u0308 玥\u0301",
     {"e\u0308,玥\u0301", "e\u0308,玥\u0301", "e\u0308,玥\u0301", "e\u0308,玥\u0301", "",
      "e\u0308,玥\u0301"}},
    {"cafe\u0301", {"e\u0301", "e\u0301", "e\u0301", "e\u0301", "", "e\u0301"}},
    {"Za\u0334\u0358b",
     {"a\u0334\u0358", "a\u0334\u0358", "a\u0334\u0358", "a\u0334\u0358", "a\u0334\u0358",
      "a\u0334\u0358"}},
    // Vietnamese composed and not: the same character either way.
    {"Nguy\u1EC5n", {"\u1EC5", "\u1EC5", "\u1EC5", "\u1EC5", "", "\u1EC5"}},
    {"Nguye\u0302\u0303n",
     {"e\u0302\u0303", "e\u0302\u0303", "e\u0302\u0303", "e\u0302\u0303", "", "e\u0302\u0303"}},
    // Devanagari: consonants with their vowel signs, which no style has.
    {"\u0926\u0947\u0935\u0928\u093E\u0917\u0930\u0940",
     {"\u0926\u0947,\u0935,\u0928\u093E,\u0917,\u0930\u0940",
      "\u0926\u0947,\u0935,\u0928\u093E,\u0917,\u0930\u0940",
      "\u0926\u0947,\u0935,\u0928\u093E,\u0917,\u0930\u0940",
      "\u0926\u0947,\u0935,\u0928\u093E,\u0917,\u0930\u0940",
      "\u0926\u0947,\u0935,\u0928\u093E,\u0917,\u0930\u0940",
      "\u0926\u0947,\u0935,\u0928\u093E,\u0917,\u0930\u0940"}},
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

// Accents written as combining marks, in Latin, Vietnamese composed and
// not, a Zalgo pile, Devanagari vowel signs, and more marks than are drawn.
const QString kCombiningNames[] = {
    u"cafe\u0301"_s,  u"Za\u0334\u0358b"_s,
    u"Nguy\u1EC5n"_s, u"Nguye\u0302\u0303n"_s,
    u"देवनागरी"_s,     u"Z\u0301\u0308\u0323\u0334\u0358\u0300\u0302\u0303\u0330\u0331a"_s,
};

// Where layout would paint a font's box (glyph 0) in a range it does not
// hide: the start of the first such range, or -1.
int PaintedBox(const QTextLayout& layout)
{
    const int length = int(layout.text().size());
    QList<bool> hidden(length, false);
    for (const QTextLayout::FormatRange& range : layout.formats()) {
        if (range.format.hasProperty(QTextFormat::ForegroundBrush) &&
            range.format.foreground().color().alpha() == 0)
            std::fill_n(hidden.begin() + range.start, range.length, true);
    }
    for (int from = 0; from < length;) {
        int to = from;
        while (to < length && !hidden[to])
            ++to;
        for (const QGlyphRun& run : layout.glyphRuns(from, to - from)) {
            if (run.glyphIndexes().contains(0))
                return from;
        }
        from = to + 1;
    }
    return -1;
}

// Every missing character of text that the fill face draws is inked in it,
// one run each, and never as its box.
bool FilledWhereTheFillDraws(imaging::SignatureText& text, const imaging::FontFamily& face,
                             const imaging::FontFamily& fill)
{
    const QTextLayout& layout = text.Layout();
    qsizetype drawn = 0;
    for (const QTextLayout::FormatRange& range : layout.formats())
        drawn += fill.Coverage()->Draws(layout.text().mid(range.start, range.length)) ? 1 : 0;
    qsizetype filled = 0;
    for (const QGlyphRun& run : text.InkedGlyphRuns()) {
        if (run.rawFont().familyName() == face.Name())
            continue;
        if (run.rawFont().familyName() != fill.Name() || run.glyphIndexes().contains(0))
            return false;
        ++filled;
    }
    return filled == drawn;
}

// A character counts as missing unless the style has all of it, marks and
// all, as written or composed; the style's box is never painted, and with the
// fill on what the fill face has is drawn in it.
TEST(Coverage, CombiningMarksAreDrawnWholeOrFilledAndNeverAsABox)
{
    const CSignatureDesign design;
    const imaging::FontFamily& fill = design.StyleAt(design.FillStyle()).fontFamily;
    QImage surface(600, 300, QImage::Format_ARGB32_Premultiplied);
    const imaging::StringFormat format;
    for (const QString& name : kCombiningNames) {
        for (int style = 0; style < design.m_nStyleCount; ++style) {
            SCOPED_TRACE(name.toStdString() + " in " + design.StyleAt(style).strName.toStdString());
            for (const bool fillDrawn : {false, true}) {
                const imaging::TextFaces faces{&design.StyleAt(style).fontFamily, &fill, fillDrawn};
                imaging::SignatureText text(imaging::DrawableText(name), faces, 40,
                                            TextRectangle(Classic, 600, 300), format, &surface);
                EXPECT_EQ(PaintedBox(text.Layout()), -1) << "fill " << fillDrawn;
                if (fillDrawn) {
                    EXPECT_TRUE(
                        FilledWhereTheFillDraws(text, design.StyleAt(style).fontFamily, fill));
                }
            }
        }
    }
}

TEST(Coverage, ACharacterIsDrawnWithItsFirstFourMarksAndReportedMissing)
{
    const QString piled = u"Z\u0301\u0308\u0323\u0334\u0358\u0300\u0302\u0303\u0330\u0331a"_s;
    EXPECT_EQ(imaging::DrawableText(piled), u"Z\u0301\u0308\u0323\u0334a"_s);
    // Variation selectors and joiners draw nothing and are never cut.
    const QString selected = u"\u2764\uFE0F\u0301\u0302\u0303\u0304"_s;
    EXPECT_EQ(imaging::DrawableText(selected), selected);
    const CSignatureDesign design;
    for (int style = 0; style < design.m_nStyleCount; ++style)
        EXPECT_EQ(design.MissingCharacters(piled, style), QStringList{piled.chopped(1)}) << style;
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
