// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSignatureDesign.h"

#include "CInvalidArgException.h"

#include "EmbeddedFonts.h"
#include "ResourceIds.h"
#include "Resources.h"

#include <QSet>

CSignatureDesign::CSignatureDesign()
    : CSignatureDesign(res::EmbeddedFonts())
{
}

CSignatureDesign::CSignatureDesign(std::span<const res::EmbeddedFont> fonts)
{
    const QStringList& names = StyleNames();
    const size_t count = std::min(fonts.size(), size_t(names.size()));
    for (size_t i = 0; i < count; ++i)
        AddFontStyle(names[qsizetype(i)], fonts[i].data, fonts[i].length);
}

const QStringList& CSignatureDesign::StyleNames()
{
    // Catalogue order fixes the style indices used by the list, the menu and the renderer.
    static const QStringList names = {QStringLiteral("合文签"), QStringLiteral("艺术签"),
                                      QStringLiteral("篆体签"), QStringLiteral("草书签"),
                                      QStringLiteral("行书签"), QStringLiteral("商务签")};
    return names;
}

const QString& CSignatureDesign::DefaultName()
{
    static const QString name = QStringLiteral("艺术签名");
    return name;
}

const QString& CSignatureDesign::FillStyleName()
{
    // The one face that has the traditional, kana, Hangul, accented Latin and rare name characters.
    static const QString name = QStringLiteral("行书签");
    return name;
}

CSignatureDesign::~CSignatureDesign()
{
    qDeleteAll(m_arrStyles);
}

void CSignatureDesign::AddFontStyle(const QString& name, const void* data, int length)
{
    auto* entry = new tagFontStyleEx;
    entry->strName = name;
    // Only the family count decides: a font that loads but names no family is as unusable.
    const imaging::Result added = entry->fontCollection.AddMemoryFont(data, length);
    entry->nFamilyCount = entry->fontCollection.GetFamilies(1, &entry->fontFamily);
    if (entry->nFamilyCount == 0) {
        m_dropped.append(
            {name, added ? QStringLiteral("the font names no family") : added.Error()});
        delete entry;
        return;
    }
    m_arrStyles.append(entry);
    m_nStyleCount = int(m_arrStyles.size());
}

const CSignatureDesign::tagFontStyleEx& CSignatureDesign::StyleAt(int index) const
{
    if (index < 0 || index >= m_nStyleCount)
        throw CInvalidArgException();
    return *m_arrStyles[index];
}

QStringList CSignatureDesign::MissingCharacters(const QString& text, int style) const
{
    QStringList missing;
    const imaging::CharacterCoverage* coverage = StyleAt(style).fontFamily.Coverage();
    if (coverage == nullptr)
        return missing;
    QSet<QString> seen;
    for (const auto& cluster : coverage->MissingClusters(text)) {
        const QString character = text.mid(cluster.start, cluster.length);
        if (!seen.contains(character)) {
            seen.insert(character);
            missing.append(character);
        }
    }
    return missing;
}

int CSignatureDesign::FillStyle() const
{
    for (int i = 0; i < m_nStyleCount; ++i) {
        if (m_arrStyles[i]->strName == FillStyleName())
            return i;
    }
    return -1;
}

const imaging::Bitmap* CSignatureDesign::ArtPicture(int id, QSize size, bool sealed)
{
    CachedArt& art = m_art[id];
    if (art.size != size || art.sealed != sealed) {
        art = {size, sealed, res::LoadArtPicture(id, size, sealed)};
        // A size no painting was made for gets the resource's own, stretched.
        if (!art.picture)
            art.picture = res::LoadArtPicture(id, res::PaintedSize(id), sealed);
    }
    return art.picture.get();
}

const imaging::Bitmap* CSignatureDesign::OwnArtPicture(int id, bool sealed)
{
    CachedArt& art = m_ownArt[id];
    if (!art.picture || art.sealed != sealed)
        art = {res::PaintedSize(id), sealed, res::LoadArtPicture(id, res::PaintedSize(id), sealed)};
    return art.picture.get();
}

void CSignatureDesign::SetSizePreset(int preset)
{
    m_nSizePreset = preset;
    const SizePresetInfo* row = SizePresetRow(preset);
    if (row == nullptr)
        return;
    m_nWidth = row->width;
    m_nHeight = row->height;
    m_nFontSize = row->fontSizePoints;
    m_nStampWidth = row->stampSize;
    m_nStampHeight = row->stampSize;
}
