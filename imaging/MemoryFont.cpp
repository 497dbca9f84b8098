// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryFont.h"

#include <QByteArray>
#include <QFontDatabase>

namespace imaging {

// Takes the family name from the coverage, which must be declared before it, and leaves
// registering with Qt to the first Register call; destruction undoes it.
MemoryFont::MemoryFont(const void* data, int length)
    : m_data(data)
    , m_length(length)
    , m_coverage(data, length)
    , m_family(m_coverage.FamilyName())
{
}

MemoryFont::~MemoryFont()
{
    // Zero is a valid id; -1 means never registered, or refused.
    if (m_id >= 0)
        QFontDatabase::removeApplicationFont(m_id);
}

bool MemoryFont::Register() const
{
    std::call_once(m_registering, [this] {
        if (m_family.isEmpty())
            return;
        m_id = QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(static_cast<const char*>(m_data), m_length));
    });
    return m_id >= 0;
}

} // namespace imaging
