// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the picture: the save dialog, the export and its failure.
#include "CMainDialog.h"

#include "SignatureExport.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Pictures go where the desktop keeps pictures, not wherever the program
// happened to be started from.
QString StartFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures).exists() ? pictures : QDir::homePath();
}

// "jpg" for "JPG图片(*.jpg)".
QString SuffixOfFilter(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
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
    dialog.setDirectory(StartFolder());
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void CMainDialog::OnSave()
{
    const QString text = m_editName->text();
    if (text != m_wndPanel.m_strText) {
        m_wndPanel.m_strText = text;
        UpdateDesign();
    }
    const QString path = m_askSavePath(*this, ProposedFileName(m_wndPanel.m_strText));
    if (path.isEmpty())
        return;
    const CSignatureDesign::SaveOutcome outcome = m_wndPanel.SaveSignatureTo(path);
    if (!outcome.result)
        ReportSaveFailure(outcome);
}

void CMainDialog::ReportSaveFailure(const CSignatureDesign::SaveOutcome& outcome)
{
    QMessageBox::warning(
        this, windowTitle(),
        QStringLiteral("图片没有保存到“%1”。\n原因：%2")
            .arg(QDir::toNativeSeparators(outcome.strPath), outcome.result.Error()));
}
