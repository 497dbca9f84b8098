// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignSettings.h"

#include "Bitmap.h"
#include "FontFamily.h"
#include "ImageEncoders.h"
#include "Result.h"
#include "SignatureComposition.h"
#include "StringFormat.h"
#include "StyleCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

class QIODevice;
struct ExportDestination;
class NameSeal;
class QPaintDevice;
namespace imaging {
class Graphics;
struct TextFaces;
class VectorDocument;
} // namespace imaging
namespace res {
struct EmbeddedFont;
}

//! The signature being designed, the style catalogue, and the renderer and
//! export that turn the design into a picture and a file.
//!
//! Knows nothing of windows: the preview panel holds one and is told about
//! every new picture through its rendered handler; the command-line renderer,
//! the service and the tests use it as it is.
class CSignatureDesign {
public:
    //! One catalogue entry: a style name and the font family of its one font.
    using tagFontStyleEx = StyleCatalogue::Style;

    //! How a save treats its path and what is already there.
    enum class Existing {
        //! The path goes through the export rules (ExportDestination): a
        //! regular file there is replaced whole once the new picture is
        //! complete; through a link, the link's target.
        Replace,
        //! The path, after the extension rule (SettleExportPath), is written as
        //! a new file of that name, never into a folder, device or link found there:
        //! anything with the name by the time the picture is complete is left
        //! as it is and the save fails.
        Keep,
        //! The path, after the extension rule, is written as a file of that
        //! name, replacing whatever but a folder has that name once the
        //! picture is complete: a link itself, never what it leads to.
        ReplaceName,
    };

    //! Result of writing the picture to a file.
    struct SaveOutcome {
        imaging::Result result; //!< failure carries the reason
        QString strPath;        //!< the path actually written (folder and extension settled)
        int nDescriptor = -1;   //!< the standard descriptor written to (1 for "-"), or -1
    };

    //! A design in the styles of the process's shared catalogue.
    CSignatureDesign();
    //! A design in the styles of these fonts, in catalogue order, its own (for tests).
    explicit CSignatureDesign(std::span<const res::EmbeddedFont> fonts);
    //! A design in the styles of catalogue, which it shares.
    explicit CSignatureDesign(std::shared_ptr<const StyleCatalogue> catalogue);
    ~CSignatureDesign();
    CSignatureDesign(const CSignatureDesign&) = delete;
    CSignatureDesign& operator=(const CSignatureDesign&) = delete;

    //! One style whose font did not load, and why.
    using DroppedStyle = StyleCatalogue::DroppedStyle;

    //! The six style names in catalogue order, whether or not their fonts load.
    static const QStringList& StyleNames() { return StyleCatalogue::StyleNames(); }
    //! What is drawn when no name is given.
    static const QString& DefaultName() { return DesignSettings::DefaultName(); }
    //! The style whose face fills the characters another style lacks.
    static const QString& FillStyleName() { return StyleCatalogue::FillStyleName(); }
    //! The margin a trimmed picture keeps around what is drawn, a share of its height.
    static constexpr double kTrimMargin = 0.05;

    //! The styles whose fonts did not load, in catalogue order.
    const QList<DroppedStyle>& DroppedStyles() const { return m_catalogue->DroppedStyles(); }
    //! The catalogue the design is drawn from, shared read-only.
    const StyleCatalogue& Catalogue() const { return *m_catalogue; }

    //! The catalogue entry at index; throws CInvalidArgException outside 0 to m_nStyleCount - 1.
    const tagFontStyleEx& StyleAt(int index) const;

    //! The style whose face a name seal is cut in (篆体签).
    static const QString& SealStyleName();
    //! The seal cut from name in the seal style's face, its missing characters
    //! from the fill face; empty when neither draws a letter of it.
    NameSeal NameSealFor(const QString& name) const;
    //! True when the name seal is chosen and the name gives none: nothing is
    //! pressed beside it then.
    bool SealMissing() const;
    //! Where the last picture drawn pressed the name seal; empty when it has none.
    const QRectF& SealRect() const { return m_sealRect; }
    //! The name seal alone, filling a transparent size x size picture.
    std::unique_ptr<imaging::Bitmap> RenderSeal(int size) const;
    //! Writes the name seal alone, size x size pixels, to path as SaveSignatureTo
    //! writes the picture (PNG with transparency, SVG and PDF as outlines).
    SaveOutcome SaveSealTo(const QString& path, int size,
                           const QString& format = QStringLiteral("png"),
                           Existing existing = Existing::Replace);

    //! The characters (grapheme clusters) of text that the font of the style at index cannot draw,
    //! each once, in order of first appearance. Throws CInvalidArgException outside the catalogue.
    QStringList MissingCharacters(const QString& text, int style) const;
    //! The characters of text that the style at index lacks and no face filling it has (see
    //! StyleCatalogue::FillFaces), each once, in order of first appearance.
    QStringList UnfilledCharacters(const QString& text, int style) const;
    //! The names of the styles whose faces draw characters, which the style at index lacks,
    //! in catalogue order: the first face filling the style (see StyleCatalogue::FillFaces)
    //! that has a character draws it.
    QStringList FillingStyles(const QStringList& characters, int style) const;
    //! The catalogue index of the face that fills missing characters (行书签), or -1 when it did
    //! not load.
    int FillStyle() const;

    //! Renders the design into m_pSignature (lowering m_nStyle past the
    //! catalogue's end) and tells the preview. Throws CInvalidArgException for
    //! a negative style or a colour style outside the table, before touching
    //! the picture: the last one stays, as the preview shows it.
    void RenderSignature();

    //! The design drawn into a new picture of size pixels, everything scaled
    //! from m_nWidth x m_nHeight and the lines broken where the full picture
    //! breaks them: the full picture shrunk, at a fraction of the cost of
    //! making and shrinking it. Null when no picture of that size can be made.
    //! Null too for a design RenderSignature would refuse.
    std::unique_ptr<imaging::Bitmap> RenderScaled(QSize size);

    //! False for a design RenderSignature would refuse.
    bool CanRender() const;

    //! Where the last picture drawn (full or scaled) put each character, or
    //! each word of an alphabet, in the full picture's coordinates, when a
    //! composition set the name; empty for plain type.
    const QList<imaging::SignatureComposition::Unit>& ComposedUnits() const
    {
        return m_composedUnits;
    }

    //! The colour the name is drawn in: the ink, or the colour style's own
    //! text colour. Only for a colour style in the table.
    QRgb TextColor() const;

    //! The end of the name the last picture drawn (full or scaled) left out:
    //! what fits not even at the least text size. Empty when it drew it whole.
    const QString& CutOffText() const { return m_strCutOff; }

    //! Checks the design as RenderSignature does and tells the preview, which
    //! draws it at its own size; the full picture waits for the first
    //! Signature() or save. For the window, where most designs are only looked at.
    void DeferRender();
    //! True from DeferRender() until the full picture is rendered.
    bool RenderDeferred() const { return m_bRenderDeferred; }
    //! The full picture of the design, rendered first when a render was
    //! deferred or none was made; null when no picture of the size can be made.
    //! Throws as RenderSignature.
    const imaging::Bitmap* Signature();

    //! Writes the picture to path as the export rules say: finds where it
    //! goes (ExportDestination: folders, devices, standard output, the
    //! extension rule), keeps alpha for PNG, SVG and PDF of styles with
    //! transparency and flattens the rest; SVG and PDF draw the design again
    //! as vectors. Cuts the picture to what is drawn when m_bTrim is set, and
    //! records m_nDpi. format is for a path that names none: standard
    //! output, a device, a pipe, a folder, and unused with Keep and
    //! ReplaceName. Renders first if there is no picture yet or its render
    //! was deferred.
    SaveOutcome SaveSignatureTo(const QString& path, const QString& format = QStringLiteral("png"),
                                Existing existing = Existing::Replace);

    //! Writes into device, open for writing, the bytes SaveSignatureTo writes
    //! to a file of extension (one of the export formats'): for a service
    //! that hands the file on rather than keeping it.
    imaging::Result WriteSignature(QIODevice& device, const QString& extension);
    //! Writes into device, open for writing, the bytes SaveSealTo writes to a
    //! file of extension; a failure when the name gives no seal.
    imaging::Result WriteSeal(QIODevice& device, int size, const QString& extension);
    //! Writes what is drawn and a margin (as a trimmed save keeps it) to
    //! device as a one-page PDF of vectors on a clear ground, whatever the
    //! colour style's ground: for laying over a page of another document.
    //! Renders first as Signature() does.
    imaging::Result WriteOverlayPdf(QIODevice& device);
    //! The part of the full picture WriteOverlayPdf writes. Renders first as Signature() does;
    //! empty when there is no picture.
    QRect OverlayArea();

    //! The choices the design is drawn from.
    const DesignSettings& Settings() const { return m_settings; }
    //! Takes every choice at once; they are checked when the picture is drawn.
    void SetSettings(const DesignSettings& settings) { m_settings = settings; }
    //! The picture's size in pixels, from the size chosen; 0 for a size not in the table.
    int Width() const;
    int Height() const;
    //! The text's size in points, from the size chosen.
    int FontSize() const;
    //! The side of the maker's stamp in pixels, from the size chosen.
    int StampSide() const;

    std::unique_ptr<imaging::Bitmap> m_pSignature;
    imaging::StringFormat m_pFormat;

private:
    const std::shared_ptr<const StyleCatalogue> m_catalogue;
    DesignSettings m_settings;

public:
    //! The catalogue's styles, in its order.
    const QList<const tagFontStyleEx*>& m_arrStyles;
    const int m_nStyleCount;

    //! Called after every completed render, full or deferred: a preview rebuilds and repaints.
    void SetRenderedHandler(std::function<void()> handler) { m_rendered = std::move(handler); }

private:
    //! The scroll or a stamp under the text: a resource number and where it goes.
    struct UnderlayArt {
        int id;
        QRectF rect;
        bool sealed; //!< the scroll with its seal
    };
    //! A painting of art kept for the next render of the same size.
    struct CachedArt {
        QSize size;
        bool sealed = true;
        std::shared_ptr<const imaging::Bitmap> picture; //!< shared with the catalogue
    };
    //! The size table's row of the size chosen; null for a number not in the table.
    const SizePresetInfo* SizeRow() const;
    imaging::TextFaces Faces(const tagFontStyleEx& style) const;
    //! Where the name seal goes, and what the text then keeps clear of.
    struct SealPlace {
        QRectF rect; //!< empty when no seal is drawn
        QList<QRectF> keepOut;
    };
    SealPlace PlaceSeal(QPaintDevice* device) const;
    //! What the text keeps clear of: see TextKeepOut.
    QList<QRectF> KeepOut() const;
    //! The name as the composition chosen sets it on device, clear of keepOut;
    //! none for the plain composition, which is drawn as text.
    std::optional<imaging::SignatureComposition>
    Composed(QPaintDevice* device, const QList<QRectF>& keepOut, QString* cutOff = nullptr) const;

    void CheckDesign();
    void DrawPicture();

    void DrawDesign(imaging::Bitmap& picture, bool scaled);

    QString m_strCutOff;
    QRectF m_sealRect;
    QList<imaging::SignatureComposition::Unit> m_composedUnits;
    std::optional<UnderlayArt> UnderlayArtwork() const;
    bool ArtCoversPicture();
    void DrawUnderlay(imaging::Graphics& graphics, bool scaled);
    const imaging::Bitmap* ArtPicture(int id, QSize size, bool sealed);
    const imaging::Bitmap* OwnArtPicture(int id, bool sealed);
    QRect SavedArea() const;
    std::unique_ptr<imaging::Bitmap> FlattenedSignature(const QRect& area) const;
    //! Takes a file's writer and writes it where the file goes.
    using Delivery = std::function<imaging::Result(const imaging::WriteFunction& write)>;
    imaging::Result Deliver(const QString& extension, const QRect& area, const Delivery& deliver);
    imaging::Result DeliverPicture(const QString& extension, const QRect& area,
                                   const Delivery& deliver);
    imaging::Result DeliverSeal(const NameSeal& seal, int size, const QString& extension,
                                const Delivery& deliver);
    imaging::Result DrawVector(imaging::VectorDocument& document, const QRect& area,
                               bool ground = true);

    bool m_bRenderDeferred = false;
    std::function<void()> m_rendered;

    //! Decoded on first use, one size of each art at a time: decoding the
    //! scroll costs a start-up of the command line more than everything else together.
    std::map<int, CachedArt> m_art;
    //! The art at its own size, for scaled copies of the design: a size of its own
    //! for each would decode the resource again whenever the preview changes size.
    std::map<int, CachedArt> m_ownArt;
};
