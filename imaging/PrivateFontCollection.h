// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FontFamily.h"
#include "Result.h"

#include <QStringList>

#include <memory>

namespace imaging {

//! Fonts the program carries in its own memory, registered for its own use
//! only. Removing the collection unregisters its fonts.
class PrivateFontCollection final : private detail::Counted {
public:
    PrivateFontCollection() = default;
    PrivateFontCollection(const PrivateFontCollection&) = delete;
    PrivateFontCollection& operator=(const PrivateFontCollection&) = delete;
    ~PrivateFontCollection();

    //! Adds a whole TrueType file held at data for length bytes. The data is
    //! neither copied nor freed and must outlive the collection.
    Result AddMemoryFont(const void* data, int length);

    //! Copies at most wanted families into families and returns how many it copied.
    int GetFamilies(int wanted, FontFamily* families) const;

private:
    QList<int> m_fontIds;
    QStringList m_families;
    //! For each family, what the font file that named it can draw.
    QList<std::shared_ptr<const CharacterCoverage>> m_coverages;
};

} // namespace imaging
