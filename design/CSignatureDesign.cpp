// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSignatureDesign.h"

#include "CInvalidArgException.h"

#include "ResourceIds.h"
#include "Resources.h"

#include <QSet>

#include <algorithm>

// Answers questions about the design from the style catalogue: which characters a style's font
// lacks, which other faces supply them, the painted art and the measures of the chosen size. Two
// constructors delegate to the one taking a shared catalogue, and the style queries then go
// through StyleAt or m_arrStyles. Art passes through two caches keyed by resource number, so a
// returned picture should be used before the same number is asked for in another size or seal
// state.
CSignatureDesign::CSignatureDesign()
    : CSignatureDesign(StyleCatalogue::Shared())
{
}

CSignatureDesign::CSignatureDesign(std::span<const res::EmbeddedFont> fonts)
    : CSignatureDesign(std::make_shared<const StyleCatalogue>(fonts))
{
}

// The catalogue must not be null. m_arrStyles is a reference obtained through m_catalogue, so
// m_catalogue has to stay declared before it in the class.
CSignatureDesign::CSignatureDesign(std::shared_ptr<const StyleCatalogue> catalogue)
    : m_catalogue(std::move(catalogue))
    , m_arrStyles(m_catalogue->Styles())
    , m_nStyleCount(int(m_arrStyles.size()))
{
}

CSignatureDesign::~CSignatureDesign() = default;

const CSignatureDesign::tagFontStyleEx& CSignatureDesign::StyleAt(int index) const
{
    // With a count of 6, index 5 passes while 6 and -1 throw.
    if (index < 0 || index >= m_nStyleCount)
        throw CInvalidArgException();
    return *m_arrStyles[index];
}

QStringList CSignatureDesign::MissingCharacters(const QString& text, int style) const
{
    QStringList missing;
    const imaging::CharacterCoverage* coverage = StyleAt(style).fontFamily.Coverage();
    // Without coverage data nothing can be called missing, so the list stays empty.
    if (coverage == nullptr)
        return missing;
    QSet<QString> seen;
    for (const auto& cluster : coverage->MissingClusters(text)) {
        const QString character = text.mid(cluster.start, cluster.length);
        // The set finds repeats and the list keeps the order: "abca" with a and c missing gives a,
        // c.
        if (!seen.contains(character)) {
            seen.insert(character);
            missing.append(character);
        }
    }
    return missing;
}

QStringList CSignatureDesign::UnfilledCharacters(const QString& text, int style) const
{
    QStringList unfilled = MissingCharacters(text, style);
    const QList<const imaging::FontFamily*>& fillers = m_catalogue->FillFaces(style);
    // A filler without coverage data counts as filling nothing, the opposite of how
    // MissingCharacters treats the style itself.
    unfilled.removeIf([&](const QString& character) {
        return std::any_of(fillers.cbegin(), fillers.cend(), [&](const imaging::FontFamily* face) {
            return face->Coverage() != nullptr &&
                   face->Coverage()->MissingClusters(character).isEmpty();
        });
    });
    return unfilled;
}

QStringList CSignatureDesign::FillingStyles(const QStringList& characters, int style) const
{
    // One flag per style gives names in catalogue order without repeats.
    QList<bool> filling(m_nStyleCount, false);
    for (const QString& character : characters) {
        for (const imaging::FontFamily* face : m_catalogue->FillFaces(style)) {
            if (face->Coverage() != nullptr &&
                face->Coverage()->MissingClusters(character).isEmpty()) {
                // Faces are matched by address, so the fill faces must be the catalogue's own font
                // families, not copies.
                for (int i = 0; i < m_nStyleCount; ++i)
                    filling[i] = filling[i] || &m_arrStyles[i]->fontFamily == face;
                break;
            }
        }
    }
    QStringList names;
    for (int i = 0; i < m_nStyleCount; ++i) {
        if (filling[i])
            names.append(m_arrStyles[i]->strName);
    }
    return names;
}

int CSignatureDesign::FillStyle() const
{
    return m_catalogue->FillStyle();
}

const imaging::Bitmap* CSignatureDesign::ArtPicture(int id, QSize size, bool sealed)
{
    CachedArt& art = m_art[id];
    // A new entry has an invalid size, so the first request for a real size fetches. The stretched
    // fallback is stored under the requested size and is not looked up again on the next call.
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
    // Size is not compared because it follows from id. Unlike ArtPicture, a failed fetch is tried
    // again on the next call.
    if (!art.picture || art.sealed != sealed)
        art = {res::PaintedSize(id), sealed,
               m_catalogue->ArtPicture(id, res::PaintedSize(id), sealed)};
    return art.picture.get();
}

const SizePresetInfo* CSignatureDesign::SizeRow() const
{
    return SizePresetRow(m_settings.sizePreset);
}

int CSignatureDesign::Width() const
{
    return SizeRow() ? SizeRow()->width : 0;
}

int CSignatureDesign::Height() const
{
    return SizeRow() ? SizeRow()->height : 0;
}

int CSignatureDesign::FontSize() const
{
    return SizeRow() ? SizeRow()->fontSizePoints : 0;
}

int CSignatureDesign::StampSide() const
{
    return SizeRow() ? SizeRow()->stampSize : 0;
}
