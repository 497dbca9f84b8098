// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

//! The picture sizes; the numbers are also the positions of the size menu items.
enum SizePreset : std::int32_t {
    Small = 0,
    Medium = 1,
    Large = 2,
};

constexpr int kSizePresetCount = 3;
//! The size a new design, the window and the command line start with.
constexpr SizePreset kDefaultSizePreset = Medium;

//! One row of the size-preset table.
struct SizePresetInfo {
    const char* menuText; //!< UTF-8
    int width;
    int height;
    int fontSizePoints;
    int stampSize; //!< the stamp is square
};

//! The row of a preset, or null for a number outside 0 to 2.
const SizePresetInfo* SizePresetRow(int preset);
