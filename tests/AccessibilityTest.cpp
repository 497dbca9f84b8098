// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a screen reader and a keyboard user meet it: a window,
// not a dialog; every control named and described in the accessibility tree,
// the preview named after its design and the status bar's panes after what
// they are; the labels tied to their controls, the cards read with their
// marks, the menus' choices as radio items and the inks with keys of their
// own; the Tab order of the layout and a focus that shows on every stop.
// With VELQUA_SCREENSHOT set to a file name, the window with each stop
// focused is saved beside it (name-1.png, …) for a look by eye; under
// xvfb-run with QT_QPA_PLATFORM=xcb the captures come from a real X server.
#include "CMainDialog.h"
#include "ShownWindow.h"

#include "PixelProbe.h"
#include "ResourceIds.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QStyleOptionMenuItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// Failures show texts as texts.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

namespace {

class AccessibilityTest : public ::testing::Test {
protected:
    AccessibilityTest()
    {
        EXPECT_TRUE(ShowAndUpdate(dlg));
        // Focus moves only inside the active window.
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }

    QWidget& Item(const char* name) { return *dlg.findChild<QWidget*>(name); }
    CStyleListBox& List() { return *qobject_cast<CStyleListBox*>(&Item("styleList")); }

    CMainDialog dlg;
};

QAccessibleInterface& Of(QWidget& widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
    EXPECT_NE(iface, nullptr) << widget.metaObject()->className();
    return *iface;
}

// Whether the tree under root holds the interface of object.
bool InTree(QAccessibleInterface& root, const QObject* object)
{
    if (root.object() == object)
        return true;
    for (int i = 0; i < root.childCount(); ++i) {
        if (QAccessibleInterface* child = root.child(i); child && InTree(*child, object))
            return true;
    }
    return false;
}

// The main window is the program's frame, and is announced as a window; the
// About window, which the program opens over it, stays a dialog.
TEST_F(AccessibilityTest, TheWindowIsAnnouncedAsAWindowAndTheAboutBoxAsADialog)
{
    QAccessibleInterface& window = Of(dlg);
    EXPECT_EQ(window.role(), QAccessible::Window);
    EXPECT_EQ(window.text(QAccessible::Name), dlg.windowTitle());
    EXPECT_TRUE(InTree(window, &Item("nameEdit")));

    dlg.GetCommand(ID_HELP_ABOUT)->trigger();
    auto* about = dlg.findChild<CAboutDialog*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(Of(*about).role(), QAccessible::Dialog);
    EXPECT_EQ(Of(*about).text(QAccessible::Name), about->windowTitle());
}

struct Described {
    const char* control; //!< the control's object name; null for the preview panel
    QAccessible::Role role;
    const char* name;
};

TEST_F(AccessibilityTest, EveryControlIsInTheTreeWithItsRoleNameAndDescription)
{
    const Described controls[] = {
        {"nameEdit", QAccessible::EditableText, "姓名"},
        {"colorStyleBox", QAccessible::ComboBox, "颜色风格"},
        {"previewButton", QAccessible::PushButton, "预览"},
        {"saveButton", QAccessible::PushButton, "保存图片"},
        {"styleList", QAccessible::List, "签名样式"},
        {"makerLink", QAccessible::StaticText, "岚澈工作室 出品"},
        {nullptr, QAccessible::Client, "签名预览：艺术签名，合文签，古典风格，1200 × 600 像素"},
    };
    QAccessibleInterface& window = Of(dlg);
    for (const Described& c : controls) {
        QWidget& control = c.control ? Item(c.control) : *dlg.findChild<CDrawPanel*>();
        SCOPED_TRACE(control.metaObject()->className());
        QAccessibleInterface& iface = Of(control);
        EXPECT_TRUE(InTree(window, &control));
        EXPECT_EQ(iface.role(), c.role);
        EXPECT_EQ(control.accessibleName(), QString::fromUtf8(c.name));
        // On Linux Qt gives a combo box its value as its name, and the
        // name through the label that labels it (below).
        if (!qobject_cast<QComboBox*>(&control)) {
            EXPECT_EQ(iface.text(QAccessible::Name), QString::fromUtf8(c.name));
        }
        EXPECT_FALSE(iface.text(QAccessible::Description).isEmpty());
    }
    EXPECT_EQ(Of(Item("colorStyleBox")).text(QAccessible::Value), "古典风格");
}

// The preview is a picture: its name says what the picture shows, and
// follows each change of the design.
TEST_F(AccessibilityTest, ThePreviewIsNamedAfterTheDesignItShows)
{
    QAccessibleInterface& preview = Of(*dlg.findChild<CDrawPanel*>());
    auto& edit = *qobject_cast<QLineEdit*>(&Item("nameEdit"));
    const struct {
        const char* change;
        std::function<void()> make;
        const char* name;
    } steps[] = {
        {"a name typed",
         [&] {
             edit.setText("王玥");
             QTest::keyClick(&edit, Qt::Key_Return);
         },
         "签名预览：王玥，合文签，古典风格，1200 × 600 像素"},
        {"a style chosen", [&] { dlg.GetCommand(ID_STYLE_FIRST + 3)->trigger(); },
         "签名预览：王玥，草书签，古典风格，1200 × 600 像素"},
        {"a colour style chosen", [&] { dlg.GetCommand(ID_COLOR_FIRST + 2)->trigger(); },
         "签名预览：王玥，草书签，黑底白字，1200 × 600 像素"},
        {"a size chosen", [&] { dlg.GetCommand(ID_SIZE_SMALL)->trigger(); },
         "签名预览：王玥，草书签，黑底白字，600 × 300 像素"},
        {"a name with a place marker",
         [&] {
             edit.setText("%4 %1");
             QTest::keyClick(&edit, Qt::Key_Return);
         },
         "签名预览：%4 %1，草书签，黑底白字，600 × 300 像素"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        EXPECT_EQ(preview.text(QAccessible::Name), QString::fromUtf8(step.name));
    }
}

// The status bar's panes are named; what each shows is its description, in
// full where the pane itself is too narrow for it.
TEST_F(AccessibilityTest, EveryStatusBarPaneIsNamedAndDescribedByWhatItShows)
{
    dlg.resize(640, 480);
    qobject_cast<QLineEdit*>(&Item("nameEdit"))->setText("玥珺昇喆堃赟");
    // Blue-black on black: the ink pane shows too.
    dlg.GetCommand(ID_COLOR_FIRST + WhiteOnBlack)->trigger();
    dlg.GetCommand(ID_INK_NAMED_FIRST)->trigger();
    QCoreApplication::processEvents(); // the status bar lays itself out later
    const auto& coverage = *qobject_cast<QLabel*>(&Item("coveragePane"));
    ASSERT_NE(coverage.text(), dlg.GetCoverageText()) << "the message is cut in the pane";

    const struct {
        const char* pane;
        const char* name;
        QString description;
    } panes[] = {
        {"sizePane", "图片尺寸", "图片尺寸：1200 X 600"},
        {"inkPane", "墨色提示", "墨色难以看清：与底色的对比度仅 1.4:1"},
        {"coveragePane", "姓名提示", dlg.GetCoverageText()},
        {"linkPane", "出品链接", ""},
    };
    QAccessibleInterface& window = Of(dlg);
    for (const auto& pane : panes) {
        SCOPED_TRACE(pane.pane);
        QWidget& widget = Item(pane.pane);
        EXPECT_TRUE(InTree(window, &widget));
        EXPECT_EQ(Of(widget).text(QAccessible::Name), QString::fromUtf8(pane.name));
        EXPECT_EQ(Of(widget).text(QAccessible::Description), pane.description);
    }
    dlg.GetCommand(ID_INK_STYLE)->trigger();
    dlg.GetCommand(ID_COLOR_FIRST + Classic)->trigger();
}

TEST_F(AccessibilityTest, EachLabelNamesItsControlAndItsAltKeyFocusesIt)
{
    const struct {
        const char* label;
        const char* control;
    } pairs[] = {{"nameLabel", "nameEdit"}, {"colorStyleLabel", "colorStyleBox"}};
    Item("saveButton").setFocus();
    for (const auto& pair : pairs) {
        auto& label = *qobject_cast<QLabel*>(&Item(pair.label));
        QWidget& control = Item(pair.control);
        SCOPED_TRACE(label.text().toStdString());
        EXPECT_EQ(label.buddy(), &control);
        QList<QAccessibleInterface*> labels;
        for (const auto& [other, relation] : Of(control).relations(QAccessible::Label))
            labels << other;
        EXPECT_EQ(labels, QList<QAccessibleInterface*>({&Of(label)}));

        const QKeySequence key = QKeySequence::mnemonic(label.text());
        ASSERT_FALSE(key.isEmpty());
        QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
        EXPECT_EQ(QApplication::focusWidget(), &control);
    }
}

TEST_F(AccessibilityTest, EachCardIsReadWithItsNameAndWhatItCannotDraw)
{
    QAccessibleInterface& list = Of(List());
    ASSERT_EQ(list.childCount(), List().count());
    const auto card = [&list](int row) -> QAccessibleInterface& { return *list.child(row); };
    const QStringList names = {"合文签", "艺术签", "篆体签", "草书签", "行书签", "商务签"};
    for (int row = 0; row < list.childCount(); ++row) {
        EXPECT_EQ(card(row).role(), QAccessible::ListItem) << row;
        EXPECT_EQ(card(row).text(QAccessible::Name), names[row]);
        EXPECT_EQ(card(row).text(QAccessible::Description), "能写出整个姓名") << row;
    }
    EXPECT_TRUE(card(0).state().selected);
    EXPECT_FALSE(card(1).state().selected);

    qobject_cast<QLineEdit*>(&Item("nameEdit"))->setText("王玥");
    EXPECT_EQ(card(0).text(QAccessible::Description), "缺字：玥");
    EXPECT_EQ(card(2).text(QAccessible::Description), "能写出整个姓名");
}

// How a menu has its item drawn and exported: a radio mark for one choice of
// several, a check box for a setting of its own.
QStyleOptionMenuItem::CheckType MarkedAs(const QAction& command)
{
    struct Menu : QMenu {
        using QMenu::initStyleOption;
    };
    const auto& menu = *qobject_cast<const QMenu*>(command.parent());
    QStyleOptionMenuItem option;
    (menu.*&Menu::initStyleOption)(&option, &command);
    return option.checkType;
}

QList<int> Commands(int first, int last)
{
    QList<int> commands;
    for (int nID = first; nID <= last; ++nID)
        commands << nID;
    return commands;
}

TEST_F(AccessibilityTest, EachChoiceOfSeveralInTheMenusIsAGroupOfRadioItems)
{
    const struct {
        const char* choice;
        QList<int> commands;
    } choices[] = {
        {"style", Commands(ID_STYLE_FIRST, ID_STYLE_LAST)},
        {"colour style", Commands(ID_COLOR_FIRST, ID_COLOR_LAST)},
        {"stamp", {ID_COLOR_STAMP, ID_COLOR_NAME_SEAL, ID_COLOR_NO_STAMP}},
        {"seal cut", {ID_SEAL_ZHUWEN, ID_SEAL_BAIWEN}},
        {"ink", Commands(ID_INK_NAMED_FIRST, ID_INK_NAMED_LAST) << ID_INK_STYLE << ID_INK_OTHER},
        {"size", Commands(ID_SIZE_SMALL, ID_SIZE_LARGE)},
        {"print resolution", Commands(ID_DPI_FIRST, ID_DPI_LAST)},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.choice);
        const QActionGroup* group = dlg.GetCommand(c.commands.first())->actionGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->isExclusive());
        QSet<QAction*> commands;
        for (const int nID : c.commands)
            commands << dlg.GetCommand(nID);
        const QList<QAction*> grouped = group->actions();
        EXPECT_EQ(QSet<QAction*>(grouped.begin(), grouped.end()), commands);
        int checked = 0;
        for (QAction* command : grouped) {
            EXPECT_EQ(MarkedAs(*command), QStyleOptionMenuItem::Exclusive)
                << command->text().toStdString();
            checked += command->isChecked() ? 1 : 0;
        }
        EXPECT_EQ(checked, 1);
    }
    // A setting on or off stays a check box.
    for (const int nID : {ID_FILE_TRIM, ID_STYLE_FILL_MISSING}) {
        EXPECT_EQ(dlg.GetCommand(nID)->actionGroup(), nullptr) << nID;
        EXPECT_EQ(MarkedAs(*dlg.GetCommand(nID)), QStyleOptionMenuItem::NonExclusive) << nID;
    }

    // Choosing in a group moves its one mark.
    dlg.GetCommand(ID_INK_NAMED_FIRST)->trigger();
    EXPECT_EQ(dlg.GetCommand(ID_INK_NAMED_FIRST)->actionGroup()->checkedAction(),
              dlg.GetCommand(ID_INK_NAMED_FIRST));
    EXPECT_FALSE(dlg.GetCommand(ID_INK_STYLE)->isChecked());
}

// The ink pop-up, opened, takes a key for each of its items, as the other
// menus do; the keys are all different.
TEST_F(AccessibilityTest, EachInkHasAKeyOfItsOwnThatChoosesIt)
{
    auto& inks = *qobject_cast<QMenu*>(dlg.GetCommand(ID_INK_STYLE)->parent());
    QList<QKeySequence> keys;
    for (const QAction* item : inks.actions()) {
        if (item->isSeparator())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(item->text());
        EXPECT_FALSE(key.isEmpty()) << item->text().toStdString();
        EXPECT_FALSE(keys.contains(key)) << item->text().toStdString();
        keys << key;
    }

    const CDrawPanel& panel = *dlg.findChild<CDrawPanel*>();
    const QList<InkColor::Named>& named = InkColor::NamedInks();
    for (int i = 0; i < int(named.size()); ++i) {
        const QKeySequence key =
            QKeySequence::mnemonic(dlg.GetCommand(ID_INK_NAMED_FIRST + i)->text());
        SCOPED_TRACE(key.toString().toStdString());
        inks.popup(dlg.mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&inks));
        QTest::keyClick(&inks, key[0].key());
        EXPECT_FALSE(inks.isVisible());
        EXPECT_EQ(panel.Design().Settings().ink.Chosen(), named[i].color);
    }
}

// The Tab stops in the order Tab visits them from the name box, round to it.
constexpr const char* kTabOrder[] = {"colorStyleBox", "previewButton", "saveButton",
                                     "styleList",     "makerLink",     "nameEdit"};

TEST_F(AccessibilityTest, TabFollowsTheLayoutAndTheFocusedControlIsAnnounced)
{
    Item("nameEdit").setFocus();
    for (const char* name : kTabOrder) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &Item(name)) << name;
        QAccessibleInterface& focused = Of(Item(name));
        EXPECT_TRUE(focused.state().focused) << name;
        EXPECT_FALSE(focused.text(QAccessible::Name).isEmpty()) << name;
    }
}

// What a control looks like on the screen.
QImage Shown(QWidget& control)
{
    QCoreApplication::processEvents();
    return control.grab().toImage();
}

TEST_F(AccessibilityTest, EveryTabStopShowsItHasTheFocus)
{
    const QString screenshot = qEnvironmentVariable("VELQUA_SCREENSHOT");
    Item("nameEdit").setFocus();
    int shot = 0;
    for (const char* name : kTabOrder) {
        SCOPED_TRACE(name);
        QWidget& control = Item(name);
        const QImage unfocused = Shown(control);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(control.hasFocus());
        EXPECT_NE(probe::Difference(Shown(control), unfocused), QRect());
        if (!screenshot.isEmpty()) {
            const QFileInfo base(screenshot);
            const QString name =
                QStringLiteral("%1-%2.png").arg(base.completeBaseName()).arg(++shot);
            dlg.screen()->grabWindow(dlg.winId()).save(base.dir().filePath(name));
        }
    }
}

} // namespace
