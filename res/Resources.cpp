// SPDX-License-Identifier: GPL-3.0-or-later
#include "Resources.h"

#include "ResourceIds.h"

#include <QFile>

// The paintings are resources of the shared library of data. Registering them
// by name links that library into every program that reads them, even one
// that never touches its fonts.
static void RegisterPictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace res {

namespace {

QString ResourceRoot()
{
    [[maybe_unused]] static const bool registered = (RegisterPictures(), true);
    return QStringLiteral(":/res/");
}

// The art's paintings and drawings, by number; "/plain" names the scroll
// without its seal (the stamps have only one kind).
QString ArtPath(int id, bool sealed)
{
    const QString art = ResourceRoot() + QStringLiteral("art/%1").arg(id);
    return sealed ? art : art + QStringLiteral("/plain");
}

// Resources are stored uncompressed, so this views the linked-in bytes
// without copying them.
QByteArrayView MappedResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const uchar* bytes = file.map(0, file.size());
    if (bytes == nullptr)
        return {};
    return QByteArrayView(reinterpret_cast<const char*>(bytes), file.size());
}

std::unique_ptr<imaging::Bitmap> DecodeResource(const QString& path)
{
    const QByteArrayView bytes = MappedResource(path);
    if (bytes.isEmpty())
        return nullptr;
    if (auto packed = imaging::Bitmap::FromPacked(bytes))
        return packed;
    return imaging::Bitmap::FromEncoded(bytes);
}

} // namespace

QString ResourcePath(int id)
{
    return ResourceRoot() + QString::number(id);
}

std::unique_ptr<imaging::Bitmap> LoadPngResource(int id)
{
    return DecodeResource(ResourcePath(id));
}

std::unique_ptr<imaging::Bitmap> LoadArtPicture(int id, QSize size, bool sealed)
{
    QString path =
        ArtPath(id, sealed) + QStringLiteral("/%1x%2").arg(size.width()).arg(size.height());
    // The sealed paintings of the resources' own sizes have plain numbers.
    if (!QFile::exists(path) && sealed)
        path = ResourcePath(id);
    auto picture = DecodeResource(path);
    if (picture && picture->Width() == size.width() && picture->Height() == size.height())
        return picture;
    return nullptr;
}

QByteArray LoadArtDrawing(int id, bool sealed)
{
    const QByteArrayView bytes = MappedResource(ArtPath(id, sealed) + QStringLiteral("/svg"));
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}

QImage LoadBitmapResource(int id)
{
    const std::unique_ptr<imaging::Bitmap> picture = DecodeResource(ResourcePath(id));
    if (picture == nullptr)
        return {};
    return picture->Image().convertToFormat(QImage::Format_RGB888);
}

QIcon LoadProgramIcon()
{
    QIcon icon;
    for (int size : kIconSides)
        icon.addFile(ResourcePath(IDR_MAINFRAME) + QStringLiteral("/%1").arg(size),
                     QSize(size, size));
    return icon;
}

} // namespace res
