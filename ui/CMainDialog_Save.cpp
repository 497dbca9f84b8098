// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the picture: the save dialog, the export and its failure.
#include "CMainDialog.h"

#include "ExportDestination.h"
#include "ExportFormat.h"
#include "NameSeal.h"
#include "SignatureExport.h"
#include "WindowSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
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

// The extension of the export format a file type of the dialog stands for:
// the types are the format table's rows in its order, whatever their texts say.
QString ExtensionOfType(const QFileDialog& dialog, const QString& type)
{
    const qsizetype row = dialog.nameFilters().indexOf(type);
    const auto formats = ExportFormats();
    if (row < 0 || size_t(row) >= formats.size())
        return {};
    return QString::fromLatin1(formats[size_t(row)].extension);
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
                     [before, name, &dialog](const QString& type) {
                         if (!before->isEmpty())
                             name->setText(WithExtension(*before, ExtensionOfType(dialog, type)));
                         before->clear();
                     });
}

// The type of the last picture saved, chosen before the name is given, so
// that the proposal takes its extension.
void SelectLastType(QFileDialog& dialog)
{
    const QString extension = WindowSettings::SaveType();
    for (const QString& type : dialog.nameFilters()) {
        if (ExtensionOfType(dialog, type) == extension) {
            dialog.selectNameFilter(type);
            dialog.setDefaultSuffix(extension);
            return;
        }
    }
}

// A warning over the window, in plain text: the path and the name in it are
// the user's, and nothing in them may be read as markup.
QMessageBox::StandardButton
PlainWarning(QWidget& owner, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton byDefault = QMessageBox::NoButton)
{
    QMessageBox box(QMessageBox::Warning, owner.windowTitle(), text, buttons, &owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(byDefault);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

QString CMainDialog::AskSavePathWithDialog(QWidget& owner, const QString& proposal)
{
    QFileDialog dialog(&owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(SaveDialogFilters());
    dialog.setDefaultSuffix(ExtensionOfType(dialog, dialog.selectedNameFilter()));
    // A name typed without an extension takes the chosen type's.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& type) {
        dialog.setDefaultSuffix(ExtensionOfType(dialog, type));
    });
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
    if (NameToDraw() != Settings().text)
        UpdateDesign();
}

void CMainDialog::OnSave()
{
    UpdateNameIfChanged();
    QString path = m_askSavePath(*this, ProposedFileName(Settings().text));
    // Declining to replace a file goes back to the dialog, as declining its own question does.
    while (!path.isEmpty() && !MayReplace(path))
        path = m_askSavePath(*this, path);
    if (path.isEmpty())
        return;
    const CSignatureDesign::SaveOutcome outcome = m_wndPanel.Design().SaveSignatureTo(path);
    if (!outcome.result) {
        ReportSaveFailure(outcome);
        return;
    }
    WindowSettings::RememberSave(outcome.strPath);
    ShowStatusMessage(tr("已保存：%1").arg(QDir::toNativeSeparators(outcome.strPath)));
}

void CMainDialog::OnExportSeal()
{
    UpdateNameIfChanged();
    if (m_wndPanel.Design().NameSealFor(Settings().text).IsEmpty()) {
        PlainWarning(*this, tr("“%1”中没有能刻成印章的字。").arg(Settings().text));
        return;
    }
    QString path = m_askSavePath(*this, ProposedSealFileName(Settings().text));
    while (!path.isEmpty() && !MayReplace(path))
        path = m_askSavePath(*this, path);
    if (path.isEmpty())
        return;
    const CSignatureDesign::SaveOutcome outcome =
        m_wndPanel.Design().SaveSealTo(path, NameSeal::kExportSide);
    if (!outcome.result) {
        ReportSaveFailure(outcome);
        return;
    }
    ShowStatusMessage(tr("印章已保存：%1").arg(QDir::toNativeSeparators(outcome.strPath)));
}

// The dialog asked about the file chosen, but the extension rule may write
// another ("x.jpeg" becomes "x.jpeg.png"): that one is asked about here, in
// the dialog's own words.
bool CMainDialog::MayReplace(const QString& chosen)
{
    const QString written =
        ExportDestination::Resolve(chosen, Settings().text, QStringLiteral("png")).path;
    const QFileInfo file(written);
    if (written == chosen || !file.exists())
        return true;
    const QString question =
        QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName());
    return PlainWarning(*this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void CMainDialog::ReportSaveFailure(const CSignatureDesign::SaveOutcome& outcome)
{
    PlainWarning(*this,
                 tr("图片没有保存到“%1”。\n原因：%2")
                     .arg(QDir::toNativeSeparators(outcome.strPath), outcome.result.Error()));
}
