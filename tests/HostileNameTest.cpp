// SPDX-License-Identifier: GPL-3.0-or-later
// Names a user can type or paste that text engines find hard: the longest the
// edit box takes, blanks, controls, broken UTF-16, emoji, right-to-left
// script, piles of combining marks, characters no font here has. Each must
// render in every style and colour style, at every size, without leaving
// anything in the picture but the background, the stamp and the style's ink.
#include "PixelProbe.h"
#include "RenderInvariants.h"
#include "ShownWindow.h"

#include "CMainDialog.h"
#include "CSignatureDesign.h"
#include "SizePreset.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The most the name's edit box takes: QLineEdit's limit, kept by the main window.
constexpr int kLongest = 32767;

QString Filled(const QString& pattern, int length = kLongest)
{
    return pattern.repeated(length / pattern.size() + 1).left(length);
}

QString Utf16(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text.append(QChar(unit));
    return text;
}

// Every C0 control, DEL and every C1 control but the line feed, NUL among them.
QString Controls()
{
    QString text;
    for (char16_t c = 0; c < 0x20; ++c) {
        if (c != u'\n')
            text.append(QChar(c));
    }
    for (char16_t c = 0x7f; c < 0xa0; ++c)
        text.append(QChar(c));
    return text;
}

struct HostileName {
    const char* label;
    QString text;
    bool blank; //!< nothing of it can be drawn: the picture is the background alone
};

void PrintTo(const HostileName& name, std::ostream* os)
{
    *os << name.label;
}

const HostileName kHostileNames[] = {
    {"longest_chinese", Filled(u"艺术签名"_s), false},
    {"longest_unbroken_latin", Filled(u"W"_s), false},
    {"only_spaces", Filled(u" "_s), true},
    {"only_line_breaks", Filled(u"\n"_s), true},
    {"only_crlf_and_tabs", Filled(u"\r\n\t"_s), true},
    {"controls_and_nul", Filled(Controls()), true},
    {"nul_inside_a_name", u"张三"_s + QChar(0) + u"李四"_s, false},
    {"unpaired_surrogates",
     Utf16({0xd800, u'签', 0xdc00, u'名', 0xdbff}) + Filled(Utf16({0xdfff}), 3000), false},
    {"emoji", Filled(u"😀👨‍👩‍👧🇨🇳签名"_s, 4000), false},
    {"right_to_left", u"محمد علي \u202e张三\u202c דוד לוי"_s, false},
    {"combining_marks", u"签"_s + Filled(u"\u0301\u0308\u0323"_s, kLongest - 1), false},
    {"marks_piled_on_every_letter",
     Filled(u"Z\u0334\u0358\u0301\u0308\u0323\u0330\u0331\u0302a\u0489\u0303"_s, 3000), false},
    {"decomposed_accents", u"cafe\u0301 Nguye\u0302\u0303n \u0915\u093F"_s, false},
    {"not_in_any_style", Filled(u"\ue000\U0010fffd𗀀𐀀"_s, 2000), false},
};

struct LongestCase {
    const char* label;
    int preset;
    QString text;
};

void PrintTo(const LongestCase& name, std::ostream* os)
{
    *os << name.label;
}

// One design for the suites: the fonts are registered once.
class HostileNameSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_design = new CSignatureDesign;
        s_invariants = new RenderInvariants(*s_design, Small);
    }
    static void TearDownTestSuite()
    {
        delete s_invariants;
        delete s_design;
    }

    static inline CSignatureDesign* s_design = nullptr;
    static inline RenderInvariants* s_invariants = nullptr;
};

class HostileNames : public HostileNameSuite, public ::testing::WithParamInterface<HostileName> {};

TEST_P(HostileNames, RenderInEveryStyleAndColourStyleWithNothingButInk)
{
    const HostileName& name = GetParam();
    for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
        for (int style = 0; style < s_design->m_nStyleCount; ++style) {
            EXPECT_EQ(s_invariants->Check(name.text, style, colorStyle), QString())
                << "style " << style << ", colour style " << colorStyle;
            if (name.blank) {
                EXPECT_EQ(probe::Difference(s_design->m_pSignature->Image(),
                                            s_invariants->Underlay(colorStyle)),
                          QRect())
                    << "ink for a blank name, style " << style << ", colour style " << colorStyle;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileNames, ::testing::ValuesIn(kHostileNames),
                         [](const auto& info) { return std::string(info.param.label); });

// The longest name at every size: thousands of wrapped lines, of which the
// picture keeps the first that fit whole, reported as cut, in each colour style.
class LongestName : public HostileNameSuite, public ::testing::WithParamInterface<LongestCase> {};

TEST_P(LongestName, FillsTheTextRectangleWithInkAndNothingElse)
{
    const SizePresetInfo& size = *SizePresetRow(GetParam().preset);
    RenderInvariants invariants(*s_design, GetParam().preset);
    for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
        // A different style each time: the sizes are slow enough without all six.
        const int style = (colorStyle + GetParam().preset) % s_design->m_nStyleCount;
        ASSERT_EQ(invariants.Check(GetParam().text, style, colorStyle), QString())
            << "colour style " << colorStyle;
        const QRect ink =
            probe::Difference(s_design->m_pSignature->Image(), invariants.Underlay(colorStyle));
        const QRectF text = TextRectangle(colorStyle, size.width, size.height);
        EXPECT_GT(ink.width(), text.width() / 2) << "colour style " << colorStyle;
        // Lines stop above the stamp, which takes the lower fifth.
        EXPECT_GT(ink.height(), text.height() / 3) << "colour style " << colorStyle;
        EXPECT_TRUE(GetParam().text.endsWith(s_design->CutOffText()));
        EXPECT_GT(s_design->CutOffText().size(), GetParam().text.size() / 2)
            << "colour style " << colorStyle;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPreset, LongestName,
                         ::testing::Values(LongestCase{"small", Small, Filled(u"艺术签名"_s)},
                                           LongestCase{"medium", Medium, Filled(u"W"_s)},
                                           LongestCase{"large", Large,
                                                       Filled(u"艺术签名 Lily 王"_s)}),
                         [](const auto& info) { return std::string(info.param.label); });

// The edit box's own limit, and a design update with a name that fills it:
// the picture, the preview and every card of the style list.
TEST(HostileNamesInTheWindow, TheLongestNameReachesThePictureAndEveryCard)
{
    CMainDialog dialog;
    EXPECT_TRUE(ShowAndUpdate(dialog));
    auto& edit = *dialog.findChild<QLineEdit*>("nameEdit");
    auto& list = *dialog.findChild<CStyleListBox*>("styleList");
    CDrawPanel& panel = *dialog.findChild<CDrawPanel*>();
    edit.setText(Filled(u"签名"_s, kLongest + 1000));
    ASSERT_EQ(edit.text().size(), kLongest);

    const int cardsBefore = list.RenderCount();
    dialog.UpdateDesign();
    list.resize(list.width(), CStyleListBox::kItemHeight * list.count() + 2 * list.frameWidth());
    const QImage cards = list.viewport()->grab().toImage();
    EXPECT_EQ(panel.Design().Settings().text, edit.text());
    EXPECT_EQ(list.SampleText(), edit.text());
    EXPECT_EQ(list.RenderCount() - cardsBefore, list.count()) << "every card drawn once";
    EXPECT_GT(probe::Count(panel.Design().Signature()->Image(), probe::DarkInk), 10000);
    // The selected card writes in the highlight's text colour, white here.
    // Wrapped lines set apart leave a name this long smaller on a card than
    // packed ones did: a thin face puts under a hundred pixels of ink there.
    for (int row = 0; row < list.count(); ++row) {
        const QSize card(list.viewport()->width(), CStyleListBox::kItemHeight);
        const QRect sample =
            CStyleListBox::SampleRect(card).translated(0, row * CStyleListBox::kItemHeight);
        const auto ink = list.item(row)->isSelected() ? probe::WhiteInk : probe::DarkInk;
        EXPECT_GT(probe::Count(cards, ink, sample), 50) << "card " << row;
    }
}

} // namespace
