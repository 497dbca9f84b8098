// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchPlan.h"

#include "WholeFile.h"

#include "SignatureExport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// Anything there counts, a link that leads nowhere included. With overwrite,
// a regular file may be replaced, and so may a link, which is replaced itself;
// never a folder, a device or a pipe.
bool TakenOnDisk(const QFileInfo& file, bool overwrite)
{
    if (!file.exists() && !file.isSymLink())
        return false;
    return !(overwrite && (file.isSymLink() || file.isFile()));
}

} // namespace

BatchPlan::BatchPlan(const QList<BatchInput::Line>& names, const QString& folder,
                     const QString& format, Rules rules)
    : m_folder(folder)
    , m_format(format)
    , m_rules(rules)
{
    // Keyed by the composed form, which the file names use too.
    QHash<QString, int> firstLines;
    for (const BatchInput::Line& line : names) {
        const QString key = line.name.normalized(QString::NormalizationForm_C);
        if (const auto seen = firstLines.constFind(key); seen != firstLines.cend()) {
            m_duplicates << Duplicate{line.number, *seen, line.name};
            continue;
        }
        firstLines.insert(key, line.number);
        const auto [fileName, there] = ChooseFileName(line.name);
        (there ? m_alreadyThere : m_entries)
            << Entry{line.number, line.name, QDir(folder).filePath(fileName)};
    }
}

std::pair<QString, bool> BatchPlan::ChooseFileName(const QString& name)
{
    const QString stem = ProposedFileName(name);
    const QString extension = QLatin1Char('.') + m_format;
    const QDir dir(m_folder);
    bool firstFree = true;
    for (int number = 1;; ++number) {
        const QString tail =
            number == 1 ? extension : QStringLiteral(" (%1)").arg(number) + extension;
        const QString fileName = FitFileName(stem, tail) + tail;
        if (m_taken.contains(fileName))
            continue;
        const QString path = dir.filePath(fileName);
        const bool there = firstFree && m_rules.skipExisting && IsWholeFile(path, m_format);
        firstFree = false;
        if (there || !TakenOnDisk(QFileInfo(path), m_rules.overwrite)) {
            m_taken.insert(fileName);
            return {fileName, there};
        }
    }
}
