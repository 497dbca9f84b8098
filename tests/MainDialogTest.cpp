// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user drives it: its start state, the menu
// commands, Enter and Escape, the layout, saving and the About window.
#include "CMainDialog.h"
#include "InterfaceLanguage.h"
#include "ShownWindow.h"

#include "EmbeddedFonts.h"
#include "ModalScript.h"
#include "OpenedUrls.h"
#include "PixelProbe.h"
#include "ProductInfo.h"
#include "ResourceIds.h"
#include "SignatureExport.h"
#include "WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

// Failures show texts as texts.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

namespace {

// Decodes the UTF-8 literals kept as const char* in the case tables, where the text passes through
// a variable or is compared with a container element and needs a QString of its own.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Gives each test a window of its own, already shown and updated. The save dialog is replaced by a
// callback, so a test decides the answer beforehand through savePath and reads afterwards what was
// proposed. An empty savePath, the initial state, acts as a cancelled dialog.
class MainDialogTest : public ::testing::Test {
protected:
    MainDialogTest()
    {
        // The design's text is copied at the moment the path is asked for, not after the save.
        // That lets a test prove that a changed name reached the design before the prompt, an
        // order the final state could not show.
        dlg.SetSavePathPrompt([this](QWidget&, const QString& proposal) {
            proposals.append(proposal);
            textWhenAsked = panel.Design().Settings().text;
            return savePath;
        });
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // GoogleTest does not allow that in a constructor.
        EXPECT_TRUE(ShowAndUpdate(dlg));
    }

    // These accessors find the controls by object name and dereference the result unchecked, so
    // renaming a control in the window means renaming it here. Client() is the name box's parent,
    // the area below the menu bar that the layout tests measure.
    QLineEdit& Edit() { return *dlg.findChild<QLineEdit*>("nameEdit"); }
    QComboBox& Combo() { return *dlg.findChild<QComboBox*>("colorStyleBox"); }
    CStyleListBox& List() { return *dlg.findChild<CStyleListBox*>("styleList"); }
    QWidget& Client() { return *Edit().parentWidget(); }

    // Positions follow the menu bar: 0 file, 1 style, 2 colour, 3 size, 4 help. A new pop-up
    // placed before the last would shift the numbers used throughout these tests.
    QMenu& Popup(int popup) const
    {
        return *dlg.findChild<QMenuBar*>()->actions().at(popup)->menu();
    }

    // The texts of the checked items of the pop-up at this menu position,
    // among its choices of one (those before its first separator).
    QStringList Checked(int popup) const
    {
        QStringList texts;
        for (const QAction* item : Popup(popup).actions()) {
            // Stopping at the separator keeps later check marks out of the answer. With the fill
            // command checked at the end of the style menu, for instance, Checked(1) still returns
            // just the chosen style.
            if (item->isSeparator())
                break;
            if (item->isChecked())
                texts.append(item->text());
        }
        return texts;
    }

    // Returns -1 both when nothing is selected and when several rows are, so comparing with a row
    // number also proves that the selection is a single one.
    int SelectedRow()
    {
        const QList<QListWidgetItem*> selected = List().selectedItems();
        return selected.size() == 1 ? List().row(selected.first()) : -1;
    }

    // Must stay declared before panel: members are initialised in the order of their declaration,
    // and the reference below is found by searching this window.
    CMainDialog dlg;
    CDrawPanel& panel = *dlg.findChild<CDrawPanel*>();
    QString savePath;
    QStringList proposals;
    QString textWhenAsked;
};

// The window first shows its controls; the preview and the cards, which
// load the fonts, and the icon come once that first paint is on the screen.
TEST_F(MainDialogTest, RendersOnlyAfterTheFirstPaint)
{
    // A second window is needed because the fixture's own has already been painted and updated
    // before the test body starts.
    CMainDialog fresh;
    fresh.show();
    CDrawPanel& freshPanel = *fresh.findChild<CDrawPanel*>();
    const auto& cards = *fresh.findChild<CStyleListBox*>("styleList");
    // Delivers an update that may already be queued for the window, without letting a paint
    // through. Had one been posted by show(), the design would now have its rendering deferred,
    // which the next check would notice.
    QCoreApplication::sendPostedEvents(&fresh, CMainDialog::WM_UPDATE_DESIGN);
    EXPECT_FALSE(freshPanel.Design().RenderDeferred()) << "updated before the window was painted";

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    EXPECT_FALSE(freshPanel.Design().RenderDeferred());
    // Between the first paint and the update the window is drawn but bare: no ink in the preview,
    // cards rendered with an empty sample, no icon yet.
    EXPECT_EQ(probe::Count(freshPanel.BackBuffer(), probe::DarkInk), 0);
    EXPECT_GT(cards.RenderCount(), 0);
    EXPECT_EQ(cards.SampleText(), "") << "the cards were painted with their samples";
    EXPECT_TRUE(fresh.windowIcon().isNull());
    // Runs the event loop once, which delivers the update left waiting by the first paint. From
    // here on the preview, the samples and the icon have to be there.
    QCoreApplication::processEvents();
    EXPECT_TRUE(freshPanel.Design().RenderDeferred());
    EXPECT_EQ(cards.SampleText(), "艺术签名");
    EXPECT_FALSE(fresh.windowIcon().isNull());
    // The preview draws the design at its own size; the full picture waits
    // until it is saved, copied or dragged.
    EXPECT_EQ(freshPanel.Design().m_pSignature, nullptr);
    EXPECT_GT(probe::Count(freshPanel.BackBuffer(), probe::DarkInk), 100);
    // Signature() renders the full picture on demand and ends the deferral. The check above
    // therefore reads m_pSignature directly, since asking through Signature() would itself have
    // made the picture exist.
    ASSERT_NE(freshPanel.Design().Signature(), nullptr);
    EXPECT_FALSE(freshPanel.Design().RenderDeferred());
}

// The same default has to show in several places that are set separately: the name box, the colour
// box, the card list, the status bar, the menu check marks and the design's own settings.
TEST_F(MainDialogTest, StartsWithTheDefaultDesign)
{
    EXPECT_EQ(dlg.windowTitle(), "岚澈艺术签名设计(VelquaSignatureDesign)");
    EXPECT_EQ(Edit().text(), "艺术签名");
    EXPECT_EQ(Combo().currentText(), "古典风格");
    EXPECT_EQ(Combo().count(), 4);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(List().count(), panel.Design().m_nStyleCount);
    EXPECT_EQ(dlg.GetPaneText(0), "图片尺寸：1200 X 600");
    EXPECT_EQ(dlg.GetPaneText(1), "");
    EXPECT_EQ(Checked(1), QStringList({"合文签"}));
    EXPECT_EQ(Checked(2), QStringList({"古典风格"}));
    EXPECT_EQ(Checked(3), QStringList({"中等图片"}));
    EXPECT_EQ(panel.Design().Settings().text, "艺术签名");
    EXPECT_EQ(panel.Design().Settings().sizePreset, Medium);
    EXPECT_EQ(List().SampleText(), "艺术签名");
    ASSERT_NE(panel.Design().Signature(), nullptr);
    EXPECT_EQ(panel.Design().Signature()->Image().size(), QSize(1200, 600));
}

TEST_F(MainDialogTest, MenuHasItsPopupsAndCommandsInOrder)
{
    QStringList popups;
    for (const QAction* popup : dlg.findChild<QMenuBar*>()->actions())
        popups.append(popup->text());
    EXPECT_EQ(popups, QStringList({"文件(&F)", "签名样式(&Y)", "颜色风格(&C)", "图片尺寸(&T)",
                                   "帮助(&H)"}));

    // Takes samples from the command ranges, among them both ends of the styles, so a shifted
    // range shows up at its border. The texts include the ampersands, which fix the access keys
    // too.
    const struct {
        int nID;
        const char* text;
    } cases[] = {
        {ID_FILE_PREVIEW, "预览(&F)"},       {ID_FILE_SAVE, "保存(&S)"},
        {ID_FILE_EXIT, "退出(&X)"},          {ID_STYLE_FIRST, "合文签"},
        {ID_STYLE_LAST, "商务签"},           {ID_COLOR_FIRST + 1, "白底黑字"},
        {ID_COLOR_LAST, "透明背景"},         {ID_SIZE_SMALL, "小图片"},
        {ID_SIZE_LARGE, "大图片"},           {ID_HELP_WEBSITE, "官方网站(&G)"},
        {ID_HELP_MICROBLOG, "作者微博(&W)"}, {ID_HELP_ABOUT, "关于(&A)"},
    };
    for (const auto& c : cases) {
        // Fatal on purpose: GetCommand returns null for a number without a command, and the next
        // line dereferences it.
        ASSERT_NE(dlg.GetCommand(c.nID), nullptr) << c.nID;
        EXPECT_EQ(dlg.GetCommand(c.nID)->text(), Utf8(c.text));
    }
}

TEST_F(MainDialogTest, LargePictureUpdatesTheStatusAndRenders)
{
    dlg.GetCommand(ID_SIZE_LARGE)->trigger();
    EXPECT_EQ(dlg.GetPaneText(0), "图片尺寸：5000 X 2500");
    // The command leaves the full picture to be rendered when it is asked for; this call renders
    // it at the new size.
    ASSERT_NE(panel.Design().Signature(), nullptr);
    EXPECT_EQ(panel.Design().Signature()->Image().size(), QSize(5000, 2500));
    EXPECT_EQ(Checked(3), QStringList({"大图片"}));
}

TEST_F(MainDialogTest, EachMenuCommandSelectsAndChecksItsPosition)
{
    // The cases run in one window and build on each other. The defaults, first style and medium
    // size, come after another entry of their group, so triggering them is a real change and not a
    // repetition of the start state.
    const struct {
        int nID;
        int popup;
        int position;
    } cases[] = {
        {ID_STYLE_FIRST + 3, 1, 3}, {ID_STYLE_LAST, 1, 5},  {ID_STYLE_FIRST, 1, 0},
        {ID_COLOR_FIRST + 2, 2, 2}, {ID_COLOR_LAST, 2, 3},  {ID_COLOR_FIRST + 1, 2, 1},
        {ID_SIZE_SMALL, 3, 0},      {ID_SIZE_MEDIUM, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        QAction* command = dlg.GetCommand(c.nID);
        command->trigger();
        EXPECT_EQ(Checked(c.popup), QStringList({command->text()}));
        // Styles and colour styles also have a control in the window that must follow the menu.
        // The size has none, so there the rendered width is compared with the preset's table row
        // instead.
        switch (c.popup) {
        case 1:
            EXPECT_EQ(SelectedRow(), c.position);
            EXPECT_EQ(panel.Design().Settings().style, c.position);
            break;
        case 2:
            EXPECT_EQ(Combo().currentIndex(), c.position);
            EXPECT_EQ(panel.Design().Settings().colorStyle, c.position);
            break;
        case 3:
            EXPECT_EQ(panel.Design().Settings().sizePreset, c.position);
            EXPECT_EQ(panel.Design().Signature()->Image().width(),
                      SizePresetRow(c.position)->width);
            break;
        }
    }
}

// The texts of a pop-up's items; a separator is "-".
QStringList Items(const QMenu& menu)
{
    // Separators are kept as entries, so a comparison with the result also fixes how the commands
    // are grouped and not just their order.
    QStringList texts;
    for (const QAction* item : menu.actions())
        texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    return texts;
}

TEST_F(MainDialogTest, StampGroupChoosesWhatIsPressedAndHowTheSealIsCut)
{
    // The checked stamp and cut, after the colour styles.
    const auto stampChecks = [&] {
        QStringList texts;
        // Skipping the colour styles leaves the separator first, which is never checked, then the
        // stamp, the cut and the ink entries. The result therefore holds one stamp and one cut.
        for (const QAction* item : Popup(2).actions().mid(kColorStyleCount))
            if (item->isChecked())
                texts.append(item->text());
        return texts;
    };
    EXPECT_EQ(Items(Popup(2)).mid(4),
              QStringList({"-", "加盖印章(&M)", "姓名印章(&N)", "不盖印章(&O)", "-", "朱文(&Z)",
                           "白文(&W)", "-", "墨色(&I)"}));
    EXPECT_EQ(stampChecks(), QStringList({"加盖印章(&M)", "朱文(&Z)"}));
    EXPECT_FALSE(dlg.GetCommand(ID_SEAL_ZHUWEN)->isEnabled()) << "cuts only a name seal";

    // On the white ground nothing but a seal is red, as the count of zero without a stamp shows
    // below, so counting red pixels is enough to tell whether one was pressed.
    dlg.GetCommand(ID_COLOR_FIRST + 1)->trigger();
    // The place of the maker's stamp in the medium picture of 1200 by 600: 128 pixels square, 10
    // from the left edge and, as 462 + 128 = 590, 10 from the bottom. Another size preset would
    // need other numbers.
    const QRect stampArea(10, 462, 128, 128);
    const auto red = [&](const QRect& area) {
        return probe::Count(panel.Design().Signature()->Image(), probe::Red, area);
    };
    EXPECT_GT(red(stampArea), 1000);
    dlg.GetCommand(ID_COLOR_NO_STAMP)->trigger();
    EXPECT_EQ(panel.Design().Settings().stamp, Stamp::None);
    EXPECT_EQ(red({}), 0) << "the picture is rendered again without it";
    EXPECT_EQ(stampChecks(), QStringList({"不盖印章(&O)", "朱文(&Z)"}));
    // Grabs the list anew at each call, so the count reflects the cards after the command just
    // triggered.
    const auto cardRed = [&] { return probe::Count(List().grab().toImage(), probe::Red); };
    EXPECT_EQ(cardRed(), 0) << "no card carries a seal";

    dlg.GetCommand(ID_COLOR_NAME_SEAL)->trigger();
    EXPECT_EQ(panel.Design().Settings().stamp, Stamp::Name);
    EXPECT_EQ(red(stampArea), 0) << "the maker's stamp is not drawn with the name seal";
    // Rounds outwards to whole pixels, so a red pixel on the seal's fractional edge is still
    // inside the counted area.
    const QRect seal = panel.Design().SealRect().toAlignedRect();
    ASSERT_FALSE(seal.isEmpty());
    const int zhuwen = red(seal);
    EXPECT_GT(zhuwen, 0);
    // Kept as the measure for the other cut: the same seal cut as baiwen must then show more red,
    // on the cards as in the picture. The limit of 6 * 20 asks for 120 red pixels over the six
    // cards together.
    const int zhuwenCards = cardRed();
    EXPECT_GT(zhuwenCards, 6 * 20) << "every card presses the seal";
    EXPECT_TRUE(dlg.GetCommand(ID_SEAL_BAIWEN)->isEnabled());
    dlg.GetCommand(ID_SEAL_BAIWEN)->trigger();
    EXPECT_EQ(panel.Design().Settings().sealCut, SealCut::Baiwen);
    EXPECT_GT(red(seal), zhuwen) << "white strokes leave more of the square red";
    EXPECT_GT(cardRed(), zhuwenCards) << "the cards follow the cut";
    EXPECT_EQ(stampChecks(), QStringList({"姓名印章(&N)", "白文(&W)"}));
    // The preview shows what the picture does.
    EXPECT_GT(probe::Count(dlg.grab().toImage(), probe::Red), 0);

    dlg.GetCommand(ID_COLOR_STAMP)->trigger();
    EXPECT_EQ(panel.Design().Settings().stamp, Stamp::Maker);
    EXPECT_GT(red(stampArea), 1000);
    EXPECT_EQ(cardRed(), 0) << "the maker's stamp stays off the cards";
}

// 导出印章 saves the seal alone under its own proposed name; a name with
// nothing to cut says so and saves nothing.
TEST_F(MainDialogTest, ExportSealSavesTheSealAlone)
{
    QTemporaryDir dir;
    Edit().setText("王玥");
    savePath = dir.filePath("seal.png");
    dlg.GetCommand(ID_FILE_EXPORT_SEAL)->trigger();
    // value(0) yields an empty string if no path was asked for, so a failure is reported here
    // instead of reading beyond the end of the list.
    EXPECT_EQ(proposals.value(0), "印章_王玥");
    const QImage seal(savePath);
    ASSERT_EQ(seal.size(), QSize(512, 512));
    // Of the file's 262144 pixels at least 65536 must be fully transparent and, below, more than
    // 13107 red: a seal with open paper, neither a filled square nor an empty image.
    EXPECT_GT(probe::Count(seal, [](QRgb p) { return qAlpha(p) == 0; }), 512 * 512 / 4)
        << "the paper between the strokes is left out";
    EXPECT_GT(probe::Count(seal, probe::Red), 512 * 512 / 20);

    Edit().setText("😀");
    savePath = dir.filePath("none.png");
    // The script has to exist before the command is triggered, because the message box runs its
    // own event loop and trigger() does not return until the box is closed.
    ModalScript script({[](QWidget& box) {
        EXPECT_TRUE(qobject_cast<QMessageBox*>(&box)->text().contains("没有能刻成印章的字"));
        qobject_cast<QDialog*>(&box)->accept();
    }});
    dlg.GetCommand(ID_FILE_EXPORT_SEAL)->trigger();
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(QFile::exists(savePath));
    // The single entry is the one from the first export: the name is checked for something to cut
    // before the file prompt is reached.
    EXPECT_EQ(proposals.size(), 1) << "no file is asked for";
}

TEST_F(MainDialogTest, PrintCommandsAreCheckMarksThatReachTheDesign)
{
    // The exact list fixes both the order and the trailing dots of the commands that go on to ask
    // for something.
    EXPECT_EQ(Items(Popup(0)),
              QStringList({"预览(&F)", "保存(&S)", "复制图片(&C)", "复制设计链接(&L)",
                           "签入PDF文档(&D)…", "导出印章(&E)…", "裁去空白(&R)", "-", "退出(&X)"}));
    EXPECT_EQ(Items(Popup(3)).mid(3), QStringList({"-", "打印分辨率"}));
    // The resolutions are a submenu in the last entry of the size menu, found by that place; an
    // entry added after it would break this line.
    QMenu& resolutions = *Popup(3).actions().last()->menu();
    EXPECT_EQ(Items(resolutions), QStringList({"96 dpi", "150 dpi", "300 dpi", "600 dpi"}));

    // Defaults: whole pictures at 96 dots per inch.
    QAction& trim = *dlg.GetCommand(ID_FILE_TRIM);
    EXPECT_TRUE(trim.isCheckable());
    EXPECT_FALSE(trim.isChecked());
    EXPECT_TRUE(dlg.GetCommand(ID_DPI_FIRST)->isChecked());
    EXPECT_EQ(dlg.GetCommand(ID_SIZE_LARGE)->text(), "大图片");
    // The printed size is pixels divided by dots per inch, times 2.54: 5000 / 96 * 2.54 gives
    // 132.3 and 2500 / 96 * 2.54 gives 66.1 centimetres.
    EXPECT_TRUE(dlg.GetCommand(ID_SIZE_LARGE)->toolTip().contains("132.3 × 66.1 厘米"));

    dlg.GetCommand(ID_DPI_FIRST + 2)->trigger();
    EXPECT_EQ(panel.Design().Settings().dotsPerInch, 300);
    // Walks the whole range to prove that the choice is exclusive: 300 dpi is the third entry, and
    // the other three, the former default included, must have lost their mark.
    for (int nID = ID_DPI_FIRST; nID <= ID_DPI_LAST; ++nID)
        EXPECT_EQ(dlg.GetCommand(nID)->isChecked(), nID == ID_DPI_FIRST + 2) << nID;
    // The tool tips follow the new resolution without the size being chosen again: 5000 / 300 *
    // 2.54 = 42.3 centimetres.
    EXPECT_TRUE(dlg.GetCommand(ID_SIZE_LARGE)->toolTip().contains("42.3 × 21.2 厘米"));
    EXPECT_TRUE(dlg.GetCommand(ID_SIZE_SMALL)->toolTip().contains("5.1 × 2.5 厘米"));

    dlg.GetCommand(ID_COLOR_FIRST + 1)->trigger();
    trim.trigger();
    EXPECT_TRUE(trim.isChecked());
    QTemporaryDir dir;
    savePath = dir.filePath("trimmed.png");
    dlg.GetCommand(ID_FILE_SAVE)->trigger();
    const QImage saved(savePath);
    // Trimming acts on the saved file, which must be smaller than the medium 1200 by 600 in both
    // directions.
    EXPECT_LT(saved.width(), 1200);
    EXPECT_LT(saved.height(), 600);
    // PNG stores the resolution in dots per metre: 300 / 0.0254 is 11811.02. The tolerance of 1
    // allows for rounding on the way through the file.
    EXPECT_NEAR(saved.dotsPerMeterX(), 11811, 1);
}

// The ink pop-up of the colour menu: one checked choice, shown in the preview
// and the cards, "other colour" through the colour dialog, remembered for the
// next window.
TEST_F(MainDialogTest, TheInkIsChosenInTheColourMenuShownAndRemembered)
{
    // The inks are a submenu in the last entry of the colour menu, and the check marks read below
    // are those of this submenu alone.
    QMenu& inks = *Popup(2).actions().last()->menu();
    EXPECT_EQ(Items(inks), QStringList({"风格本色(&S)", "蓝黑(&B)", "蓝(&L)", "朱红(&V)", "-",
                                        "其他颜色(&O)…"}));
    const auto checkedInks = [&] {
        QStringList texts;
        for (const QAction* item : inks.actions())
            if (item->isChecked())
                texts.append(item->text());
        return texts;
    };
    EXPECT_EQ(checkedInks(), QStringList({"风格本色(&S)"}));
    EXPECT_TRUE(panel.Design().Settings().ink.IsStyleOwn());

    // On white, where nothing but the name is dark.
    dlg.GetCommand(ID_COLOR_FIRST + BlackOnWhite)->trigger();
    constexpr QRgb kBlue = 0xFF1F3FB4;
    // Matches one colour bit for bit. Smoothed edge pixels are blends and do not count, so the
    // limits below concern solid strokes: 1000 in the full picture, fewer in the smaller preview
    // and on the cards.
    const auto exactly = [](QRgb color) { return [color](QRgb p) { return p == color; }; };
    dlg.GetCommand(ID_INK_NAMED_FIRST + 1)->trigger();
    EXPECT_EQ(checkedInks(), QStringList({"蓝(&L)"}));
    EXPECT_EQ(panel.Design().Settings().ink.Chosen(), kBlue);
    EXPECT_GT(probe::Count(panel.BackBuffer(), exactly(kBlue)), 100) << "the preview";
    EXPECT_GT(probe::Count(panel.Design().Signature()->Image(), exactly(kBlue)), 1000)
        << "the picture";
    // None of the former dark ink may remain, so the new colour has replaced it and was not drawn
    // over it.
    EXPECT_EQ(probe::Count(panel.Design().Signature()->Image(), probe::DarkInk), 0);
    const QImage cards = List().grab().toImage();
    EXPECT_GT(probe::Count(cards, exactly(kBlue)), 50) << "the cards that are not selected";
    // Reads back what was remembered, without a new window. The choice must have been stored by
    // the command itself, as the window is still open.
    EXPECT_EQ(WindowSettings::LastDesign({CSignatureDesign::StyleNames()}).ink.Chosen(), kBlue);

    // Other colour: a colour dialog, cancelled (nothing changes), then accepted.
    constexpr QRgb kSeaGreen = 0xFF2E8B57;
    // Two steps for two dialogs, used in order by the two triggers below. The first rejection must
    // leave the blue ink and its check mark as they were, although the command in the menu had
    // been triggered.
    ModalScript script({[](QWidget& dialog) { qobject_cast<QDialog*>(&dialog)->reject(); },
                        [](QWidget& dialog) {
                            auto& colours = *qobject_cast<QColorDialog*>(&dialog);
                            colours.setCurrentColor(QColor::fromRgb(kSeaGreen));
                            colours.accept();
                        }});
    dlg.GetCommand(ID_INK_OTHER)->trigger();
    EXPECT_EQ(checkedInks(), QStringList({"蓝(&L)"}));
    EXPECT_EQ(panel.Design().Settings().ink.Chosen(), kBlue);
    dlg.GetCommand(ID_INK_OTHER)->trigger();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(checkedInks(), QStringList({"其他颜色(&O)…"}));
    EXPECT_EQ(dlg.GetCommand(ID_INK_OTHER)->toolTip(), "#2e8b57");
    EXPECT_GT(probe::Count(panel.Design().Signature()->Image(), exactly(kSeaGreen)), 1000);

    // The next window starts with it, and the style's own ink is remembered too.
    {
        // Opened while the first window still exists, so the ink can only come from what was
        // remembered at the moment of choosing. The block ends this window before the first one
        // goes on.
        CMainDialog next;
        EXPECT_TRUE(ShowAndUpdate(next));
        EXPECT_EQ(next.findChild<CDrawPanel*>()->Design().Settings().ink.Chosen(), kSeaGreen);
        EXPECT_TRUE(next.GetCommand(ID_INK_OTHER)->isChecked());
    }
    dlg.GetCommand(ID_INK_STYLE)->trigger();
    EXPECT_EQ(checkedInks(), QStringList({"风格本色(&S)"}));
    EXPECT_TRUE(WindowSettings::LastDesign({CSignatureDesign::StyleNames()}).ink.IsStyleOwn());
    EXPECT_GT(probe::Count(panel.Design().Signature()->Image(), probe::DarkInk), 1000);
}

// An ink hard to read on its ground, or a red beside the name seal, is said in
// a pane of its own before the name's, whole in the narrowest window; it goes
// once the ink reads again.
TEST_F(MainDialogTest, TheStatusBarSaysWhenTheInkIsHardToReadUntilItReads)
{
    const CElidedLabel& note = *dlg.findChild<CElidedLabel*>("inkPane");
    const CElidedLabel& coverage = *dlg.findChild<CElidedLabel*>("coveragePane");
    // The least size the window takes. A note that fits here whole also fits in a wider window.
    dlg.resize(640, 480);
    // The other colour's dialog, where the white ink is chosen.
    ModalScript white({[](QWidget& dialog) {
        auto& colours = *qobject_cast<QColorDialog*>(&dialog);
        colours.setCurrentColor(Qt::white);
        colours.accept();
    }});
    // Each step keeps what the earlier ones chose. "Blue on black" names only the ink, as the
    // black ground is still set from the step before, so the steps cannot be reordered on their
    // own.
    const struct {
        const char* step;
        std::vector<int> commands;
        const char* said;
    } steps[] = {
        {"the default design", {}, ""},
        {"blue-black on black",
         {ID_COLOR_FIRST + WhiteOnBlack, ID_INK_NAMED_FIRST},
         "墨色难以看清：与底色的对比度仅 1.4:1"},
        {"blue on black", {ID_INK_NAMED_FIRST + 1}, "墨色难以看清：与底色的对比度仅 2.4:1"},
        {"blue on white", {ID_COLOR_FIRST + BlackOnWhite}, ""},
        {"vermilion beside the name seal",
         {ID_INK_NAMED_LAST, ID_COLOR_NAME_SEAL},
         "墨色与红色印章相近，印章难以分辨"},
        {"vermilion beside the maker's stamp", {ID_COLOR_STAMP}, ""},
        {"white on white", {ID_INK_OTHER}, "墨色难以看清：与底色的对比度仅 1.0:1"},
        {"the style's own", {ID_INK_STYLE}, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        for (const int command : step.commands)
            dlg.GetCommand(command)->trigger();
        QCoreApplication::processEvents(); // the status bar lays itself out later
        const QString said = Utf8(step.said);
        // FullText() is the whole note, while text() further down is what is shown after cutting
        // to the width. Their being equal proves that nothing was cut off.
        EXPECT_EQ(note.FullText(), said);
        EXPECT_EQ(note.isVisible(), !said.isEmpty());
        EXPECT_EQ(note.accessibleName(), "墨色提示");
        EXPECT_EQ(note.accessibleDescription(), said);
        EXPECT_EQ(note.text(), said) << "the whole note fits";
        // While the ink has something to say and the name has not, the name's empty pane gives up
        // its place; without a note it is back.
        EXPECT_EQ(coverage.isVisible(), said.isEmpty()) << "the name has nothing to say";
    }
    EXPECT_TRUE(white.Finished());

    // A name with a character missing: the two notes side by side, the ink's first.
    dlg.GetCommand(ID_COLOR_FIRST + WhiteOnBlack)->trigger();
    dlg.GetCommand(ID_INK_NAMED_FIRST)->trigger();
    Edit().setText("王玥");
    QCoreApplication::processEvents();
    EXPECT_TRUE(note.isVisible());
    EXPECT_TRUE(coverage.isVisible());
    EXPECT_LT(note.geometry().right(), coverage.geometry().left());
    EXPECT_EQ(note.accessibleDescription(), "墨色难以看清：与底色的对比度仅 1.4:1");
    EXPECT_EQ(coverage.accessibleDescription(), dlg.GetCoverageText());

    dlg.GetCommand(ID_INK_STYLE)->trigger();
    dlg.GetCommand(ID_COLOR_FIRST + Classic)->trigger();
    EXPECT_FALSE(note.isVisible());
}

TEST_F(MainDialogTest, TheSaveDialogOffersVectorFilesAfterThePictures)
{
    // The fixture's window has its prompt replaced, so a plain one is opened to reach the real
    // dialog.
    CMainDialog plain;
    EXPECT_TRUE(ShowAndUpdate(plain));
    QStringList filters;
    QString selected;
    // Queued before the command, because trigger() blocks in the dialog's own event loop, where
    // this then runs. Without a file dialog it leaves both variables empty and the comparisons
    // below fail.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        dialog->reject();
    });
    plain.GetCommand(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(filters, QStringList({"PNG图片(*.png)", "JPG图片(*.jpg)", "GIF图片(*.gif)",
                                    "BMP位图(*.bmp)", "SVG矢量图(*.svg)", "PDF文档(*.pdf)"}));
    EXPECT_EQ(selected, "PNG图片(*.png)");
}

// A font that does not load takes its style out of the list and the menu alike:
// every other command keeps its text and number and selects that style.
// The catalogue's fonts with those at the given indices made unusable.
std::vector<res::EmbeddedFont> FontsWithout(std::initializer_list<int> broken)
{
    std::vector<res::EmbeddedFont> fonts(res::EmbeddedFonts().begin(), res::EmbeddedFonts().end());
    // Static because the returned entries hold a pointer to these bytes, not a copy, and are used
    // after this function has returned.
    static const unsigned char garbage[4096] = {1, 2, 3};
    // The indices count from 0 in the catalogue's order and must lie inside it, since the vector
    // does not check them.
    for (int index : broken)
        fonts[size_t(index)] = {garbage, int(sizeof garbage)};
    return fonts;
}

TEST(MainDialogCatalogue, TheStyleMenuFollowsACatalogueWithAFontMissing)
{
    CMainDialog dlg(FontsWithout({2}));
    EXPECT_TRUE(ShowAndUpdate(dlg));
    auto& list = *dlg.findChild<CStyleListBox*>("styleList");
    const CDrawPanel& panel = *dlg.findChild<CDrawPanel*>();
    QMenu& styles = *dlg.findChild<QMenuBar*>()->actions().at(1)->menu();

    const QStringList loaded = {"合文签", "艺术签", "草书签", "行书签", "商务签"};
    EXPECT_EQ(Items(styles).first(loaded.size() + 1), loaded + QStringList("-"));
    EXPECT_EQ(dlg.GetCommand(ID_STYLE_FIRST + 2), nullptr) << "篆体签 did not load";
    // Written as literal numbers to show that they do not close up. With the third style gone,
    // 32792 is left out, and row 2 of the list, 草书签, still answers to 32793 while the design's
    // style becomes 2.
    const int numbers[] = {32790, 32791, 32793, 32794, 32795};
    for (qsizetype row = 0; row < loaded.size(); ++row) {
        SCOPED_TRACE(loaded[row].toStdString());
        QAction* command = dlg.GetCommand(numbers[row]);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text(), loaded[row]);
        command->trigger();
        EXPECT_EQ(list.currentItem()->text(), loaded[row]);
        EXPECT_EQ(panel.Design().Settings().style, row);
        EXPECT_TRUE(command->isChecked());
    }
}

// A style left out is named at start with the reason, in the window's
// language, in the status bar rather than a box to dismiss; a full catalogue
// says nothing.
TEST(MainDialogCatalogue, TheStatusBarNamesTheStylesLeftOutAndWhy)
{
    // Builds a window, reads its message and ends the window again, so the calls below do not
    // influence each other.
    const auto messageAtStart = [](std::span<const res::EmbeddedFont> fonts) {
        CMainDialog dlg(fonts);
        EXPECT_TRUE(ShowAndUpdate(dlg));
        return dlg.findChild<QStatusBar*>("statusBar")->currentMessage();
    };
    EXPECT_EQ(messageAtStart(res::EmbeddedFonts()), "");
    EXPECT_EQ(messageAtStart(FontsWithout({2})),
              "字体没有载入，未列出的签名样式：篆体签（not a usable font）");

    // Installed after the Chinese checks and before the next window is built, since the message is
    // composed at start. The style names stay as they are; the sentence, its brackets and its
    // commas follow the language.
    InterfaceLanguage english;
    english.Install(*QCoreApplication::instance(),
                    QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(messageAtStart(FontsWithout({2, 5})),
              "A font did not load; styles left out: 篆体签 (not a usable font), "
              "商务签 (not a usable font)");
}

// Nothing chosen in the list makes the style -1, which the catalogue refuses:
// the window says so in the stock box, keeps the last picture and carries on.
TEST_F(MainDialogTest, AnImproperArgumentFromAMenuCommandIsToldAndTheWindowCarriesOn)
{
    // A copy, because the picture is compared after the design has been asked to render again.
    const QImage last = panel.Design().Signature()->Image().copy();
    {
        // With the signals blocked the window does not learn that the selection is gone, so the
        // bad argument arises later, in the command. The block ends the silence before that
        // command runs.
        const QSignalBlocker quiet(List());
        List().clearSelection();
    }
    QStringList shown;
    ModalScript script({[&](QWidget& box) {
        shown << qobject_cast<QMessageBox*>(&box)->text() << box.windowTitle();
        box.close();
    }});
    dlg.GetCommand(ID_FILE_PREVIEW)->trigger();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(shown, QStringList({Utf8("遇到了不恰当的参数。"), dlg.windowTitle()}));
    // No difference at all means the refused style left the former picture standing. The style
    // chosen next must then work and change it.
    EXPECT_EQ(probe::Difference(panel.Design().Signature()->Image(), last), QRect());

    dlg.GetCommand(ID_STYLE_FIRST + 1)->trigger();
    EXPECT_EQ(panel.Design().Settings().style, 1);
    EXPECT_NE(probe::Difference(panel.Design().Signature()->Image(), last), QRect());
}

TEST_F(MainDialogTest, ChoosingInTheControlsUpdatesTheDesign)
{
    List().setCurrentRow(2);
    EXPECT_EQ(panel.Design().Settings().style, 2);
    EXPECT_EQ(Checked(1), QStringList({"篆体签"}));

    Combo().setFocus();
    // One key down moves the colour box from the classic style, index 0, to the next entry, going
    // through the control's own handling and not through a direct call.
    QTest::keyClick(&Combo(), Qt::Key_Down);
    EXPECT_EQ(panel.Design().Settings().colorStyle, BlackOnWhite);
    EXPECT_EQ(Checked(2), QStringList({"白底黑字"}));
}

// Each key would otherwise draw the preview and six cards again.
TEST_F(MainDialogTest, TypingUpdatesTheDesignOnceWhenItPauses)
{
    // The preview scales its picture once per update, which makes this counter a measure of how
    // often the design was drawn. Clearing the box and typing six characters are seven changes,
    // yet the count may grow by one.
    const int updates = panel.PictureScaleCount();
    Edit().setFocus();
    Edit().clear();
    QTest::keyClicks(&Edit(), "Li Lei");
    EXPECT_EQ(panel.Design().Settings().text, "艺术签名");
    EXPECT_EQ(panel.PictureScaleCount(), updates) << "nothing while the keys come";

    // Handles events until the text has arrived or the wait times out, so the test does not depend
    // on the exact length of the pause.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Design().Settings().text == "Li Lei"; }));
    EXPECT_EQ(panel.PictureScaleCount(), updates + 1);
    EXPECT_EQ(List().SampleText(), "Li Lei");
    // Leaves time for a second, late update, which would show as a further step of the counter.
    QTest::qWait(500);
    EXPECT_EQ(panel.PictureScaleCount(), updates + 1) << "and nothing after";
}

// Enter, F5 and the buttons do not wait for the pause, nor leave it anything to do.
TEST_F(MainDialogTest, EnterAndThePreviewCommandUpdateAtOnceWhileTyping)
{
    const std::function<void()> updates[] = {
        [this] { QTest::keyClick(&Edit(), Qt::Key_Return); },
        [this] { dlg.GetCommand(ID_FILE_PREVIEW)->trigger(); },
        [this] { QTest::mouseClick(dlg.findChild<QWidget*>("previewButton"), Qt::LeftButton); },
    };
    Edit().setFocus();
    for (const auto& update : updates) {
        // One more letter a round makes the text differ from what the design drew last, so the
        // update has something to do in each of the three ways.
        QTest::keyClicks(&Edit(), "x");
        update();
        EXPECT_EQ(panel.Design().Settings().text, Edit().text());
        const int count = panel.PictureScaleCount();
        // A timer still running from the typed letter would fire within this wait and raise the
        // count.
        QTest::qWait(500);
        EXPECT_EQ(panel.PictureScaleCount(), count);
    }
}

// Whether the card at row carries a badge for missing characters, read from the list's pixels.
bool HasMissingBadge(CStyleListBox& list, int row)
{
    // Item rectangles are relative to the viewport, so the viewport is grabbed and not the list
    // with its frame. The card must be scrolled into view, or its pixels are not in the image.
    const QRect card = list.visualItemRect(list.item(row));
    const QImage cards = list.viewport()->grab().toImage();
    // The top strip of the card, rows 6 to 23 below its upper edge. The sample area measured in
    // SampleInk starts at row 26, so badge and sample do not mix.
    const QRect strip(card.x() + 6, card.y() + 6, card.width() - 12, 18);
    return probe::Count(
               cards, [](QRgb p) { return p == CStyleListBox::kMissingBadge; }, strip) > 0;
}

// How many pixels of the sample on the card at row differ from the card's body colour.
int SampleInk(CStyleListBox& list, int row)
{
    const QRect card = list.visualItemRect(list.item(row));
    const QImage cards = list.viewport()->grab().toImage();
    const QRect body(card.x() + 6, card.y() + 26, card.width() - 12, card.height() - 32);
    // The ground is taken from the card itself, so the count works on a selected card as on the
    // others. It relies on the corner pixel being free of the sample.
    const QRgb ground = cards.pixel(body.topLeft());
    return probe::Count(
        cards, [ground](QRgb p) { return p != ground; }, body);
}

// One name with the marks it must cause. The rows in marked cannot draw the whole name; the others
// are the styles the message offers. For 玥 rows 0, 1, 3 and 5 fail, which leaves 2 and 4: 篆体签 and
// 行书签.
struct CoverageCase {
    const char* name;
    QList<int> marked;   //!< rows of the cards that cannot draw it
    const char* toolTip; //!< of the first card
    const char* message;
};

TEST_F(MainDialogTest, CardsAndStatusBarTellWhatTheChosenStyleCannotDraw)
{
    dlg.resize(640, 700); // every card in sight
    // The last case shows how the two texts differ: with six characters lacking, the status bar
    // names the first two and gives the count, while the card's tool tip lists all six.
    const CoverageCase cases[] = {
        {"王玥", {0, 1, 3, 5}, "缺字：玥", "缺字：玥 · 可完整显示：篆体签、行书签"},
        {"张三", {}, "", ""},
        {"", {}, "", ""}, // the default name
        {"😀王", {0, 1, 2, 3, 4, 5}, "缺字：😀", "缺字：😀 · 没有样式能完整显示"},
        {"玥珺昇喆堃赟",
         {0, 1, 3, 5},
         "缺字：玥、珺、昇、喆、堃、赟",
         "缺字：玥、珺等6字 · 可完整显示：篆体签、行书签"},
    };
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Edit().setText(Utf8(c.name));
        QTest::keyClick(&Edit(), Qt::Key_Return);
        EXPECT_EQ(dlg.GetCoverageText(), Utf8(c.message));
        EXPECT_EQ(dlg.GetPaneText(0), "图片尺寸：1200 X 600");
        EXPECT_EQ(List().item(0)->toolTip(), Utf8(c.toolTip));
        for (int row = 0; row < List().count(); ++row) {
            EXPECT_EQ(HasMissingBadge(List(), row), c.marked.contains(row)) << row;
            // Checked in both directions, so a card that can draw the name must also have lost the
            // tip it had in an earlier case.
            EXPECT_EQ(List().item(row)->toolTip().isEmpty(), !c.marked.contains(row)) << row;
        }
    }
}

TEST_F(MainDialogTest, CoverageMessageHasAPlaceOfItsOwnAndIsCutToFit)
{
    const QStatusBar& bar = *dlg.findChild<QStatusBar*>();
    const CElidedLabel& message = *bar.findChild<CElidedLabel*>("coveragePane");
    const QWidget* sizePane = nullptr;
    // The size pane is found by the text it shows, among the labels placed directly in the status
    // bar.
    for (const QLabel* label : bar.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->text() == dlg.GetPaneText(0))
            sizePane = label;
    }
    ASSERT_NE(sizePane, nullptr);

    Edit().setText("玥珺昇喆堃赟");
    const QString full = dlg.GetCoverageText();
    for (const int width : {640, 1280}) {
        SCOPED_TRACE(width);
        dlg.resize(width, 480);
        QCoreApplication::processEvents(); // the status bar lays itself out later
        EXPECT_TRUE(message.isVisible());
        const QWidget* link = dlg.findChild<QWidget*>("makerLink");
        for (const QWidget* other : {sizePane, link}) {
            EXPECT_TRUE(other->isVisible());
            // The rectangles may be compared because the panes and the link share one parent, the
            // status bar, and so one coordinate system.
            EXPECT_FALSE(other->geometry().intersects(message.geometry()));
        }
        EXPECT_LE(message.fontMetrics().horizontalAdvance(message.text()),
                  message.contentsRect().width());
        const bool cut = width == 640;
        // The shown text ends in an ellipsis that counts as one character: with 10 characters
        // shown, the first 9 must be the beginning of the full message. At 1280 pixels there is
        // room for the whole.
        const QString cutShort = full.left(message.text().size() - 1) + QChar(0x2026);
        EXPECT_EQ(message.text(), cut ? cutShort : full);
        // The tool tip carries the full message just when the label does not, so a leftover tip
        // after widening the window fails here.
        EXPECT_EQ(message.toolTip(), cut ? full : QString());
    }
}

TEST_F(MainDialogTest, TypingUpdatesTheMarksAtOnceAndTheDesignAfterAPause)
{
    const QImage picture = panel.Design().Signature()->Image().copy();
    Edit().setFocus();
    // A name typed through an input method arrives as committed text.
    QInputMethodEvent typed;
    // Committed text is inserted without key presses, so this shows that the marks depend on the
    // box's text changing and not on keys.
    typed.setCommitString(Utf8("王玥"));
    QCoreApplication::sendEvent(&Edit(), &typed);
    ASSERT_EQ(Edit().text(), "艺术签名王玥");

    EXPECT_EQ(dlg.GetCoverageText(), "缺字：玥 · 可完整显示：篆体签、行书签");
    EXPECT_EQ(List().item(0)->toolTip(), "缺字：玥");
    EXPECT_TRUE(HasMissingBadge(List(), 0));
    // The design, the samples and the picture still hold the former name. Merely asking for the
    // picture must not bring the typed text forward.
    EXPECT_EQ(panel.Design().Settings().text, "艺术签名");
    EXPECT_EQ(List().SampleText(), "艺术签名");
    EXPECT_TRUE(probe::Difference(panel.Design().Signature()->Image(), picture).isEmpty());

    // After the pause the cards and the picture show the name the marks are about.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Design().Settings().text == "艺术签名王玥"; }));
    EXPECT_EQ(List().SampleText(), "艺术签名王玥");
    EXPECT_FALSE(probe::Difference(panel.Design().Signature()->Image(), picture).isEmpty());

    // Deleting 玥 clears the marks at once, while the design keeps the longer name until the next
    // pause is over.
    QTest::keyClick(&Edit(), Qt::Key_Backspace);
    EXPECT_EQ(dlg.GetCoverageText(), "");
    EXPECT_FALSE(HasMissingBadge(List(), 0));
    EXPECT_EQ(List().item(0)->toolTip(), "");
    EXPECT_EQ(panel.Design().Settings().text, "艺术签名王玥");
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Design().Settings().text == "艺术签名王"; }));
}

TEST_F(MainDialogTest, FillCommandEndsTheStyleMenuAndItsCheckFollowsItsState)
{
    QAction* fill = dlg.GetCommand(ID_STYLE_FILL_MISSING);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->text(), "缺字补全(&B)");
    const QList<QAction*> styleItems =
        dlg.findChild<QMenuBar*>()->actions().at(1)->menu()->actions();
    ASSERT_GE(styleItems.size(), 2);
    // Standing behind a separator keeps the fill command out of the choice of one style, which is
    // also where Checked() stops reading.
    EXPECT_EQ(styleItems.last(), fill);
    EXPECT_TRUE(styleItems.at(styleItems.size() - 2)->isSeparator());
    EXPECT_FALSE(panel.Design().Settings().fillMissing);
    EXPECT_EQ(Checked(1), QStringList({"合文签"}));

    Edit().setText("王玥");
    QTest::keyClick(&Edit(), Qt::Key_Return);
    // Limits the count to the place of the name, so ink elsewhere in the picture does not dilute
    // the comparison made before and after filling.
    const QRect band = TextRectangle(panel.Design().Settings().colorStyle, panel.Design().Width(),
                                     panel.Design().Height())
                           .toRect();
    // Both counts are taken while 玥 is not drawn in the chosen style. Once it is filled in, the
    // ink must exceed one and a half times that: from 1000 pixels it would have to rise above
    // 1500.
    const int pictureInk = probe::Count(panel.Design().Signature()->Image(), probe::DarkInk, band);
    const int cardInk = SampleInk(List(), 0);
    fill->trigger();
    EXPECT_TRUE(panel.Design().Settings().fillMissing);
    EXPECT_EQ(panel.Design().Settings().text, "王玥") << "the command runs the design update";
    EXPECT_GT(probe::Count(panel.Design().Signature()->Image(), probe::DarkInk, band),
              pictureInk * 3 / 2)
        << "玥 drawn from the fill face";
    EXPECT_GT(SampleInk(List(), 0), cardInk * 3 / 2) << "and on the card too";
    EXPECT_EQ(Checked(1), QStringList({"合文签"}));
    EXPECT_TRUE(fill->isChecked());
    EXPECT_EQ(dlg.GetCoverageText(), "已用行书签补全：玥");
    EXPECT_EQ(List().item(0)->toolTip(), "已补全：玥");
    EXPECT_FALSE(HasMissingBadge(List(), 0));

    dlg.GetCommand(ID_STYLE_FIRST + 5)->trigger();
    EXPECT_EQ(Checked(1), QStringList({"商务签"}));
    EXPECT_TRUE(fill->isChecked()) << "choosing a style keeps the fill";

    // Mixes the two kinds: 玥 can be filled from another style and 😀 from none. The message and the
    // tip then name what is lacking first and what was filled after it.
    Edit().setText("王玥😀");
    EXPECT_EQ(dlg.GetCoverageText(), "缺字：😀 · 没有样式能完整显示 · 已用行书签补全：玥");
    EXPECT_EQ(List().item(5)->toolTip(), "缺字：😀\n已补全：玥");

    // Without the fill both characters count as lacking again, in the order they have in the name.
    fill->trigger();
    EXPECT_FALSE(panel.Design().Settings().fillMissing);
    EXPECT_FALSE(fill->isChecked());
    EXPECT_EQ(Checked(1), QStringList({"商务签"}));
    EXPECT_EQ(dlg.GetCoverageText(), "缺字：玥、😀 · 没有样式能完整显示");
}

TEST_F(MainDialogTest, EnterRendersTheNameAndAnEmptyBoxRendersTheDefault)
{
    Edit().setText("张三");
    QTest::keyClick(&Edit(), Qt::Key_Return);
    EXPECT_EQ(panel.Design().Settings().text, "张三");
    EXPECT_EQ(List().SampleText(), "张三");

    // Uses the keypad's Enter, a key of its own in Qt, where the first half used Return. The
    // default name goes into the design alone, and the box stays empty.
    Edit().clear();
    QTest::keyClick(&Edit(), Qt::Key_Enter);
    EXPECT_EQ(panel.Design().Settings().text, "艺术签名");
    EXPECT_EQ(Edit().text(), "");
}

TEST_F(MainDialogTest, SpacesAloneDrawTheDefaultAndANameTooLongIsSaidInTheStatusBar)
{
    // A plain space on each side of an ideographic one, U+3000, as Chinese input methods type it.
    // A trim that knew just the ASCII space would leave a name of one invisible character.
    Edit().setText(Utf8(" \u3000 "));
    QTest::keyClick(&Edit(), Qt::Key_Return);
    EXPECT_EQ(panel.Design().Settings().text, "艺术签名");

    // Only drawing tells what fits: the message follows the preview.
    Edit().setText(Utf8("王玥签名设计").repeated(100));
    QTest::keyClick(&Edit(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.Design().CutOffText().isEmpty(); }));
    EXPECT_TRUE(dlg.GetCoverageText().startsWith(Utf8("名字太长，已截去… · 缺字：玥")))
        << qPrintable(dlg.GetCoverageText());

    Edit().setText(Utf8("张三"));
    QTest::keyClick(&Edit(), Qt::Key_Return);
    // The note about the cut must also go again, and it waits for the drawing of the short name in
    // the same way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.GetCoverageText().isEmpty(); }))
        << qPrintable(dlg.GetCoverageText());
}

TEST_F(MainDialogTest, EnterNeverPressesAButton)
{
    auto* save = dlg.findChild<QWidget*>("saveButton");
    Edit().setText("李四");
    // The key goes straight to the save button, the place where Return might press it. It has to
    // update the design with the new name instead, without asking for a path.
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_EQ(panel.Design().Settings().text, "李四");
}

TEST_F(MainDialogTest, EscapeDoesNotCloseTheWindow)
{
    // Tried on the name box and on the window itself, since a QDialog rejects on Escape by
    // default. Events are then processed so that a close merely posted would take effect before
    // the check.
    QTest::keyClick(&Edit(), Qt::Key_Escape);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(MainDialogTest, ExitClosesTheWindow)
{
    dlg.GetCommand(ID_FILE_EXIT)->trigger();
    EXPECT_TRUE(dlg.isVisible()); // the close request is posted
    // Delivers what is posted to this window alone, so the closing can be tied to the request made
    // by the command.
    QCoreApplication::sendPostedEvents(&dlg);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(MainDialogTest, LaysOutTheControlsInTheClientArea)
{
    const QMenuBar& menu = *dlg.findChild<QMenuBar*>();
    // The least width, a common one and an odd one, to show that the places follow the width and
    // are not fixed.
    for (int width : {640, 800, 1111}) {
        SCOPED_TRACE(width);
        dlg.resize(width, 600);
        ASSERT_EQ(Client().geometry(), QRect(0, menu.height(), width, 600 - menu.height()));
        const int cx = Client().width();
        const QWidget& bar = *dlg.findChild<QWidget*>("statusBar");
        EXPECT_EQ(bar.geometry(), QRect(0, Client().height() - bar.height(), cx, bar.height()));
        // The top of the status bar, which is where the preview and the card list have to end.
        const int h = bar.y();
        // The labels are 60 pixels wide unless their text and mnemonic need
        // more, which the name box gives up.
        const int nameLabel = dlg.findChild<QWidget*>("nameLabel")->width();
        const int colorLabel = dlg.findChild<QWidget*>("colorStyleLabel")->width();
        EXPECT_GE(nameLabel, 60);
        EXPECT_GE(colorLabel, 60);
        // At 640 pixels with labels of 60 the name box runs from 68 to 258 and the colour label
        // starts at 266, a gap of 8. The preview ends at 455 and the list starts at 460.
        const struct {
            const QWidget* control;
            QRect rect;
        } cases[] = {
            {dlg.findChild<QWidget*>("saveButton"), {cx - 108, 6, 100, 24}},
            {dlg.findChild<QWidget*>("previewButton"), {cx - 216, 6, 100, 24}},
            {dlg.findChild<QWidget*>("colorStyleLabel"),
             {cx - 314 - colorLabel, 8, colorLabel, 20}},
            {dlg.findChild<QWidget*>("nameLabel"), {8, 8, nameLabel, 20}},
            {dlg.findChild<QWidget*>("nameEdit"),
             {8 + nameLabel, 8, cx - 330 - colorLabel - nameLabel, 20}},
            {&panel, {0, 36, cx - 185, h - 36}},
            {dlg.findChild<QWidget*>("styleList"), {cx - 180, 36, 180, h - 36}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.control->geometry(), c.rect) << c.control->metaObject()->className();
        // Only the corner and the width are fixed for the colour box. Its height depends on the
        // style and font, so it is merely required to end above the preview.
        EXPECT_EQ(Combo().geometry().topLeft(), QPoint(cx - 314, 8));
        EXPECT_EQ(Combo().width(), 90);
        EXPECT_LE(Combo().geometry().bottom(), 36);

        const QWidget& link = *dlg.findChild<QWidget*>("makerLink");
        EXPECT_EQ(link.parentWidget(), &bar);
        // Measured inside the status bar: 170 pixels wide and starting 180 from the right, the
        // link keeps 10 pixels free at the edge.
        EXPECT_EQ(link.x(), bar.width() - 180);
        EXPECT_EQ(link.width(), 170);
        EXPECT_GE(link.y(), 0);
        EXPECT_LE(link.geometry().bottom(), bar.height() - 1);
    }
}

// 190 pixels less what the labels' mnemonics take beyond their 60.
TEST_F(MainDialogTest, AtTheNarrowestTheEditIs190AndThePanel455Wide)
{
    // Asks for less than the window allows; the size checked next is the minimum that takes its
    // place.
    dlg.resize(300, 200);
    EXPECT_EQ(dlg.size(), QSize(640, 480));
    EXPECT_EQ(Client().width(), 640);
    // If the labels needed 66 and 64 pixels, for example, they would take 6 + 4 = 10 from the box
    // and leave it 180. The lower limit of 120 allows them 70 together.
    const int labelsBeyond = dlg.findChild<QWidget*>("nameLabel")->width() - 60 +
                             dlg.findChild<QWidget*>("colorStyleLabel")->width() - 60;
    EXPECT_EQ(Edit().width(), 190 - labelsBeyond);
    EXPECT_GE(Edit().width(), 120) << "room to type";
    // The width of 640 less the 185 kept for the card list and the gap beside it.
    EXPECT_EQ(panel.width(), 455);
}

TEST_F(MainDialogTest, SavesTheRenderedPicture)
{
    QTemporaryDir dir;
    savePath = dir.filePath("signature.png");
    dlg.GetCommand(ID_FILE_SAVE)->trigger();

    EXPECT_EQ(proposals, QStringList({ProposedFileName("艺术签名")}));
    const QImage saved(savePath);
    ASSERT_FALSE(saved.isNull());
    // PNG loses nothing, so the file read back must equal the rendered picture pixel for pixel.
    EXPECT_TRUE(probe::Difference(saved, panel.Design().Signature()->Image()).isEmpty());
}

TEST_F(MainDialogTest, SavingAChangedNameUpdatesTheDesignFirst)
{
    QTemporaryDir dir;
    savePath = dir.filePath("signature.png");
    const QImage before = panel.Design().Signature()->Image().copy();
    // The button is clicked straight after the text is set, without Enter or a pause, so the save
    // itself has to bring the design up to date.
    Edit().setText("王五");
    QTest::mouseClick(dlg.findChild<QWidget*>("saveButton"), Qt::LeftButton);

    EXPECT_EQ(textWhenAsked, "王五");
    EXPECT_EQ(proposals, QStringList({ProposedFileName("王五")}));
    EXPECT_EQ(List().SampleText(), "王五");
    const QImage saved(savePath);
    ASSERT_FALSE(saved.isNull());
    // Two comparisons, because equality with the present picture alone would also hold if neither
    // the picture nor the file had taken up the new name.
    EXPECT_TRUE(probe::Difference(saved, panel.Design().Signature()->Image()).isEmpty());
    EXPECT_FALSE(probe::Difference(saved, before).isEmpty());
}

// The real dialog, opened in the folder of the last save with a name typed in,
// then cancelled.
TEST_F(MainDialogTest, CancellingTheSaveDialogWritesNothing)
{
    QTemporaryDir dir;
    {
        // The inner block closes the file, so it exists on disk before its folder is remembered.
        QFile earlier(dir.filePath("earlier.png"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    }
    // Done before the window is created, so the dialog finds the folder whether the window reads
    // it at start or when saving.
    WindowSettings::RememberSave(dir.filePath("earlier.png"));
    CMainDialog window;
    EXPECT_TRUE(ShowAndUpdate(window));
    QString folder;
    ModalScript script({[&](QWidget& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        folder = files->directory().absolutePath();
        // A name is entered before cancelling, so a save that ignored the rejection would leave a
        // second file in the folder.
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("cancelled.png");
        files->reject();
    }});
    window.GetCommand(ID_FILE_SAVE)->trigger();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"earlier.png"}));
}

// An empty box draws the default name, which the picture already carries:
// saving renders nothing again.
TEST_F(MainDialogTest, SavingWithAnEmptyBoxDoesNotRenderAgain)
{
    Edit().clear();
    QTest::keyClick(&Edit(), Qt::Key_Return);
    EXPECT_EQ(panel.Design().Settings().text, "艺术签名");
    // The first save renders the full picture, which the preview alone does not need. No path is
    // set, so it ends as cancelled, and the state it leaves is the reference for the second save.
    dlg.GetCommand(ID_FILE_SAVE)->trigger();
    ASSERT_NE(panel.Design().Signature(), nullptr);
    const int renders = panel.PictureScaleCount();
    // The address of the pixels: if the second save rendered again, even an identical picture
    // could be told from this one by its buffer.
    const uchar* picture = panel.Design().Signature()->Image().constBits();
    dlg.GetCommand(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(proposals, QStringList(2, ProposedFileName("艺术签名")));
    EXPECT_EQ(panel.PictureScaleCount(), renders);
    EXPECT_FALSE(panel.Design().RenderDeferred());
    EXPECT_EQ(panel.Design().Signature()->Image().constBits(), picture);
}

// The path is the user's and shown as it is: plain text, where markup in it is no markup.
TEST_F(MainDialogTest, AFailedSaveIsReportedWithTheFileAndTheReason)
{
    QTemporaryDir dir;
    // The folder does not exist, so writing must fail, and the name contains a tag that would
    // vanish from the message if it were read as rich text.
    savePath = dir.filePath("missing-folder/<b>signature.png");
    QString shown;
    // Starts at a value other than the expected one, so the final check cannot pass without the
    // box having been seen.
    Qt::TextFormat format = Qt::AutoText;
    ModalScript script({[&](QWidget& box) {
        shown = qobject_cast<QMessageBox*>(&box)->text();
        format = qobject_cast<QMessageBox*>(&box)->textFormat();
        box.close();
    }});
    dlg.GetCommand(ID_FILE_SAVE)->trigger();

    // Repeats the same failing save directly on the design to learn the reason, which the message
    // shown must then contain along with the path.
    const CSignatureDesign::SaveOutcome outcome = panel.Design().SaveSignatureTo(savePath);
    ASSERT_FALSE(outcome.result.IsOk());
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(savePath))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(outcome.result.Error())) << shown.toStdString();
    EXPECT_EQ(format, Qt::PlainText);
}

// What the save asks about a file that already exists, and what is left.
struct ReplaceCase {
    // The path chosen and the file written can differ: x.jpeg gets .png added because the type is
    // PNG and the ending does not say so. The question has to name the file that would really be
    // replaced.
    const char* label;
    const char* chosen;   //!< the path the dialog returned, in the folder
    const char* existing; //!< the file there before
    const char* asked;    //!< the file named in the question; "" for none
    QMessageBox::StandardButton answer;
    const char* written; //!< the picture written; "" for none
};

TEST_F(MainDialogTest, TheSaveAsksAboutTheFileItWillWrite)
{
    const ReplaceCase cases[] = {
        {"x.jpeg becomes x.jpeg.png: No", "x.jpeg", "x.jpeg.png", "x.jpeg.png", QMessageBox::No,
         ""},
        {"x.jpeg becomes x.jpeg.png: Yes", "x.jpeg", "x.jpeg.png", "x.jpeg.png", QMessageBox::Yes,
         "x.jpeg.png"},
        {"the proposal for Dr. Wang, saved twice", "签名设计_Dr. Wang", "签名设计_Dr. Wang.png",
         "签名设计_Dr. Wang.png", QMessageBox::No, ""},
        {"the file chosen was asked about by the dialog", "y.png", "y.png", "", QMessageBox::No,
         "y.png"},
        {"nothing there", "z", "other.png", "", QMessageBox::No, "z.png"},
        {"markup in the name, shown as typed", "<b>x.jpeg", "<b>x.jpeg.png", "<b>x.jpeg.png",
         QMessageBox::No, ""},
    };
    Edit().setText("Dr. Wang");
    for (const ReplaceCase& c : cases) {
        // A new folder for each case keeps the files of one from being counted or asked about in
        // the next.
        QTemporaryDir dir;
        const QString existing = dir.filePath(QString::fromUtf8(c.existing));
        {
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's earlier picture");
        }
        QStringList prompted;
        // The first answer is the file chosen; asked again, the user cancels.
        dlg.SetSavePathPrompt([&](QWidget&, const QString& proposal) {
            prompted << proposal;
            return prompted.size() == 1 ? dir.filePath(QString::fromUtf8(c.chosen)) : QString();
        });
        QString question;
        // Preset to the expected value because some cases ask nothing; there the later check must
        // pass without a box.
        Qt::TextFormat format = Qt::PlainText;
        ModalScript script({[&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr) << c.label;
            question = box->text();
            format = box->textFormat();
            box->button(c.answer)->click();
        }});
        dlg.GetCommand(ID_FILE_SAVE)->trigger();

        const QString expectedQuestion =
            *c.asked ? QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                           .arg(QString::fromUtf8(c.asked))
                     : QString();
        EXPECT_EQ(question, expectedQuestion) << c.label;
        EXPECT_EQ(format, Qt::PlainText) << c.label << ": the name is the user's, not markup";
        const QString written = *c.written ? dir.filePath(QString::fromUtf8(c.written)) : QString();
        if (!written.isEmpty()) {
            EXPECT_EQ(QImage(written).size(), QSize(1200, 600)) << c.label;
        } else {
            EXPECT_EQ(prompted.size(), 2) << c.label << ": No goes back to the dialog";
            // After a No the prompt proposes the path as the user chose it, x.jpeg and not
            // x.jpeg.png, so that repeated answers do not pile up endings.
            EXPECT_EQ(prompted.value(1), dir.filePath(QString::fromUtf8(c.chosen))) << c.label;
        }
        // Wherever the earlier file was not the one to be replaced, it must be unchanged. For "z"
        // that is other.png, which stands beside the new z.png.
        if (written != existing) {
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.label;
            EXPECT_EQ(file.readAll(), "the user's earlier picture") << c.label << ": byte for byte";
        }
        const int files = QDir(dir.path()).entryList(QDir::Files).size();
        // One file is left when nothing was written or the old one was replaced, two when a new
        // one was added. This also finds stray files written under another name.
        EXPECT_EQ(files, written.isEmpty() || written == existing ? 1 : 2) << c.label;
    }
}

// The window's own save dialog, driven through its widgets.
class SaveDialogTest : public ::testing::Test {
protected:
    // No prompt is set here, so saving opens the window's real dialog; the tests reach its parts
    // by the object names of Qt's own file dialog.
    SaveDialogTest() { EXPECT_TRUE(ShowAndUpdate(window)); }

    static QLineEdit& FileName(QWidget& dialog)
    {
        return *dialog.findChild<QLineEdit*>("fileNameEdit");
    }

    // Chooses the next file type with the keyboard, as a user would.
    static QString NextType(QWidget& dialog)
    {
        // One step down the list in the order PNG, JPG, GIF, BMP. The file name is read after the
        // change, so the result shows what the dialog made of it.
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        return FileName(dialog).text();
    }

    CMainDialog window;
};

TEST_F(SaveDialogTest, ChangingTheTypeKeepsANameWithADotWhole)
{
    window.findChild<QLineEdit*>("nameEdit")->setText("Dr. Wang");
    QStringList names;
    ModalScript script({[&](QWidget& dialog) {
        ASSERT_NE(qobject_cast<QFileDialog*>(&dialog), nullptr);
        // The operands of << are evaluated from left to right since C++17, so the first name is
        // read before the type changes and the two steps follow in order: .jpg, then .gif.
        names << FileName(dialog).text() << NextType(dialog) << NextType(dialog);
        // The next type after GIF is BMP, which the name already ends in. It must stay whole:
        // neither "final" cut away as an ending nor a second .bmp added.
        FileName(dialog).setText("签名设计_Dr. Wang.final.bmp");
        names << NextType(dialog);
        qobject_cast<QDialog*>(&dialog)->reject();
    }});
    window.GetCommand(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(names, QStringList({"签名设计_Dr. Wang", "签名设计_Dr. Wang.jpg",
                                  "签名设计_Dr. Wang.gif", "签名设计_Dr. Wang.final.bmp"}));
}

TEST_F(SaveDialogTest, TypingAnExtensionOfAnotherKindAsksAboutTheFileWritten)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("x.jpeg.png");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's earlier picture");
    }
    QString question;
    int dialogs = 0;
    // Three windows come in turn within a single trigger: the save dialog, the question, and the
    // save dialog again after the No. The count of two dialogs proves the return.
    ModalScript script({
        [&](QWidget& dialog) {
            ++dialogs;
            // An absolute path decides the folder as well as the name, whatever folder the dialog
            // opened in.
            FileName(dialog).setText(dir.filePath("x.jpeg"));
            QTest::keyClick(&FileName(dialog), Qt::Key_Return);
        },
        [&](QWidget& box) {
            question = qobject_cast<QMessageBox*>(&box)->text();
            qobject_cast<QMessageBox*>(&box)->button(QMessageBox::No)->click();
        },
        [&](QWidget& dialog) {
            ++dialogs;
            qobject_cast<QDialog*>(&dialog)->reject();
        },
    });
    window.GetCommand(ID_FILE_SAVE)->trigger();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(dialogs, 2) << "No goes back to the dialog";
    EXPECT_EQ(question,
              QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg("x.jpeg.png"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's earlier picture");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.jpeg.png"});
}

TEST_F(MainDialogTest, AboutTwiceShowsTheSameWindowRestored)
{
    // The About window does not exist until it is first asked for. From then on the list of
    // children must hold the same single object.
    EXPECT_TRUE(dlg.findChildren<CAboutDialog*>().isEmpty());
    dlg.GetCommand(ID_HELP_ABOUT)->trigger();
    const QList<CAboutDialog*> first = dlg.findChildren<CAboutDialog*>();
    ASSERT_EQ(first.size(), 1);
    CAboutDialog& about = *first.first();
    EXPECT_TRUE(about.isVisible());

    // Minimized, the window still counts as visible, so the test also checks that the command has
    // restored it.
    about.showMinimized();
    dlg.GetCommand(ID_HELP_ABOUT)->trigger();
    EXPECT_EQ(dlg.findChildren<CAboutDialog*>(), first);
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.isMinimized());

    // Closing just hides the window. The comparison with the first list shows that the same object
    // returns and no second one is made beside it.
    about.close();
    dlg.GetCommand(ID_HELP_ABOUT)->trigger();
    EXPECT_EQ(dlg.findChildren<CAboutDialog*>(), first);
    EXPECT_TRUE(about.isVisible());
}

TEST_F(MainDialogTest, WebCommandsAndTheLinkOpenTheMakersPages)
{
    const QUrl website(Utf8(product::kWebsiteUrl));
    const QUrl microblog(Utf8(product::kMicroblogUrl));
    // Must exist before the first command, as it records in urls the addresses opened with these
    // two schemes.
    OpenedUrls opened({website.scheme(), microblog.scheme()});
    dlg.GetCommand(ID_HELP_WEBSITE)->trigger();
    dlg.GetCommand(ID_HELP_MICROBLOG)->trigger();
    // Emits the label's signal directly in place of a mouse click on the link, which tests the
    // connection without depending on where its text lies.
    emit dlg.findChild<QLabel*>("makerLink")->linkActivated(website.toString());
    EXPECT_EQ(opened.urls, QList<QUrl>({website, microblog, website}));
}

} // namespace
