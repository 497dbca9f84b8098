// SPDX-License-Identifier: GPL-3.0-or-later
// The style list: card geometry, the two looks, and the picture cache, checked
// by the pixels of real cards drawn with the catalogue's own fonts.
#include "CSignatureDesign.h"
#include "CStyleListBox.h"

#include "PixelProbe.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Paints cards of a style list into images and tells from single pixels what was drawn where. The
// fixture builds one design for the suite and, for each test, a fresh list under a palette of
// clearly distinct colours, since the list takes its colours when it is made. Tests of a card's
// looks call DrawItem directly through DrawCard and measure the result with the helpers below.
// Tests of the cache grab the widget instead and compare RenderCount before and after. Coordinates
// in the checks are those of a 180 by 80 card unless a test passes another size.
constexpr QSize kItem(180, 80);
constexpr QRgb kBase = 0xFFFFFFFF;
constexpr QRgb kWindowText = 0xFF0000FF;
constexpr QRgb kHighlight = 0xFF007800;
constexpr QRgb kHighlightedText = 0xFFFFFF00;
constexpr QRgb kShadow = 0xFF800080;
constexpr QRgb kUntouched = 0xFF123456;

// Colours that cannot be mistaken for one another, so that each pixel tells what drew it.
QPalette DistinctPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor::fromRgba(kBase));
    palette.setColor(QPalette::WindowText, QColor::fromRgba(kWindowText));
    palette.setColor(QPalette::Highlight, QColor::fromRgba(kHighlight));
    palette.setColor(QPalette::HighlightedText, QColor::fromRgba(kHighlightedText));
    palette.setColor(QPalette::Shadow, QColor::fromRgba(kShadow));
    return palette;
}

// The bounds may come in either order, because an ink channel can lie above or below that of its
// ground.
bool Between(int value, int a, int b)
{
    return std::min(a, b) <= value && value <= std::max(a, b);
}

// Anti-aliased text of colour ink over ground gives only blends of the two.
bool IsBlendOf(QRgb pixel, QRgb ground, QRgb ink)
{
    // Each channel is tested by itself and alpha is ignored. From kBase to kWindowText, red and
    // green may take any value but blue must stay 255, so a kShadow pixel, with blue 128, is
    // rejected.
    return Between(qRed(pixel), qRed(ground), qRed(ink)) &&
           Between(qGreen(pixel), qGreen(ground), qGreen(ink)) &&
           Between(qBlue(pixel), qBlue(ground), qBlue(ink));
}

// The bounds of the pixels in area that differ from ground; empty if none do.
QRect InkBounds(const QImage& image, const QRect& area, QRgb ground)
{
    // Starts as a null rectangle, which a union ignores, so the first differing pixel alone sets
    // the bounds. The result is in the image's coordinates, not relative to area.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != ground)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool AllPixels(const QImage& image, const QRect& area, const probe::PixelTest& test)
{
    return probe::Count(image, test, area) == area.width() * area.height();
}

bool Contains(const QImage& image, const QRect& area, QRgb colour)
{
    return probe::Count(
               image, [colour](QRgb pixel) { return pixel == colour; }, area) > 0;
}

// Inside the card's frame: the caption strip and the body.
constexpr QRect kStripInside(6, 6, 168, 18);
// Columns 6 to 173 and rows 25 to 73, which leaves out the frame lines at 5, 174, 24 and 74. A
// frame pixel in here would count as ink and spoil the bounds.
constexpr QRect kBodyInside(6, 25, 168, 49);

class StyleListBoxTest : public ::testing::Test {
protected:
    // The design is shared by the suite's tests and outlives each list, which is handed the
    // addresses of the design's font families.
    static void SetUpTestSuite() { s_design = std::make_unique<CSignatureDesign>(); }
    static void TearDownTestSuite() { s_design.reset(); }

    // The palette must be in place before the list is constructed, or the list would take the
    // application's former colours. Styles are added in the design's order, so a row number is
    // also an index into m_arrStyles.
    void SetUp() override
    {
        ASSERT_EQ(s_design->m_nStyleCount, 6);
        m_savedPalette = QApplication::palette();
        QApplication::setPalette(DistinctPalette());
        m_list = std::make_unique<CStyleListBox>();
        for (const auto* style : s_design->m_arrStyles)
            m_list->AddStyle(style->strName, &style->fontFamily);
    }

    // The list goes before the palette is restored, so it never sees the change back.
    void TearDown() override
    {
        m_list.reset();
        QApplication::setPalette(m_savedPalette);
    }

    // Fills the image with a colour that is not in the palette, so that pixels DrawItem leaves
    // alone can be recognised. The call goes straight to DrawItem, without the view, so the list
    // need not be shown and the row need not really be selected.
    QImage DrawCard(int row, bool selected, QSize size = kItem)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(kUntouched);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), size);
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        QPainter painter(&image);
        m_list->DrawItem(painter, option, m_list->model()->index(row, 0));
        return image;
    }

    static inline std::unique_ptr<CSignatureDesign> s_design;
    QPalette m_savedPalette;
    std::unique_ptr<CStyleListBox> m_list;
};

TEST_F(StyleListBoxTest, CardPutsCaptionAndSampleInTheirRectangles)
{
    // Built from two corners, both inclusive, so the caption is 160 wide and 16 high. The sample's
    // rectangle gives width and height instead and ends at column 174 and row 74.
    EXPECT_EQ(CStyleListBox::CaptionRect(kItem), QRect(QPoint(10, 5), QPoint(169, 20)));
    EXPECT_EQ(CStyleListBox::SampleRect(kItem), QRect(5, 25, 170, 50));

    m_list->SetSampleText("艺术签名");
    const QImage card = DrawCard(1, false);

    // The card covers its whole item, the margin outside the frames included.
    EXPECT_TRUE(AllPixels(card, card.rect(), [](QRgb pixel) { return pixel != kUntouched; }));
    // Strip and body share the frame line at row 24, so six points are enough to pin down both
    // boxes.
    for (QPoint corner : {QPoint(5, 5), QPoint(174, 5), QPoint(5, 24), QPoint(174, 24),
                          QPoint(5, 74), QPoint(174, 74)})
        EXPECT_EQ(card.pixel(corner), kShadow) << corner.x() << "," << corner.y();
    // InkBounds returns a null rectangle when nothing differs, so equality with QRect() means the
    // five margin rows hold the base colour alone.
    EXPECT_EQ(InkBounds(card, QRect(0, 75, 180, 5), kBase), QRect());
    EXPECT_EQ(InkBounds(card, QRect(0, 0, 180, 5), kBase), QRect());

    const QRect caption = InkBounds(card, kStripInside, kBase);
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_TRUE(CStyleListBox::CaptionRect(kItem).contains(caption))
        << caption.x() << "," << caption.y();
    EXPECT_NEAR(caption.center().x(), 90, 3);

    const QRect sample = InkBounds(card, kBodyInside, kBase);
    ASSERT_FALSE(sample.isEmpty());
    EXPECT_TRUE(CStyleListBox::SampleRect(kItem).contains(sample));
    EXPECT_NEAR(sample.center().x(), 90, 4);
    // The body's rectangle starts at row 25 and is 50 high, so its middle is 25 + 25 = 50. The
    // tolerance allows for glyphs that do not fill their line evenly.
    EXPECT_NEAR(sample.center().y(), 50, 4);
    EXPECT_GT(sample.height(), 15) << "20-point sample";
}

// One appearance of a card: body is the ground behind the sample and sampleInk the full colour of
// its text.
struct Look {
    const char* name;
    bool selected;
    QRgb body;
    QRgb sampleInk;
};

TEST_F(StyleListBoxTest, EachLookPaintsBodyAndSampleInItsColoursAndTheCaptionInWindowText)
{
    m_list->SetSampleText("艺术签名");
    for (const Look& look : {Look{"normal", false, kBase, kWindowText},
                             Look{"selected", true, kHighlight, kHighlightedText}}) {
        SCOPED_TRACE(look.name);
        const QImage card = DrawCard(0, look.selected);
        // Two points near opposite corners of the body, clear of the centred text, show that the
        // fill reaches across it.
        EXPECT_EQ(card.pixel(7, 27), look.body);
        EXPECT_EQ(card.pixel(172, 72), look.body);
        // One check needs the other: at least one pixel must have the full ink colour, and no
        // pixel may be anything but a blend of ink and ground. The first alone would miss stray
        // colours, the second alone an empty body.
        EXPECT_TRUE(Contains(card, kBodyInside, look.sampleInk));
        EXPECT_TRUE(AllPixels(card, kBodyInside, [&look](QRgb pixel) {
            return IsBlendOf(pixel, look.body, look.sampleInk);
        }));
        // The strip is held to the same two colours in both looks, so selection must not tint it.
        EXPECT_TRUE(Contains(card, kStripInside, kWindowText));
        EXPECT_TRUE(AllPixels(card, kStripInside,
                              [](QRgb pixel) { return IsBlendOf(pixel, kBase, kWindowText); }));
    }
}

TEST_F(StyleListBoxTest, ColoursAreTakenWhenTheListIsMade)
{
    m_list->SetSampleText("艺术签名");
    QPalette later = DistinctPalette();
    // SetUp has already made the list, so this change comes too late for it and the selected body
    // must still be kHighlight.
    later.setColor(QPalette::Highlight, Qt::red);
    QApplication::setPalette(later);

    EXPECT_EQ(DrawCard(2, true).pixel(7, 27), kHighlight);
}

TEST_F(StyleListBoxTest, WithoutSampleOnlyCaptionAndFramesAreDrawn)
{
    // No sample text has been set on this list, so the body must be pure ground while caption and
    // frame are still there.
    const QImage card = DrawCard(3, false);
    EXPECT_EQ(InkBounds(card, kBodyInside, kBase), QRect());
    EXPECT_FALSE(InkBounds(card, kStripInside, kBase).isEmpty());
    EXPECT_EQ(card.pixel(5, 74), kShadow);
}

// A card of a style that lacks 玥 draws 王 where it stands beside 玥 and
// nothing in 玥's place; with the fill face set, 玥 is drawn there.
TEST_F(StyleListBoxTest, MissingCharacterKeepsItsPlaceAndTheFillFaceDrawsIt)
{
    const imaging::FontFamily& fill = s_design->StyleAt(s_design->FillStyle()).fontFamily;
    for (int row : {0, 1, 3, 5}) {
        m_list->SetSampleText("王");
        // By itself 王 is centred in the body. Once a second character takes up room to its right,
        // 王 moves left, whether or not that second character is drawn.
        const QRect alone = InkBounds(DrawCard(row, false), kBodyInside, kBase);
        m_list->SetSampleText("王玥");
        const QRect blank = InkBounds(DrawCard(row, false), kBodyInside, kBase);
        m_list->SetFillFamily(&fill);
        const QRect filled = InkBounds(DrawCard(row, false), kBodyInside, kBase);
        // The next row's first two drawings need a list without a fill face again.
        m_list->SetFillFamily(nullptr);

        // Positions differ by the pixel the glyphs' fractional places round to.
        EXPECT_LT(blank.center().x(), alone.center().x() - 5) << "row " << row;
        // The ink is as wide as 王 alone, so the missing character left a gap and not a substitute
        // box.
        EXPECT_NEAR(blank.width(), alone.width(), 1) << "row " << row << ": no box beside 王";
        EXPECT_NEAR(filled.left(), blank.left(), 3) << "row " << row;
        // Ink to the right of the old centre can only come from the second character.
        EXPECT_GT(filled.right(), alone.center().x() + 5) << "row " << row;
    }
}

TEST_F(StyleListBoxTest, LongSampleShrinksAndWrapsWholeInsideItsCard)
{
    // Forty characters, far too many for one line at the normal size.
    m_list->SetSampleText(QString("签名设计").repeated(10));
    const QImage card = DrawCard(4, true);
    // Over the selected body, text runs from 007800 to FFFF00, so its blue is 0 and its red above
    // 0. The body has no red, while base, caption and frame colours all have blue, so none of them
    // passes.
    const auto isSampleInk = [](QRgb pixel) { return qBlue(pixel) == 0 && qRed(pixel) > 0; };

    const QRect sample = InkBounds(card, kBodyInside, kHighlight);
    EXPECT_GT(sample.top(), 25) << "no line cut at the body's top";
    EXPECT_LT(sample.bottom(), 74) << "nor at its bottom";
    EXPECT_GT(sample.height(), 30) << "several lines";
    // Above the body only the absence of sample ink can be asked for, as caption and frame are
    // drawn there. The margins below and to the right must be plain base.
    EXPECT_TRUE(AllPixels(card, QRect(0, 0, 180, 25), [&](QRgb p) { return !isSampleInk(p); }));
    EXPECT_TRUE(AllPixels(card, QRect(0, 75, 180, 5), [](QRgb pixel) { return pixel == kBase; }));
    EXPECT_TRUE(AllPixels(card, QRect(175, 0, 5, 80), [](QRgb pixel) { return pixel == kBase; }));
}

// Consecutive characters from U+4E00 on, one to a string; 123 of them end at U+4E7A.
QStringList ManyCharacters(int count)
{
    QStringList characters;
    for (int i = 0; i < count; ++i)
        characters.append(QString(QChar(0x4E00 + i)));
    return characters;
}

// The marks given to a card and what it must then show. A width other than the default tests the
// badge on a narrower card.
struct MarkCase {
    const char* what;
    QStringList missing;
    QStringList filled;
    QRgb badge; //!< 0: no badge
    const char* toolTip;
    int width = kItem.width();
};

TEST_F(StyleListBoxTest, MarkedCardShowsABadgeBesideItsNameAndListsTheCharactersInItsTooltip)
{
    // When both kinds are present the badge is the one for missing characters, and the tooltip
    // lists both, missing first. A list of 123 is cut after 20 characters and ends with the full
    // count.
    const MarkCase cases[] = {
        {"whole name", {}, {}, 0, ""},
        {"one missing", {"玥"}, {}, CStyleListBox::kMissingBadge, "缺字：玥"},
        {"one borrowed", {}, {"玥"}, CStyleListBox::kFilledBadge, "已补全：玥"},
        {"both", {"😀"}, {"玥", "珺"}, CStyleListBox::kMissingBadge, "缺字：😀\n已补全：玥、珺"},
        {"a long list",
         ManyCharacters(123),
         {},
         CStyleListBox::kMissingBadge,
         "缺字：一、丁、丂、七、丄、丅、丆、万、丈、三、"
         "上、下、丌、不、与、丏、丐、丑、丒、专等123字"},
        {"a narrow card",
         ManyCharacters(123),
         {},
         CStyleListBox::kMissingBadge,
         "缺字：一、丁、丂、七、丄、丅、丆、万、丈、三、"
         "上、下、丌、不、与、丏、丐、丑、丒、专等123字",
         130},
    };
    m_list->SetSampleText("王玥");
    // Picks the blue of the caption's text and its stronger blends; the white ground has equal red
    // and blue and fails.
    const auto isNameInk = [](QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60; };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_list->SetMarks(0, c.missing, c.filled);
        EXPECT_EQ(m_list->item(0)->toolTip(), QString::fromUtf8(c.toolTip));
        // Moves only the right edge: at width 130 it shifts by -50, so the strip covers columns 6
        // to 123.
        const QRect strip = kStripInside.adjusted(0, 0, c.width - kItem.width(), 0);
        for (const bool selected : {false, true}) {
            const QImage card = DrawCard(0, selected, QSize(c.width, kItem.height()));
            // The bounds are taken on a copy of the strip, so they count from its corner. They are
            // moved by the strip's origin before being compared with places on the card.
            const QRect name = probe::Bounds(card.copy(strip), isNameInk);
            ASSERT_FALSE(name.isEmpty());
            const QRect badge = probe::Bounds(card.copy(strip), [](QRgb pixel) {
                return pixel == CStyleListBox::kMissingBadge ||
                       pixel == CStyleListBox::kFilledBadge;
            });
            if (c.badge == 0) {
                EXPECT_TRUE(badge.isEmpty());
                EXPECT_NEAR(name.center().x() + strip.x(), c.width / 2, 3);
                continue;
            }
            const QRect inStrip = badge.translated(strip.topLeft());
            EXPECT_EQ(card.pixel(inStrip.topLeft()), c.badge);
            EXPECT_GE(inStrip.height(), 14) << "as tall as the caption's text";
            EXPECT_GE(inStrip.left(), c.width / 2) << "at the strip's right end";
            // At width 180 the badge ends at column 172, two short of the frame line at 174.
            EXPECT_EQ(inStrip.right(), c.width - 8) << "clear of the frame";
            // Both rectangles are in strip coordinates here, so they compare directly.
            EXPECT_LT(name.right() + 2, badge.left()) << "the name never runs into the badge";
            const int lettering = probe::Count(
                card, [](QRgb pixel) { return qGray(pixel) > 200; }, inStrip);
            EXPECT_GT(lettering, 15) << "white lettering inside the badge";
        }
    }
}

TEST_F(StyleListBoxTest, NewMarksRenderOnlyTheirOwnCard)
{
    // Tall enough for the six cards, so that a grab paints them all and the counts cover each one.
    m_list->resize(200, 6 * CStyleListBox::kItemHeight + 20);
    m_list->SetSampleText("王玥");
    const QImage before = m_list->grab().toImage();
    const int rendered = m_list->RenderCount();

    m_list->SetMarks(3, {"玥"}, {});
    const QImage marked = m_list->grab().toImage();
    EXPECT_EQ(m_list->RenderCount(), rendered + 1);
    const QRect card3 = m_list->visualItemRect(m_list->item(3));
    // A null rectangle is contained in nothing, so this also fails if the new marks changed no
    // pixel.
    EXPECT_TRUE(card3.contains(probe::Difference(before, marked)));

    m_list->SetMarks(3, {"玥"}, {});
    m_list->grab();
    EXPECT_EQ(m_list->RenderCount(), rendered + 1) << "the same marks render nothing";

    // Clearing the marks must bring back the very picture from before, with no trace of badge or
    // tooltip.
    m_list->SetMarks(3, {}, {});
    EXPECT_TRUE(probe::Difference(before, m_list->grab().toImage()).isEmpty());
    EXPECT_EQ(m_list->item(3)->toolTip(), "");
}

TEST_F(StyleListBoxTest, ItemWithoutStyleDrawsNothing)
{
    // A plain addItem gives no style. The six styles take rows 0 to 5, so this item is row 6.
    m_list->addItem("no style");
    const QImage card = DrawCard(6, false);
    EXPECT_TRUE(AllPixels(card, card.rect(), [](QRgb pixel) { return pixel == kUntouched; }));
}

TEST_F(StyleListBoxTest, EachCardRendersOncePerLookAndSampleAndRepaintsOnlyCopy)
{
    m_list->resize(200, 6 * CStyleListBox::kItemHeight + 20);
    EXPECT_EQ(m_list->visualItemRect(m_list->item(5)).height(), CStyleListBox::kItemHeight);

    m_list->SetSampleText("艺术签名");
    const QImage first = m_list->grab().toImage();
    EXPECT_EQ(m_list->RenderCount(), 6);
    EXPECT_EQ(m_list->grab().toImage(), first);
    EXPECT_EQ(m_list->RenderCount(), 6) << "a repaint copies";

    m_list->SetSampleText("艺术签名");
    m_list->grab();
    EXPECT_EQ(m_list->RenderCount(), 6) << "the same sample renders nothing";

    // Until now no row was current, so the six pictures are normal looks; this adds card 2's
    // selected look, making 7.
    m_list->setCurrentRow(2);
    m_list->grab();
    EXPECT_EQ(m_list->RenderCount(), 7) << "the selected look of one card";
    m_list->setCurrentRow(0);
    m_list->grab();
    EXPECT_EQ(m_list->RenderCount(), 8) << "card 2's normal look is still cached";

    // A new sample outdates the cached pictures, and the six visible cards are rendered again in
    // their present looks: 8 + 6 = 14.
    m_list->SetSampleText("张三");
    EXPECT_NE(m_list->grab().toImage(), first);
    EXPECT_EQ(m_list->RenderCount(), 14);
}

} // namespace

namespace {

TEST_F(StyleListBoxTest, ClicksChooseAStyleButNeverLeaveNone)
{
    m_list->resize(200, 500);
    m_list->show();
    m_list->setCurrentRow(0);
    const auto clickOn = [&](int row, Qt::KeyboardModifiers modifiers) {
        // visualItemRect is in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        const QPoint centre = m_list->visualItemRect(m_list->item(row)).center();
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, modifiers, centre);
    };
    // In an ordinary extended selection, Ctrl+click on the selected item would deselect it; here
    // it must stay selected.
    clickOn(0, Qt::ControlModifier);
    EXPECT_EQ(m_list->selectedItems().size(), 1) << "Ctrl+click emptied the list's selection";
    EXPECT_EQ(m_list->currentRow(), 0);
    // Ctrl+click on another row must replace the selection and not add to it.
    clickOn(2, Qt::ControlModifier);
    EXPECT_EQ(m_list->selectedItems(), QList<QListWidgetItem*>{m_list->item(2)});
    clickOn(3, Qt::NoModifier);
    EXPECT_EQ(m_list->selectedItems(), QList<QListWidgetItem*>{m_list->item(3)});
}

} // namespace
