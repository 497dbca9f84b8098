// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CharacterCoverage.h"
#include "Imaging.h"
#include "MemoryFont.h"

#include <QString>

#include <memory>

namespace imaging {

//! A font family by name, as a font collection reported it. An empty family
//! (the default) names nothing and makes no usable font.
class FontFamily final : private detail::Counted {
public:
    FontFamily() = default;
    explicit FontFamily(QString name, std::shared_ptr<const MemoryFont> font = {})
        : m_name(std::move(name))
        , m_font(std::move(font))
    {
    }

    bool IsValid() const { return !m_name.isEmpty(); }
    const QString& Name() const { return m_name; }
    //! What the family's font can draw, or null when that is not known.
    const CharacterCoverage* Coverage() const { return m_font ? &m_font->Coverage() : nullptr; }
    //! Makes the family's font ready to draw with, once, from any thread.
    void Register() const
    {
        if (m_font)
            m_font->Register();
    }

private:
    QString m_name;
    std::shared_ptr<const MemoryFont> m_font;
};

} // namespace imaging
