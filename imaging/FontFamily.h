// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Imaging.h"

#include <QString>

namespace imaging {

//! A font family by name, as a font collection reported it. An empty family
//! (the default) names nothing and makes no usable font.
class FontFamily final : private detail::Counted {
public:
    FontFamily() = default;
    explicit FontFamily(QString name)
        : m_name(std::move(name))
    {
    }

    bool IsValid() const { return !m_name.isEmpty(); }
    const QString& Name() const { return m_name; }

private:
    QString m_name;
};

} // namespace imaging
