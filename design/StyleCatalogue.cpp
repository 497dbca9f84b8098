// SPDX-License-Identifier: GPL-3.0-or-later
#include "StyleCatalogue.h"

#include "EmbeddedFonts.h"
#include "Resources.h"

#include <algorithm>

StyleCatalogue::StyleCatalogue(std::span<const res::EmbeddedFont> fonts)
{
    const QStringList& names = StyleNames();
    const size_t count = std::min(fonts.size(), size_t(names.size()));
    for (size_t i = 0; i < count; ++i)
        AddFontStyle(names[qsizetype(i)], fonts[i].data, fonts[i].length);
}

std::shared_ptr<const StyleCatalogue> StyleCatalogue::Shared()
{
    static std::mutex lock;
    static std::weak_ptr<const StyleCatalogue> shared;
    const std::lock_guard guard(lock);
    std::shared_ptr<const StyleCatalogue> catalogue = shared.lock();
    if (!catalogue) {
        catalogue = std::make_shared<const StyleCatalogue>(res::EmbeddedFonts());
        shared = catalogue;
    }
    return catalogue;
}

const QStringList& StyleCatalogue::StyleNames()
{
    // Catalogue order fixes the style indices used by the list, the menu and the renderer.
    static const QStringList names = {QStringLiteral("合文签"), QStringLiteral("艺术签"),
                                      QStringLiteral("篆体签"), QStringLiteral("草书签"),
                                      QStringLiteral("行书签"), QStringLiteral("商务签")};
    return names;
}

const QString& StyleCatalogue::FillStyleName()
{
    // The one face that has the traditional, kana, Hangul, accented Latin and rare name characters.
    static const QString name = QStringLiteral("行书签");
    return name;
}

void StyleCatalogue::AddFontStyle(const QString& name, const void* data, int length)
{
    auto entry = std::make_unique<Style>();
    entry->strName = name;
    // Only the family count decides: a font that loads but names no family is as unusable.
    const imaging::Result added = entry->fontCollection.AddMemoryFont(data, length);
    entry->nFamilyCount = entry->fontCollection.GetFamilies(1, &entry->fontFamily);
    if (entry->nFamilyCount == 0) {
        m_dropped.append(
            {name, added ? QStringLiteral("the font names no family") : added.Error()});
        return;
    }
    m_styles.append(entry.get());
    m_owned.push_back(std::move(entry));
}

int StyleCatalogue::FillStyle() const
{
    for (int i = 0; i < m_styles.size(); ++i) {
        if (m_styles[i]->strName == FillStyleName())
            return i;
    }
    return -1;
}

const QList<const imaging::FontFamily*>& StyleCatalogue::FillFaces(int style) const
{
    std::call_once(m_ordering, [this] {
        const int fill = FillStyle();
        const auto look = [this](int i) {
            const imaging::CharacterCoverage* coverage = m_styles[i]->fontFamily.Coverage();
            return coverage ? coverage->Look() : imaging::FaceLook();
        };
        for (int i = 0; i < m_styles.size(); ++i) {
            // The fill face is one of the faces, ordered by its look too: a
            // face further from the style's than it is only draws what it lacks.
            // Among faces as near, or not measured, it comes first, the rest
            // in catalogue order: the same order on every run.
            QList<std::tuple<qreal, bool, int>> nearest;
            for (int other = 0; other < m_styles.size(); ++other) {
                if (other != i)
                    nearest.append({look(i).Distance(look(other)), other != fill, other});
            }
            std::sort(nearest.begin(), nearest.end());
            QList<const imaging::FontFamily*> faces;
            for (const auto& face : nearest)
                faces.append(&m_styles[std::get<2>(face)]->fontFamily);
            m_fillFaces.append(faces);
        }
    });
    static const QList<const imaging::FontFamily*> none;
    return style >= 0 && style < m_fillFaces.size() ? m_fillFaces[style] : none;
}

std::shared_ptr<const imaging::Bitmap> StyleCatalogue::ArtPicture(int id, QSize size,
                                                                  bool sealed) const
{
    // Decoding under the lock: workers asking for the same painting wait for
    // the first one's rather than each decoding a copy of their own.
    const std::lock_guard guard(m_artLock);
    std::weak_ptr<const imaging::Bitmap>& cached = m_art[{id, size.width(), size.height(), sealed}];
    std::shared_ptr<const imaging::Bitmap> picture = cached.lock();
    if (!picture) {
        picture = res::LoadArtPicture(id, size, sealed);
        cached = picture;
    }
    return picture;
}
