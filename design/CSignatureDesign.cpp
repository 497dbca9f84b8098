// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSignatureDesign.h"

#include "CInvalidArgException.h"

#include "ResourceIds.h"
#include "Resources.h"

#include <QSet>

CSignatureDesign::CSignatureDesign()
    : CSignatureDesign(StyleCatalogue::Shared())
{
}

CSignatureDesign::CSignatureDesign(std::span<const res::EmbeddedFont> fonts)
    : CSignatureDesign(std::make_shared<const StyleCatalogue>(fonts))
{
}

CSignatureDesign::CSignatureDesign(std::shared_ptr<const StyleCatalogue> catalogue)
    : m_catalogue(std::move(catalogue))
    , m_arrStyles(m_catalogue->Styles())
    , m_nStyleCount(int(m_arrStyles.size()))
{
}

const QString& CSignatureDesign::DefaultName()
{
    static const QString name = QStringLiteral("艺术签名");
    return name;
}

CSignatureDesign::~CSignatureDesign() = default;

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
    return m_catalogue->FillStyle();
}

const imaging::Bitmap* CSignatureDesign::ArtPicture(int id, QSize size, bool sealed)
{
    CachedArt& art = m_art[id];
    if (art.size != size || art.sealed != sealed) {
        art = {size, sealed, m_catalogue->ArtPicture(id, size, sealed)};
        // A size no painting was made for gets the resource's own, stretched.
        if (!art.picture)
            art.picture = m_catalogue->ArtPicture(id, res::PaintedSize(id), sealed);
    }
    return art.picture.get();
}

const imaging::Bitmap* CSignatureDesign::OwnArtPicture(int id, bool sealed)
{
    CachedArt& art = m_ownArt[id];
    if (!art.picture || art.sealed != sealed)
        art = {res::PaintedSize(id), sealed,
               m_catalogue->ArtPicture(id, res::PaintedSize(id), sealed)};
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
