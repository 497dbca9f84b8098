// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSignPdfDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A point is 1/72 inch and an inch 25.4 mm: 595 points come to about 209.9 mm.
constexpr double kMillimetresPerPoint = 25.4 / 72;
// The page is drawn at this resolution and shrunk to the view.
constexpr double kPageDpi = 110;

QDoubleSpinBox* MillimetreBox(QWidget& parent, const QString& name)
{
    auto* box = new QDoubleSpinBox(&parent);
    box->setDecimals(1);
    box->setSingleStep(CPdfPageView::kStep);
    box->setSuffix(QStringLiteral(" mm"));
    // Wide enough for large pages, since a spin box by default stops at 99.99. The real limit is
    // the page, and the view applies it.
    box->setRange(0, 10000);
    box->setAccessibleName(name);
    return box;
}

} // namespace

// The document is used at once for its page count, so it must not be null. The boxes get their
// ranges before their signals are connected, so setting them up does not move the signature.
CSignPdfDialog::CSignPdfDialog(QWidget& owner, std::unique_ptr<PdfPageRenderer> document,
                               const QImage& signature)
    : QDialog(&owner)
    , m_document(std::move(document))
{
    setWindowTitle(tr("签入PDF文档"));

    m_spinPage = new QSpinBox(this);
    m_spinPage->setRange(1, m_document->Count());
    m_spinX = MillimetreBox(*this, tr("左边距"));
    m_spinY = MillimetreBox(*this, tr("上边距"));
    m_spinWidth = MillimetreBox(*this, tr("宽度"));
    m_spinWidth->setMinimum(CPdfPageView::kLeastWidth);

    auto* numbers = new QFormLayout;
    numbers->addRow(tr("页码(&P)："), m_spinPage);
    numbers->addRow(tr("左边距(&X)："), m_spinX);
    numbers->addRow(tr("上边距(&Y)："), m_spinY);
    numbers->addRow(tr("宽度(&W)："), m_spinWidth);
    auto* hint = new QLabel(tr("拖动签名放到位置，拖动右下角改变大小；\n"
                               "在页面上用方向键移动，加号和减号改变大小。"),
                            this);
    hint->setWordWrap(true);
    numbers->addRow(hint);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The view is a member, not made with new. It is destroyed before the QDialog base deletes its
    // children and has left the dialog by then, so it is not deleted twice.
    m_view.setParent(this);
    auto* columns = new QHBoxLayout;
    columns->addWidget(&m_view, 1);
    columns->addLayout(numbers);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    m_view.SetSignature(signature);
    connect(&m_view, &CPdfPageView::placeChanged, this, &CSignPdfDialog::ShowPlace);
    connect(m_spinPage, &QSpinBox::valueChanged, this, &CSignPdfDialog::ShowPage);
    for (QDoubleSpinBox* box : {m_spinX, m_spinY, m_spinWidth})
        connect(box, &QDoubleSpinBox::valueChanged, this, &CSignPdfDialog::PlaceFromNumbers);
    // The page box already stands at 1 and will send no signal for it. The page must be known
    // before the places below, which are limited by its size.
    ShowPage(1);
    // Where a signature usually goes: the lower right, in from the edges.
    const double width = PdfPlacer::Placement::kDefaultWidth;
    const double margin = PdfPlacer::Placement::kCornerMargin;
    // A point far beyond any page is brought back to the lower right corner, and the next call
    // moves in from there. With a width of 60 and a margin of 20 on a 210 mm page, x is first 150,
    // then 130.
    m_view.SetPlace(QPointF(1e6, 1e6), width);
    m_view.SetPlace(m_view.Place().topLeft() - QPointF(margin, margin), width);
    m_view.setFocus();
}

CSignPdfDialog::~CSignPdfDialog() = default;

void CSignPdfDialog::ShowPage(int page)
{
    QSizeF points;
    const QImage shown = m_document->Render(page, kPageDpi, &points);
    if (shown.isNull())
        return;
    // The view works in millimetres, so places do not depend on the resolution the page was drawn
    // at.
    m_view.SetPage(shown, points * kMillimetresPerPoint);
}

// The boxes are kept quiet while they are filled. Otherwise the new left edge would call
// PlaceFromNumbers while the top and width were still old, and the signature would move to that
// mixture.
void CSignPdfDialog::ShowPlace(QRectF place)
{
    const QSignalBlocker quietX(m_spinX);
    const QSignalBlocker quietY(m_spinY);
    const QSignalBlocker quietWidth(m_spinWidth);
    m_spinX->setValue(place.left());
    m_spinY->setValue(place.top());
    m_spinWidth->setValue(place.width());
}

// Any one box sends all three values. If 500 is typed while the signature is already at the right
// edge, the limited place equals the old one and the view sends no signal, so the boxes are filled
// again here by hand.
void CSignPdfDialog::PlaceFromNumbers()
{
    m_view.SetPlace(QPointF(m_spinX->value(), m_spinY->value()), m_spinWidth->value());
    // The view may have brought the place back onto the page.
    ShowPlace(m_view.Place());
}

// The place is read from the view, because the boxes round to a tenth: a signature dragged to
// 12.34 mm shows as 12.3 but is placed at 12.34.
PdfPlacer::Placement CSignPdfDialog::Placement() const
{
    PdfPlacer::Placement placement;
    placement.page = m_spinPage->value();
    placement.at = m_view.Place().topLeft();
    placement.width = m_view.Place().width();
    return placement;
}
