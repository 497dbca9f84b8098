// SPDX-License-Identifier: GPL-3.0-or-later
// Export: the signature picture becomes a file.
#include "CSignatureDesign.h"

#include "ExportDestination.h"
#include "SignatureExport.h"

#include "Brush.h"
#include "Graphics.h"
#include "ImageEncoders.h"

namespace {

imaging::Result Write(const imaging::Bitmap& picture, const ExportDestination& destination,
                      const QUuid& clsid, CSignatureDesign::Existing existing)
{
    const imaging::EncoderParameters parameters{.quality = 100};
    switch (destination.kind) {
    case ExportDestination::Kind::File:
        if (existing == CSignatureDesign::Existing::Keep)
            return imaging::SaveImageToNewFile(picture, destination.path, clsid, parameters);
        return imaging::SaveImageToFile(picture, destination.path, clsid, parameters);
    case ExportDestination::Kind::Stream:
        return imaging::WriteImageThrough(picture, destination.path, clsid, parameters);
    case ExportDestination::Kind::Descriptor:
        return imaging::WriteImageToDescriptor(picture, destination.descriptor, clsid, parameters);
    }
    Q_UNREACHABLE();
}

} // namespace

CSignatureDesign::SaveOutcome CSignatureDesign::SaveSignatureTo(const QString& path,
                                                                const QString& format,
                                                                Existing existing)
{
    if (!m_pSignature)
        RenderSignature();
    if (!m_pSignature)
        return {imaging::Result::Failure(QStringLiteral("there is no picture to save")), path};
    if (path.isEmpty())
        return {imaging::Result::Failure(QStringLiteral("no file name was given")), path};

    const ExportDestination destination = ExportDestination::Resolve(path, m_strText, format);
    const QString mimeType = MimeTypeForExtension(destination.extension);
    QUuid clsid;
    if (FindEncoderClsid(mimeType, &clsid) < 0) {
        return {imaging::Result::Failure(QStringLiteral("no encoder is installed for %1").arg(mimeType)),
                destination.path};
    }

    const ColorStyleInfo* colors = ColorStyleRow(m_nColorStyle);
    if (destination.extension == QLatin1String("png") && colors && colors->pngKeepsAlpha)
        return {Write(*m_pSignature, destination, clsid, existing), destination.path,
                destination.descriptor};
    const std::unique_ptr<imaging::Bitmap> flat = FlattenedSignature();
    if (!flat)
        return {imaging::Result::Failure(QStringLiteral("out of memory")), destination.path};
    return {Write(*flat, destination, clsid, existing), destination.path, destination.descriptor};
}

std::unique_ptr<imaging::Bitmap> CSignatureDesign::FlattenedSignature() const
{
    const int width = m_pSignature->Width();
    const int height = m_pSignature->Height();
    auto flat = imaging::Bitmap::Create(width, height, imaging::Bitmap::Format::Rgb32);
    if (!flat)
        return nullptr;
    const ColorStyleInfo* colors = ColorStyleRow(m_nColorStyle);
    const QRgb background = colors ? colors->flattenColor : 0xFFFFFFFF;
    imaging::Graphics graphics(*flat);
    graphics.SetSmoothingMode(imaging::SmoothingMode::HighQuality);
    graphics.FillRectangle(imaging::SolidBrush(background), QRectF(0, 0, width, height));
    graphics.DrawImage(*m_pSignature, QRectF(0, 0, width, height), QRectF(0, 0, width, height));
    return flat;
}
