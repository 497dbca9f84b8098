// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a desktop picture tool: copying and dragging the
// picture, the shortcuts and mnemonics, the save dialog that remembers, the
// window's place kept between runs, the message after a save, and links
// that no browser opens.
#include "CMainDialog.h"
#include "DesignEdit.h"
#include "InterfaceLanguage.h"
#include "ShownWindow.h"

#include "FailingAllocation.h"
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
#include <QFile>
#include <QFileDialog>
#include <QLabel>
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
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <utility>

// Failures show texts as texts.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

// gtest prints compared values through PrintTo, while text appended to an assertion with << needs
// this operator. Both stay outside the unnamed namespace below, where argument-dependent lookup
// from gtest's templates can reach them for a QString.
std::ostream& operator<<(std::ostream& os, const QString& text)
{
    return os << text.toStdString();
}

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Gives each test a new window whose save dialog is replaced by a prompt: it notes the proposed
// name in proposals and answers with savePath. A test therefore sets savePath first and then
// triggers the save command.
class DesktopTest : public ::testing::Test {
protected:
    DesktopTest()
    {
        // The lambda holds this and uses savePath and proposals, which are declared after dlg but
        // already constructed when the constructor's body runs.
        dlg.SetSavePathPrompt([this](QWidget&, const QString& proposal) {
            proposals.append(proposal);
            return savePath;
        });
        EXPECT_TRUE(ShowAndUpdate(dlg));
        // Shortcuts reach only the active window.
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // The clipboard belongs to the whole process, so a picture left by an earlier test could
        // otherwise satisfy a check here.
        QGuiApplication::clipboard()->clear();
    }

    // These lookups go by object name and dereference the result unchecked: a widget renamed in
    // the window has to be renamed here too.
    QLineEdit& Edit() { return *dlg.findChild<QLineEdit*>("nameEdit"); }
    QComboBox& Combo() { return *dlg.findChild<QComboBox*>("colorStyleBox"); }
    QStatusBar& StatusBar() { return *dlg.findChild<QStatusBar*>("statusBar"); }

    // The picture a save to a PNG file writes now.
    QImage SavedPng()
    {
        // Overwrites the same file on each call and leaves savePath pointing at it, so a test that
        // needs another path sets it again afterwards. A file that cannot be read gives a null
        // image.
        savePath = m_dir.filePath("saved.png");
        dlg.GetCommand(ID_FILE_SAVE)->trigger();
        return QImage(savePath);
    }

    // Declaration order matters: the folder outlives the window that writes into it, and panel is
    // looked up in dlg, which must exist by then.
    QTemporaryDir m_dir;
    CMainDialog dlg;
    CDrawPanel& panel = *dlg.findChild<CDrawPanel*>();
    QString savePath;
    QStringList proposals;
};

// Counts the pixels that are not fully opaque: a single pixel of alpha 254 makes the count 1 and
// the answer false.
bool AllOpaque(const QImage& image)
{
    return probe::Count(image, [](QRgb p) { return qAlpha(p) != 255; }) == 0;
}

TEST_F(DesktopTest, CopyPutsThePictureASaveWritesOnTheClipboard)
{
    const struct {
        int colorStyle;
        bool alpha; //!< transparent where nothing is drawn
    } cases[] = {
        {Classic, true},
        {BlackOnWhite, false},
        {WhiteOnBlack, false},
        {Transparent, true},
    };
    // The small preset fixes the size expected below, 600 by 300 pixels.
    dlg.GetCommand(ID_SIZE_SMALL)->trigger();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colorStyle);
        // The colour commands are numbered in the order of the colour styles, so the first id plus
        // the style gives its command.
        dlg.GetCommand(ID_COLOR_FIRST + c.colorStyle)->trigger();
        // Without this, a copy that did nothing would leave the previous row's picture to be
        // checked again.
        QGuiApplication::clipboard()->clear();
        dlg.GetCommand(ID_FILE_COPY)->trigger();

        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        // Read before SavedPng() runs below, because a save puts its own message in the status
        // bar.
        EXPECT_EQ(StatusBar().currentMessage(), "已复制图片");
        ASSERT_TRUE(data->hasFormat("image/png"));
        const QImage png = QImage::fromData(data->data("image/png"), "PNG");
        ASSERT_EQ(png.size(), QSize(600, 300));
        EXPECT_TRUE(probe::Difference(png, SavedPng()).isEmpty());
        // The channel and the pixels are checked separately: an image can have an alpha channel
        // and still be opaque throughout. For the transparent styles the corner pixel stands for
        // the background.
        EXPECT_EQ(png.hasAlphaChannel(), c.alpha);
        if (c.alpha)
            EXPECT_TRUE(probe::Transparent(png.pixel(0, 0)));
        else
            EXPECT_TRUE(AllOpaque(png));
        // Some programs ask the clipboard for an image and not for PNG data, so this second form
        // must hold the same pixels.
        ASSERT_TRUE(data->hasImage());
        const QImage image = qvariant_cast<QImage>(data->imageData());
        EXPECT_TRUE(probe::Difference(image, png).isEmpty()) << "the same picture for every reader";
    }
}

TEST_F(DesktopTest, CopyTakesAChangedNameAndTheTrim)
{
    dlg.GetCommand(ID_COLOR_LAST)->trigger();
    // The text is set without Return or a preview, so the panel still has the old name when the
    // copy starts.
    Edit().setText("王五");
    dlg.GetCommand(ID_FILE_TRIM)->trigger();
    dlg.GetCommand(ID_FILE_COPY)->trigger();
    EXPECT_EQ(panel.Design().Settings().text, "王五")
        << "as a save, copying first renders a changed name";
    const QImage copied =
        QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png"), "PNG");
    const QImage saved = SavedPng();
    // Shows that the trim took effect; two untrimmed pictures would equal each other as well and
    // pass the comparisons below.
    EXPECT_LT(saved.width(), 1200);
    ASSERT_EQ(copied.size(), saved.size());
    EXPECT_TRUE(probe::Difference(copied, saved).isEmpty());
}

TEST_F(DesktopTest, CtrlCCopiesThePictureUnlessTheNameBoxHasASelection)
{
    Edit().setFocus();
    Edit().setText("张三");
    // With nothing selected the name box has no text to copy, and Ctrl+C is left to the window's
    // command.
    Edit().deselect();
    QTest::keyClick(&Edit(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
    EXPECT_EQ(panel.Design().Settings().text, "张三");

    // Selects the first of the two characters, so the clipboard must then hold that one as text
    // and no longer the picture.
    Edit().setSelection(0, 1);
    QTest::keyClick(&Edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "张");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
}

TEST_F(DesktopTest, ShortcutsRunTheirCommandsAndShowBesideTheirTexts)
{
    const struct {
        int nID;
        const char* text;
        QKeyCombination keys;
    } commands[] = {
        {ID_FILE_PREVIEW, "预览(&F)", Qt::Key_F5},
        {ID_FILE_SAVE, "保存(&S)", Qt::CTRL | Qt::Key_S},
        {ID_FILE_COPY, "复制图片(&C)", Qt::CTRL | Qt::Key_C},
        {ID_FILE_EXIT, "退出(&X)", Qt::CTRL | Qt::Key_Q},
        {ID_HELP_ABOUT, "关于(&A)", Qt::Key_F1},
    };
    // Text and shortcut are both read from the action itself; the keys are pressed for real
    // further down.
    for (const auto& c : commands) {
        EXPECT_EQ(dlg.GetCommand(c.nID)->text(), Utf8(c.text));
        EXPECT_EQ(dlg.GetCommand(c.nID)->shortcut(), QKeySequence(c.keys)) << c.text;
    }

    Edit().setFocus();
    Edit().setText("李四");
    // The key goes to the name box, as when a user is typing there, and must still reach the
    // window's command.
    QTest::keyClick(&Edit(), Qt::Key_F5);
    EXPECT_EQ(panel.Design().Settings().text, "李四");

    savePath = m_dir.filePath("shortcut.png");
    QTest::keyClick(&Edit(), Qt::Key_S, Qt::ControlModifier);
    // Comparing the whole list also proves that the key press asked for a path exactly once.
    EXPECT_EQ(proposals, QStringList({ProposedFileName("李四")}));
    EXPECT_TRUE(QFileInfo::exists(savePath));

    QTest::keyClick(&Edit(), Qt::Key_F1);
    const auto* about = dlg.findChild<CAboutDialog*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // The About window may have become the active one, and the next shortcut needs the main window
    // active again.
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));

    QTest::keyClick(&Edit(), Qt::Key_Q, Qt::ControlModifier);
    // Delivers what the exit command posted to the window without running an event loop, so the
    // window's state can be read right after.
    QCoreApplication::sendPostedEvents(&dlg);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(DesktopTest, EachAltKeyBelongsToOneMenuButtonOrLabel)
{
    QStringList texts;
    for (const QAction* popup : dlg.findChild<QMenuBar*>()->actions())
        texts << popup->text();
    for (const char* name : {"previewButton", "saveButton"})
        texts << dlg.findChild<QPushButton*>(name)->text();
    for (const char* name : {"nameLabel", "colorStyleLabel"})
        texts << dlg.findChild<QLabel*>(name)->text();
    // Collects the keys met so far. The text "签名样式(&Y)" gives Alt+Y, and a second text with &Y
    // would be found in the list and fail.
    QList<QKeySequence> keys;
    for (const QString& text : texts) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        EXPECT_FALSE(key.isEmpty()) << text;
        EXPECT_FALSE(keys.contains(key)) << text << " takes " << key.toString();
        keys << key;
    }
    // Two texts are pinned by their wording, so the loop above cannot pass merely on a list that
    // misses the menu titles or the labels.
    EXPECT_TRUE(texts.contains("签名样式(&Y)"));
    EXPECT_TRUE(texts.contains("输入姓名(&N)："));

    // The preview button's key renders the name typed.
    Edit().setFocus();
    Edit().setText("赵六");
    // The key is taken from the button's own text, so a changed letter needs no change here. A
    // mnemonic is a sequence of one combination, hence index 0 below.
    const QKeySequence preview =
        QKeySequence::mnemonic(dlg.findChild<QPushButton*>("previewButton")->text());
    QTest::keyClick(&Edit(), preview[0].key(), preview[0].keyboardModifiers());
    // A mnemonic shows the button pressed for a moment before it clicks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Design().Settings().text == "赵六"; }));
}

TEST_F(DesktopTest, TheSaveDialogOpensWhereTheLastPictureWentAsItsType)
{
    // Pictures a save writes into a file; a device is no folder to come back to.
    QDir(m_dir.path()).mkpath("kept/最近");
    const QString folder = m_dir.filePath("kept/最近");
    // The device comes second on purpose: if saving to it were remembered, it would replace the
    // folder of a.jpg and the check of the folder below would fail.
    for (const QString& path : {QString(folder + "/a.jpg"), QStringLiteral("/dev/null")}) {
        savePath = path;
        dlg.GetCommand(ID_FILE_SAVE)->trigger();
    }
    EXPECT_TRUE(QFileInfo::exists(folder + "/a.jpg"));

    struct Seen {
        QString folder;
        QString type;
        QString name;
    };
    // Opens a second window that has no prompt set, so the real file dialog appears, and returns
    // what it shows. What the first window remembered can reach it only through what is kept
    // outside the window object.
    const auto open = [] {
        CMainDialog window;
        EXPECT_TRUE(ShowAndUpdate(window));
        Seen seen;
        // The script is set up before the command is triggered, because the modal dialog holds
        // trigger() until it closes. Rejecting it saves no picture that could change what is
        // remembered.
        ModalScript script({[&seen](QWidget& modal) {
            auto& dialog = *qobject_cast<QFileDialog*>(&modal);
            seen = {dialog.directory().absolutePath(), dialog.selectedNameFilter(),
                    dialog.findChild<QLineEdit*>("fileNameEdit")->text()};
            dialog.reject();
        }});
        window.GetCommand(ID_FILE_SAVE)->trigger();
        return seen;
    };
    const Seen again = open();
    EXPECT_EQ(again.folder, folder);
    EXPECT_EQ(again.type, "JPG图片(*.jpg)");
    EXPECT_EQ(again.name, ProposedFileName("艺术签名"));

    // The folder gone, the dialog starts where it started at first; the type stays.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The folder is now missing, so the dialog must fall back to one that exists, while the
    // remembered type does not depend on the folder.
    const Seen gone = open();
    EXPECT_NE(gone.folder, folder);
    EXPECT_TRUE(QDir(gone.folder).exists());
    EXPECT_EQ(gone.type, "JPG图片(*.jpg)");
}

// A translation free to word its file types as it likes: the JPG type lists
// the longer extension first, as "JPEG picture (*.jpeg *.jpg)" might.
class MorePatterns final : public QTranslator {
public:
    // A QTranslator with no file loaded counts as empty, and installing an empty one sends no
    // language change and reports failure. This one makes its texts in code, so it has to say
    // otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string means "no translation here", which leaves texts of other contexts to the
        // next translator or to their source.
        if (qstrcmp(context, "ExportFormat") != 0)
            return {};
        // The Chinese source "JPG图片(*.jpg)" becomes "JPG图片(*.jpeg *.jpg)"; a type without that
        // pattern comes back unchanged.
        return QString::fromUtf8(source).replace("(*.jpg)", "(*.jpeg *.jpg)");
    }
};

enum class Wording { Chinese, English, MorePatterns };

class SaveDialogTypes : public ::testing::TestWithParam<Wording> {};

// Each type of the real save dialog, chosen there for a name typed without an
// extension, writes a file of its format, under that format's extension.
TEST_P(SaveDialogTypes, EachTypeWritesItsFormat)
{
    // Both translators are declared before the window and so outlive it. They are installed before
    // it is built, so its texts are made in the chosen wording.
    InterfaceLanguage english;
    MorePatterns morePatterns;
    if (GetParam() == Wording::English)
        english.Install(*QCoreApplication::instance(),
                        QLocale(QLocale::English, QLocale::UnitedStates));
    if (GetParam() == Wording::MorePatterns)
        QCoreApplication::installTranslator(&morePatterns);
    // The rows follow the order of the dialog's type list, since a row's index is the number of
    // steps down from the top. The last column holds the first bytes a file of that format begins
    // with.
    const struct {
        const char* shownChinese;
        const char* shownEnglish;
        const char* extension;
        QByteArray start;
    } types[] = {
        {"PNG图片(*.png)", "PNG picture (*.png)", "png", "\x89PNG"},
        {"JPG图片(*.jpg)", "JPG picture (*.jpg)", "jpg", "\xFF\xD8\xFF"},
        {"GIF图片(*.gif)", "GIF picture (*.gif)", "gif", "GIF8"},
        {"BMP位图(*.bmp)", "BMP bitmap (*.bmp)", "bmp", "BM"},
        {"SVG矢量图(*.svg)", "SVG vector drawing (*.svg)", "svg", "<?xml"},
        {"PDF文档(*.pdf)", "PDF document (*.pdf)", "pdf", "%PDF"},
    };
    QTemporaryDir dir;
    CMainDialog window;
    EXPECT_TRUE(ShowAndUpdate(window));
    for (int row = 0; row < int(std::size(types)); ++row) {
        const auto& type = types[row];
        SCOPED_TRACE(type.extension);
        QString shown;
        // The local types inside this lambda is the dialog's combo box and hides the table of the
        // same name outside.
        ModalScript script({[&](QWidget& modal) {
            auto& dialog = *qobject_cast<QFileDialog*>(&modal);
            dialog.setDirectory(dir.path());
            auto& types = *dialog.findChild<QComboBox*>("fileTypeCombo");
            // As a user picks it: from the top, one row down at a time.
            types.setFocus();
            // The dialog may open on the type used last, so Home brings it to the top first. For
            // row 2 two presses of Down then reach GIF.
            QTest::keyClick(&types, Qt::Key_Home);
            for (int down = 0; down < row; ++down)
                QTest::keyClick(&types, Qt::Key_Down);
            shown = types.currentText();
            auto& name = *dialog.findChild<QLineEdit*>("fileNameEdit");
            // The name has no extension, so the one on the written file can come only from the
            // chosen type.
            name.setText("名字");
            QTest::keyClick(&name, Qt::Key_Return);
        }});
        window.GetCommand(ID_FILE_SAVE)->trigger();
        // Stops here if the dialog was never handled, since shown would then be empty and no file
        // written.
        ASSERT_TRUE(script.Finished());
        QString expectedShown =
            Utf8(GetParam() == Wording::English ? type.shownEnglish : type.shownChinese);
        // Only the shown text changes with this wording. The file is still expected as "名字.jpg",
        // although *.jpeg now stands first in the type.
        if (GetParam() == Wording::MorePatterns)
            expectedShown.replace("(*.jpg)", "(*.jpeg *.jpg)");
        EXPECT_EQ(shown, expectedShown);
        QFile file(dir.filePath(QString("名字.") + type.extension));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QDir(dir.path()).entryList().join(", ");
        EXPECT_TRUE(file.read(type.start.size()) == type.start);
        file.close();
        // Each file is removed once checked, so anything left in the folder at the end is a file
        // no type should have written, such as one with a doubled or wrong extension.
        file.remove();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << QDir(dir.path()).entryList().join(", ");
}

// Indexes the names by the enum's value, so they must keep the order of Wording. gtest accepts
// only ASCII letters, digits and underscores in such names, and each must be unique.
std::string WordingName(const ::testing::TestParamInfo<Wording>& info)
{
    static const char* const names[] = {"Chinese", "English", "MorePatterns"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Desktop, SaveDialogTypes,
                         ::testing::Values(Wording::Chinese, Wording::English,
                                           Wording::MorePatterns),
                         WordingName);

TEST_F(DesktopTest, TheStatusBarTellsWhereAPictureWasSaved)
{
    savePath = m_dir.filePath("签名.png");
    dlg.GetCommand(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(StatusBar().currentMessage(), "已保存：" + QDir::toNativeSeparators(savePath));

    // A path too long for the bar keeps its start and the file's extension.
    savePath = m_dir.filePath(QString(60, QChar(0x738B)) + ".png");
    // The file name is sixty wide characters long, so the full path cannot be expected to fit and
    // the text has to be shortened in the middle.
    dlg.GetCommand(ID_FILE_SAVE)->trigger();
    const QString shown = StatusBar().currentMessage();
    EXPECT_TRUE(shown.startsWith("已保存：" + QDir::toNativeSeparators(m_dir.path()).left(4)))
        << shown;
    EXPECT_TRUE(shown.endsWith(".png")) << shown;
    // The room for the message is the bar's width less the link that shares it, measured in the
    // bar's own font.
    EXPECT_LE(StatusBar().fontMetrics().horizontalAdvance(shown),
              StatusBar().width() - dlg.findChild<QWidget*>("makerLink")->width());

    // A save that fails says so in its box, not here.
    StatusBar().clearMessage();
    // The folder does not exist, so the file cannot be created. The message was cleared just
    // before, so that an old one is not taken for a new one.
    savePath = m_dir.filePath("no-such-folder/x.png");
    ModalScript script({[](QWidget& box) { qobject_cast<QMessageBox*>(&box)->close(); }});
    dlg.GetCommand(ID_FILE_SAVE)->trigger();
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(StatusBar().currentMessage(), "");
}

TEST_F(DesktopTest, TheWindowsPlaceAndTheLastDesignAreKept)
{
    dlg.setGeometry(40, 50, 900, 700);
    // Reads the place back instead of trusting the numbers above, since the window may adjust a
    // geometry it is given, for instance to a minimum size.
    const QRect place = dlg.geometry();
    // The name is neither previewed nor confirmed with Return before the exit, yet the next window
    // must show it both in the box and in the picture.
    Edit().setText("张三");
    dlg.GetCommand(ID_STYLE_FIRST + 3)->trigger();
    dlg.GetCommand(ID_COLOR_LAST)->trigger();
    dlg.GetCommand(ID_SIZE_LARGE)->trigger();
    dlg.GetCommand(ID_FILE_EXIT)->trigger();
    // The closing must have been carried out before the next window is built, as that window reads
    // back what the first one left.
    QCoreApplication::sendPostedEvents(&dlg);
    ASSERT_FALSE(dlg.isVisible());

    CMainDialog next;
    EXPECT_TRUE(ShowAndUpdate(next));
    EXPECT_EQ(next.geometry(), place);
    const CDrawPanel& nextPanel = *next.findChild<CDrawPanel*>();
    EXPECT_EQ(next.findChild<QLineEdit*>("nameEdit")->text(), "张三");
    EXPECT_EQ(nextPanel.Design().Settings().text, "张三");
    EXPECT_EQ(nextPanel.Design().Settings().style, 3);
    EXPECT_EQ(nextPanel.Design().Settings().colorStyle, Transparent);
    EXPECT_EQ(nextPanel.Design().Settings().sizePreset, Large);
}

// Presses in the middle of the preview and moves by distance with the button
// held; returns the data of the drag that started, or nothing.
struct DragSeen {
    bool started = false;
    QList<QUrl> urls;
    QByteArray png;
};

// Plays a press, a move and a release. When no drag starts, for instance below the drag distance,
// the result keeps started false with no data.
DragSeen DragPreview(CDrawPanel& panel, int distance)
{
    DragSeen seen;
    // The drag runs a loop of its own until the drop; read it and let go there.
    QTimer::singleShot(0, [&] {
        // Inside the drag's loop the QDrag is found as a child of the panel. If no drag began,
        // there is none and nothing is recorded.
        if (auto* drag = panel.findChild<QDrag*>()) {
            // The data is copied out before Escape cancels the drag, since the drag and its data
            // do not outlast it for long.
            seen = {true, drag->mimeData()->urls(), drag->mimeData()->data("image/png")};
            QTest::keyClick(&panel, Qt::Key_Escape);
        }
    });
    const QPoint from = panel.rect().center();
    QTest::mousePress(&panel, Qt::LeftButton, {}, from);
    // A move has no button of its own, so the held left button appears only in the set of pressed
    // buttons, which is where a drag looks for it.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(distance, 0)),
                     panel.mapToGlobal(QPointF(from + QPoint(distance, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // Sent directly, so the call returns only after a drag that started has run its loop and
    // ended.
    QCoreApplication::sendEvent(&panel, &move);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, from);
    // Lets the timer fire here if no drag loop did so. Its lambda refers to locals of this
    // function and must not run after the return.
    QCoreApplication::processEvents();
    return seen;
}

TEST_F(DesktopTest, DraggingThePreviewCarriesThePictureAsAPngFile)
{
    const int threshold = QApplication::startDragDistance();
    // The two calls test both sides of the limit: with a drag distance of 10, a move of 9 starts
    // nothing and a move of 10 starts the drag.
    EXPECT_FALSE(DragPreview(panel, threshold - 1).started) << "a click is no drag";

    Edit().setText("Dr. Wang / 王");
    QTest::keyClick(&Edit(), Qt::Key_Return);
    const DragSeen seen = DragPreview(panel, threshold);
    ASSERT_TRUE(seen.started);
    ASSERT_EQ(seen.urls.size(), 1);
    const QFileInfo file(seen.urls.first().toLocalFile());
    // The name contains a slash and a dot. A slash kept in the file name would split the path, and
    // an extension put in place of the text after "Dr." would lose most of the name; either fails
    // here.
    EXPECT_EQ(file.fileName(), ProposedFileName("Dr. Wang / 王") + ".png");
    EXPECT_FALSE(file.absolutePath().startsWith(QDir::homePath())) << "a private temporary folder";
    const QImage dropped(file.filePath());
    EXPECT_TRUE(probe::Difference(dropped, SavedPng()).isEmpty());
    EXPECT_TRUE(probe::Difference(QImage::fromData(seen.png, "PNG"), dropped).isEmpty());
}

// Runs a fault the moment the preview is dragged, just before the window's
// own drag sees the move: filters installed later are asked first.
class FaultOnMove final : public QObject {
public:
    // Installs itself on construction, so it must be created after the window has installed its
    // own filter. Qt removes a destroyed filter by itself.
    FaultOnMove(QWidget& watched, std::function<void()> fault)
        : m_fault(std::move(fault))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The fault is taken out of m_fault before it runs, so it strikes once even if more moves
        // follow. Returning false passes the same move on to the window's filter, which then meets
        // the fault.
        if (event->type() == QEvent::MouseMove &&
            static_cast<const QMouseEvent&>(*event).buttons().testFlag(Qt::LeftButton) && m_fault)
            std::exchange(m_fault, nullptr)();
        return false;
    }

private:
    std::function<void()> m_fault;
};

// The drag renders the picture inside an event filter; what that throws is
// told in a box, and the window goes on to drag the next picture whole.
TEST_F(DesktopTest, ADragThatThrowsIsToldAndTheWindowGoesOn)
{
    dlg.GetCommand(ID_SIZE_SMALL)->trigger();
    // Kept to put the design right again after the case that sets the style to -1.
    const int style = panel.Design().Settings().style;
    const struct {
        const char* label;
        std::function<void()> fault;
        QString told; //!< what the box says, in part
    } cases[] = {
        {"memory runs out", FailNextAllocation, Utf8("内存不足")},
        {"a style outside the catalogue",
         [&] {
             // Without a picture, the drag renders one, and the render checks the style.
             panel.Design().m_pSignature.reset();
             SetDesign(panel.Design(), &DesignSettings::style, -1);
         },
         Utf8("遇到了不恰当的参数。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        ModalScript script({[&](QWidget& modal) {
            auto& box = *qobject_cast<QMessageBox*>(&modal);
            text = box.text();
            format = box.textFormat();
            box.close();
        }});
        // Lives to the end of the loop's body, but its fault is spent in the first drag, so the
        // second one below runs undisturbed.
        const FaultOnMove fault(panel, c.fault);
        // The picture is rendered before the drag begins, so a failure there leaves no drag to be
        // seen.
        EXPECT_FALSE(DragPreview(panel, QApplication::startDragDistance()).started);
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(text.contains(c.told)) << text;
        // Plain text keeps characters such as < in a message from being read as markup.
        EXPECT_EQ(format, Qt::PlainText);

        // Repairs the style for the second case and changes nothing in the first. The drag that
        // follows must then carry the same picture as a save.
        SetDesign(panel.Design(), &DesignSettings::style, style);
        EXPECT_TRUE(dlg.isVisible());
        const DragSeen seen = DragPreview(panel, QApplication::startDragDistance());
        ASSERT_TRUE(seen.started);
        EXPECT_TRUE(probe::Difference(QImage::fromData(seen.png, "PNG"), SavedPng()).isEmpty());
    }
}

// Links the desktop cannot open: each shows its address in a box to copy it from.
TEST_F(DesktopTest, ALinkThatCannotBeOpenedShowsItsAddress)
{
    // Qt's offscreen platform has no browser to start: every link fails there.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    const QString website = Utf8(product::kWebsiteUrl);
    const QString microblog = Utf8(product::kMicroblogUrl);
    auto* statusLink = dlg.findChild<QLabel*>("makerLink");
    // The rows reach a link in different ways: menu commands are triggered, while the labels are
    // made to emit the signal that a click on their link would cause.
    const struct {
        const char* source;
        std::function<void()> click;
        QString url;
    } links[] = {
        {"help menu, web site", [&] { dlg.GetCommand(ID_HELP_WEBSITE)->trigger(); }, website},
        {"help menu, microblog", [&] { dlg.GetCommand(ID_HELP_MICROBLOG)->trigger(); }, microblog},
        {"status bar", [&] { emit statusLink->linkActivated(website); }, website},
        {"About window",
         [&] {
             dlg.GetCommand(ID_HELP_ABOUT)->trigger();
             auto* about = dlg.findChild<CAboutDialog*>();
             emit about->findChild<QLabel*>("websiteLink")->linkActivated(website);
         },
         website},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.source);
        QString text;
        Qt::TextInteractionFlags flags;
        // Ready before the click, because the box is modal and click() returns only once it has
        // been closed.
        ModalScript script({[&](QWidget& modal) {
            auto& box = *qobject_cast<QMessageBox*>(&modal);
            text = box.text();
            flags = box.textInteractionFlags();
            box.close();
        }});
        link.click();
        EXPECT_TRUE(script.Finished());
        EXPECT_TRUE(text.contains(link.url)) << text;
        // The address must be selectable both by mouse and by keyboard, or it could be read but
        // not copied.
        EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
        EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByKeyboard));
    }
}

// The folder the copied and dragged pictures are written to is made by the
// first copy, not at start, and goes with the window.
TEST(DesktopTransfer, TheFolderOfHandedPicturesIsMadeByTheFirstCopyAndGoesWithTheWindow)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Keeps "not set" apart from "set but empty", so the variable can be put back exactly as it
    // was.
    const std::optional<QByteArray> before =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    // Qt takes its temporary folder from this variable, so the window's folder lands where it can
    // be counted. From here on the checks are EXPECTs, which do not return early and skip the
    // restoring at the end.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // Lists the directory anew at each call, so the counts before, during and after the window's
    // life can be compared.
    const auto folders = [&] {
        return QDir(temporary.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    };
    {
        // The inner block ends the window's life before the last count, which must find its folder
        // gone.
        CMainDialog window;
        EXPECT_TRUE(ShowAndUpdate(window));
        EXPECT_EQ(folders(), QStringList()) << "made at start";
        window.GetCommand(ID_FILE_COPY)->trigger();
        EXPECT_EQ(folders().size(), 1);
        window.GetCommand(ID_FILE_COPY)->trigger();
        EXPECT_EQ(folders().size(), 1) << "one folder for every hand-over";
    }
    EXPECT_EQ(folders(), QStringList());
    if (before)
        qputenv("TMPDIR", *before);
    else
        qunsetenv("TMPDIR");
}

} // namespace
