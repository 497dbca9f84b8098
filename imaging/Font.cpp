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
    m_font.setHintingPreference(QFont::PreferDefaultHinting);
}

} // namespace imaging
