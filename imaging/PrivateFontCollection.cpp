// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateFontCollection.h"

#include <QByteArray>
#include <QFontDatabase>

namespace imaging {

PrivateFontCollection::~PrivateFontCollection()
{
    for (int id : m_fontIds)
        QFontDatabase::removeApplicationFont(id);
}

Result PrivateFontCollection::AddMemoryFont(const void* data, int length)
{
    if (data == nullptr || length <= 0)
        return Result::Failure(QStringLiteral("no font data"));
    const auto bytes = QByteArray::fromRawData(static_cast<const char*>(data), length);
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id < 0)
        return Result::Failure(QStringLiteral("not a usable font"));
    m_fontIds.append(id);
    const auto coverage = std::make_shared<const CharacterCoverage>(data, length);
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        if (!m_families.contains(family)) {
            m_families.append(family);
            m_coverages.append(coverage);
        }
    }
    return Result::Ok();
}

int PrivateFontCollection::GetFamilies(int wanted, FontFamily* families) const
{
    const int found = int(qMin<qsizetype>(wanted, m_families.size()));
    for (int i = 0; i < found; ++i)
        families[i] = FontFamily(m_families[i], m_coverages[i]);
    return found;
}

} // namespace imaging
