// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageEncoders.h"

#include "BmpEncoder.h"
#include "GifEncoder.h"
#include "JpegEncoder.h"
#include "PngEncoder.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace imaging {

namespace {

// The file an encoder writes into. When a disk takes only part of a write
// (it is full, or the file reached its size limit), Qt's file device counts
// the part as the whole without an error, and the rest of a buffered write
// is dropped at commit without one: a cut-off picture replaced the file and
// the save was reported done. Here every write goes straight to the system
// and what is left of it is written again, so that a write either completes
// or fails with the system's reason.
// Pipes take part of a large write just as a full disk does.
template <class FileDevice> class WholeWrites final : public FileDevice {
public:
    using FileDevice::FileDevice;

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        qint64 written = 0;
        while (written < length) {
            const qint64 part = FileDevice::writeData(data + written, length - written);
            if (part <= 0)
                return -1;
            written += part;
        }
        return written;
    }
};

constexpr QIODevice::OpenMode kUnbufferedWrite = QIODevice::WriteOnly | QIODevice::Unbuffered;

// A stream cannot take back what it was given: a failure midway is
// reported, and what was written stays written.
Result WriteInto(WholeWrites<QFile>& stream, const WriteFunction& write)
{
    if (Result written = write(stream); !written)
        return written;
    if (stream.error() != QFileDevice::NoError)
        return Result::Failure(stream.errorString());
    return Result::Ok();
}

// A new file beside path, in its folder, named after it with six random
// characters more, as QSaveFile names its own; -1 when none can be made.
int OpenBeside(const QString& path, QString* besideName)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = path + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(
                kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        const int descriptor = open(QFile::encodeName(name).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) {
            *besideName = name;
            return descriptor;
        }
    }
    return -1;
}

// Has write fill a new file beside path, then has publish give it path's
// name. Until it has that name the file is removed on every way out, an
// exception included, so that nothing half-written is ever left, under any name.
Result WriteBeside(const QString& path, const WriteFunction& write,
                   const std::function<bool(const QByteArray& from, const QByteArray& to)>& publish)
{
    QString besideName;
    const int descriptor = OpenBeside(path, &besideName);
    if (descriptor < 0)
        return Result::Failure(qt_error_string(errno));
    auto removeBeside = qScopeGuard([&] { QFile::remove(besideName); });
    WholeWrites<QFile> file;
    if (!file.open(descriptor, kUnbufferedWrite, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return Result::Failure(file.errorString());
    }
    if (Result written = WriteInto(file, write); !written)
        return written;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Result::Failure(file.errorString());
    if (!publish(QFile::encodeName(besideName), QFile::encodeName(path)))
        return Result::Failure(qt_error_string(errno));
    removeBeside.dismiss();
    return Result::Ok();
}

} // namespace

ImageCodecInfo::ImageCodecInfo(QString formatName, QString mimeType, QString filenameExtension,
                               EncodeFunction encode)
    : formatName(std::move(formatName))
    , mimeType(std::move(mimeType))
    , filenameExtension(std::move(filenameExtension))
    , m_encode(encode)
{
}

Result ImageCodecInfo::Encode(const Bitmap& bitmap, QIODevice& device,
                              const EncoderParameters& parameters) const
{
    // Qt's image writer would open a closed device itself; nothing is written into one here.
    if (!device.isWritable())
        return Result::Failure(
            QStringLiteral("could not write the %1 picture: the device is not open for writing")
                .arg(formatName));
    return m_encode(bitmap, device, parameters);
}

std::span<const ImageCodecInfo> GetImageEncoders()
{
    static const ImageCodecInfo encoders[] = {
        {QStringLiteral("PNG"), QStringLiteral("image/png"), QStringLiteral("*.PNG"), &EncodePng},
        {QStringLiteral("JPEG"), QStringLiteral("image/jpeg"),
         QStringLiteral("*.JPG;*.JPEG;*.JPE;*.JFIF"), &EncodeJpeg},
        {QStringLiteral("GIF"), QStringLiteral("image/gif"), QStringLiteral("*.GIF"), &EncodeGif},
        {QStringLiteral("BMP"), QStringLiteral("image/bmp"), QStringLiteral("*.BMP;*.DIB;*.RLE"),
         &EncodeBmp},
    };
    return encoders;
}

Result SaveToFile(const QString& path, const WriteFunction& write)
{
    WholeWrites<QSaveFile> file(path);
    if (!file.open(kUnbufferedWrite))
        return Result::Failure(file.errorString());
    if (Result written = write(file); !written) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return Result::Failure(file.errorString());
    return Result::Ok();
}

Result WriteThrough(const QString& path, const WriteFunction& write)
{
    WholeWrites<QFile> stream(path);
    if (!stream.open(kUnbufferedWrite))
        return Result::Failure(stream.errorString());
    return WriteInto(stream, write);
}

Result WriteToDescriptor(int descriptor, const WriteFunction& write)
{
    WholeWrites<QFile> stream;
    if (!stream.open(descriptor, kUnbufferedWrite, QFileDevice::DontCloseHandle))
        return Result::Failure(stream.errorString());
    return WriteInto(stream, write);
}

Result SaveToNewFile(const QString& path, const WriteFunction& write)
{
    return WriteBeside(path, write, [](const QByteArray& from, const QByteArray& to) {
        if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return true;
        // Some file systems cannot rename without replacing; a second name
        // for the file is just as exclusive, and the first goes.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        if (link(from.constData(), to.constData()) != 0)
            return false;
        unlink(from.constData());
        return true;
    });
}

Result SaveOverName(const QString& path, const WriteFunction& write)
{
    return WriteBeside(path, write, [](const QByteArray& from, const QByteArray& to) {
        return rename(from.constData(), to.constData()) == 0;
    });
}

} // namespace imaging
