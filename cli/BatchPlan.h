// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BatchInput.h"

#include <QList>
#include <QSet>
#include <QString>

#include <utility>

//! Which file each name of a batch is written to, decided before any picture
//! is rendered, so that no two workers ever write the same file and nothing
//! depends on which finishes first.
//!
//! Names are taken in order. A name seen before, or one that differs from it
//! only in Unicode composition, is a duplicate and written once. Each other
//! name gets the proposed file name; when that is taken, earlier in the batch
//! or by anything in the folder, " (2)", " (3)" ... is added before the
//! extension. With overwrite, a regular file or a link in the folder does not
//! count as taken and is replaced (a link itself, never what it leads to).
//! With skipExisting, a name whose file (the proposed name, or the number an
//! earlier name of the batch makes it take) is already there as a whole
//! picture is skipped, so that a batch run again finishes what an earlier run
//! left undone.
class BatchPlan final {
public:
    struct Rules {
        bool overwrite = false;
        bool skipExisting = false;
    };

    struct Entry {
        int line;
        QString name;
        QString path;
    };

    struct Duplicate {
        int line;
        int firstLine; //!< where the name came first
        QString name;
    };

    BatchPlan(const QList<BatchInput::Line>& names, const QString& folder, const QString& format,
              Rules rules);

    //! The names to render, each with its file.
    const QList<Entry>& Entries() const { return m_entries; }
    const QList<Duplicate>& Duplicates() const { return m_duplicates; }
    //! The names whose file is already there whole, each with that file.
    const QList<Entry>& AlreadyThere() const { return m_alreadyThere; }

private:
    //! A file name for name, and whether it is already there whole.
    std::pair<QString, bool> ChooseFileName(const QString& name);

    QString m_folder;
    QString m_format;
    Rules m_rules;
    QList<Entry> m_entries;
    QList<Duplicate> m_duplicates;
    QList<Entry> m_alreadyThere;
    QSet<QString> m_taken; //!< file names given out so far
};
