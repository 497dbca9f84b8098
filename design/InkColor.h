// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRgb>
#include <QString>

#include <optional>

//! The colour the name is written in: the colour style's own, or one opaque
//! colour chosen for every colour style. The stamp keeps its own colours.
class InkColor final {
public:
    //! One of the inks offered by name.
    struct Named {
        const char* key;  //!< command-line and settings name, ASCII
        const char* name; //!< menu text with its mnemonic, UTF-8
        QRgb color;       //!< opaque ARGB
    };

    //! The colour style's own ink.
    InkColor() = default;
    //! The colour given, made opaque.
    explicit InkColor(QRgb color);

    //! The inks offered by name: blue-black, blue and vermilion.
    static const QList<Named>& NamedInks();
    //! The key of the colour style's own ink.
    static QString StyleKey();

    //! Reads a key: "style", a named ink's key or #RRGGBB (any case); nothing otherwise.
    static std::optional<InkColor> FromKey(const QString& key);
    //! "style", a named ink's key, or #rrggbb: FromKey reads it back.
    QString Key() const;

    bool IsStyleOwn() const { return !m_color.has_value(); }
    //! The colour chosen; nothing for the colour style's own.
    std::optional<QRgb> Chosen() const { return m_color; }
    //! The text colour on the colour style whose own text colour is styleColor.
    QRgb ColorOver(QRgb styleColor) const { return m_color.value_or(styleColor); }

    friend bool operator==(const InkColor&, const InkColor&) = default;

private:
    std::optional<QRgb> m_color;
};
