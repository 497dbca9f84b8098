// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportPathInvariants.h"

#include "SignatureExport.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr qsizetype kMaxProposedLength = 259;

const QStringList& AcceptedExtensions()
{
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("png"),
                                  QStringLiteral("gif"), QStringLiteral("bmp")};
    return list;
}

// An ASCII-only comparison, so that no case mapping can make an extension.
bool EndsWithExtension(const QString& path, const QString& extension)
{
    const QString suffix = QLatin1Char('.') + extension;
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    const QString tail = path.right(suffix.size());
    for (qsizetype i = 0; i < tail.size(); ++i) {
        if (tail[i].unicode() > 0x7f)
            return false;
    }
    return true;
}

} // namespace

QString CheckSettledPath(const QString& path)
{
    // The export refuses an empty path before any rule applies.
    if (path.isEmpty())
        return {};
    const SettledPath settled = SettleExportPath(path);
    if (!AcceptedExtensions().contains(settled.extension))
        return QStringLiteral("extension \"%1\" is not one of the four").arg(settled.extension);
    if (settled.path != path && settled.path != path + QStringLiteral(".png"))
        return QStringLiteral("the path became \"%1\"").arg(settled.path);
    if (!EndsWithExtension(settled.path, settled.extension))
        return QStringLiteral("\"%1\" does not end in .%2").arg(settled.path, settled.extension);
    // A dot that starts the path begins a name, not an extension.
    for (const QString& extension : AcceptedExtensions()) {
        if (EndsWithExtension(path, extension) && path.size() > extension.size() + 1 &&
            settled.path != path)
            return QStringLiteral("a path ending in .%1 was changed").arg(extension);
    }
    const SettledPath again = SettleExportPath(settled.path);
    if (again.path != settled.path || again.extension != settled.extension)
        return QStringLiteral("settling twice gave \"%1\"").arg(again.path);
    if (FindEncoderClsid(MimeTypeForExtension(settled.extension), nullptr) < 0)
        return QStringLiteral("no encoder for .%1").arg(settled.extension);
    return {};
}

QString CheckProposedFileName(const QString& text)
{
    const QString name = ProposedFileName(text);
    if (!name.startsWith(QStringLiteral("签名设计_")))
        return QStringLiteral("\"%1\" lost its prefix").arg(name);
    if (name.size() > kMaxProposedLength)
        return QStringLiteral("%1 characters long").arg(name.size());
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return QStringLiteral("\"%1\" holds a folder separator or NUL").arg(name);
    const QDir chosen(QStringLiteral("/chosen"));
    if (QFileInfo(chosen.filePath(name)).absolutePath() != chosen.path())
        return QStringLiteral("\"%1\" leaves the chosen folder").arg(name);
    if (IsWellFormedUtf16(text) && !IsWellFormedUtf16(name))
        return QStringLiteral("the name was cut inside a surrogate pair");
    return {};
}

bool IsWellFormedUtf16(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}
