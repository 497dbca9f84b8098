// SPDX-License-Identifier: GPL-3.0-or-later
#include "OwnFontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <string>

namespace imaging {

namespace {

// Debian's defaults, with which the pictures are recorded. Of these only the
// hint style moves a pixel of ours (full hinting moves the outlines); the
// others are pinned as well so that none can ever come from outside. Both
// the pattern asked for and the font found are set: a rule of either target
// is the last word on it.
constexpr char kSettings[] = R"(
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="autohint" mode="assign"><bool>false</bool></edit>
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
)";

std::string Configuration()
{
    std::string xml = "<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n";
    for (const char* target : {"pattern", "font"})
        xml += std::string("<match target=\"") + target + "\">" + kSettings + "</match>\n";
    return xml + "</fontconfig>\n";
}

} // namespace

bool UseOwnFontConfiguration()
{
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    const bool used =
        FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8*>(Configuration().c_str()), FcTrue) &&
        FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // The current configuration holds a reference of its own.
    FcConfigDestroy(config);
    return used;
}

} // namespace imaging
