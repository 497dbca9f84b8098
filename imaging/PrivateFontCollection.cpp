// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateFontCollection.h"

#include <algorithm>

namespace imaging {

// Reads each font as it is added, keeps the first of each family, and hands out families that
// share ownership of their font, so one may outlive the collection.
Result PrivateFontCollection::AddMemoryFont(const void* data, int length)
{
    if (data == nullptr || length <= 0)
        return Result::Failure(QStringLiteral("no font data"));
    auto font = std::make_shared<const MemoryFont>(data, length);
    if (font->Family().isEmpty())
        return Result::Failure(QStringLiteral("not a usable font"));
    const bool known = std::any_of(m_fonts.cbegin(), m_fonts.cend(), [&](const auto& added) {
        return added->Family() == font->Family();
    });
    // A second font of a known family is dropped, yet the call succeeds.
    if (!known)
        m_fonts.append(std::move(font));
    return Result::Ok();
}

int PrivateFontCollection::GetFamilies(int wanted, FontFamily* families) const
{
    // With two fonts held and five wanted, two are copied.
    const int found = int(qMin<qsizetype>(wanted, m_fonts.size()));
    for (int i = 0; i < found; ++i)
        families[i] = FontFamily(m_fonts[i]->Family(), m_fonts[i]);
    return found;
}

} // namespace imaging
