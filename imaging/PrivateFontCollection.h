// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FontFamily.h"
#include "Result.h"

#include <QList>

#include <memory>

namespace imaging {

//! Fonts the program carries in its own memory, for its own use only. Each is
//! registered with the font database when text is first drawn in it, and
//! unregistered when neither the collection nor a family of it is left.
class PrivateFontCollection final : private detail::Counted {
public:
    PrivateFontCollection() = default;
    PrivateFontCollection(const PrivateFontCollection&) = delete;
    PrivateFontCollection& operator=(const PrivateFontCollection&) = delete;

    //! Adds a whole TrueType file held at data for length bytes. The data is
    //! neither copied nor freed and must outlive the collection.
    Result AddMemoryFont(const void* data, int length);

    //! Copies at most wanted families into families and returns how many it copied.
    int GetFamilies(int wanted, FontFamily* families) const;

private:
    //! One a family, in the order the fonts were added.
    QList<std::shared_ptr<const MemoryFont>> m_fonts;
};

} // namespace imaging
