// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the picture: the save dialog, the export and its failure.
#include "CMainDialog.h"

#include "ExportDestination.h"
#include "SignatureExport.h"
#include "WindowSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

namespace {

// The folder of the last picture saved; at first, or when that folder is
// gone, where the desktop keeps pictures, not wherever the program happened
// to be started from.
QString StartFolder()
{
    const QString last = WindowSettings::SaveFolder();
    if (!last.isEmpty() && QDir(last).exists())
        return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures).exists() ? pictures : QDir::homePath();
}

// "jpg" for "JPG图片(*.jpg)".
QString SuffixOfFilter(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

// Qt's own dialog, on a change of type, replaces whatever follows the name's
// last dot: "签名设计_Dr. Wang" became "签名设计_Dr.jpg". The name is taken as it
// was before the change and given the new type's extension, replacing only
// one of ours. (A platform's native dialog has neither of these widgets and
// keeps its own ways.)
void KeepNamesWholeOnTypeChange(QFileDialog& dialog)
{
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!types || !name)
        return;
    auto before = std::make_shared<QString>();
    // The type's index changes before the dialog rewrites the name.
    QObject::connect(types, &QComboBox::currentIndexChanged, name,
                     [before, name] { *before = name->text(); });
    QObject::connect(&dialog, &QFileDialog::filterSelected, name,
                     [before, name](const QString& filter) {
                         if (!before->isEmpty())
                             name->setText(WithExtension(*before, SuffixOfFilter(filter)));
                         before->clear();
                     });
}

// The type of the last picture saved, chosen before the name is given, so
// that the proposal takes its extension.
void SelectLastType(QFileDialog& dialog)
{
    const QString type = WindowSettings::SaveType();
    for (const QString& filter : dialog.nameFilters()) {
        if (SuffixOfFilter(filter) == type) {
            dialog.selectNameFilter(filter);
            dialog.setDefaultSuffix(type);
            return;
        }
    }
}

} // namespace

QString CMainDialog::AskSavePathWithDialog(QWidget& owner, const QString& proposal)
{
    QFileDialog dialog(&owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(SaveDialogFilter());
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // A name typed without an extension takes the chosen type's.
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOfFilter(filter)); });
    KeepNamesWholeOnTypeChange(dialog);
    SelectLastType(dialog);
    dialog.setDirectory(StartFolder());
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

// Compared as the update would draw it: an empty box draws the default name,
// which the picture already carries.
void CMainDialog::UpdateNameIfChanged()
{
    if (NameToDraw() != m_wndPanel.m_strText)
        UpdateDesign();
}

void CMainDialog::OnSave()
{
    UpdateNameIfChanged();
    QString path = m_askSavePath(*this, ProposedFileName(m_wndPanel.m_strText));
    // Declining to replace a file goes back to the dialog, as declining its own question does.
    while (!path.isEmpty() && !MayReplace(path))
        path = m_askSavePath(*this, path);
    if (path.isEmpty())
        return;
    const CSignatureDesign::SaveOutcome outcome = m_wndPanel.SaveSignatureTo(path);
    if (!outcome.result) {
        ReportSaveFailure(outcome);
        return;
    }
    WindowSettings::RememberSave(outcome.strPath);
    ShowStatusMessage(tr("已保存：%1").arg(QDir::toNativeSeparators(outcome.strPath)));
}

// The dialog asked about the file chosen, but the extension rule may write
// another ("x.jpeg" becomes "x.jpeg.png"): that one is asked about here, in
// the dialog's own words.
bool CMainDialog::MayReplace(const QString& chosen)
{
    const QString written =
        ExportDestination::Resolve(chosen, m_wndPanel.m_strText, QStringLiteral("png")).path;
    const QFileInfo file(written);
    if (written == chosen || !file.exists())
        return true;
    const QString question =
        QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName());
    return QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void CMainDialog::ReportSaveFailure(const CSignatureDesign::SaveOutcome& outcome)
{
    QMessageBox::warning(
        this, windowTitle(),
        tr("图片没有保存到“%1”。\n原因：%2")
            .arg(QDir::toNativeSeparators(outcome.strPath), outcome.result.Error()));
}
