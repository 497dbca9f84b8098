// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeFile.h"

#include "ExportFormat.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough for any end marker and the white space a writer puts after it.
constexpr qint64 kTailBytes = 64;

// Opened without following a link, and without waiting for a writer should
// the name be a pipe; kept only when it is a regular file.
bool OpenRegularFile(const QString& path, QFile& file)
{
    const int descriptor =
        open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat entry {};
    if (fstat(descriptor, &entry) != 0 || !S_ISREG(entry.st_mode) ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return false;
    }
    return true;
}

// A BMP marks no end, but its header records the size of the whole file.
bool HasTheSizeItDeclares(QFile& file)
{
    if (!file.seek(0))
        return false;
    const QByteArray header = file.read(6);
    return header.size() == 6 && header.startsWith("BM") &&
           qFromLittleEndian<quint32>(header.constData() + 2) == file.size();
}

bool EndsAsItShould(QFile& file, const ExportFormat& format)
{
    if (*format.ending == '\0')
        return HasTheSizeItDeclares(file);
    if (!file.seek(qMax<qint64>(0, file.size() - kTailBytes)))
        return false;
    QByteArray tail = file.read(kTailBytes);
    if (format.kind == ExportFormat::Kind::Vector)
        tail = tail.trimmed();
    return tail.endsWith(QByteArrayView(format.ending, qsizetype(std::strlen(format.ending))));
}

} // namespace

bool IsWholeFile(const QString& path, const QString& extension)
{
    const ExportFormat* format = ExportFormatFor(extension);
    QFile file;
    if (!format || !OpenRegularFile(path, file) || !EndsAsItShould(file, *format))
        return false;
    if (format->kind == ExportFormat::Kind::Vector)
        return true;
    if (!file.seek(0))
        return false;
    QImageReader reader(&file, format->extension);
    return !reader.read().isNull();
}
