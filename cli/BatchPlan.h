// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BatchInput.h"

#include <QList>
#include <QSet>
#include <QString>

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
class BatchPlan final {
public:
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
              bool overwrite);

    const QList<Entry>& Entries() const { return m_entries; }
    const QList<Duplicate>& Duplicates() const { return m_duplicates; }

private:
    QString FreeFileName(const QString& name, const QString& folder, const QString& format,
                         bool overwrite);

    QList<Entry> m_entries;
    QList<Duplicate> m_duplicates;
    QSet<QString> m_taken; //!< file names given out so far
};
