// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignatureTransfer.h"

#include "CSignatureDesign.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {

// Turns a signature design into MIME data for the clipboard or for a drag. Both paths first have
// the design saved as a PNG in a temporary folder and read the file back, so what is handed over
// is what a save writes. The clipboard gets the bytes and a decoded image, a drag the file's URL
// and the bytes. A failure at any step comes back as a result without data.
const QString& PngType()
{
    static const QString type = QStringLiteral("image/png");
    return type;
}

} // namespace

SignatureTransfer::SignatureTransfer() = default;

SignatureTransfer::~SignatureTransfer() = default;

SignatureTransfer::Outcome SignatureTransfer::ForClipboard(CSignatureDesign& design)
{
    QString path;
    QByteArray png;
    if (imaging::Result written = WritePng(design, path, png); !written)
        return {written, nullptr};
    // Decoded from the bytes just written, so both clipboard formats hold the same picture.
    QImage picture;
    if (!picture.loadFromData(png, "PNG"))
        return {imaging::Result::Failure(QStringLiteral("out of memory")), nullptr};
    auto data = std::make_unique<QMimeData>();
    data->setData(PngType(), png);
    data->setImageData(picture);
    return {imaging::Result::Ok(), std::move(data)};
}

SignatureTransfer::Outcome SignatureTransfer::ForDrag(CSignatureDesign& design)
{
    QString path;
    QByteArray png;
    if (imaging::Result written = WritePng(design, path, png); !written)
        return {written, nullptr};
    auto data = std::make_unique<QMimeData>();
    // The URL points into m_folder, so the file must still exist when the drop target reads it.
    data->setUrls({QUrl::fromLocalFile(path)});
    data->setData(PngType(), png);
    return {imaging::Result::Ok(), std::move(data)};
}

// Sets path and png only on success; callers must check the result before using either. A valid
// folder is reused by later calls.
imaging::Result SignatureTransfer::WritePng(CSignatureDesign& design, QString& path,
                                            QByteArray& png)
{
    // A folder that could not be made is tried again: the disk may have room now.
    if (!m_folder || !m_folder->isValid())
        m_folder.emplace(QDir::tempPath() + QStringLiteral("/velqua-signature-XXXXXX"));
    if (!m_folder->isValid()) {
        return imaging::Result::Failure(
            QStringLiteral("no temporary folder could be made: %1").arg(m_folder->errorString()));
    }
    // Given the folder, the export names the file as the save dialog
    // proposes, cut to fit a file name.
    const CSignatureDesign::SaveOutcome outcome =
        design.SaveSignatureTo(m_folder->path() + QLatin1Char('/'), QStringLiteral("png"));
    if (!outcome.result)
        return outcome.result;
    QFile file(outcome.strPath);
    if (!file.open(QIODevice::ReadOnly))
        return imaging::Result::Failure(file.errorString());
    png = file.readAll();
    path = outcome.strPath;
    return imaging::Result::Ok();
}
