// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportPathInvariants.h"

#include "ExportDestination.h"
#include "ExportFormat.h"
#include "SignatureExport.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds the rules that export paths and proposed names must keep for any input text. Each public
// check runs the real function on the text and returns an empty string when the rules hold, or a
// message naming the broken one, so a caller need only test for emptiness. CheckDestination also
// consults the file system, so its course depends on what exists there and on where standard
// output and error lead. The checks on cut names apply only to well-formed text, since malformed
// input may already hold half a pair.
constexpr qsizetype kMaxProposedLength = 259;
// A file name's 255 bytes, less the temporary file's ".XXXXXX".
constexpr qsizetype kMaxFittedBytes = 248;
const QString kFormat = QStringLiteral("gif");

// Lower case throughout and compared exactly, so callers lower the case of user input before
// looking it up.
const QStringList& AcceptedExtensions()
{
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("png"),
                                  QStringLiteral("gif"), QStringLiteral("bmp"),
                                  QStringLiteral("svg"), QStringLiteral("pdf")};
    return list;
}

// An ASCII-only comparison, so that no case mapping can make an extension.
bool EndsWithExtension(const QString& path, const QString& extension)
{
    const QString suffix = QLatin1Char('.') + extension;
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    // Unicode case folding can match a letter outside ASCII with a plain one: the long s folds to
    // s, so ".ſvg" could pass the test above. Looking at the actual characters of the tail rules
    // that out.
    const QString tail = path.right(suffix.size());
    for (qsizetype i = 0; i < tail.size(); ++i) {
        if (tail[i].unicode() > 0x7f)
            return false;
    }
    return true;
}

// The folder rule: the proposal for text, cut short at most, inside folder.
QString CheckProposalInside(const QString& folder, const QString& text,
                            const ExportDestination& destination)
{
    if (destination.kind != ExportDestination::Kind::File)
        return QStringLiteral("the proposal inside \"%1\" is not a file").arg(folder);
    const QFileInfo written(destination.path);
    // Both sides are cleaned, so a trailing slash or a "./" in the given folder makes no
    // difference.
    if (QDir::cleanPath(written.path()) != QDir::cleanPath(folder))
        return QStringLiteral("\"%1\" is not inside \"%2\"").arg(destination.path, folder);
    const QString name = written.fileName();
    // Drops ".gif", four characters. What is left must begin the full proposal, so shortening may
    // take characters from the end only.
    const QString stem = name.chopped(kFormat.size() + 1);
    if (!name.endsWith(QLatin1Char('.') + kFormat) || destination.extension != kFormat)
        return QStringLiteral("\"%1\" is not in the format asked for").arg(name);
    if (!stem.startsWith(QStringLiteral("签名设计_")) || !ProposedFileName(text).startsWith(stem))
        return QStringLiteral("\"%1\" is not the proposal, cut short").arg(name);
    // The limit is in UTF-8 bytes, not characters. The prefix takes 13 and ".gif" 4, which leaves
    // 231, or 77 characters of three bytes.
    if (name.toUtf8().size() > kMaxFittedBytes)
        return QStringLiteral("\"%1\" is %2 bytes long").arg(name).arg(name.toUtf8().size());
    if (IsWellFormedUtf16(text) && !IsWellFormedUtf16(name))
        return QStringLiteral("the proposal was cut inside a surrogate pair");
    return {};
}

bool IsStandardOutputOrError(const QString& path)
{
    // A name holding NUL names nothing, whatever its start names.
    struct stat file {};
    // stat reads a C string and would stop at the NUL, judging only the part before it. A path
    // that cannot be examined counts as neither stream.
    if (path.contains(QChar(0)) || stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        // Device and inode together identify a file, so a link, another spelling or the target of
        // a redirection is recognised too. A closed descriptor fails fstat and is passed over.
        if (fstat(descriptor, &open) == 0 && open.st_dev == file.st_dev &&
            open.st_ino == file.st_ino)
            return true;
    }
    return false;
}

} // namespace

QString CheckDestination(const QString& path)
{
    if (path.isEmpty())
        return {};
    // The path also serves as the signature text, so one input drives both the choice of
    // destination and the proposal used for folders.
    const ExportDestination destination = ExportDestination::Resolve(path, path, kFormat);
    const bool inPlace = destination.kind != ExportDestination::Kind::File;
    if (path == QLatin1String("-")) {
        if (destination.kind != ExportDestination::Kind::Descriptor ||
            destination.descriptor != 1 || destination.extension != kFormat)
            return QStringLiteral("- is not standard output");
        return {};
    }
    const QFileInfo given(path);
    // A trailing slash means a folder even if none exists there. This comes before the in-place
    // test, because a folder must yield a file inside it.
    if (path.endsWith(QLatin1Char('/')) || given.isDir())
        return CheckProposalInside(path, path, destination);
    if (inPlace) {
        if (destination.path != path || destination.extension != kFormat)
            return QStringLiteral("\"%1\" written in place became \"%2\" as %3")
                .arg(path, destination.path, destination.extension);
        // Writing in place is only for something that exists, either under the given name or under
        // the name the extension rule makes of it, such as "out.png" for "out".
        if (!given.exists() && !QFileInfo::exists(SettleExportPath(path).path))
            return QStringLiteral("\"%1\" names nothing, yet is written in place").arg(path);
        return {};
    }
    // From here on the destination is an ordinary file that would be replaced, which must not
    // happen to the process's own output streams.
    if (IsStandardOutputOrError(path))
        return QStringLiteral("\"%1\" is standard output, yet replaced").arg(path);
    const SettledPath settled = SettleExportPath(path);
    if (destination.path != settled.path || destination.extension != settled.extension)
        return QStringLiteral("\"%1\" did not go through the extension rule").arg(path);
    return {};
}

QString CheckTypeChange(const QString& fileName)
{
    // The dialog leaves an empty name as it is.
    if (fileName.isEmpty())
        return {};
    for (const QString& extension : AcceptedExtensions()) {
        const QString changed = WithExtension(fileName, extension);
        if (!changed.endsWith(QLatin1Char('.') + extension))
            return QStringLiteral("\"%1\" does not end in .%2").arg(changed, extension);
        // Works out what the change removed. "a.PNG" to jpg gives "a.jpg", so "a" was kept and
        // ".PNG" dropped, which is allowed. "a.txt" may become "a.txt.jpg" with nothing dropped,
        // but losing ".txt" is an error, as that is not an export extension.
        const QString kept = changed.chopped(extension.size() + 1);
        const QString dropped = fileName.mid(kept.size());
        const bool droppedOurs = dropped.startsWith(QLatin1Char('.')) &&
                                 AcceptedExtensions().contains(dropped.mid(1).toLower());
        if (!fileName.startsWith(kept) || !(dropped.isEmpty() || droppedOurs))
            return QStringLiteral("\"%1\" lost \"%2\"").arg(fileName, dropped);
        // Choosing the same type again must change nothing, or extensions would pile up.
        if (WithExtension(changed, extension) != changed)
            return QStringLiteral("choosing .%1 twice changed \"%2\"").arg(extension, changed);
    }
    return {};
}

QString CheckSettledPath(const QString& path)
{
    // The export refuses an empty path before any rule applies.
    if (path.isEmpty())
        return {};
    const SettledPath settled = SettleExportPath(path);
    if (!AcceptedExtensions().contains(settled.extension))
        return QStringLiteral("extension \"%1\" is not one of the four").arg(settled.extension);
    // Two outcomes are allowed: the path untouched, or the path with ".png" added. Nothing the
    // user typed may be removed or rewritten.
    if (settled.path != path && settled.path != path + QStringLiteral(".png"))
        return QStringLiteral("the path became \"%1\"").arg(settled.path);
    if (!EndsWithExtension(settled.path, settled.extension))
        return QStringLiteral("\"%1\" does not end in .%2").arg(settled.path, settled.extension);
    // A dot that starts the path begins a name, not an extension.
    for (const QString& extension : AcceptedExtensions()) {
        // The length test leaves out a path that is nothing but the extension: ".png" has 4
        // characters and needs more than 4, while "a.png" has 5.
        if (EndsWithExtension(path, extension) && path.size() > extension.size() + 1 &&
            settled.path != path)
            return QStringLiteral("a path ending in .%1 was changed").arg(extension);
    }
    // A settled path must settle to itself, so applying the rule twice along the way does no harm.
    const SettledPath again = SettleExportPath(settled.path);
    if (again.path != settled.path || again.extension != settled.extension)
        return QStringLiteral("settling twice gave \"%1\"").arg(again.path);
    // Pictures go to the encoder of their MIME type; vector files have a writer of their own.
    const ExportFormat* format = ExportFormatFor(settled.extension);
    if (format == nullptr)
        return QStringLiteral("no export format .%1").arg(settled.extension);
    // Only picture formats are asked for an encoder; the other kinds need just their entry in the
    // format table.
    if (format->kind == ExportFormat::Kind::Picture &&
        !EncoderForMimeType(MimeTypeForExtension(settled.extension)))
        return QStringLiteral("no encoder for .%1").arg(settled.extension);
    return {};
}

QString CheckProposedFileName(const QString& text)
{
    const QString name = ProposedFileName(text);
    if (!name.startsWith(QStringLiteral("签名设计_")))
        return QStringLiteral("\"%1\" lost its prefix").arg(name);
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (name.size() > kMaxProposedLength)
        return QStringLiteral("%1 characters long").arg(name.size());
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return QStringLiteral("\"%1\" holds a folder separator or NUL").arg(name);
    // The folder need not exist, because the comparison works on the path's text alone.
    const QDir chosen(QStringLiteral("/chosen"));
    if (QFileInfo(chosen.filePath(name)).absolutePath() != chosen.path())
        return QStringLiteral("\"%1\" leaves the chosen folder").arg(name);
    if (IsWellFormedUtf16(text) && !IsWellFormedUtf16(name))
        return QStringLiteral("the name was cut inside a surrogate pair");
    // Goes by whole code points, so a character stored as a surrogate pair is judged by its own
    // category. A tab is a control character and a zero-width space a format character; both are
    // refused.
    for (const char32_t character : QStringView(name).toUcs4()) {
        const QChar::Category category = QChar::category(character);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return QStringLiteral("\"%1\" holds the hidden character U+%2")
                .arg(name)
                .arg(quint32(character), 4, 16, QLatin1Char('0'));
    }
    if (name != name.normalized(QString::NormalizationForm_C))
        return QStringLiteral("\"%1\" is not in the composed form").arg(name);
    // Text that looks the same must give the same name: "é" as one character and as "e" with a
    // combining accent may not lead to two files.
    if (ProposedFileName(text.normalized(QString::NormalizationForm_D)) != name)
        return QStringLiteral("the decomposed text gets another name than \"%1\"").arg(name);
    return {};
}

// A high surrogate directly followed by a low one is skipped as a pair; any other surrogate makes
// the text malformed. A high one at the very end fails the bounds test and is caught by the second
// branch. Empty text is well formed.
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
