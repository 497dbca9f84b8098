// SPDX-License-Identifier: GPL-3.0-or-later
#include "Resources.h"

#include "ResourceIds.h"

#include <QFile>

namespace res {

namespace {
QString ResourcePath(int id) { return QStringLiteral(":/res/%1").arg(id); }
} // namespace

std::unique_ptr<imaging::Bitmap> LoadPngResource(int id)
{
    QFile file(ResourcePath(id));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // Resources are stored uncompressed, so this views the linked-in bytes
    // without copying them.
    const uchar* bytes = file.map(0, file.size());
    if (bytes == nullptr)
        return nullptr;
    return imaging::Bitmap::FromEncoded(
        QByteArrayView(reinterpret_cast<const char*>(bytes), file.size()));
}

QImage LoadBitmapResource(int id)
{
    QImage image(ResourcePath(id));
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGB888);
}

QIcon LoadProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/res/%1/%2").arg(IDR_MAINFRAME).arg(size), QSize(size, size));
    return icon;
}

} // namespace res
