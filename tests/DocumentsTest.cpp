// SPDX-License-Identifier: GPL-3.0-or-later
// The documents that ship beside the programs say what the code says: the
// formats of the export table, the exit statuses of velqua-sign, the version.
#include "CommandLine.h"
#include "ExitStatus.h"
#include "ExportFormat.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString Source(const char* path)
{
    return QStringLiteral(VELQUA_SOURCE_DIR "/") + QLatin1String(path);
}

QString Built(const char* path)
{
    return QStringLiteral(VELQUA_BINARY_DIR "/") + QLatin1String(path);
}

QString Read(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A format as prose names it: its MIME subtype without a suffix such as
// "+xml", in capitals (PNG, JPEG, SVG).
QString ProseName(const ExportFormat& format)
{
    const QString subtype = QString::fromLatin1(format.mimeType).section(u'/', 1);
    return subtype.section(u'+', 0, 0).toUpper();
}

QStringList Names(ExportFormat::Kind kind)
{
    QStringList names;
    for (const ExportFormat& format : ExportFormats()) {
        if (format.kind == kind)
            names << ProseName(format);
    }
    return names;
}

// "A, B or C"; in Chinese "A、B 或 C".
QString Alternatives(QStringList items, bool chinese)
{
    const QString last = items.takeLast();
    if (items.isEmpty())
        return last;
    return items.join(chinese ? QStringLiteral("、") : QStringLiteral(", ")) +
           (chinese ? QStringLiteral(" 或 ") : QStringLiteral(" or ")) + last;
}

// The pictures' formats and the vector formats, each as one list.
QStringList FormatLists(bool chinese)
{
    return {Alternatives(Names(ExportFormat::Kind::Picture), chinese),
            Alternatives(Names(ExportFormat::Kind::Vector), chinese)};
}

// Every list of alternatives in text that names a format of the table, such
// as "PNG, JPEG, GIF or BMP": an old list left beside a new one shows here.
QStringList ListsOfFormats(const QString& text)
{
    QStringList names;
    for (const ExportFormat& format : ExportFormats())
        names << ProseName(format);
    static const QRegularExpression list(QStringLiteral(
        R"(\b[A-Z][A-Z0-9]{1,4}(?:(?:, |、)[A-Z][A-Z0-9]{1,4})*(?: or | 或 )[A-Z][A-Z0-9]{1,4}\b)"));
    static const QRegularExpression word(QStringLiteral("[A-Z][A-Z0-9]+"));
    QStringList lists;
    for (auto match = list.globalMatch(text); match.hasNext();) {
        const QString found = match.next().captured();
        for (auto words = word.globalMatch(found); words.hasNext();) {
            if (names.contains(words.next().captured())) {
                lists << found;
                break;
            }
        }
    }
    return lists;
}

TEST(Documents, NameTheFormatsOfTheExportTable)
{
    const struct {
        const char* label;
        QString path;
        bool chinese; //!< holds a Chinese text beside the English one
    } documents[] = {
        {"AppStream metainfo", Built("res/desktop/com.velqua.SignatureDesign.metainfo.xml"), true},
        {"velqua-sign(1)", Built("dist/man/velqua-sign.1.scd"), false},
        {"velqua-signature(1)", Built("dist/man/velqua-signature.1.scd"), false},
        {"package description", Source("dist/Packaging.cmake"), false},
        {"README", Source("README.md"), false},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.label);
        // Lines are wrapped wherever the document's width ends.
        const QString text = Read(document.path).simplified();
        QStringList expected = FormatLists(false);
        if (document.chinese)
            expected << FormatLists(true);
        for (const QString& list : expected)
            EXPECT_TRUE(text.contains(list)) << "names no " << list.toStdString();
        for (const QString& list : ListsOfFormats(text)) {
            EXPECT_TRUE(expected.contains(list))
                << list.toStdString() << " is not a list of the table";
        }
    }
}

// The export rules of velqua-sign(1) list the extensions, and the entry of
// --format the names it takes.
TEST(Documents, TheManualPageListsEveryExtension)
{
    const QString page = Read(Built("dist/man/velqua-sign.1.scd"));
    QStringList extensions;
    for (const ExportFormat& format : ExportFormats())
        extensions << QStringLiteral("*.%1*").arg(QLatin1String(format.extension));
    EXPECT_TRUE(page.simplified().contains(Alternatives(extensions, false)))
        << Alternatives(extensions, false).toStdString();

    const qsizetype start = page.indexOf(QStringLiteral("*--format* _F_\n"));
    ASSERT_GE(start, 0);
    const QString entry = page.mid(start, page.indexOf(QStringLiteral("\n\n"), start) - start);
    for (const ExportFormat& format : ExportFormats()) {
        EXPECT_TRUE(entry.contains(QStringLiteral("*%1*").arg(QLatin1String(format.extension))))
            << format.extension << " is missing from the entry of --format";
    }
}

// The codes a section lists, each alone on a line as the pattern gives it.
QList<int> Codes(const QString& section, const QString& pattern)
{
    QList<int> codes;
    const QRegularExpression line(pattern, QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(section); match.hasNext();)
        codes << match.next().captured(1).toInt();
    return codes;
}

QString Section(const QString& text, const QString& heading, const QString& next)
{
    const qsizetype start = text.indexOf(heading);
    EXPECT_GE(start, 0) << heading.toStdString();
    return start < 0 ? QString() : text.mid(start, text.indexOf(next, start + 1) - start);
}

TEST(Documents, HelpAndTheManualPageGiveTheExitStatusesOfTheTable)
{
    QList<int> table;
    for (const ExitStatus& status : ExitStatus::Table())
        table << status.code;
    ASSERT_FALSE(table.isEmpty());

    const QString page = Read(Built("dist/man/velqua-sign.1.scd"));
    EXPECT_EQ(Codes(Section(page, "\n# EXIT STATUS\n", "\n# "), R"(^\*(\d+)\*$)"), table);
    const QString help = CommandLine::Usage();
    EXPECT_EQ(Codes(Section(help, "\nExit status:\n", "\n\n"), R"(^  (\d+)  \S)"), table);
}

// The release the documents name is the project's version, of the date the
// package's changelog gives it.
TEST(Documents, NameTheProjectsVersion)
{
    const QString changelog = Read(Source("dist/debian/changelog"));
    const QRegularExpressionMatch top =
        QRegularExpression(R"(^\S+ \(([^)]+)\).*?\n -- .*?  (.+?)\n)",
                           QRegularExpression::DotMatchesEverythingOption)
            .match(changelog);
    ASSERT_TRUE(top.hasMatch());
    EXPECT_EQ(top.captured(1).toStdString(), VELQUA_VERSION) << "the changelog's newest entry";
    const QDate released = QDateTime::fromString(top.captured(2), Qt::RFC2822Date).date();
    ASSERT_TRUE(released.isValid()) << top.captured(2).toStdString();

    const QString metainfo = Read(Built("res/desktop/com.velqua.SignatureDesign.metainfo.xml"));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<release version=\"%1\" date=\"%2\"/>")
                                      .arg(VELQUA_VERSION, released.toString(Qt::ISODate))))
        << metainfo.toStdString();
    EXPECT_TRUE(Read(Built("dist/man/velqua-sign.1.scd"))
                    .contains(QStringLiteral("*velqua-sign " VELQUA_VERSION "*")));
    EXPECT_TRUE(
        Read(Source("README.md")).contains(QStringLiteral("`velqua-sign " VELQUA_VERSION "`")))
        << "the README's example of --version";
}

} // namespace
