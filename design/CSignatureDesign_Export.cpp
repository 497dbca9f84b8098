// SPDX-License-Identifier: GPL-3.0-or-later
// Export: the signature picture becomes a file.
#include "CSignatureDesign.h"

#include "ExportDestination.h"
#include "ExportFormat.h"
#include "NameSeal.h"
#include "SignatureExport.h"

#include "Brush.h"
#include "Graphics.h"
#include "ImageEncoders.h"
#include "SignatureText.h"
#include "TextOutline.h"
#include "VectorDocument.h"

#include "Resources.h"

#include <utility>

namespace {

// Carries out the choice in existing once the picture's writer is ready. Destination settles the
// path under the same choice, so both must be given the same value.
imaging::Result Write(const ExportDestination& destination, const imaging::WriteFunction& write,
                      CSignatureDesign::Existing existing)
{
    // Only a file has something to keep or replace; other kinds of destination are written the
    // same way whatever existing says.
    if (destination.kind != ExportDestination::Kind::File)
        return destination.Write(write);
    switch (existing) {
    case CSignatureDesign::Existing::Replace:
        return destination.Write(write);
    case CSignatureDesign::Existing::Keep:
        return imaging::SaveToNewFile(destination.path, write);
    case CSignatureDesign::Existing::ReplaceName:
        return imaging::SaveOverName(destination.path, write);
    }
    Q_UNREACHABLE();
}

// Settles where a save goes before anything is encoded. text and format matter only for Replace;
// the other two choices take everything from the path.
ExportDestination Destination(const QString& path, const QString& text, const QString& format,
                              CSignatureDesign::Existing existing)
{
    if (existing == CSignatureDesign::Existing::Replace)
        return ExportDestination::Resolve(path, text, format);
    // A name planned beforehand (a batch's) is written as a file of that name:
    // what has appeared there since must not lead the picture into a folder,
    // a device or a link's target.
    const SettledPath settled = SettleExportPath(path);
    // The kind is set to File without looking at what is on disk, which makes Write reach its
    // switch for Keep and ReplaceName.
    return {ExportDestination::Kind::File, settled.path, settled.extension};
}

// Anything but "pdf" comes out as SVG, so callers rule out picture formats and unknown extensions
// first.
imaging::VectorDocument::Format VectorFormat(const QString& extension)
{
    return extension == QLatin1String("pdf") ? imaging::VectorDocument::Format::Pdf
                                             : imaging::VectorDocument::Format::Svg;
}

// Readers list a vector file by what it says of itself: the name it shows,
// what it is, and the program and version that made it.
imaging::VectorDocument::Description Described(const QString& name)
{
    return {name, QStringLiteral("艺术签名"), QStringLiteral("岚澈艺术签名设计 " VELQUA_VERSION)};
}

// Encodes picture as a file of extension, one of the picture formats, and hands
// its writer to deliver.
imaging::Result
DeliverBitmap(const imaging::Bitmap* picture, const QString& extension, int dpi,
              const std::function<imaging::Result(const imaging::WriteFunction&)>& deliver)
{
    // Callers pass on the result of a failed allocation unchecked, and it is reported here. This
    // and the encoder check come before deliver, so a failure at either leaves the destination
    // untouched.
    if (!picture)
        return imaging::Result::Failure(QStringLiteral("out of memory"));
    const QString mimeType = MimeTypeForExtension(extension);
    const imaging::ImageCodecInfo* encoder = EncoderForMimeType(mimeType);
    if (!encoder)
        return imaging::Result::Failure(
            QStringLiteral("no encoder is installed for %1").arg(mimeType));
    const imaging::EncoderParameters parameters{.quality = 100, .dotsPerInch = dpi};
    // The writer refers to this function's locals and to the caller's picture, so deliver must run
    // it before returning and must not keep it.
    return deliver(
        [&](QIODevice& device) { return encoder->Encode(*picture, device, parameters); });
}

// Gives null when the new picture cannot be made, which DeliverBitmap turns into its out of memory
// failure.
std::unique_ptr<imaging::Bitmap> OnWhite(const imaging::Bitmap& picture)
{
    auto flat =
        imaging::Bitmap::Create(picture.Width(), picture.Height(), imaging::Bitmap::Format::Rgb32);
    if (!flat)
        return nullptr;
    const QRectF whole(0, 0, picture.Width(), picture.Height());
    imaging::Graphics graphics(*flat);
    // White goes down before the picture, so clear and half-clear pixels show white through them
    // in a format that stores no alpha.
    graphics.FillRectangle(imaging::SolidBrush(0xFFFFFFFF), whole);
    graphics.DrawImage(picture, whole, whole);
    return flat;
}

} // namespace

CSignatureDesign::SaveOutcome
CSignatureDesign::SaveSignatureTo(const QString& path, const QString& format, Existing existing)
{
    // Signature() comes first because it makes any deferred picture, and SavedArea reads
    // m_pSignature without a null check. It can also throw for a design that cannot be rendered.
    if (!Signature())
        return {imaging::Result::Failure(QStringLiteral("there is no picture to save")), path};
    if (path.isEmpty())
        return {imaging::Result::Failure(QStringLiteral("no file name was given")), path};

    const ExportDestination destination = Destination(path, m_settings.text, format, existing);
    // The format follows the extension of the settled destination, not that of the path passed in,
    // since settling may change it.
    const imaging::Result result =
        Deliver(destination.extension, SavedArea(), [&](const imaging::WriteFunction& write) {
            return Write(destination, write, existing);
        });
    // The settled path is returned on failure as well, so the caller can say which file was meant.
    return {result, destination.path, destination.descriptor};
}

// Shares Deliver with SaveSignatureTo but skips path handling: the writer goes straight to the
// caller's device, and existing files play no part.
imaging::Result CSignatureDesign::WriteSignature(QIODevice& device, const QString& extension)
{
    if (!Signature())
        return imaging::Result::Failure(QStringLiteral("there is no picture to save"));
    return Deliver(extension, SavedArea(),
                   [&](const imaging::WriteFunction& write) { return write(device); });
}

// Picks the bitmap or the vector route from the format table. The route only prepares a writer;
// deliver decides where its bytes go. An unknown extension fails before deliver is called.
imaging::Result CSignatureDesign::Deliver(const QString& extension, const QRect& area,
                                          const Delivery& deliver)
{
    const ExportFormat* type = ExportFormatFor(extension);
    if (type == nullptr)
        return imaging::Result::Failure(QStringLiteral("there is no file type %1").arg(extension));
    if (type->kind == ExportFormat::Kind::Picture)
        return DeliverPicture(extension, area, deliver);
    // The document is built inside the writer because it needs the open device, which exists only
    // once deliver calls back.
    return deliver([&](QIODevice& device) {
        imaging::VectorDocument document(VectorFormat(extension), device, area,
                                         m_settings.dotsPerInch, Described(m_settings.text));
        // A failed drawing returns before Finish, and its result goes back through deliver as the
        // reason for the failure.
        if (imaging::Result drawn = DrawVector(document, area); !drawn)
            return drawn;
        return document.Finish();
    });
}

imaging::Result CSignatureDesign::DeliverPicture(const QString& extension, const QRect& area,
                                                 const Delivery& deliver)
{
    const ColorStyleInfo* colors = ColorStyleRow(m_settings.colorStyle);
    // part owns a flattened or cut picture while picture only points at what is to be encoded.
    // part must therefore outlive the DeliverBitmap call below.
    std::unique_ptr<imaging::Bitmap> part;
    const imaging::Bitmap* picture = m_pSignature.get();
    // Transparency survives only for a PNG in a colour style that keeps it. A JPEG, or a PNG in a
    // style with a ground of its own, is flattened, and so is a style missing from the table.
    if (extension != QLatin1String("png") || !colors || !colors->pngKeepsAlpha) {
        part = FlattenedSignature(area);
        picture = part.get();
    } else if (area != QRect(0, 0, m_pSignature->Width(), m_pSignature->Height())) {
        // A copy is made only when the area is smaller than the picture; an untrimmed PNG is
        // encoded from m_pSignature directly.
        part = m_pSignature->Copy(area);
        picture = part.get();
    }
    return DeliverBitmap(picture, extension, m_settings.dotsPerInch, deliver);
}

// Needs no rendered picture: the seal is cut from the name in the settings, so a deferred render
// stays deferred.
CSignatureDesign::SaveOutcome CSignatureDesign::SaveSealTo(const QString& path, int size,
                                                           const QString& format, Existing existing)
{
    const NameSeal seal = NameSealFor(m_settings.text);
    if (seal.IsEmpty())
        return {
            imaging::Result::Failure(QStringLiteral("the name has no letter to cut a seal from")),
            path};
    if (path.isEmpty())
        return {imaging::Result::Failure(QStringLiteral("no file name was given")), path};
    // The suffix sets the seal's text apart from the picture's: the name "AB" is handed on as
    // "AB_印章".
    const ExportDestination destination =
        Destination(path, m_settings.text + QStringLiteral("_印章"), format, existing);
    const Delivery deliver = [&](const imaging::WriteFunction& write) {
        return Write(destination, write, existing);
    };
    return {DeliverSeal(seal, size, destination.extension, deliver), destination.path,
            destination.descriptor};
}

imaging::Result CSignatureDesign::WriteSeal(QIODevice& device, int size, const QString& extension)
{
    const NameSeal seal = NameSealFor(m_settings.text);
    if (seal.IsEmpty())
        return imaging::Result::Failure(
            QStringLiteral("the name has no letter to cut a seal from"));
    return DeliverSeal(seal, size, extension,
                       [&](const imaging::WriteFunction& write) { return write(device); });
}

// The seal's counterpart of Deliver, shared by SaveSealTo and WriteSeal. Both check for an empty
// seal first, so this does not.
imaging::Result CSignatureDesign::DeliverSeal(const NameSeal& seal, int size,
                                              const QString& extension, const Delivery& deliver)
{
    const ExportFormat* type = ExportFormatFor(extension);
    if (type == nullptr)
        return imaging::Result::Failure(QStringLiteral("there is no file type %1").arg(extension));
    if (type->kind == ExportFormat::Kind::Picture) {
        // A null picture skips the whitening and reaches DeliverBitmap, which reports it.
        std::unique_ptr<imaging::Bitmap> picture = RenderSeal(size);
        // Only PNG keeps the paper out; the other kinds press the seal on white.
        if (picture && extension != QLatin1String("png"))
            picture = OnWhite(*picture);
        return DeliverBitmap(picture.get(), extension, m_settings.dotsPerInch, deliver);
    }
    // The outline is worked out once, in a square starting at 0,0 that matches the document's
    // area, before the writer runs.
    const NameSeal::Ink ink = seal.Outline(QRectF(0, 0, size, size), m_settings.sealCut);
    return deliver([&](QIODevice& device) {
        imaging::VectorDocument document(VectorFormat(extension), device, QRectF(0, 0, size, size),
                                         m_settings.dotsPerInch, Described(m_settings.text));
        // Red is filled first and pale second, so pale parts lie on top wherever the two overlap.
        document.FillPath(ink.red, NameSeal::kRed);
        document.FillPath(ink.pale, NameSeal::kPale);
        return document.Finish();
    });
}

// Requires m_pSignature, so callers run Signature() first. The result always lies inside the
// picture.
QRect CSignatureDesign::SavedArea() const
{
    const QRect whole(0, 0, m_pSignature->Width(), m_pSignature->Height());
    if (!m_settings.trim)
        return whole;
    const QRect drawn = m_pSignature->DrawnArea();
    // Nothing drawn leaves nothing to cut to: the picture stays whole.
    if (drawn.isEmpty())
        return whole;
    // For a picture 400 high the margin is 20 on each side. If the drawing starts at y = 10, the
    // cut would start at -10, and the intersection with whole brings it back to 0.
    const int margin = qRound(kTrimMargin * whole.height());
    return drawn.adjusted(-margin, -margin, margin, margin) & whole;
}

std::unique_ptr<imaging::Bitmap> CSignatureDesign::FlattenedSignature(const QRect& area) const
{
    auto flat =
        imaging::Bitmap::Create(area.width(), area.height(), imaging::Bitmap::Format::Rgb32);
    if (!flat)
        return nullptr;
    const ColorStyleInfo* colors = ColorStyleRow(m_settings.colorStyle);
    // White stands in when the colour style has no row in the table.
    const QRgb background = colors ? colors->flattenColor : 0xFFFFFFFF;
    const QRectF target(0, 0, area.width(), area.height());
    imaging::Graphics graphics(*flat);
    graphics.SetSmoothingMode(imaging::SmoothingMode::HighQuality);
    graphics.FillRectangle(imaging::SolidBrush(background), target);
    // target has the same size as area, so the part is copied without scaling, only moved to the
    // corner.
    graphics.DrawImage(*m_pSignature, target, QRectF(area));
    return flat;
}

// Borrows SavedArea with trimming forced on, then puts the user's choice back. Signature() runs
// before the switch, so an exception from rendering leaves the setting as it was.
QRect CSignatureDesign::OverlayArea()
{
    if (!Signature())
        return {};
    const bool trim = std::exchange(m_settings.trim, true);
    const QRect area = SavedArea();
    m_settings.trim = trim;
    return area;
}

imaging::Result CSignatureDesign::WriteOverlayPdf(QIODevice& device)
{
    const QRect area = OverlayArea();
    // An empty area means there was no picture; a picture with nothing drawn on it gives its whole
    // area instead.
    if (area.isEmpty())
        return imaging::Result::Failure(QStringLiteral("there is no picture to save"));
    imaging::VectorDocument document(imaging::VectorDocument::Format::Pdf, device, area,
                                     m_settings.dotsPerInch, Described(m_settings.text));
    // false leaves out the colour style's ground, so the page underneath shows through around the
    // name.
    if (imaging::Result drawn = DrawVector(document, area, false); !drawn)
        return drawn;
    return document.Finish();
}

// Draws the design again as outlines, back to front: ground, artwork, name, seal. It needs the
// rendered picture for measuring, so callers run Signature() first, and it leaves Finish to them.
imaging::Result CSignatureDesign::DrawVector(imaging::VectorDocument& document, const QRect& area,
                                             bool ground)
{
    const ColorStyleInfo* colors = ColorStyleRow(m_settings.colorStyle);
    // Styles that keep alpha get no ground here, matching what DeliverPicture does for PNG.
    if (ground && !colors->pngKeepsAlpha)
        document.FillRectangle(area, colors->flattenColor);
    if (const std::optional<UnderlayArt> art = UnderlayArtwork()) {
        const QByteArray drawing = res::LoadArtDrawing(art->id, art->sealed);
        // Missing artwork fails the whole save instead of giving a file without its scroll or
        // stamp.
        if (drawing.isEmpty())
            return imaging::Result::Failure(QStringLiteral("the artwork is missing"));
        document.DrawSvg(drawing, art->rect);
    }
    // A picture left blank by a style outside the catalogue has no text.
    if (m_settings.style < 0 || m_settings.style >= m_nStyleCount)
        return imaging::Result::Ok();
    // The same layout as the picture's, measured for the picture, so that the
    // outlines lie where its text does.
    const SealPlace seal = PlaceSeal(&m_pSignature->Image());
    // The plain composition gives no value here and takes the else branch, where the name is
    // outlined as ordinary text in the style's faces.
    if (const auto composed = Composed(&m_pSignature->Image(), seal.keepOut)) {
        for (const QPainterPath& part : composed->Ink())
            document.FillPath(part, TextColor());
    } else
        document.FillPath(imaging::SignatureTextOutline(
                              m_settings.text, Faces(StyleAt(m_settings.style)), float(FontSize()),
                              TextRectangle(m_settings.colorStyle, Width(), Height()), m_pFormat,
                              &m_pSignature->Image(), seal.keepOut),
                          TextColor());
    // The seal goes on last, over the name. An empty rectangle means none is drawn, so the cutting
    // is skipped.
    if (!seal.rect.isEmpty()) {
        const NameSeal::Ink ink =
            NameSealFor(m_settings.text).Outline(seal.rect, m_settings.sealCut);
        document.FillPath(ink.red, NameSeal::kRed);
        document.FillPath(ink.pale, NameSeal::kPale);
    }
    return imaging::Result::Ok();
}
