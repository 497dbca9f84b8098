// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizePreset.h"

#include "ArtworkTable.h"

#include <iterator>

namespace {

static_assert(std::size(res::kPresetPictures) == kSizePresetCount);

// The picture of a preset: its size and its stamp's, as the artwork is painted for it.
constexpr SizePresetInfo Row(const char* menuText, SizePreset preset, int fontSizePoints)
{
    const res::PresetPicture& picture = res::kPresetPictures[preset];
    return {menuText, picture.width, picture.height, fontSizePoints, picture.stampSide};
}

// The menu shows the names in the window's language, translated in the context "SizePreset".
constexpr SizePresetInfo kSizePresets[kSizePresetCount] = {
    Row(QT_TRANSLATE_NOOP("SizePreset", "小图片"), Small, 60),
    Row(QT_TRANSLATE_NOOP("SizePreset", "中等图片"), Medium, 110),
    Row(QT_TRANSLATE_NOOP("SizePreset", "大图片"), Large, 550),
};

} // namespace

const SizePresetInfo* SizePresetRow(int preset)
{
    if (preset < 0 || preset >= kSizePresetCount)
        return nullptr;
    return &kSizePresets[preset];
}
