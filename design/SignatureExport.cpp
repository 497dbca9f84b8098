// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignatureExport.h"

#include "ExportFormat.h"
#include "ImageEncoders.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace {

// The save dialog's file-name buffer held 260 characters with the terminator;
// saved names stay within it.
constexpr qsizetype kMaxProposedLength = 259;

// The longest file name Linux file systems take is 255 bytes; a picture is
// first written beside its file under the file's name and seven characters
// more (".XXXXXX"), which must fit as well.
constexpr qsizetype kMaxFileNameBytes = 255 - 7;

bool IsAccepted(const QString& extension)
{
    return ExportFormatFor(extension) != nullptr;
}

// Control characters (tabs, line ends, escapes) and format characters (the
// direction overrides such as U+202E, zero-width ones) are invisible or
// rearrange what a file list shows: a name holding them looks like another.
bool IsHidden(char32_t character)
{
    const QChar::Category category = QChar::category(character);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

QString ShownFaithfully(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const char32_t character : QStringView(text).toUcs4()) {
        if (IsHidden(character))
            shown += QLatin1Char('_');
        else
            shown += QStringView(QChar::fromUcs4(character));
    }
    return shown;
}

QString Proposed(const QString& prefix, const QString& text)
{
    // The same name typed composed or decomposed ("café") is one file name.
    QString name = ShownFaithfully(prefix + text.normalized(QString::NormalizationForm_C));
    // The typed name must not steer the proposal into another folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // A character outside the Basic Multilingual Plane cut in half would reach
    // the file system as a replacement character: the cut goes before it.
    qsizetype length = qMin(name.size(), kMaxProposedLength);
    if (length < name.size() && name[length - 1].isHighSurrogate())
        --length;
    return name.left(length);
}

} // namespace

QString ProposedFileName(const QString& text)
{
    return Proposed(QStringLiteral("签名设计_"), text);
}

QString ProposedSealFileName(const QString& text)
{
    return Proposed(QStringLiteral("印章_"), text);
}

QString FitFileName(const QString& stem, const QString& tail)
{
    const qsizetype room = kMaxFileNameBytes - tail.toUtf8().size();
    if (stem.toUtf8().size() <= room)
        return stem;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype fits = 0;
    qsizetype bytes = 0;
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
        // After some unusual characters Qt finds a boundary inside a surrogate
        // pair: a cut there would leave half a character, each half counted
        // as one byte.
        if (end < stem.size() && stem[end - 1].isHighSurrogate() && stem[end].isLowSurrogate())
            continue;
        bytes += QStringView(stem).sliced(fits, end - fits).toUtf8().size();
        if (bytes > room)
            break;
        fits = end;
    }
    return stem.left(fits);
}

QStringList SaveDialogFilters()
{
    QStringList filters;
    for (const ExportFormat& format : ExportFormats())
        filters << QCoreApplication::translate("ExportFormat", format.filter);
    return filters;
}

SettledPath SettleExportPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? path.mid(dot + 1).toLower() : QString();
    if (IsAccepted(extension))
        return {path, extension};
    return {path + QStringLiteral(".png"), QStringLiteral("png")};
}

QString WithExtension(const QString& fileName, const QString& extension)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && IsAccepted(fileName.mid(dot + 1).toLower()))
        return fileName.left(dot + 1) + extension;
    return fileName + QLatin1Char('.') + extension;
}

QString MimeTypeForExtension(const QString& extension)
{
    const ExportFormat* format = ExportFormatFor(extension);
    return format ? QString::fromLatin1(format->mimeType) : QString();
}

const imaging::ImageCodecInfo* EncoderForMimeType(const QString& mimeType)
{
    for (const imaging::ImageCodecInfo& encoder : imaging::GetImageEncoders()) {
        if (encoder.mimeType == mimeType)
            return &encoder;
    }
    return nullptr;
}
