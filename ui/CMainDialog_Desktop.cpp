// SPDX-License-Identifier: GPL-3.0-or-later
// What users expect of a picture tool on the desktop: shortcuts, copying the
// picture, the window's place kept between runs, and passing messages.
#include "CMainDialog.h"

#include "ResourceIds.h"
#include "WindowSettings.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>

namespace {

// How long a passing message stays in the status bar.
constexpr int kMessageMilliseconds = 5000;
// What the status bar keeps around a message: its margins and the gap to the link.
constexpr int kMessageMargins = 24;
// The message at start stays longer: the window may not have the user's eye yet.
constexpr int kStartMessageMilliseconds = 15000;

} // namespace

void CMainDialog::AssignShortcuts()
{
    const struct {
        int nID;
        QKeySequence keys;
    } shortcuts[] = {
        {ID_FILE_PREVIEW, QKeySequence(Qt::Key_F5)},
        {ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {ID_FILE_COPY, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {ID_FILE_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {ID_HELP_ABOUT, QKeySequence(Qt::Key_F1)},
    };
    for (const auto& shortcut : shortcuts)
        GetCommand(shortcut.nID)->setShortcut(shortcut.keys);
}

bool CMainDialog::LeavesCopyToTheMenu(const QObject* watched, const QKeyEvent& key) const
{
    // The name box takes Ctrl+C for itself even with nothing selected, when
    // it has nothing to copy; then the key copies the picture.
    return watched == m_editName && !m_editName->hasSelectedText() &&
           QKeySequence(key.keyCombination()) == GetCommand(ID_FILE_COPY)->shortcut();
}

void CMainDialog::OnCopyDesignLink()
{
    UpdateNameIfChanged();
    const QString link = DesignLink();
    QGuiApplication::clipboard()->setText(link);
    ShowStatusMessage(tr("已复制设计链接"));
}

void CMainDialog::OfferPastedLink(const QString& text)
{
    const QString given = text.trimmed();
    const QUrl address(given, QUrl::StrictMode);
    // Only a whole address of a page with a query: a name is never read as one.
    if (!address.isValid() || !address.hasQuery() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return;
    const auto read = DesignParameters::ReadQuery(given, ParameterContext(), DesignSettings());
    if (!std::holds_alternative<DesignSettings>(read))
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, windowTitle(), tr("粘贴的是一个签名设计的链接。打开这个设计吗？"),
        QMessageBox::Open | QMessageBox::Cancel, QMessageBox::Open);
    if (answer != QMessageBox::Open)
        return;
    ShowDesign(std::get<DesignSettings>(read));
    UpdateDesign();
}

void CMainDialog::OnCopy()
{
    UpdateNameIfChanged();
    SignatureTransfer::Outcome outcome = m_transfer.ForClipboard(m_wndPanel.Design());
    if (!outcome.result) {
        QMessageBox::warning(this, windowTitle(),
                             tr("图片没有复制。\n原因：%1").arg(outcome.result.Error()));
        return;
    }
    QGuiApplication::clipboard()->setMimeData(outcome.data.release());
    ShowStatusMessage(tr("已复制图片"));
}

void CMainDialog::ShowStatusMessage(const QString& message)
{
    // Cut in the middle, a long path keeps where it starts and the file's extension.
    const int room = m_wndStatusBar.width() - m_paneLink.width() - kMessageMargins;
    m_wndStatusBar.showMessage(
        room > 0 ? m_wndStatusBar.fontMetrics().elidedText(message, Qt::ElideMiddle, room)
                 : message,
        kMessageMilliseconds);
}

// A style whose font did not load is missing from the list and the menu: the
// status bar says which and why at start, where it passes without a box to dismiss.
void CMainDialog::ShowDroppedStyles()
{
    QStringList styles;
    for (const CSignatureDesign::DroppedStyle& dropped : m_wndPanel.Design().DroppedStyles())
        styles
            << tr("%1（%2）", "a style left out and why").arg(dropped.strName, dropped.strReason);
    if (styles.isEmpty())
        return;
    const QString list = styles.join(tr("；", "between styles left out"));
    m_wndStatusBar.showMessage(tr("字体没有载入，未列出的签名样式：%1").arg(list),
                               kStartMessageMilliseconds);
}

void CMainDialog::done(int result)
{
    WindowSettings::RememberMainWindowGeometry(saveGeometry());
    QDialog::done(result);
}
