// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ColorStyle.h"
#include "SizePreset.h"

#include "Bitmap.h"
#include "FontFamily.h"
#include "PrivateFontCollection.h"
#include "Result.h"
#include "StringFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

namespace imaging {
class Graphics;
struct TextFaces;
}
namespace res {
struct EmbeddedFont;
}

//! The signature being designed, the style catalogue, and the renderer and
//! export that turn the design into a picture and a file.
//!
//! Knows nothing of windows: the preview panel derives from it and is told
//! about every new picture through SignatureRendered(); the command-line
//! renderer and the tests use it as it is.
class CSignatureDesign {
public:
    //! One catalogue entry: a style name and the font family of its one font.
    struct tagFontStyleEx {
        QString strName;
        imaging::PrivateFontCollection fontCollection;
        imaging::FontFamily fontFamily;
        int nFamilyCount = 0;
    };

    //! Result of writing the picture to a file.
    struct SaveOutcome {
        imaging::Result result; //!< failure carries the reason
        QString strPath;        //!< the path actually written (extension settled)
    };

    //! Loads the resource pictures and registers the six catalogue fonts.
    CSignatureDesign();
    //! The same with other font data, in catalogue order (for tests).
    explicit CSignatureDesign(std::span<const res::EmbeddedFont> fonts);
    virtual ~CSignatureDesign();
    CSignatureDesign(const CSignatureDesign&) = delete;
    CSignatureDesign& operator=(const CSignatureDesign&) = delete;

    //! Registers one style from a TrueType file in memory; a font that yields
    //! no family is dropped and later styles move up.
    void AddFontStyle(const QString& name, const void* data, int length);

    //! The catalogue entry at index; throws CInvalidArgException outside 0 to m_nStyleCount - 1.
    const tagFontStyleEx& StyleAt(int index) const;

    //! The characters (grapheme clusters) of text that the font of the style at index cannot draw,
    //! each once, in order of first appearance. Throws CInvalidArgException outside the catalogue.
    QStringList MissingCharacters(const QString& text, int style) const;
    //! The catalogue index of the face that fills missing characters (行书签), or -1 when it did
    //! not load.
    int FillStyle() const;

    //! Applies a row of the size-preset table; any other number is only recorded.
    void SetSizePreset(int preset);

    //! Renders the design into m_pSignature (lowering m_nStyle past the
    //! catalogue's end) and tells the preview. Throws CInvalidArgException for
    //! a negative style, leaving a blank picture.
    void RenderSignature();

    //! Writes the picture to path as the export rules say: settles the
    //! extension, keeps alpha for PNG of styles with transparency and
    //! flattens the rest. Renders first if there is no picture yet.
    SaveOutcome SaveSignatureTo(const QString& path);

    // The design, written by the main window.
    QString m_strText;
    int m_nStyle = 0;
    int m_nColorStyle = Classic;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nStampWidth = 0;
    int m_nStampHeight = 0;
    int m_nSizePreset = 0;
    int m_nFontSize = 0;
    //! Draw characters the style lacks in the fill face. Off by default.
    bool m_bFillMissing = false;

    std::unique_ptr<imaging::Bitmap> m_pSignature;
    imaging::StringFormat m_pFormat;

    QList<tagFontStyleEx*> m_arrStyles;
    int m_nStyleCount = 0;

    QImage m_hChecker; //!< preview checkerboard tile
    //! Decoded on the first classic render: decoding it costs a start-up of
    //! the command line more than everything else together.
    std::unique_ptr<imaging::Bitmap> m_pClassicBack;
    std::unique_ptr<imaging::Bitmap> m_pStamp;
    std::unique_ptr<imaging::Bitmap> m_pStampWhite;

protected:
    //! Called after every completed render; the preview rebuilds and repaints here.
    virtual void SignatureRendered() {}

private:
    void DrawUnderlay(imaging::Graphics& graphics);
    imaging::TextFaces Faces(const tagFontStyleEx& style) const;
    const imaging::Bitmap* ClassicBack();
    std::unique_ptr<imaging::Bitmap> FlattenedSignature() const;

    bool m_bClassicBackLoaded = false;
};
