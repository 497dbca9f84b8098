// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: its texts and note, where its controls go, that it is
// centred only when first made, and where its link leads.
#include "CAboutDialog.h"

#include "OpenedUrls.h"
#include "ProductInfo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Makes an About window over a visible owner for each test, then finds its child widgets by object
// name and compares their texts, places and behaviour with what is expected. The fixture is built
// anew each time, so a test may move, hide or show the windows without touching the next. The
// version test also runs the velqua-sign program and takes its output as the reference.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

class AboutDialogTest : public ::testing::Test {
protected:
    AboutDialogTest()
    {
        owner.setGeometry(100, 100, 800, 600);
        owner.show();
        about.Create(owner);
    }

    // Declared before about, so destroyed after it: a QWidget deletes the children it still has,
    // and about, a child of owner, is a member that must not be deleted that way.
    QWidget owner;
    CAboutDialog about;
};

TEST_F(AboutDialogTest, ShowsTheProductTheRightsNoticeAndTheWebsite)
{
    EXPECT_EQ(about.windowTitle(), "关于");
    EXPECT_EQ(about.findChild<QLabel*>("productLabel")->text(),
              "岚澈艺术签名设计(VelquaSignatureDesign)");
    EXPECT_EQ(about.findChild<QLabel*>("rightsLabel")->text(), Utf8(product::kRightsNotice));
    auto* link = about.findChild<QLabel*>("websiteLink");
    EXPECT_TRUE(
        link->text().contains(QStringLiteral("href=\"%1\"").arg(Utf8(product::kWebsiteUrl))));
    EXPECT_EQ(about.findChild<QPushButton*>("okButton")->text(), "确定");
}

TEST_F(AboutDialogTest, ShowsTheVersionVelquaSignPrints)
{
    QProcess cli;
    cli.start(VELQUA_SIGN_PATH, {"--version"});
    // Also false when the program cannot be started, which ends the test before its output is
    // read.
    ASSERT_TRUE(cli.waitForFinished());
    const QString printed = QString::fromUtf8(cli.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(printed.startsWith("velqua-sign ")) << printed.toStdString();
    const QString version = printed.mid(int(qstrlen("velqua-sign ")));
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(version).hasMatch())
        << version.toStdString();

    const auto* shown = about.findChild<QLabel*>("versionLabel");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "版本 " + version);
    // In the free row beside the button, clear of the note and the button.
    const QRect row = shown->geometry();
    EXPECT_FALSE(row.intersects(about.findChild<QWidget*>("okButton")->geometry()));
    EXPECT_FALSE(row.intersects(about.findChild<QWidget*>("usageNote")->geometry()));
    // A label cuts text wider than itself, so the width is measured in the label's own font.
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), row.width());
}

TEST_F(AboutDialogTest, NoteIsReadOnlyOnTwoLinesTheSecondIndentedByATab)
{
    auto* note = about.findChild<QPlainTextEdit*>("usageNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isReadOnly());
    EXPECT_EQ(note->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(note->toPlainText().split('\n'),
              QStringList({"使用说明：", "\t个别签名样式文字不完整，请换一种签名样式继续设计。"}));
}

TEST_F(AboutDialogTest, PlacesTheBannerAndTheControls)
{
    ASSERT_EQ(about.size(), QSize(CAboutDialog::kClientWidth, CAboutDialog::kClientHeight));
    const int cw = about.width();
    const int ch = about.height();
    // The rectangles leave 8 pixels at the sides: the button ends at cw - 88 + 80 = cw - 8. The
    // note ends at 160 + ch - 200 = ch - 40, 8 above the button's top at ch - 32.
    const struct {
        const char* name;
        QRect rect;
    } cases[] = {
        {"productLabel", {8, 88, cw - 16, 16}},     {"rightsLabel", {8, 112, cw - 16, 16}},
        {"websiteLink", {8, 136, cw - 16, 16}},     {"okButton", {cw - 88, ch - 32, 80, 24}},
        {"usageNote", {8, 160, cw - 16, ch - 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(about.findChild<QWidget*>(c.name)->geometry(), c.rect) << c.name;

    const QLabel* banner = nullptr;
    // The banner is told from the text labels by its pixmap, which is null for the others.
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            banner = label;
    }
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->geometry(), QRect(0, 0, 480, 80));
}

TEST_F(AboutDialogTest, IsModelessAndOwnedByTheWindowThatMadeIt)
{
    EXPECT_TRUE(about.IsCreated());
    EXPECT_EQ(about.parentWidget(), &owner);
    EXPECT_TRUE(about.isWindow());
    about.show();
    EXPECT_FALSE(about.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AboutDialogTest, IsCentredWhenMadeAndKeepsItsPlaceWhenShownAgain)
{
    about.show();
    // QRect::center() rounds down to whole pixels, so each axis may be one off, which makes 2 in
    // the Manhattan length.
    EXPECT_LE((about.geometry().center() - owner.geometry().center()).manhattanLength(), 2);
    const QPoint first = about.pos();

    QTest::mouseClick(about.findChild<QWidget*>("okButton"), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    // Moved while the About window is hidden: centring it again on the next show would shift it by
    // about (150, 80) and fail the comparison with first.
    owner.move(owner.pos() + QPoint(150, 80));
    about.show();
    EXPECT_EQ(about.pos(), first);
}

TEST_F(AboutDialogTest, LinkOpensTheWebsite)
{
    OpenedUrls opened({QUrl(Utf8(product::kWebsiteUrl)).scheme()});
    auto* link = about.findChild<QLabel*>("websiteLink");
    // The signal is emitted directly, so the test needs no click on the exact spot of the link
    // text and covers what happens from the signal on.
    emit link->linkActivated(Utf8(product::kWebsiteUrl));
    EXPECT_EQ(opened.urls, QList<QUrl>({QUrl(Utf8(product::kWebsiteUrl))}));
}

} // namespace
