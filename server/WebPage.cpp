// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPage.h"

#include "ArtworkTable.h"
#include "ContentCoding.h"
#include "Resources.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Where the build puts the page's files among the program's resources.
const QString kResourceFolder = QStringLiteral(":/web");
// The browser tab's icon: the program's own, at the side a tab shows.
constexpr int kIconSide = 32;
// A new version of the program brings a new page: the browser asks each time.
const QByteArray kCaching = QByteArrayLiteral("no-cache");

// The page's files are HTML, style sheets and modules; a name of another
// kind has no place in it.
QByteArray TypeOf(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix();
    if (suffix == QLatin1String("html"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (suffix == QLatin1String("js"))
        return "text/javascript; charset=utf-8";
    return {};
}

} // namespace

WebPage::WebPage()
{
    QDirIterator files(kResourceFolder, QDir::Files);
    while (files.hasNext()) {
        const QString resource = files.next();
        const QString name = files.fileName();
        const QByteArray type = TypeOf(name);
        Q_ASSERT(!type.isEmpty());
        Add(name == QLatin1String("index.html") ? QByteArray("/") : '/' + name.toUtf8(), resource,
            type);
    }
    Add("/icon.png", res::ResourcePath(IDR_MAINFRAME) + QStringLiteral("/%1").arg(kIconSide),
        "image/png");
}

void WebPage::Add(const QByteArray& path, const QString& resource, const QByteArray& type)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return;
    File entry{type, file.readAll(), {}, {}};
    if (ContentCoding::Compressible(type))
        entry.compressed = ContentCoding::Gzip(entry.body);
    entry.tag = '"' +
                QCryptographicHash::hash(entry.body, QCryptographicHash::Sha256).toHex().left(32) +
                '"';
    m_files.insert(path, entry);
}

QByteArray WebPage::ContentSecurityPolicy()
{
    return QByteArrayLiteral("default-src 'self'; base-uri 'none'; form-action 'none'; "
                             "frame-ancestors 'none'");
}

HttpReply WebPage::Answer(const QByteArray& path) const
{
    const auto file = m_files.constFind(path);
    Q_ASSERT(file != m_files.cend());
    HttpReply reply;
    reply.body = file->body;
    reply.compressed = file->compressed;
    reply.With("Content-Type", file->type).With("ETag", file->tag).With("Cache-Control", kCaching);
    return reply.With("Content-Security-Policy", ContentSecurityPolicy())
        .With("Referrer-Policy", "no-referrer");
}
