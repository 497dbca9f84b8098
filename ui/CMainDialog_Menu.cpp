// SPDX-License-Identifier: GPL-3.0-or-later
// The menu: its pop-ups and commands, check marks and command handlers.
#include "CMainDialog.h"

#include "DesignParameters.h"
#include "GuardedHandler.h"
#include "PrintResolution.h"
#include "ResourceIds.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// One command of a pop-up; a null text is a separator.
struct MenuItem {
    // Zero for a separator; otherwise the key under which AddCommand files the action in
    // m_commands.
    int nID;
    // Source text, not yet translated: LoadMenu passes it to tr() when it builds the pop-up.
    const char* text;
};

// QT_TRANSLATE_NOOP only marks the texts for extraction, which lets the table be constexpr; its
// context must stay the class name for tr() to find the translations. The rows appear in this
// order.
constexpr MenuItem kFileItems[] = {
    {ID_FILE_PREVIEW, QT_TRANSLATE_NOOP("CMainDialog", "预览(&F)")},
    {ID_FILE_SAVE, QT_TRANSLATE_NOOP("CMainDialog", "保存(&S)")},
    {ID_FILE_COPY, QT_TRANSLATE_NOOP("CMainDialog", "复制图片(&C)")},
    {ID_FILE_COPY_LINK, QT_TRANSLATE_NOOP("CMainDialog", "复制设计链接(&L)")},
    {ID_FILE_SIGN_PDF, QT_TRANSLATE_NOOP("CMainDialog", "签入PDF文档(&D)…")},
    {ID_FILE_EXPORT_SEAL, QT_TRANSLATE_NOOP("CMainDialog", "导出印章(&E)…")},
    {ID_FILE_TRIM, QT_TRANSLATE_NOOP("CMainDialog", "裁去空白(&R)")},
    {0, nullptr},
    {ID_FILE_EXIT, QT_TRANSLATE_NOOP("CMainDialog", "退出(&X)")},
};

// LoadMenu numbers the resolutions from ID_DPI_FIRST by position and OnSelectDpi subtracts it
// again to index the table. A resolution added without widening the command range stops the build
// here.
static_assert(std::size(kPrintResolutions) == ID_DPI_LAST - ID_DPI_FIRST + 1);

// Each stamp command, in the order of Stamp; then the cuts, in the order of SealCut.
constexpr MenuItem kStampItems[] = {
    {ID_COLOR_STAMP, QT_TRANSLATE_NOOP("CMainDialog", "加盖印章(&M)")},
    {ID_COLOR_NAME_SEAL, QT_TRANSLATE_NOOP("CMainDialog", "姓名印章(&N)")},
    {ID_COLOR_NO_STAMP, QT_TRANSLATE_NOOP("CMainDialog", "不盖印章(&O)")},
    {0, nullptr},
    {ID_SEAL_ZHUWEN, QT_TRANSLATE_NOOP("CMainDialog", "朱文(&Z)")},
    {ID_SEAL_BAIWEN, QT_TRANSLATE_NOOP("CMainDialog", "白文(&W)")},
};
// A position in this array is cast straight to Stamp, in ConnectCommands and again in
// CheckMenuItems, so reordering it changes what each command does.
constexpr int kStampCommands[] = {ID_COLOR_STAMP, ID_COLOR_NAME_SEAL, ID_COLOR_NO_STAMP};
constexpr int kCutCommands[] = {ID_SEAL_ZHUWEN, ID_SEAL_BAIWEN};

constexpr MenuItem kHelpItems[] = {
    {ID_HELP_WEBSITE, QT_TRANSLATE_NOOP("CMainDialog", "官方网站(&G)")},
    {ID_HELP_MICROBLOG, QT_TRANSLATE_NOOP("CMainDialog", "作者微博(&W)")},
    {0, nullptr},
    {ID_HELP_ABOUT, QT_TRANSLATE_NOOP("CMainDialog", "关于(&A)")},
};

// Checks the item at position and clears the other ones of the first count.
void CheckOnly(const QMenu& popup, int position, int count)
{
    // The radio items must come first in the pop-up, before any separator or submenu, and number
    // at least count. Separators and submenus are actions too and would be counted.
    const QList<QAction*> items = popup.actions().first(count);
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == position);
}

} // namespace

// Fills m_commands through AddCommand, so it has to run before ConnectCommands and CheckMenuItems,
// which look the commands up by number. The design must have its styles by then, since the style
// pop-up is built from them.
void CMainDialog::LoadMenu()
{
    m_menu.setParent(this);
    // Qt hides a widget when its parent changes, so the menu bar has to be shown again.
    m_menu.show();

    QMenu* file = AddPopup(tr("文件(&F)"));
    for (const MenuItem& item : kFileItems) {
        if (item.text)
            AddCommand(*file, item.nID, tr(item.text));
        else
            file->addSeparator();
    }
    GetCommand(ID_FILE_TRIM)->setCheckable(true);

    // One command for each style that loaded, named as the catalogue names it
    // (the same in every language) and numbered by its place among the six.
    m_popupStyle = AddPopup(tr("签名样式(&Y)"));
    QList<int> styles;
    for (int index = 0; index < m_wndPanel.Design().m_nStyleCount; ++index) {
        // The number follows the catalogue, not the list. If the catalogue's third style did not
        // load and the others keep their order, index 2 gets ID_STYLE_FIRST + 3 and ID_STYLE_FIRST
        // + 2 has no command.
        styles << StyleCommand(index);
        AddCommand(*m_popupStyle, styles.last(), m_wndPanel.Design().StyleAt(index).strName);
    }
    MakeChoice(styles);
    m_popupStyle->addSeparator();
    // The compositions, named as the design's table names them.
    QList<int> compositions;
    for (const DesignParameters::Value& value :
         DesignParameters::Find(QStringLiteral("composition"))->values({})) {
        // The size is read before the number is appended, so the first value gets
        // ID_COMPOSITION_FIRST + 0, the next + 1, and so on.
        compositions << ID_COMPOSITION_FIRST + int(compositions.size());
        // The label brings its own translation context, so tr(), which looks under this class,
        // would not do.
        AddCommand(*m_popupStyle, compositions.last(),
                   QCoreApplication::translate(qPrintable(value.label.context),
                                               value.label.source.toUtf8().constData()));
    }
    // ConnectCommands and CheckMenuItems walk this whole range and expect a command for each
    // number, so the design's table has to hold as many compositions as the range.
    static_assert(ID_COMPOSITION_LAST - ID_COMPOSITION_FIRST + 1 == 3);
    MakeChoice(compositions);
    m_popupStyle->addSeparator();
    // Left out of MakeChoice, so it switches on and off without touching the compositions above
    // it.
    AddCommand(*m_popupStyle, ID_STYLE_FILL_MISSING, tr("缺字补全(&B)"))->setCheckable(true);

    m_popupColor = AddPopup(tr("颜色风格(&C)"));
    QList<int> colorStyles;
    for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
        // These items open the pop-up because CheckMenuItems marks them by position with
        // CheckOnly; anything new belongs below them.
        colorStyles << ID_COLOR_FIRST + colorStyle;
        AddCommand(*m_popupColor, colorStyles.last(),
                   QCoreApplication::translate("ColorStyle", ColorStyleRow(colorStyle)->name));
    }
    MakeChoice(colorStyles);
    m_popupColor->addSeparator();
    for (const MenuItem& item : kStampItems) {
        if (item.text)
            AddCommand(*m_popupColor, item.nID, tr(item.text));
        else
            m_popupColor->addSeparator();
    }
    // Stamps and cuts form two groups, so choosing a cut leaves the stamp's mark alone.
    MakeChoice(QList<int>(std::begin(kStampCommands), std::end(kStampCommands)));
    MakeChoice(QList<int>(std::begin(kCutCommands), std::end(kCutCommands)));
    m_popupColor->addSeparator();
    // Adds its submenu to m_popupColor, which must exist by now.
    LoadInkMenu();

    m_popupSize = AddPopup(tr("图片尺寸(&T)"));
    QList<int> sizes;
    for (int preset = 0; preset < kSizePresetCount; ++preset) {
        sizes << ID_SIZE_SMALL + preset;
        AddCommand(*m_popupSize, sizes.last(),
                   QCoreApplication::translate("SizePreset", SizePresetRow(preset)->menuText));
    }
    MakeChoice(sizes);
    // Each size tells what it measures on paper at the chosen resolution.
    m_popupSize->setToolTipsVisible(true);
    m_popupSize->addSeparator();
    // The submenu sits after the size items, outside the first kSizePresetCount actions that
    // CheckOnly sets.
    m_popupDpi = m_popupSize->addMenu(tr("打印分辨率"));
    QList<int> resolutions;
    for (int i = 0; i < int(std::size(kPrintResolutions)); ++i) {
        resolutions << ID_DPI_FIRST + i;
        AddCommand(*m_popupDpi, resolutions.last(),
                   QStringLiteral("%1 dpi").arg(kPrintResolutions[i]));
    }
    MakeChoice(resolutions);

    QMenu* help = AddPopup(tr("帮助(&H)"));
    for (const MenuItem& item : kHelpItems) {
        if (item.text)
            AddCommand(*help, item.nID, tr(item.text));
        else
            help->addSeparator();
    }
}

// The menu bar owns the pop-up it returns; callers only keep the pointer.
QMenu* CMainDialog::AddPopup(const QString& title)
{
    return m_menu.addMenu(title);
}

// The pop-up owns the action, while m_commands lets the rest of the class reach it by number. The
// number is also stored as the action's data.
QAction* CMainDialog::AddCommand(QMenu& popup, int nID, const QString& text)
{
    QAction* action = popup.addAction(text);
    action->setData(nID);
    m_commands.insert(nID, action);
    return action;
}

// The commands must already have been added, since they are looked up by number. A QActionGroup is
// exclusive by default: checking one item clears the others, and clicking the checked one leaves
// it checked.
void CMainDialog::MakeChoice(const QList<int>& commands)
{
    // One choice of several: radio items, which screen readers and the menu's
    // marks tell from the check boxes of a setting that is on or off.
    auto* choice = new QActionGroup(&m_menu);
    for (const int nID : commands) {
        QAction* command = GetCommand(nID);
        command->setCheckable(true);
        choice->addAction(command);
    }
}

void CMainDialog::ConnectCommands()
{
    // Every command that reaches the design runs guarded (GuardedHandler.h).
    const auto on = [this](int nID, auto handler) {
        connect(GetCommand(nID), &QAction::triggered, this, Guarded(*this, std::move(handler)));
    };
    on(ID_FILE_PREVIEW, [this] { UpdateDesign(); });
    on(ID_FILE_SAVE, [this] { OnSave(); });
    on(ID_FILE_COPY, [this] { OnCopy(); });
    on(ID_FILE_COPY_LINK, [this] { OnCopyDesignLink(); });
    on(ID_FILE_SIGN_PDF, [this] { OnSignPdf(); });
    on(ID_FILE_EXPORT_SEAL, [this] { OnExportSeal(); });
    // Queued, so the window closes from the event loop once the menu's signal has returned, not in
    // the middle of it.
    connect(GetCommand(ID_FILE_EXIT), &QAction::triggered, this,
            [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    // The handler captures the index in the loaded list, which can differ from the command's
    // offset.
    for (int index = 0; index < m_wndPanel.Design().m_nStyleCount; ++index)
        on(StyleCommand(index), [this, index] { OnSelectStyle(index); });
    for (int nID = ID_COMPOSITION_FIRST; nID <= ID_COMPOSITION_LAST; ++nID) {
        on(nID, [this, nID] {
            Change([&](DesignSettings& settings) {
                settings.composition = Composition(nID - ID_COMPOSITION_FIRST);
            });
            UpdateDesign();
        });
    }
    // Qt flips a checkable action before it emits triggered, so isChecked() here is already the
    // new state.
    on(ID_STYLE_FILL_MISSING,
       [this] { OnFillMissing(GetCommand(ID_STYLE_FILL_MISSING)->isChecked()); });
    for (int nID = ID_COLOR_FIRST; nID <= ID_COLOR_LAST; ++nID)
        on(nID, [this, nID] { OnSelectColorStyle(nID); });
    connect(GetCommand(ID_HELP_WEBSITE), &QAction::triggered, this, &CMainDialog::OnWebsite);
    connect(GetCommand(ID_HELP_MICROBLOG), &QAction::triggered, this, &CMainDialog::OnMicroblog);
    connect(GetCommand(ID_HELP_ABOUT), &QAction::triggered, this, &CMainDialog::OnAbout);
    for (int nID = ID_SIZE_SMALL; nID <= ID_SIZE_LARGE; ++nID)
        on(nID, [this, nID] { OnSelectSize(nID); });
    connect(GetCommand(ID_FILE_TRIM), &QAction::triggered, this, &CMainDialog::OnTrim);
    for (int i = 0; i < int(std::size(kStampCommands)); ++i)
        on(kStampCommands[i], [this, i] { OnStamp(Stamp(i)); });
    for (int i = 0; i < int(std::size(kCutCommands)); ++i)
        on(kCutCommands[i], [this, i] { OnSealCut(SealCut(i)); });
    ConnectInkCommands();
    for (int nID = ID_DPI_FIRST; nID <= ID_DPI_LAST; ++nID)
        connect(GetCommand(nID), &QAction::triggered, this, [this, nID] { OnSelectDpi(nID); });
}

// Matches by name, since an index counts only the loaded styles. Each loaded name must appear in
// StyleNames(): indexOf gives -1 for an unknown one, which would yield ID_STYLE_FIRST - 1.
int CMainDialog::StyleCommand(int index) const
{
    return ID_STYLE_FIRST +
           int(CSignatureDesign::StyleNames().indexOf(m_wndPanel.Design().StyleAt(index).strName));
}

// Brings marks, enabled states and tool tips in line with Settings(). setChecked emits toggled but
// not triggered, so no command handler runs from here.
void CMainDialog::CheckMenuItems()
{
    // The style pop-up ends in the fill command, which keeps a check of its own.
    const DesignSettings& settings = Settings();
    for (int index = 0; index < m_wndPanel.Design().m_nStyleCount; ++index)
        GetCommand(StyleCommand(index))->setChecked(index == settings.style);
    for (int nID = ID_COMPOSITION_FIRST; nID <= ID_COMPOSITION_LAST; ++nID)
        GetCommand(nID)->setChecked(int(settings.composition) == nID - ID_COMPOSITION_FIRST);
    GetCommand(ID_STYLE_FILL_MISSING)->setChecked(settings.fillMissing);
    CheckOnly(*m_popupColor, settings.colorStyle, kColorStyleCount);
    CheckOnly(*m_popupSize, settings.sizePreset, kSizePresetCount);
    GetCommand(ID_FILE_TRIM)->setChecked(settings.trim);
    for (int i = 0; i < int(std::size(kStampCommands)); ++i)
        GetCommand(kStampCommands[i])->setChecked(Stamp(i) == settings.stamp);
    for (int i = 0; i < int(std::size(kCutCommands)); ++i) {
        GetCommand(kCutCommands[i])->setChecked(SealCut(i) == settings.sealCut);
        // A cut can be chosen only with the name seal. With another stamp the items are greyed,
        // yet the chosen cut keeps its mark.
        GetCommand(kCutCommands[i])->setEnabled(settings.stamp == Stamp::Name);
    }
    CheckInkItems();
    // A resolution that is not in the table makes find return the end, a position equal to the
    // count, so CheckOnly clears all the items and checks none.
    const auto* dpi =
        std::find(std::begin(kPrintResolutions), std::end(kPrintResolutions), settings.dotsPerInch);
    CheckOnly(*m_popupDpi, int(dpi - std::begin(kPrintResolutions)),
              int(std::size(kPrintResolutions)));
    // The printed size depends on the resolution, so the tool tips are written anew on each call.
    for (int preset = 0; preset < kSizePresetCount; ++preset) {
        const SizePresetInfo* row = SizePresetRow(preset);
        GetCommand(ID_SIZE_SMALL + preset)
            ->setToolTip(tr("%1 × %2 像素，%3 dpi 打印为 %4")
                             .arg(row->width)
                             .arg(row->height)
                             .arg(settings.dotsPerInch)
                             .arg(PrintedSizeText(row->width, row->height, settings.dotsPerInch)));
    }
}

void CMainDialog::OnSelectStyle(int index)
{
    SelectStyle(index);
    UpdateDesign();
}

void CMainDialog::OnSelectColorStyle(int nID)
{
    // The choice goes through the colour box instead of Change, so box and menu agree. It relies
    // on the box listing the colour styles in command order.
    m_comboColor->setCurrentIndex(nID - ID_COLOR_FIRST);
    UpdateDesign();
}

void CMainDialog::OnSelectSize(int nID)
{
    // Undoes the numbering of LoadMenu: ID_SIZE_SMALL + 1 gives preset 1.
    Change([&](DesignSettings& settings) { settings.sizePreset = nID - ID_SIZE_SMALL; });
    UpdateDesign();
}

void CMainDialog::OnFillMissing(bool checked)
{
    Change([&](DesignSettings& settings) { settings.fillMissing = checked; });
    UpdateDesign();
}

void CMainDialog::OnTrim()
{
    // Only saving reads it: the preview shows the whole picture.
    const bool trim = GetCommand(ID_FILE_TRIM)->isChecked();
    Change([&](DesignSettings& settings) { settings.trim = trim; });
    CheckMenuItems();
}

void CMainDialog::OnStamp(Stamp stamp)
{
    Change([&](DesignSettings& settings) { settings.stamp = stamp; });
    UpdateDesign();
}

void CMainDialog::OnSealCut(SealCut cut)
{
    Change([&](DesignSettings& settings) { settings.sealCut = cut; });
    UpdateDesign();
}

void CMainDialog::OnSelectDpi(int nID)
{
    Change([&](DesignSettings& settings) {
        settings.dotsPerInch = kPrintResolutions[nID - ID_DPI_FIRST];
    });
    // Nothing is redrawn; this moves the mark and rewrites the sizes' tool tips for the new
    // resolution.
    CheckMenuItems();
}

void CMainDialog::OnAbout()
{
    // The dialog is created on first use and kept, so a later call brings the same one back
    // instead of opening a second.
    if (m_dlgAbout) {
        // Clears only the minimized bit and keeps the other window states; raising alone would not
        // restore a minimized window.
        m_dlgAbout->setWindowState(m_dlgAbout->windowState() & ~Qt::WindowMinimized);
        m_dlgAbout->show();
        m_dlgAbout->raise();
        m_dlgAbout->activateWindow();
        return;
    }
    m_dlgAbout = std::make_unique<CAboutDialog>();
    m_dlgAbout->Create(*this);
    m_dlgAbout->show();
}
