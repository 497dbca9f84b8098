// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfPlacer.h"

#include "ExportDestination.h"
#include "PdfModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

using imaging::Result;

// Only a file that says it is a PDF is read: qpdf would otherwise try to
// recover a document out of any bytes.
bool LooksLikePdf(const QByteArray& data)
{
    // The marker may stand anywhere in the first 1024 bytes, so a document with other bytes before
    // its header still passes. Shorter data is searched whole.
    return data.left(1024).contains("%PDF-");
}

// Compares device and inode rather than names. stat follows links, so a symbolic or hard link to a
// file matches the file itself. A path that cannot be examined, such as an output not yet created,
// counts as different.
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The work on the document itself, in the module velqua-pdf-placing
// (PicturePlacing.cpp), after the checks here; the outcome in *result.
using PlaceFunction = void (*)(const QByteArray& document, const QByteArray& picture,
                               const PdfPlacer::Placement& placement, bool force,
                               QByteArray* placedDocument, PdfPlacer::Placed* placed,
                               imaging::Result* result);

PdfModule& PlacingModule()
{
    // Built on the first placing and shared by later ones, so the module is loaded at most once in
    // the process.
    static PdfModule module("libvelqua-pdf-placing.so", "velqua_place_picture");
    return module;
}

// A document larger than this is refused rather than read into memory.
constexpr qint64 kLargestDocument = qint64(1) << 30;

Result ReadDocument(const QString& path, QByteArray* data)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Result::Failure(QStringLiteral("there is no such file"));
    if (!info.isFile())
        return Result::Failure(QStringLiteral("it is not a file"));
    // A file of exactly 1 GiB, 1,073,741,824 bytes, still passes.
    if (info.size() > kLargestDocument)
        return Result::Failure(QStringLiteral("it is larger than 1 GiB"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        *data = file.readAll();
    // Catches both a failed open and a read that broke off: readAll reports no error itself, and
    // *data may already hold part of the file.
    if (file.error() != QFileDevice::NoError)
        return Result::Failure(file.errorString());
    return Result::Ok();
}

} // namespace

QString PdfPlacer::SignedCopyName(const QString& path)
{
    const QFileInfo input(path);
    QString name = input.fileName();
    // Both report.pdf and report.PDF give report-signed.pdf; a name without the ending, such as
    // scan, keeps all of it and gives scan-signed.pdf.
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    return input.dir().filePath(name + QLatin1String("-signed.pdf"));
}

// Reads and places in memory before it writes, so whatever is refused leaves the destination
// unwritten. Failures up to that point return refused as true; a failed write returns it as false.
PdfPlacer::FileOutcome PdfPlacer::PlaceInFile(const QString& path,
                                              const ExportDestination& destination,
                                              const QByteArray& picture, const Placement& placement,
                                              bool force)
{
    if (destination.extension != QLatin1String("pdf")) {
        return {Result::Failure(QStringLiteral("%1 would not be a PDF: give a name ending in .pdf")
                                    .arg(destination.path)),
                true};
    }
    QByteArray document;
    if (Result read = ReadDocument(path, &document); !read)
        return {Result::Failure(QStringLiteral("cannot read %1: %2").arg(path, read.Error())),
                true};
    QByteArray placedDocument;
    if (Result placed = Place(document, picture, placement, force, &placedDocument); !placed)
        return {Result::Failure(QStringLiteral("cannot sign %1: %2").arg(path, placed.Error())),
                true};
    // Checked just before writing: the export rules write through a link to
    // its target, which must not be the document.
    if (destination.kind != ExportDestination::Kind::Descriptor &&
        SameFile(destination.path, path)) {
        return {Result::Failure(QStringLiteral("%1 is the document itself, which is never changed")
                                    .arg(destination.path)),
                true};
    }
    const Result written = destination.Write([&](QIODevice& device) {
        // A short write counts as a failure too, not only the -1 of an error.
        return device.write(placedDocument) == placedDocument.size()
                   ? Result::Ok()
                   : Result::Failure(device.errorString());
    });
    if (!written)
        return {Result::Failure(
                    QStringLiteral("cannot write %1: %2").arg(destination.path, written.Error())),
                false};
    return {Result::Ok(), false};
}

// The header is checked before the module is asked for, so data that is no PDF does not cause it
// to load. placed is handed on as it came and may be null.
Result PdfPlacer::Place(const QByteArray& document, const QByteArray& picture,
                        const Placement& placement, bool force, QByteArray* placedDocument,
                        Placed* placed)
{
    if (!LooksLikePdf(document))
        return Result::Failure(QStringLiteral("it is not a PDF"));
    QString error;
    // The address comes back untyped, and neither compiler nor loader checks the cast:
    // PlaceFunction must match the module's function exactly.
    const auto place = reinterpret_cast<PlaceFunction>(PlacingModule().Function(&error));
    if (!place)
        return Result::Failure(error);
    // Starts as success, which is what the caller gets unless the module stores another outcome.
    Result result = Result::Ok();
    place(document, picture, placement, force, placedDocument, placed, &result);
    return result;
}
