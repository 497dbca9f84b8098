// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bitmap.h"
#include "FontFamily.h"
#include "PrivateFontCollection.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <tuple>
#include <vector>

namespace res {
struct EmbeddedFont;
}

//! The styles a design is drawn in: their names, fonts and character maps,
//! and the paintings under the text. Built once and then only read, so that
//! the window, every batch worker and every service worker share one copy;
//! what is loaded later (a font registered when its style is first drawn, a
//! painting decoded when first needed) is loaded once, under a lock.
class StyleCatalogue final {
public:
    //! One catalogue entry: a style name and the font family of its one font.
    struct Style {
        QString strName;
        imaging::PrivateFontCollection fontCollection;
        imaging::FontFamily fontFamily;
        int nFamilyCount = 0;
    };

    //! One style whose font did not load, and why.
    struct DroppedStyle {
        QString strName;
        QString strReason;
    };

    //! An empty catalogue, for styles added one by one.
    StyleCatalogue() = default;
    //! The styles of these fonts, in catalogue order (StyleNames()).
    explicit StyleCatalogue(std::span<const res::EmbeddedFont> fonts);
    StyleCatalogue(const StyleCatalogue&) = delete;
    StyleCatalogue& operator=(const StyleCatalogue&) = delete;

    //! The catalogue of the program's own fonts, shared by everyone who holds
    //! it; made again only when nobody does any more. Safe from any thread.
    static std::shared_ptr<const StyleCatalogue> Shared();

    //! The six style names in catalogue order, whether or not their fonts load.
    static const QStringList& StyleNames();
    //! The style whose face fills the characters another style lacks.
    static const QString& FillStyleName();

    //! Adds one style from a TrueType file in memory, before the catalogue is
    //! shared; a font that yields no family is dropped, with its reason kept in
    //! DroppedStyles(), and later styles move up.
    void AddFontStyle(const QString& name, const void* data, int length);

    const QList<const Style*>& Styles() const { return m_styles; }
    const QList<DroppedStyle>& DroppedStyles() const { return m_dropped; }
    //! The index of the face that fills missing characters, or -1 when it did not load.
    int FillStyle() const;
    //! The faces that draw the characters style's face lacks, nearest its
    //! look first (imaging::FaceLook); the style's own is not among them.
    //! Ordered when first asked, once, from any thread.
    const QList<const imaging::FontFamily*>& FillFaces(int style) const;

    //! The scroll or a stamp painted at exactly size (see res::LoadArtPicture),
    //! decoded once for everyone who draws it at the same time. Safe from any thread.
    std::shared_ptr<const imaging::Bitmap> ArtPicture(int id, QSize size, bool sealed) const;

private:
    std::vector<std::unique_ptr<Style>> m_owned;
    QList<const Style*> m_styles;
    QList<DroppedStyle> m_dropped;
    mutable std::once_flag m_ordering;
    mutable QList<QList<const imaging::FontFamily*>> m_fillFaces; //!< by style

    //! Paintings held by some design; a painting nobody draws is let go.
    using ArtKey = std::tuple<int, int, int, bool>;
    mutable std::mutex m_artLock;
    mutable std::map<ArtKey, std::weak_ptr<const imaging::Bitmap>> m_art;
};
