// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextOption>

namespace imaging {

//! How a string is laid out in its rectangle: centred both ways, wrapped at
//! word boundaries (anywhere in a word too long for a line) and clipped to
//! the rectangle.
class StringFormat final {
public:
    StringFormat();

    const QTextOption& Option() const { return m_option; }

private:
    QTextOption m_option;
};

} // namespace imaging
