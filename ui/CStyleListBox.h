// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bitmap.h"
#include "Brush.h"
#include "Composition.h"
#include "Font.h"
#include "FontFamily.h"
#include "NameSeal.h"
#include "StringFormat.h"

#include <QListWidget>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QStyleOptionViewItem;
namespace imaging {
class Graphics;
}

//! The list of styles beside the preview: one 80-pixel card per catalogue
//! style, its name in a caption strip and the current signature text in the
//! style's own font below it, so that all styles can be compared at once.
//!
//! Each card is rendered at most once per look (normal, selected) and item
//! size; painting and scrolling only copy the cached pictures. Colours and
//! the caption font are taken from the system when the list is made.
class CStyleListBox final : public QListWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CStyleListBox)

public:
    //! One look of one item, and the item size it was rendered for.
    struct ItemCache {
        std::unique_ptr<imaging::Bitmap> pBitmap;
        int cx = 0; //!< 0 until rendered, and again after a new sample text
        int cy = 0;
    };

    //! What each item carries as its data.
    struct StyleItem {
        QString strName;
        const imaging::FontFamily* pFamily = nullptr; //!< lives in the catalogue
        QList<const imaging::FontFamily*> fillers;    //!< so do these
        std::array<ItemCache, 2> cache;               //!< [0] normal, [1] selected
        QStringList missing; //!< characters of the name no face can draw in this style
        QStringList filled;  //!< characters of the name drawn from the fill face
    };

    static constexpr int kItemHeight = 80;
    //! Badge colours: seal red when characters are missing, slate when they
    //! are only borrowed from the fill face.
    static constexpr QRgb kMissingBadge = 0xFFC0392B;
    static constexpr QRgb kFilledBadge = 0xFF55606E;
    static constexpr float kSamplePoints = 20.0f;

    explicit CStyleListBox(QWidget* parent = nullptr);
    ~CStyleListBox() override;

    //! Appends the card of a style; family and fillers, the faces that draw
    //! what family lacks when the fill is on (StyleCatalogue::FillFaces), must
    //! outlive the list.
    void AddStyle(const QString& name, const imaging::FontFamily* family,
                  const QList<const imaging::FontFamily*>& fillers = {});

    //! The text drawn in every card. A new text makes every card render
    //! again; the same text changes nothing.
    void SetSampleText(const QString& text);
    const QString& SampleText() const { return m_strSample; }

    //! The face that draws the characters a card's style lacks; null (the
    //! default) leaves them blank. It must outlive the list. A new face makes
    //! every card render again.
    void SetFillFamily(const imaging::FontFamily* family);

    //! The colour the cards that are not selected draw the text in; nothing
    //! (the default) for the interface's text colour. A selected card keeps
    //! the highlighted text colour, which its background is made for. A new
    //! colour makes every card render again.
    void SetInk(std::optional<QRgb> color);

    //! The name seal every card presses at the lower right of its sample, the
    //! text kept clear of it; nothing (the default) or an empty seal for none.
    //! A new seal or cut makes every card render again.
    void SetSeal(std::optional<NameSeal> seal, SealCut cut);

    //! How every card sets its sample: plain type (the default) or a
    //! composition. Another composition makes every card render again.
    void SetComposition(Composition composition);

    //! Marks the card at row with what it cannot draw of the name being typed:
    //! a badge in its caption strip, and a tooltip and an accessible
    //! description listing the characters. The marks may run ahead of the
    //! sample text, which waits for the design update.
    void SetMarks(int row, const QStringList& missing, const QStringList& filled);

    //! Characters as the marks and the status bar list them: at most limit,
    //! then how many there are in all.
    static QString CharacterList(const QStringList& characters, qsizetype limit);
    //! What stands between the items of a list, in the interface's language.
    static QString ListSeparator();

    //! Draws the item at index into item.rect, from its cache for the look
    //! item.state asks for, and a frame round it while it has the keyboard focus.
    void DrawItem(QPainter& dc, const QStyleOptionViewItem& item, const QModelIndex& index);

    //! How many card pictures have been rendered since the list was made.
    int RenderCount() const { return m_nRenderCount; }

    //! Where a card of the given size puts its name and its sample text.
    static QRect CaptionRect(QSize item);
    static QRect SampleRect(QSize item);

protected:
    //! A click or key selects a style but never leaves the list without one,
    //! as a Ctrl+click on the selected card otherwise would.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void ForgetRenderedCards();
    void DrawFocusFrame(QPainter& dc, const QRect& item) const;
    void RenderItem(const StyleItem& style, ItemCache& cache, bool selected, QSize size, qreal dpr);
    void DrawCard(imaging::Graphics& graphics, const StyleItem& style, bool selected,
                  QSize size) const;
    void DrawCaption(imaging::Graphics& graphics, const StyleItem& style, QSize size) const;
    QRect BadgeRect(QSize item, const QString& badge) const;
    qreal CaptionAdvance(const QString& text) const;
    void DrawSample(imaging::Graphics& graphics, const StyleItem& style, bool selected, QSize size,
                    qreal dpr) const;
    //! Where a card of the given size presses the seal; empty without one.
    QRectF SealRect(QSize item) const;

    imaging::SolidBrush m_hbrBack;
    imaging::SolidBrush m_hbrItem;
    imaging::SolidBrush m_hbrItemSel;
    imaging::SolidBrush m_hbrFrame;
    imaging::Font m_hCaptionFont;
    QRgb m_crText;
    QRgb m_crTextSel;
    imaging::StringFormat m_pFormat;
    imaging::SolidBrush m_pTextBrush;
    imaging::SolidBrush m_pTextBrushSel;
    std::optional<imaging::SolidBrush> m_pInkBrush;
    std::optional<NameSeal> m_seal;
    SealCut m_sealCut = SealCut::Zhuwen;
    Composition m_composition = Composition::Plain;
    QString m_strSample;
    const imaging::FontFamily* m_pFillFamily = nullptr;

    std::vector<std::unique_ptr<StyleItem>> m_styleItems;
    int m_nRenderCount = 0;
};
