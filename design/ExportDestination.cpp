// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportDestination.h"

#include "SignatureExport.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kStandardOutput = STDOUT_FILENO;
constexpr int kStandardError = STDERR_FILENO;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The standard descriptor that already writes to this file, if any: opening
// /dev/stdout anew would start at its beginning and cannot open a socket.
int StandardDescriptorFor(const struct stat& file)
{
    for (const int descriptor : {kStandardOutput, kStandardError}) {
        struct stat open {};
        if (fstat(descriptor, &open) == 0 && SameFile(open, file))
            return descriptor;
    }
    return -1;
}

// Where path leads, following links; nothing when it leads nowhere yet (or
// cannot be looked at, which the write itself will report).
std::optional<ExportDestination> WrittenInPlace(const QString& path, const QString& format)
{
    // A name holding NUL names nothing; the system would see only its start.
    struct stat file {};
    if (path.contains(QChar(0)) || stat(QFile::encodeName(path).constData(), &file) != 0)
        return std::nullopt;
    if (const int descriptor = StandardDescriptorFor(file); descriptor >= 0)
        return ExportDestination{ExportDestination::Kind::Descriptor, path, format, descriptor};
    if (S_ISREG(file.st_mode) || S_ISDIR(file.st_mode))
        return std::nullopt;
    return ExportDestination{ExportDestination::Kind::Stream, path, format};
}

bool NamesFolder(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir();
}

} // namespace

ExportDestination ExportDestination::Resolve(const QString& path, const QString& text,
                                             const QString& format)
{
    if (path == QLatin1String("-"))
        return {Kind::Descriptor, path, format, kStandardOutput};
    QString named = path;
    if (NamesFolder(path)) {
        const QString tail = QLatin1Char('.') + format;
        named = QDir(path).filePath(FitFileName(ProposedFileName(text), tail) + tail);
    }
    if (auto inPlace = WrittenInPlace(named, format))
        return *inPlace;
    const SettledPath settled = SettleExportPath(named);
    // The extension rule may lead to a pipe that the given path did not name.
    if (settled.path != named) {
        if (auto inPlace = WrittenInPlace(settled.path, settled.extension))
            return *inPlace;
    }
    return {Kind::File, settled.path, settled.extension};
}

imaging::Result ExportDestination::Write(const imaging::WriteFunction& write) const
{
    switch (kind) {
    case Kind::File:
        return imaging::SaveToFile(path, write);
    case Kind::Stream:
        return imaging::WriteThrough(path, write);
    case Kind::Descriptor:
        return imaging::WriteToDescriptor(descriptor, write);
    }
    Q_UNREACHABLE();
}
