// SPDX-License-Identifier: GPL-3.0-or-later
#include "Font.h"

namespace imaging {

Font::Font(const FontFamily& family, float emSizePoints)
    : m_valid(family.IsValid() && emSizePoints > 0)
{
    family.Register();
    m_font.setFamilies(QStringList{family.Name()});
    if (emSizePoints > 0)
        m_font.setPointSizeF(emSizePoints);
    m_font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
    // Slight hinting, whatever the machine's or the user's font configuration
    // asks for: with the default, a hint style set to full there moved the
    // outlines of every picture.
    m_font.setHintingPreference(QFont::PreferVerticalHinting);
}

} // namespace imaging
