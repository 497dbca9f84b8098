// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <list>
#include <mutex>
#include <optional>

//! Encoded pictures kept in memory within a budget of bytes, the least
//! recently used given up first. Safe to use from any thread.
class ResponseCache final {
public:
    //! A picture and what its answer says of the characters drawn.
    struct Entry {
        QByteArray body;
        QStringList missing;        //!< characters the style lacks
        QStringList completeStyles; //!< the styles that draw the whole text
        QString cutOff;             //!< the end of the text too long to fit whole, left out
        QByteArray compressed;      //!< body gzip-compressed, for the kinds of file that are text
    };

    explicit ResponseCache(qint64 budgetBytes);

    std::optional<Entry> Find(const QByteArray& key);
    //! Find, without counting a hit or a miss: a second look for one request.
    std::optional<Entry> Peek(const QByteArray& key);
    //! Keeps entry under key unless it alone is larger than the budget.
    void Store(const QByteArray& key, const Entry& entry);

    qint64 Bytes() const;
    qint64 Hits() const;
    qint64 Misses() const;

private:
    static qint64 Size(const QByteArray& key, const Entry& entry);
    //! The entry under key, made the most recently used; m_lock is held.
    std::optional<Entry> Lookup(const QByteArray& key);

    struct Item {
        QByteArray key;
        Entry entry;
    };
    const qint64 m_budget;
    mutable std::mutex m_lock;
    std::list<Item> m_items; //!< the most recently used first
    QHash<QByteArray, std::list<Item>::iterator> m_index;
    qint64 m_bytes = 0;
    qint64 m_hits = 0;
    qint64 m_misses = 0;
};
