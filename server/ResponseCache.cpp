// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResponseCache.h"

// Holds entries in a list ordered by use, with a hash from each key to its place in the list. Find
// and Peek both go through Lookup, which moves a hit to the front; Store adds at the front and
// drops from the back until m_bytes fits the budget again.
ResponseCache::ResponseCache(qint64 budgetBytes)
    : m_budget(budgetBytes)
{
}

qint64 ResponseCache::Size(const QByteArray& key, const Entry& entry)
{
    qint64 size = key.size() + entry.body.size() + entry.compressed.size();
    for (const QString& text : entry.missing + entry.completeStyles)
        size += text.size() * qint64(sizeof(QChar));
    return size;
}

std::optional<ResponseCache::Entry> ResponseCache::Find(const QByteArray& key)
{
    const std::lock_guard lock(m_lock);
    std::optional<Entry> found = Lookup(key);
    ++(found ? m_hits : m_misses);
    return found;
}

std::optional<ResponseCache::Entry> ResponseCache::Peek(const QByteArray& key)
{
    const std::lock_guard lock(m_lock);
    return Lookup(key);
}

std::optional<ResponseCache::Entry> ResponseCache::Lookup(const QByteArray& key)
{
    const auto found = m_index.constFind(key);
    if (found == m_index.cend())
        return std::nullopt;
    // Splicing relinks the node without copying it, so the iterators in m_index stay valid.
    m_items.splice(m_items.begin(), m_items, *found);
    return m_items.front().entry;
}

void ResponseCache::Store(const QByteArray& key, const Entry& entry)
{
    const qint64 size = Size(key, entry);
    // Refusing it here keeps one huge entry from emptying the cache, and means the loop below
    // stops before it drops the new entry.
    if (size > m_budget)
        return;
    const std::lock_guard lock(m_lock);
    if (m_index.contains(key))
        return;
    m_items.push_front({key, entry});
    m_index.insert(key, m_items.begin());
    m_bytes += size;
    while (m_bytes > m_budget) {
        const Item& oldest = m_items.back();
        m_bytes -= Size(oldest.key, oldest.entry);
        // The key lives in the list node, so the index entry goes before the node does.
        m_index.remove(oldest.key);
        m_items.pop_back();
    }
}

qint64 ResponseCache::Bytes() const
{
    const std::lock_guard lock(m_lock);
    return m_bytes;
}

qint64 ResponseCache::Hits() const
{
    const std::lock_guard lock(m_lock);
    return m_hits;
}

qint64 ResponseCache::Misses() const
{
    const std::lock_guard lock(m_lock);
    return m_misses;
}
