// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a desktop picture tool: copying and dragging the
// picture, the shortcuts and mnemonics, the save dialog that remembers, the
// window's place kept between runs, the message after a save, and links
// that no browser opens.
#include "CMainDialog.h"

#include "ModalScript.h"
#include "PixelProbe.h"
#include "ProductInfo.h"
#include "ResourceIds.h"
#include "SignatureExport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

// Failures show texts as texts.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

std::ostream& operator<<(std::ostream& os, const QString& text)
{
    return os << text.toStdString();
}

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

class DesktopTest : public ::testing::Test {
protected:
    DesktopTest()
    {
        dlg.SetSavePathPrompt([this](QWidget&, const QString& proposal) {
            proposals.append(proposal);
            return savePath;
        });
        dlg.show();
        QCoreApplication::sendPostedEvents(&dlg);
        // Shortcuts reach only the active window.
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QGuiApplication::clipboard()->clear();
    }

    QLineEdit& Edit() { return *qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_EDIT_NAME)); }
    QComboBox& Combo() { return *qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_COMBO_COLOR)); }
    QStatusBar& StatusBar() { return *qobject_cast<QStatusBar*>(dlg.GetDlgItem(ID_STATUS_BAR)); }

    QTemporaryDir m_dir;
    CMainDialog dlg;
    CDrawPanel& panel = *dlg.findChild<CDrawPanel*>();
    QString savePath;
    QStringList proposals;
};

// Links the desktop cannot open: each shows its address in a box to copy it from.
TEST_F(DesktopTest, ALinkThatCannotBeOpenedShowsItsAddress)
{
    // Qt's offscreen platform has no browser to start: every link fails there.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    const QString website = Utf8(product::kWebsiteUrl);
    const QString microblog = Utf8(product::kMicroblogUrl);
    auto* statusLink = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_LINK));
    const struct {
        const char* source;
        std::function<void()> click;
        QString url;
    } links[] = {
        {"help menu, web site", [&] { dlg.GetCommand(ID_HELP_WEBSITE)->trigger(); }, website},
        {"help menu, microblog", [&] { dlg.GetCommand(ID_HELP_MICROBLOG)->trigger(); },
         microblog},
        {"status bar", [&] { emit statusLink->linkActivated(website); }, website},
        {"About window",
         [&] {
             dlg.GetCommand(ID_HELP_ABOUT)->trigger();
             auto* about = dlg.findChild<CAboutDialog*>();
             emit qobject_cast<QLabel*>(about->GetDlgItem(IDC_ABOUT_LINK))
                 ->linkActivated(website);
         },
         website},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.source);
        QString text;
        Qt::TextInteractionFlags flags;
        ModalScript script({[&](QWidget& modal) {
            auto& box = *qobject_cast<QMessageBox*>(&modal);
            text = box.text();
            flags = box.textInteractionFlags();
            box.close();
        }});
        link.click();
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(text.contains(link.url)) << text;
        EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
        EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByKeyboard));
    }
}

} // namespace
