// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizePreset.h"

namespace {

// The menu shows the names in the window's language, translated in the context "SizePreset".
constexpr SizePresetInfo kSizePresets[kSizePresetCount] = {
    {QT_TRANSLATE_NOOP("SizePreset", "小图片"), 600, 300, 60, 64},
    {QT_TRANSLATE_NOOP("SizePreset", "中等图片"), 1200, 600, 110, 128},
    {QT_TRANSLATE_NOOP("SizePreset", "大图片"), 5000, 2500, 550, 256},
};

} // namespace

const SizePresetInfo* SizePresetRow(int preset)
{
    if (preset < 0 || preset >= kSizePresetCount)
        return nullptr;
    return &kSizePresets[preset];
}
