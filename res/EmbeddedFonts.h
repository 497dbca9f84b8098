// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace res {

//! A whole TrueType file linked into the executable.
struct EmbeddedFont {
    const unsigned char* data;
    int length;
};

//! The six catalogue fonts in catalogue order (res/fonts/fonts.lock).
std::span<const EmbeddedFont> EmbeddedFonts();

} // namespace res
