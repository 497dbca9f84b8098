// SPDX-License-Identifier: GPL-3.0-or-later
#include "CStyleListBox.h"

#include "Surnames.h"

#include "Graphics.h"
#include "SignatureText.h"

#include <QAbstractItemDelegate>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStyleItemRole = Qt::UserRole;
constexpr int kNormal = 0;
constexpr int kSelected = 1;

// White text on both badge colours, which stand out from any system colour
// of the strip, reads at the caption's size.
constexpr QRgb kBadgeText = 0xFFFFFFFF;
constexpr int kBadgePadding = 4;
constexpr int kBadgeGap = 4;
// A tooltip lists this many characters at most: a pasted page would fill the screen.
constexpr qsizetype kListedCharacters = 20;
// Fits the 5-pixel margin around a card, one pixel clear of its frame.
constexpr int kFocusFrameWidth = 3;

// Paints each card through the list, which owns the cached pictures.
class CardDelegate final : public QAbstractItemDelegate {
public:
    explicit CardDelegate(CStyleListBox& list)
        : QAbstractItemDelegate(&list)
        , m_list(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        m_list.DrawItem(*painter, option, index);
    }

    // The view stretches each card across its width.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {0, CStyleListBox::kItemHeight};
    }

private:
    CStyleListBox& m_list;
};

// What a card's badge says; empty when the style draws the whole name itself.
QString BadgeText(const CStyleListBox::StyleItem& style)
{
    if (!style.missing.isEmpty())
        return CStyleListBox::tr("缺%n字", nullptr, int(style.missing.size()));
    if (!style.filled.isEmpty())
        return CStyleListBox::tr("补%n字", nullptr, int(style.filled.size()));
    return {};
}

// The style names are the product's own and stay as they are in every
// language; a translation glosses them in the cards' tooltips
// ("草书签 — cursive script"). Chinese needs no gloss.
struct Glossed {
    const char* source;
    const char* comment;
};
constexpr Glossed kGlossedNames[] = {
    QT_TRANSLATE_NOOP3("CStyleListBox", "合文签", "style gloss"),
    QT_TRANSLATE_NOOP3("CStyleListBox", "艺术签", "style gloss"),
    QT_TRANSLATE_NOOP3("CStyleListBox", "篆体签", "style gloss"),
    QT_TRANSLATE_NOOP3("CStyleListBox", "草书签", "style gloss"),
    QT_TRANSLATE_NOOP3("CStyleListBox", "行书签", "style gloss"),
    QT_TRANSLATE_NOOP3("CStyleListBox", "商务签", "style gloss"),
};

QString Gloss(const QString& name)
{
    for (const Glossed& glossed : kGlossedNames) {
        if (name == QString::fromUtf8(glossed.source)) {
            const QString gloss = CStyleListBox::tr(glossed.source, glossed.comment);
            return gloss == name ? QString() : gloss;
        }
    }
    return {};
}

// What the card's badge stands for, a line for what is missing and one for what is filled.
QStringList Marks(const CStyleListBox::StyleItem& style)
{
    QStringList lines;
    const auto list = [](const QStringList& characters) {
        return CStyleListBox::CharacterList(characters, kListedCharacters);
    };
    if (!style.missing.isEmpty())
        lines.append(CStyleListBox::tr("缺字：") + list(style.missing));
    if (!style.filled.isEmpty())
        lines.append(CStyleListBox::tr("已补全：") + list(style.filled));
    return lines;
}

QString ToolTip(const CStyleListBox::StyleItem& style)
{
    QStringList lines = Marks(style);
    if (const QString gloss = Gloss(style.strName); !gloss.isEmpty())
        lines.prepend(gloss);
    return lines.join(QLatin1Char('\n'));
}

// A screen reader reads the card as it looks: the name, glossed as in the
// tooltip, then the badge's meaning; the sample is the name in the name box.
void Describe(QListWidgetItem& item, const CStyleListBox::StyleItem& style)
{
    item.setToolTip(ToolTip(style));
    const QString gloss = Gloss(style.strName);
    item.setData(Qt::AccessibleTextRole, gloss.isEmpty() ? style.strName : gloss);
    const QStringList marks = Marks(style);
    item.setData(Qt::AccessibleDescriptionRole, marks.isEmpty()
                                                    ? CStyleListBox::tr("能写出整个姓名")
                                                    : marks.join(QLatin1Char('\n')));
}

QRgb SystemColor(const QWidget& widget, QPalette::ColorRole role)
{
    return widget.palette().color(QPalette::Active, role).rgb();
}

// The imaging layer never borrows a glyph from another font, so the caption
// takes the face Qt itself falls back to for Chinese in the interface font.
imaging::Font InterfaceFont(const QFont& font)
{
    const QRawFont face = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    const imaging::FontFamily family(face.isValid() ? face.familyName() : font.family());
    return imaging::Font(family, float(QFontInfo(font).pointSizeF()));
}

// Draws a one-pixel frame just inside rect, as the platform's frame call does.
void FrameRect(imaging::Graphics& graphics, const imaging::Brush& brush, const QRect& rect)
{
    graphics.FillRectangle(brush, QRectF(rect.left(), rect.top(), rect.width(), 1));
    graphics.FillRectangle(brush, QRectF(rect.left(), rect.bottom(), rect.width(), 1));
    graphics.FillRectangle(brush, QRectF(rect.left(), rect.top(), 1, rect.height()));
    graphics.FillRectangle(brush, QRectF(rect.right(), rect.top(), 1, rect.height()));
}

// Rectangles of a card from their left, top, right and bottom edges.
QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

CStyleListBox::CStyleListBox(QWidget* parent)
    : QListWidget(parent)
    , m_hbrBack(SystemColor(*this, QPalette::Base))
    , m_hbrItem(SystemColor(*this, QPalette::Base))
    , m_hbrItemSel(SystemColor(*this, QPalette::Highlight))
    , m_hbrFrame(SystemColor(*this, QPalette::Shadow))
    , m_hCaptionFont(InterfaceFont(font()))
    , m_crText(SystemColor(*this, QPalette::WindowText))
    , m_crTextSel(SystemColor(*this, QPalette::HighlightedText))
    , m_pTextBrush(m_crText)
    , m_pTextBrushSel(m_crTextSel)
{
    // The space below the last card keeps the colour the cards were made with.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor::fromRgb(m_hbrBack.Color()));
    setPalette(colours);

    setItemDelegate(new CardDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CStyleListBox::~CStyleListBox() = default;

QItemSelectionModel::SelectionFlags CStyleListBox::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const
{
    const auto command = QListWidget::selectionCommand(index, event);
    if (command & QItemSelectionModel::Deselect)
        return index.isValid() ? QItemSelectionModel::ClearAndSelect
                               : QItemSelectionModel::NoUpdate;
    return command;
}

void CStyleListBox::AddStyle(const QString& name, const imaging::FontFamily* family,
                             const QList<const imaging::FontFamily*>& fillers)
{
    auto style = std::make_unique<StyleItem>();
    style->strName = name;
    style->pFamily = family;
    style->fillers = fillers;
    auto* item = new QListWidgetItem(name, this);
    item->setData(kStyleItemRole, QVariant::fromValue(style.get()));
    Describe(*item, *style);
    m_styleItems.push_back(std::move(style));
}

void CStyleListBox::SetSampleText(const QString& text)
{
    if (text == m_strSample)
        return;
    m_strSample = text;
    ForgetRenderedCards();
}

void CStyleListBox::SetFillFamily(const imaging::FontFamily* family)
{
    if (family == m_pFillFamily)
        return;
    m_pFillFamily = family;
    ForgetRenderedCards();
}

void CStyleListBox::SetInk(std::optional<QRgb> color)
{
    const std::optional<QRgb> current =
        m_pInkBrush ? std::optional<QRgb>(m_pInkBrush->Color()) : std::nullopt;
    if (color == current)
        return;
    m_pInkBrush.reset();
    if (color)
        m_pInkBrush.emplace(*color);
    ForgetRenderedCards();
}

void CStyleListBox::SetSeal(std::optional<NameSeal> seal, SealCut cut)
{
    if (seal && seal->IsEmpty())
        seal.reset();
    const auto characters = [](const std::optional<NameSeal>& one) {
        return one ? one->Characters() : QStringList();
    };
    if (characters(seal) == characters(m_seal) && bool(seal) == bool(m_seal) && cut == m_sealCut)
        return;
    m_seal = std::move(seal);
    m_sealCut = cut;
    ForgetRenderedCards();
}

void CStyleListBox::SetComposition(Composition composition)
{
    if (composition == m_composition)
        return;
    m_composition = composition;
    ForgetRenderedCards();
}

void CStyleListBox::ForgetRenderedCards()
{
    for (const auto& style : m_styleItems) {
        for (ItemCache& cache : style->cache)
            cache.cx = cache.cy = 0;
    }
    viewport()->update();
}

void CStyleListBox::SetMarks(int row, const QStringList& missing, const QStringList& filled)
{
    QListWidgetItem* listItem = item(row);
    auto* style = listItem ? listItem->data(kStyleItemRole).value<StyleItem*>() : nullptr;
    if (style == nullptr || (style->missing == missing && style->filled == filled))
        return;
    style->missing = missing;
    style->filled = filled;
    for (ItemCache& cache : style->cache)
        cache.cx = cache.cy = 0;
    Describe(*listItem, *style);
    viewport()->update(visualItemRect(listItem));
}

QString CStyleListBox::ListSeparator()
{
    return tr("、", "between the items of a list");
}

QString CStyleListBox::CharacterList(const QStringList& characters, qsizetype limit)
{
    if (characters.size() <= limit)
        return characters.join(ListSeparator());
    return tr("%1等%2字")
        .arg(characters.first(limit).join(ListSeparator()), QString::number(characters.size()));
}

void CStyleListBox::DrawItem(QPainter& dc, const QStyleOptionViewItem& item,
                             const QModelIndex& index)
{
    auto* style = index.data(kStyleItemRole).value<StyleItem*>();
    if (style == nullptr)
        return;
    const bool selected = item.state.testFlag(QStyle::State_Selected);
    ItemCache& cache = style->cache[selected ? kSelected : kNormal];
    const QSize size = item.rect.size();
    const qreal dpr = dc.device()->devicePixelRatio();
    const bool current =
        cache.cx == size.width() && cache.cy == size.height() &&
        (cache.pBitmap == nullptr || cache.pBitmap->Image().devicePixelRatio() == dpr);
    if (!current)
        RenderItem(*style, cache, selected, size, dpr);
    if (cache.pBitmap)
        dc.drawImage(item.rect.topLeft(), cache.pBitmap->Image());
    if (item.state.testFlag(QStyle::State_HasFocus))
        DrawFocusFrame(dc, item.rect);
}

void CStyleListBox::DrawFocusFrame(QPainter& dc, const QRect& item) const
{
    // In the margin around the card, where the list's background is: on the
    // selected card's body the highlight colour would not show.
    dc.save();
    dc.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kFocusFrameWidth));
    dc.setBrush(Qt::NoBrush);
    const qreal inset = 1 + kFocusFrameWidth / 2.0;
    dc.drawRect(QRectF(item).adjusted(inset, inset, -inset, -inset));
    dc.restore();
}

QRect CStyleListBox::CaptionRect(QSize item)
{
    return Edges(10, 5, item.width() - 10, 21);
}

QRect CStyleListBox::SampleRect(QSize item)
{
    return QRect(5, 25, item.width() - 10, item.height() - 30);
}

void CStyleListBox::RenderItem(const StyleItem& style, ItemCache& cache, bool selected, QSize size,
                               qreal dpr)
{
    ++m_nRenderCount;
    cache.cx = size.width();
    cache.cy = size.height();
    const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    // A new sample text comes at the same size: the old picture is painted over whole.
    if (cache.pBitmap == nullptr || cache.pBitmap->Image().size() != pixels)
        cache.pBitmap = imaging::Bitmap::Create(pixels.width(), pixels.height(),
                                                imaging::Bitmap::Format::Rgb32);
    if (cache.pBitmap == nullptr)
        return;
    cache.pBitmap->Image().setDevicePixelRatio(dpr);

    imaging::Graphics graphics(*cache.pBitmap);
    DrawCard(graphics, style, selected, size);
    if (!m_strSample.isEmpty())
        DrawSample(graphics, style, selected, size, dpr);
}

void CStyleListBox::DrawCard(imaging::Graphics& graphics, const StyleItem& style, bool selected,
                             QSize size) const
{
    const int cx = size.width();
    const int cy = size.height();
    graphics.FillRectangle(m_hbrBack, QRectF(0, 0, cx, cy));
    graphics.FillRectangle(selected ? m_hbrItemSel : m_hbrItem, Edges(5, 25, cx - 5, cy - 5));
    FrameRect(graphics, m_hbrFrame, Edges(5, 5, cx - 5, cy - 5));
    FrameRect(graphics, m_hbrFrame, Edges(5, 5, cx - 5, 25));
    graphics.SetTextRenderingHint(imaging::TextRenderingHint::AntiAliasGridFit);
    DrawCaption(graphics, style, size);
}

void CStyleListBox::DrawCaption(imaging::Graphics& graphics, const StyleItem& style,
                                QSize size) const
{
    // The names are short, so the one centred format serves the caption too.
    // The caption keeps the window-text colour in both looks: its strip is never highlighted.
    QRect caption = CaptionRect(size);
    const QString badge = BadgeText(style);
    if (!badge.isEmpty()) {
        const QRect badgeRect = BadgeRect(size, badge);
        graphics.FillRectangle(
            imaging::SolidBrush(style.missing.isEmpty() ? kFilledBadge : kMissingBadge), badgeRect);
        graphics.DrawString(badge, m_hCaptionFont, badgeRect, m_pFormat,
                            imaging::SolidBrush(kBadgeText));
        // The name stays centred on the card unless it would run into the badge.
        if (caption.center().x() + CaptionAdvance(style.strName) / 2 > badgeRect.left() - kBadgeGap)
            caption.setRight(badgeRect.left() - kBadgeGap);
    }
    graphics.DrawString(style.strName, m_hCaptionFont, caption, m_pFormat, m_pTextBrush);
}

QRect CStyleListBox::BadgeRect(QSize item, const QString& badge) const
{
    // Right-aligned in the strip, one pixel clear of its frame all round.
    const QRect strip = Edges(7, 7, item.width() - 7, 23);
    const int width =
        std::min(int(std::ceil(CaptionAdvance(badge))) + 2 * kBadgePadding, strip.width());
    return QRect(strip.right() - width + 1, strip.top(), width, strip.height());
}

void CStyleListBox::DrawSample(imaging::Graphics& graphics, const StyleItem& style, bool selected,
                               QSize size, qreal dpr) const
{
    if (style.pFamily == nullptr)
        return;
    const imaging::TextFaces faces{style.pFamily, m_pFillFamily, m_pFillFamily != nullptr,
                                   Surnames::CompoundLength(m_strSample), style.fillers};
    const QRectF seal = SealRect(size);
    const QList<QRectF> keepOut =
        seal.isEmpty() ? QList<QRectF>() : QList<QRectF>{seal.adjusted(-2, -2, 2, 2)};
    const imaging::SolidBrush& brush = selected      ? m_pTextBrushSel
                                       : m_pInkBrush ? *m_pInkBrush
                                                     : m_pTextBrush;
    if (m_composition == Composition::Plain)
        graphics.DrawSignatureText(m_strSample, faces, kSamplePoints, SampleRect(size), m_pFormat,
                                   brush, keepOut);
    else
        graphics.DrawComposedText(
            m_strSample, faces, kSamplePoints, SampleRect(size), m_pFormat, brush,
            CompositionShapeFor(m_composition, style.strName, m_strSample), keepOut);
    if (seal.isEmpty())
        return;
    // Cut for the card's pixels: at this size the seal keeps what stays legible.
    const NameSeal::Ink ink = m_seal->Outline(seal, m_sealCut, dpr);
    graphics.FillPath(imaging::SolidBrush(NameSeal::kRed), ink.red);
    graphics.FillPath(imaging::SolidBrush(NameSeal::kPale), ink.pale);
}

QRectF CStyleListBox::SealRect(QSize item) const
{
    if (!m_seal)
        return {};
    // About the height of a line of the sample, as the picture sizes it to its lines.
    const QRect sample = SampleRect(item);
    const qreal side = std::round(sample.height() * 0.3);
    return QRectF(sample.right() - 3 - side, sample.bottom() - 3 - side, side, side);
}

qreal CStyleListBox::CaptionAdvance(const QString& text) const
{
    return QFontMetricsF(m_hCaptionFont.QtFont()).horizontalAdvance(text);
}
