// SPDX-License-Identifier: GPL-3.0-or-later
// Export: the signature picture becomes a file.
#include "CSignatureDesign.h"

#include "SignatureExport.h"

#include "Brush.h"
#include "Graphics.h"
#include "ImageEncoders.h"

CSignatureDesign::SaveOutcome CSignatureDesign::SaveSignatureTo(const QString& path)
{
    if (!m_pSignature)
        RenderSignature();
    if (!m_pSignature)
        return {imaging::Result::Failure(QStringLiteral("there is no picture to save")), path};
    if (path.isEmpty())
        return {imaging::Result::Failure(QStringLiteral("no file name was given")), path};

    const SettledPath settled = SettleExportPath(path);
    const QString mimeType = MimeTypeForExtension(settled.extension);
    QUuid clsid;
    if (FindEncoderClsid(mimeType, &clsid) < 0) {
        return {imaging::Result::Failure(QStringLiteral("no encoder is installed for %1").arg(mimeType)),
                settled.path};
    }

    const imaging::EncoderParameters parameters{.quality = 100};
    const ColorStyleInfo* colors = ColorStyleRow(m_nColorStyle);
    if (settled.extension == QLatin1String("png") && colors && colors->pngKeepsAlpha) {
        return {imaging::SaveImageToFile(*m_pSignature, settled.path, clsid, parameters),
                settled.path};
    }
    const std::unique_ptr<imaging::Bitmap> flat = FlattenedSignature();
    if (!flat)
        return {imaging::Result::Failure(QStringLiteral("out of memory")), settled.path};
    return {imaging::SaveImageToFile(*flat, settled.path, clsid, parameters), settled.path};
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
