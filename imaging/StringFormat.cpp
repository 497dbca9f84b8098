// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringFormat.h"

namespace imaging {

// Text layout uses only the horizontal centring; TextBlock centres the height itself.
StringFormat::StringFormat()
    : m_option(Qt::AlignCenter)
{
    m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

} // namespace imaging
