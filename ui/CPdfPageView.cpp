// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPdfPageView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Widget pixels kept free on each side of the page.
constexpr int kMargin = 8;
constexpr double kHandle = 10; // widget pixels

} // namespace

CPdfPageView::CPdfPageView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the pointer could not change
    // shape over the handle or the signature.
    setMouseTracking(true);
    setAccessibleName(tr("页面与签名位置"));
    setAccessibleDescription(tr("方向键移动签名，加号和减号改变大小，按住 Shift 步长加大"));
}

// The old place goes through SetPlace again: on a smaller page it may have to shrink or move to
// stay wholly on it.
void CPdfPageView::SetPage(const QImage& page, QSizeF pageMm)
{
    m_page = page;
    m_pageMm = pageMm;
    SetPlace(m_place.topLeft(), m_place.width());
}

void CPdfPageView::SetSignature(const QImage& signature)
{
    m_signature = signature;
    SetPlace(m_place.topLeft(), m_place.width());
}

// Height over width: a picture of 300 by 120 gives 0.4. Without a picture 0.5 stands in, as
// SetPlace divides by this and it must not be zero.
double CPdfPageView::Aspect() const
{
    return m_signature.isNull() ? 0.5 : double(m_signature.height()) / m_signature.width();
}

void CPdfPageView::SetPlace(QPointF topLeft, double width)
{
    // The signature is never larger than the page, nor set off it.
    const double widest = std::min(m_pageMm.width(), m_pageMm.height() / Aspect());
    // On a page of 200 by 50 mm with an aspect of 0.5, widest is 50 / 0.5 = 100. Where widest is
    // under kLeastWidth the lower bound gives way to it, and before a page is set, when the size
    // is negative, the upper bound is 0: std::clamp needs its bounds in order.
    width = std::clamp(width, std::min(kLeastWidth, widest), std::max(widest, 0.0));
    const double height = width * Aspect();
    // Uses the width already limited: at 60 mm wide on a 210 mm page, x ends at 150 at most.
    const QPointF clamped(std::clamp(topLeft.x(), 0.0, std::max(m_pageMm.width() - width, 0.0)),
                          std::clamp(topLeft.y(), 0.0, std::max(m_pageMm.height() - height, 0.0)));
    const QRectF place(clamped, QSizeF(width, height));
    // An unchanged place sends no signal, so a listener that sets the same place again does not
    // start a loop.
    if (place == m_place)
        return;
    m_place = place;
    update();
    emit placeChanged(m_place);
}

// The largest rectangle of the page's proportions inside the margins, centred. A widget of 420 by
// 540 leaves 404 by 524; a page of 210 by 297 mm then becomes about 370.5 by 524, with its left
// edge near 24.8.
QRectF CPdfPageView::PageRect() const
{
    if (m_pageMm.isEmpty())
        return {};
    const QSizeF room = size().shrunkBy(QMargins(kMargin, kMargin, kMargin, kMargin));
    const QSizeF fitted = m_pageMm.scaled(room, Qt::KeepAspectRatio);
    return QRectF(QPointF(kMargin + (room.width() - fitted.width()) / 2,
                          kMargin + (room.height() - fitted.height()) / 2),
                  fitted);
}

// Widget pixels per millimetre. It is 1 without a page, so the mouse handlers can divide by it.
double CPdfPageView::Scale() const
{
    return m_pageMm.isEmpty() ? 1 : PageRect().width() / m_pageMm.width();
}

QRectF CPdfPageView::OnWidget(const QRectF& mm) const
{
    const double scale = Scale();
    return QRectF(PageRect().topLeft() + mm.topLeft() * scale, mm.size() * scale);
}

// Sized in widget pixels, so it is as easy to grab however far the page is scaled down.
QRectF CPdfPageView::Handle() const
{
    const QRectF place = OnWidget(m_place);
    return QRectF(place.bottomRight() - QPointF(kHandle, kHandle), QSizeF(kHandle, kHandle));
}

void CPdfPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (m_page.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PageRect(), m_page);
    const QRectF place = OnWidget(m_place);
    painter.drawImage(place, m_signature);
    const QColor frame = palette().color(QPalette::Highlight);
    // The thicker frame shows that the keys now act on the signature.
    painter.setPen(QPen(frame, hasFocus() ? 2 : 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(place);
    painter.fillRect(Handle(), frame);
}

void CPdfPageView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->button() != Qt::LeftButton || m_page.isNull())
        return;
    // The handle lies over the signature's corner, so it is tested first; otherwise a press there
    // would start a move.
    if (Handle().contains(at))
        m_drag = Drag::Resize;
    else if (OnWidget(m_place).contains(at)) {
        m_drag = Drag::Move;
        // Without this offset the signature's corner would jump to the pointer on the first move.
        // At 1.5 pixels to the millimetre, a press 30 pixels in from the left gives 20.
        m_grab = (at - OnWidget(m_place).topLeft()) / Scale();
    }
}

void CPdfPageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF mm = (event->position() - PageRect().topLeft()) / Scale();
    switch (m_drag) {
    case Drag::Move:
        SetPlace(mm - m_grab, m_place.width());
        break;
    case Drag::Resize:
        // Only the pointer's x counts, as the height follows the width. Left of the signature the
        // width comes out negative, and SetPlace raises it to the least allowed.
        SetPlace(m_place.topLeft(), mm.x() - m_place.left());
        break;
    case Drag::None:
        setCursor(Handle().contains(event->position())            ? Qt::SizeFDiagCursor
                  : OnWidget(m_place).contains(event->position()) ? Qt::SizeAllCursor
                                                                  : Qt::ArrowCursor);
        break;
    }
}

void CPdfPageView::mouseReleaseEvent(QMouseEvent*)
{
    m_drag = Drag::None;
}

void CPdfPageView::keyPressEvent(QKeyEvent* event)
{
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 * kStep : kStep;
    QPointF move;
    double grow = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        move = {-step, 0};
        break;
    case Qt::Key_Right:
        move = {step, 0};
        break;
    case Qt::Key_Up:
        move = {0, -step};
        break;
    case Qt::Key_Down:
        move = {0, step};
        break;
    // On many keyboards plus is Shift with the equals key, and underscore is Shift with minus.
    // Taking both of each pair lets resizing work with Shift, for the long step, and without.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        grow = step;
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        grow = -step;
        break;
    default:
        // The base class ignores the key, which lets it go on to the dialog, where Escape closes
        // it.
        QWidget::keyPressEvent(event);
        return;
    }
    SetPlace(m_place.topLeft() + move, m_place.width() + grow);
}
