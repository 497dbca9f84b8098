// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: a bad style number raised in a handler is told to
// the user and the program goes on; the main window runs as the only loop and
// every picture is gone before the imaging layer stops. The application
// object is this test's QApplication, so the test has its own main().
#include "CMainDialog.h"
#include "CVelquaSignatureApp.h"
#include "IsolatedSettings.h"
#include "ModalScript.h"
#include "ResourceIds.h"
#include "ShownWindow.h"

#include <QAccessible>
#include <QAccessibleApplication>
#include <QAction>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The running program, with nothing chosen in the style list, is asked for a
// preview: the stock box tells of it in the window's language, and the window
// goes on to render and close.
TEST(ApplicationTest, ReportsAnImproperArgumentAndCarriesOn)
{
    auto& app = *static_cast<CVelquaSignatureApp*>(QCoreApplication::instance());
    QString shown;
    bool renderedAfter = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CMainDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(ShowAndUpdate(*dlg));
        auto* list = dlg->findChild<QListWidget*>("styleList");
        ModalScript script({[&](QWidget& box) {
            shown = qobject_cast<QMessageBox*>(&box)->text();
            box.close();
        }});
        auto& panel = *dlg->findChild<CDrawPanel*>();
        panel.Design().Signature(); // the full picture, so that only a new render defers one
        list->clearSelection();
        list->setCurrentRow(2);
        renderedAfter = panel.Design().RenderDeferred() && panel.Design().Settings().style == 2;
        dlg->GetCommand(ID_FILE_EXIT)->trigger();
    });
    app.InitInstance();
    // CTest runs this under C, which gets Chinese, and en_US.
    EXPECT_EQ(shown, QLocale::system().language() == QLocale::English
                         ? QString("Encountered an improper argument.")
                         : QString("遇到了不恰当的参数。"));
    EXPECT_TRUE(renderedAfter);
}

// An exception that a handler let through stops where the application
// delivers the event, whether the event was for the window or for an object
// that is no widget: the box names the reason and the window goes on.
TEST(ApplicationTest, ReportsAnUnexpectedErrorFromAnyEventAndCarriesOn)
{
    auto& app = *static_cast<CVelquaSignatureApp*>(QCoreApplication::instance());
    QObject plain;
    QStringList shown;
    QList<Qt::TextFormat> formats;
    bool carriedOn = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CMainDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        const auto answer = [&](QWidget& box) {
            shown << qobject_cast<QMessageBox*>(&box)->text();
            formats << qobject_cast<QMessageBox*>(&box)->textFormat();
            box.close();
        };
        ModalScript script({answer, answer});
        for (QObject* receiver : {static_cast<QObject*>(dlg), &plain}) {
            QMetaObject::invokeMethod(
                receiver, [] { throw std::runtime_error("the disk <b>melted</b>"); },
                Qt::QueuedConnection);
            QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
        }
        carriedOn = dlg->isVisible() && script.Finished();
        dlg->GetCommand(ID_FILE_EXIT)->trigger();
    });
    app.InitInstance();
    ASSERT_EQ(shown.size(), 2);
    for (const QString& text : shown)
        EXPECT_TRUE(text.endsWith("the disk <b>melted</b>")) << text.toStdString();
    EXPECT_EQ(formats, QList<Qt::TextFormat>({Qt::PlainText, Qt::PlainText}));
    EXPECT_TRUE(carriedOn);
}

// Screen readers, and any program reading the accessibility tree, meet the
// application by its name: nothing of it tells the folder the program lies in,
// which Qt would give as its description.
TEST(ApplicationTest, ItsAccessibleTextsTellNothingOfWhereTheProgramLies)
{
    const QString folder = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(QAccessibleApplication().text(QAccessible::Description).contains(folder))
        << "Qt's own account of the application";

    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->role(), QAccessible::Application);
    EXPECT_EQ(app->text(QAccessible::Name), "VelquaSignatureDesign");
    for (const QAccessible::Text text :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help,
          QAccessible::Accelerator, QAccessible::DebugDescription, QAccessible::UserText}) {
        EXPECT_FALSE(app->text(text).contains(folder)) << text;
    }
}

TEST(ApplicationTest, RunsTheMainWindowUntilItClosesThenStopsImaging)
{
    auto& app = *static_cast<CVelquaSignatureApp*>(QCoreApplication::instance());
    QString title;
    bool rendered = false;
    QTimer::singleShot(0, [&] {
        CMainDialog* dlg = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            dlg = dlg ? dlg : qobject_cast<CMainDialog*>(window);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), dlg);
        title = dlg->windowTitle();
        ASSERT_TRUE(ShowAndUpdate(*dlg));
        rendered = dlg->findChild<CDrawPanel*>()->Design().RenderDeferred();
        dlg->GetCommand(ID_FILE_EXIT)->trigger();
    });
    app.InitInstance();

    // The window speaks the language the locale asks for (CTest runs this under C and en_US).
    EXPECT_EQ(title, QLocale::system().language() == QLocale::English
                         ? QString("Velqua Signature Design")
                         : QString("岚澈艺术签名设计(VelquaSignatureDesign)"));
    EXPECT_TRUE(rendered);
    // The window's place is kept in the desktop's configuration folder, under
    // the program's own names.
    const QSettings kept(qEnvironmentVariable("XDG_CONFIG_HOME") +
                             "/Velqua/VelquaSignatureDesign.conf",
                         QSettings::IniFormat);
    EXPECT_FALSE(kept.value("window/geometry").toByteArray().isEmpty());
    EXPECT_EQ(imaging::LiveObjectCount(), 0);
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    IsolateSettings();
    CVelquaSignatureApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
