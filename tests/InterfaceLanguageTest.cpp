// SPDX-License-Identifier: GPL-3.0-or-later
// The window in the language the locale asks for: English for an English
// locale, the Chinese it is written in for every other one, Qt's own dialogs
// in the same language, and no text cut short by its control.
//
// The locale is the process's, so CTest runs each suite under the locales it
// is about (tests/CMakeLists.txt): EnglishWindow under LANG=en_US.UTF-8,
// en_GB.UTF-8, and de_DE.UTF-8 with LANGUAGE=de:en (German first, which has
// no translation, then English); ChineseWindow under LANG=C (with and without
// LANGUAGE=en, which the C locale ignores), zh_CN.UTF-8, de_DE.UTF-8, and
// ja_JP.UTF-8 and zh_TW.UTF-8, where the system's fonts draw Chinese in
// other glyph forms. InterfaceLanguage runs anywhere.
#include "InterfaceLanguage.h"
#include "CMainDialog.h"
#include "ShownWindow.h"

#include "ResourceIds.h"
#include "SignatureExport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

// Failures show texts as texts.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(InterfaceLanguage, EnglishLocalesGetEnglishAndEveryOtherLocaleChinese)
{
    const struct {
        const char* locale;
        QLocale::Language language;
    } cases[] = {
        {"en_US", QLocale::English}, {"en_GB", QLocale::English}, {"en_IN", QLocale::English},
        {"en", QLocale::English},    {"C", QLocale::Chinese},     {"zh_CN", QLocale::Chinese},
        {"zh_TW", QLocale::Chinese}, {"zh_SG", QLocale::Chinese}, {"de_DE", QLocale::Chinese},
        {"ja_JP", QLocale::Chinese}, {"fr_FR", QLocale::Chinese}, {"ko_KR", QLocale::Chinese},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale chosen = InterfaceLanguage::Choose(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(chosen.language(), c.language);
        if (c.language == QLocale::Chinese) {
            EXPECT_EQ(chosen.territory(), QLocale::China) << "the Simplified Chinese of the texts";
        }
    }
}

// The main window and its About window, made after the translations for the
// process's locale are installed, as the program makes them.
class WindowInLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_language = std::make_unique<InterfaceLanguage>();
        s_language->Install(*QCoreApplication::instance(), QLocale::system());
    }
    static void TearDownTestSuite() { s_language.reset(); }

    WindowInLocale() { EXPECT_TRUE(ShowAndUpdate(dlg)); }

    template <typename Widget> Widget& Item(const char* name)
    {
        return *dlg.findChild<Widget*>(name);
    }

    QStringList MenuTitles() const
    {
        QStringList titles;
        for (const QAction* popup : dlg.findChild<QMenuBar*>()->actions())
            titles << popup->text();
        return titles;
    }

    QStringList ComboTexts()
    {
        auto& combo = Item<QComboBox>("colorStyleBox");
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    }

    CAboutDialog& About()
    {
        dlg.GetCommand(ID_HELP_ABOUT)->trigger();
        return *dlg.findChild<CAboutDialog*>();
    }

    template <typename Widget> static QString Text(const CAboutDialog& about, const char* name)
    {
        return about.findChild<Widget*>(name)->text();
    }

    // What Qt's own dialogs call their Yes button.
    static QString MessageBoxYes()
    {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes);
        return box.button(QMessageBox::Yes)->text();
    }

    static inline std::unique_ptr<InterfaceLanguage> s_language;
    CMainDialog dlg;
};

// Whether the whole text has room inside control, by the control's font and
// style; a failure names the control and the two widths.
::testing::AssertionResult Fits(const QWidget& control, const QString& text, int room)
{
    const int needed = control.fontMetrics().horizontalAdvance(text);
    if (needed <= room)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text.toStdString() << "\" needs " << needed << " pixels, "
           << control.metaObject()->className() << " leaves it " << room;
}

::testing::AssertionResult LabelFits(const QLabel& label)
{
    QString text = label.textFormat() == Qt::RichText || Qt::mightBeRichText(label.text())
                       ? QTextDocumentFragment::fromHtml(label.text()).toPlainText()
                       : label.text();
    // The mnemonic's ampersand of a label for a control is not drawn.
    if (label.buddy())
        text.remove(QLatin1Char('&'));
    return Fits(label, text, label.contentsRect().width());
}

::testing::AssertionResult ButtonFits(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return Fits(button, QString(button.text()).remove(QLatin1Char('&')), contents.width());
}

::testing::AssertionResult ComboFits(const QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    for (int i = 0; i < combo.count(); ++i) {
        if (auto fits = Fits(combo, combo.itemText(i), field.width()); !fits)
            return fits;
    }
    return ::testing::AssertionSuccess();
}

class EnglishWindow : public WindowInLocale {
protected:
    void SetUp() override
    {
        ASSERT_EQ(s_language->Language().language(), QLocale::English)
            << "run with LANG=en_US.UTF-8";
    }
};

TEST_F(EnglishWindow, MenusButtonsLabelsAndMessagesAreEnglish)
{
    EXPECT_EQ(dlg.windowTitle(), "Velqua Signature Design");
    EXPECT_EQ(MenuTitles(), QStringList({"&File", "St&yle", "&Color", "Si&ze", "&Help"}));
    const struct {
        int nID;
        const char* text;
    } commands[] = {
        {ID_FILE_PREVIEW, "Pre&view"},
        {ID_FILE_SAVE, "&Save"},
        {ID_FILE_COPY, "&Copy Picture"},
        {ID_FILE_SIGN_PDF, "Sign a PDF &Document…"},
        {ID_INK_STYLE, "The &Style's Own"},
        {ID_INK_NAMED_FIRST, "&Blue-Black"},
        {ID_INK_NAMED_FIRST + 1, "B&lue"},
        {ID_INK_NAMED_LAST, "&Vermilion"},
        {ID_INK_OTHER, "&Other Color…"},
        {ID_FILE_TRIM, "T&rim Margins"},
        {ID_FILE_EXIT, "E&xit"},
        {ID_STYLE_FILL_MISSING, "Fill &Missing Characters"},
        {ID_COLOR_FIRST + BlackOnWhite, "Black on White"},
        {ID_COLOR_STAMP, "&Maker's Stamp"},
        {ID_COLOR_NAME_SEAL, "&Name Seal"},
        {ID_COLOR_NO_STAMP, "N&o Stamp"},
        {ID_SEAL_BAIWEN, "&White Strokes (Baiwen)"},
        {ID_FILE_EXPORT_SEAL, "&Export Seal…"},
        {ID_SIZE_SMALL + Large, "Large Picture"},
        {ID_HELP_WEBSITE, "&Website"},
        {ID_HELP_MICROBLOG, "Author's &Microblog"},
        {ID_HELP_ABOUT, "&About"},
        // The style names are the product's own in every language.
        {ID_STYLE_FIRST + 3, "草书签"},
    };
    for (const auto& c : commands)
        EXPECT_EQ(dlg.GetCommand(c.nID)->text(), Utf8(c.text)) << c.nID;
    EXPECT_EQ(dlg.GetCommand(ID_SIZE_SMALL)->toolTip(),
              "600 × 300 pixels; at 96 dpi it prints 15.9 × 7.9 cm");

    EXPECT_EQ(Item<QLabel>("nameLabel").text(), "&Name:");
    EXPECT_EQ(Item<QLabel>("colorStyleLabel").text(), "C&olor style:");
    EXPECT_EQ(Item<QPushButton>("previewButton").text(), "&Preview");
    EXPECT_EQ(Item<QPushButton>("saveButton").text(), "&Save Picture");
    EXPECT_EQ(ComboTexts(),
              QStringList({"Classic", "Black on White", "White on Black", "Transparent"}));
    EXPECT_TRUE(Item<QLabel>("makerLink").text().contains(">Made by Velqua Studio</a>"));
    EXPECT_EQ(dlg.GetPaneText(0), "Picture size: 1200 × 600");
    EXPECT_EQ(SaveDialogFilters().first(2),
              QStringList({"PNG picture (*.png)", "JPG picture (*.jpg)"}));

    // The design still starts as the product does, with its Chinese default name.
    EXPECT_EQ(Item<QLineEdit>("nameEdit").text(), "艺术签名");
    EXPECT_EQ(Item<CDrawPanel>("preview").accessibleName(),
              "Signature preview: 艺术签名, 合文签, Classic, 1200 × 600 pixels");

    // The cards keep the Chinese names and gloss them.
    auto& list = Item<CStyleListBox>("styleList");
    EXPECT_EQ(list.item(3)->text(), "草书签");
    EXPECT_EQ(list.item(3)->toolTip(), "草书签 — cursive script");
    Item<QLineEdit>("nameEdit").setText("玥珺昇喆堃赟");
    EXPECT_EQ(dlg.GetCoverageText(),
              "Missing: 玥, 珺… (6 in all) · Drawn whole by: 篆体签, 行书签");
    EXPECT_EQ(list.item(0)->toolTip(),
              "合文签 — joined-character signature\nMissing: 玥, 珺, 昇, 喆, 堃, 赟");

    // A screen reader hears the same, and English names for the controls.
    QAccessibleInterface* cards = QAccessible::queryAccessibleInterface(&list);
    EXPECT_EQ(cards->child(3)->text(QAccessible::Name), "草书签 — cursive script");
    EXPECT_EQ(cards->child(2)->text(QAccessible::Description), "Draws the whole name");
    EXPECT_EQ(cards->child(0)->text(QAccessible::Description), "Missing: 玥, 珺, 昇, 喆, 堃, 赟");
    EXPECT_EQ(cards->text(QAccessible::Name), "Signature styles");
    EXPECT_EQ(Item<QComboBox>("colorStyleBox").accessibleName(), "Color style");
    const struct {
        const char* pane;
        const char* name;
    } panes[] = {{"sizePane", "Picture size"},
                 {"inkPane", "Notes on the ink"},
                 {"coveragePane", "Notes on the name"},
                 {"linkPane", "Maker's link"}};
    for (const auto& pane : panes)
        EXPECT_EQ(Item<QLabel>(pane.pane).accessibleName(), pane.name) << pane.pane;
    // What the ink pane says of an ink hard to read, on its ground and beside the name seal.
    dlg.GetCommand(ID_COLOR_FIRST + WhiteOnBlack)->trigger();
    dlg.GetCommand(ID_INK_NAMED_FIRST)->trigger();
    EXPECT_EQ(Item<QLabel>("inkPane").accessibleDescription(),
              "Ink hard to read: its contrast with the ground is only 1.4:1");
    dlg.GetCommand(ID_INK_NAMED_LAST)->trigger();
    dlg.GetCommand(ID_COLOR_NAME_SEAL)->trigger();
    EXPECT_EQ(Item<QLabel>("inkPane").accessibleDescription(),
              "Ink close to the seal's red: the seal does not stand out");
    dlg.GetCommand(ID_COLOR_STAMP)->trigger();
    dlg.GetCommand(ID_INK_STYLE)->trigger();
    dlg.GetCommand(ID_COLOR_FIRST + Classic)->trigger();

    CAboutDialog& about = About();
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(Text<QLabel>(about, "productLabel"), "Velqua Signature Design");
    EXPECT_EQ(Text<QPushButton>(about, "okButton"), "OK");
    EXPECT_TRUE(Text<QLabel>(about, "versionLabel").startsWith("Version "));
    EXPECT_TRUE(LabelFits(*about.findChild<QLabel*>("versionLabel")));
    EXPECT_EQ(about.findChild<QPlainTextEdit*>("usageNote")->toPlainText(),
              "Usage:\n\tA few styles lack some characters; switch to another style.");

    EXPECT_EQ(MessageBoxYes(), "&Yes");
}

TEST_F(EnglishWindow, EveryTextHasRoomInItsControl)
{
    for (const int width : {640, 1000}) {
        SCOPED_TRACE(width);
        dlg.resize(width, 600);
        QCoreApplication::processEvents(); // the status bar lays itself out later
        for (const char* name : {"nameLabel", "colorStyleLabel"})
            EXPECT_TRUE(LabelFits(Item<QLabel>(name))) << name;
        for (const char* name : {"previewButton", "saveButton"})
            EXPECT_TRUE(ButtonFits(Item<QPushButton>(name))) << name;
        EXPECT_TRUE(ComboFits(Item<QComboBox>("colorStyleBox")));
        EXPECT_TRUE(LabelFits(Item<QLabel>("makerLink")));
        for (const QLabel* pane : dlg.findChild<QStatusBar*>()->findChildren<QLabel*>()) {
            if (pane->text() == dlg.GetPaneText(0)) {
                EXPECT_TRUE(LabelFits(*pane));
            }
        }
        // Neighbours in the top row never overlap, and the name box keeps room to type.
        const QWidget* row[] = {
            dlg.findChild<QWidget*>("nameLabel"),       dlg.findChild<QWidget*>("nameEdit"),
            dlg.findChild<QWidget*>("colorStyleLabel"), dlg.findChild<QWidget*>("colorStyleBox"),
            dlg.findChild<QWidget*>("previewButton"),   dlg.findChild<QWidget*>("saveButton")};
        for (size_t i = 1; i < std::size(row); ++i)
            EXPECT_LE(row[i - 1]->geometry().right(), row[i]->x()) << i;
        EXPECT_LE(row[std::size(row) - 1]->geometry().right(), width);
        EXPECT_GE(dlg.findChild<QWidget*>("nameEdit")->width(), 120);

        // Every pop-up title in the menu bar, none pushed into an overflow button.
        const QMenuBar& bar = *dlg.findChild<QMenuBar*>();
        for (QAction* popup : bar.actions()) {
            const QRect place = bar.actionGeometry(popup);
            EXPECT_FALSE(place.isEmpty()) << popup->text().toStdString();
            EXPECT_LE(place.right(), bar.width()) << popup->text().toStdString();
        }
    }

    CAboutDialog& about = About();
    QCoreApplication::processEvents();
    for (const char* name : {"productLabel", "rightsLabel", "websiteLink"})
        EXPECT_TRUE(LabelFits(*about.findChild<QLabel*>(name))) << name;
    EXPECT_TRUE(ButtonFits(*about.findChild<QPushButton*>("okButton")));
    auto* note = about.findChild<QPlainTextEdit*>("usageNote");
    EXPECT_EQ(note->horizontalScrollBar()->maximum(), 0) << "the note's lines are not cut";
}

class ChineseWindow : public WindowInLocale {
protected:
    void SetUp() override
    {
        ASSERT_EQ(s_language->Language().language(), QLocale::Chinese) << "run with LANG=C";
    }
};

TEST_F(ChineseWindow, TextsAreTheChineseTheyAreWrittenIn)
{
    EXPECT_EQ(dlg.windowTitle(), "岚澈艺术签名设计(VelquaSignatureDesign)");
    EXPECT_EQ(MenuTitles(), QStringList({"文件(&F)", "签名样式(&Y)", "颜色风格(&C)", "图片尺寸(&T)",
                                         "帮助(&H)"}));
    EXPECT_EQ(dlg.GetCommand(ID_FILE_EXIT)->text(), "退出(&X)");
    EXPECT_EQ(dlg.GetCommand(ID_SIZE_SMALL + Medium)->text(), "中等图片");
    EXPECT_EQ(Item<QLabel>("nameLabel").text(), "输入姓名(&N)：");
    EXPECT_EQ(Item<QLabel>("colorStyleLabel").text(), "颜色风格(&O)：");
    EXPECT_EQ(Item<QPushButton>("previewButton").text(), "预览(&P)");
    EXPECT_EQ(Item<QPushButton>("saveButton").text(), "保存图片(&S)");
    EXPECT_EQ(ComboTexts(), QStringList({"古典风格", "白底黑字", "黑底白字", "透明背景"}));
    EXPECT_EQ(dlg.GetPaneText(0), "图片尺寸：1200 X 600");
    EXPECT_EQ(SaveDialogFilters().first(2), QStringList({"PNG图片(*.png)", "JPG图片(*.jpg)"}));
    // No gloss: a card's tooltip speaks only of missing characters.
    EXPECT_EQ(Item<CStyleListBox>("styleList").item(3)->toolTip(), "");

    CAboutDialog& about = About();
    EXPECT_EQ(about.windowTitle(), "关于");
    EXPECT_EQ(Text<QLabel>(about, "productLabel"), "岚澈艺术签名设计(VelquaSignatureDesign)");
    EXPECT_EQ(Text<QPushButton>(about, "okButton"), "确定");

    // Qt's own dialogs speak Chinese too.
    EXPECT_EQ(MessageBoxYes(), "是(&Y)");
}

// The faces that draw text in font, each named once.
QStringList Faces(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces << run.rawFont().familyName();
    faces.removeDuplicates();
    return faces;
}

TEST_F(ChineseWindow, ChineseIsDrawnInSimplifiedFormsInEveryLocale)
{
    const QString chinese = Utf8("输入姓名颜色风格预览保存图片签名样式草书签");
    const QStringList simplified = {InterfaceLanguage::SimplifiedChineseFamily()};
    for (const char* name :
         {"nameLabel", "nameEdit", "colorStyleBox", "saveButton", "styleList", "makerLink"}) {
        EXPECT_EQ(Faces(chinese, Item<QWidget>(name).font()), simplified) << name;
    }
    EXPECT_EQ(Faces(chinese, dlg.findChild<QMenuBar*>()->font()), simplified);
}

TEST_F(ChineseWindow, TheLayoutIsTheClassicOne)
{
    dlg.resize(640, 480);
    const int cx = dlg.width();
    // The labels are widened only as far as their mnemonics need.
    const int nameLabel = dlg.findChild<QWidget*>("nameLabel")->width();
    const int colorLabel = dlg.findChild<QWidget*>("colorStyleLabel")->width();
    EXPECT_TRUE(LabelFits(Item<QLabel>("nameLabel")));
    EXPECT_TRUE(LabelFits(Item<QLabel>("colorStyleLabel")));
    const struct {
        const char* name;
        QRect rect;
    } cases[] = {
        {"saveButton", {cx - 108, 6, 100, 24}},
        {"previewButton", {cx - 216, 6, 100, 24}},
        {"colorStyleLabel", {cx - 314 - colorLabel, 8, colorLabel, 20}},
        {"nameLabel", {8, 8, nameLabel, 20}},
        {"nameEdit", {8 + nameLabel, 8, 310 - nameLabel - colorLabel, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Item<QWidget>(c.name).geometry(), c.rect) << c.name;
    const QRect combo = dlg.findChild<QWidget*>("colorStyleBox")->geometry();
    EXPECT_EQ(QRect(combo.x(), combo.y(), combo.width(), 1), QRect(cx - 314, 8, 90, 1));
}

} // namespace
