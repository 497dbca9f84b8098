// SPDX-License-Identifier: GPL-3.0-or-later
// Signing a PDF: the document chosen, the place on its page, the new file.
#include "CMainDialog.h"

#include "CSignPdfDialog.h"
#include "ExportDestination.h"
#include "PdfPageRenderer.h"
#include "PdfPlacer.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// The box belongs to owner and takes its title; exec() holds the caller until it is closed.
void PlainMessage(QWidget& owner, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, owner.windowTitle(), text, QMessageBox::Ok, &owner);
    // Left to itself, Qt guesses the format from the text, and a path or reason holding tags could
    // be shown as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

QString CMainDialog::AskPdfWithDialog(QWidget& owner)
{
    return QFileDialog::getOpenFileName(&owner, tr("签入PDF文档"), QString(), tr("PDF文档(*.pdf)"));
}

QString CMainDialog::AskSignedPdfPathWithDialog(QWidget& owner, const QString& proposal)
{
    return QFileDialog::getSaveFileName(&owner, tr("保存签好的PDF文档"), proposal,
                                        tr("PDF文档(*.pdf)"));
}

// Replaces the two questions OnSignPdf asks, so that it can run without the file dialogs. Both are
// called there untested, so neither may be empty.
void CMainDialog::SetSignPdfPrompts(OpenPathPrompt askDocument, SavePathPrompt askSignedPath)
{
    m_askPdf = std::move(askDocument);
    m_askSignedPdfPath = std::move(askSignedPath);
}

void CMainDialog::OnSignPdf()
{
    // A name still only in the box must reach the design before its picture is cut out and its
    // overlay drawn below.
    UpdateNameIfChanged();
    const QString path = m_askPdf(*this);
    if (path.isEmpty())
        return;
    QString moduleError;
    std::unique_ptr<PdfPageRenderer> document = PdfPageRenderer::Open(path, &moduleError);
    // Tested before the document, so that a reason, where there is one, is shown instead of the
    // general message below.
    if (!moduleError.isEmpty()) {
        PlainMessage(*this, QMessageBox::Warning,
                     tr("PDF文档没有签入。\n原因：%1").arg(moduleError));
        return;
    }
    if (!document) {
        PlainMessage(
            *this, QMessageBox::Warning,
            tr("无法打开“%1”：它不是PDF文档，或者已加密。").arg(QDir::toNativeSeparators(path)));
        return;
    }
    const QRect area = m_wndPanel.Design().OverlayArea();
    if (area.isEmpty())
        return;
    // The dialog takes the document over. The picture is cut to the overlay's area, so the
    // proportions seen while placing are those of that area, not of the whole image.
    CSignPdfDialog dialog(*this, std::move(document),
                          m_wndPanel.Design().Signature()->Image().copy(area));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString output = m_askSignedPdfPath(*this, PdfPlacer::SignedCopyName(path));
    if (output.isEmpty())
        return;
    // A name typed without its extension is still the PDF asked for.
    if (!output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        output += QLatin1String(".pdf");
    QBuffer overlay;
    overlay.open(QIODevice::WriteOnly);
    imaging::Result drawn = m_wndPanel.Design().WriteOverlayPdf(overlay);
    const ExportDestination destination =
        ExportDestination::Resolve(output, Settings().text, QStringLiteral("pdf"));
    // The overlay is drawn in memory first. If that fails, PlaceInFile is not called and the
    // drawing's own error goes into the outcome, so both failures share the report below.
    const PdfPlacer::FileOutcome outcome =
        drawn ? PdfPlacer::PlaceInFile(path, destination, overlay.data(), dialog.Placement(), false)
              : PdfPlacer::FileOutcome{drawn, false};
    if (!outcome.result) {
        PlainMessage(*this, QMessageBox::Warning,
                     tr("PDF文档没有签入。\n原因：%1").arg(outcome.result.Error()));
        return;
    }
    ShowStatusMessage(tr("已签入：%1").arg(QDir::toNativeSeparators(destination.path)));
}
