// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewDrag.h"

#include "CDrawPanel.h"
#include "GuardedHandler.h"
#include "SignatureTransfer.h"

#include <QApplication>
#include <QDrag>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// The picture under the cursor while dragging, at most this wide.
constexpr int kThumbnailWidth = 160;

} // namespace

// The filter is the panel's child, so it is destroyed with the panel at the latest. The transfer
// is only referenced and must outlive it.
PreviewDrag::PreviewDrag(CDrawPanel& panel, SignatureTransfer& transfer)
    : QObject(&panel)
    , m_panel(panel)
    , m_transfer(transfer)
{
    m_panel.installEventFilter(this);
}

PreviewDrag::~PreviewDrag() = default;

bool PreviewDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_panel)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // Pressing another button clears the flag, so a right press while the left button is held
        // calls off the pending drag.
        m_bPressed = mouse.button() == Qt::LeftButton;
        m_pressPos = mouse.position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // Horizontal and vertical travel are added: 6 right and 4 down count as 10.
        const bool far = (mouse.position().toPoint() - m_pressPos).manhattanLength() >=
                         QApplication::startDragDistance();
        // The button state is tested as well as the flag, since a release may never have reached
        // the panel.
        if (m_bPressed && (mouse.buttons() & Qt::LeftButton) && far) {
            // Cleared before Start(), whose drag or message box runs its own event loop, so that
            // one press starts at most one drag.
            m_bPressed = false;
            // The picture is rendered here, inside an event filter: whatever
            // that throws must stop before it reaches Qt.
            RunGuarded(m_panel, [this] { Start(); });
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_bPressed = false;
        break;
    default:
        break;
    }
    return false;
}

void PreviewDrag::Start()
{
    SignatureTransfer::Outcome outcome = m_transfer.ForDrag(m_panel.Design());
    if (!outcome.result) {
        QMessageBox::warning(m_panel.window(), m_panel.window()->windowTitle(),
                             tr("图片无法拖出。\n原因：%1").arg(outcome.result.Error()));
        return;
    }
    auto* drag = new QDrag(&m_panel);
    // The transfer has just rendered the full picture, if it had to.
    const QImage& picture = m_panel.Design().Signature()->Image();
    const qreal dpr = m_panel.devicePixelRatioF();
    // Scaled in device pixels: at a ratio of 2, a picture 400 wide becomes 320 pixels, shown as
    // 160; one 100 wide is shown at 100.
    QPixmap thumbnail = QPixmap::fromImage(picture.scaledToWidth(
        qRound(qMin(kThumbnailWidth, picture.width()) * dpr), Qt::SmoothTransformation));
    thumbnail.setDevicePixelRatio(dpr);
    drag->setPixmap(thumbnail);
    // The hot spot is in logical units, hence the ratio: 320 pixels at 2 give 80, the middle.
    drag->setHotSpot(QPoint(thumbnail.width(), thumbnail.height()) / (2 * dpr));
    // The drag takes ownership of the data, so the pointer is released to it.
    drag->setMimeData(outcome.data.release());
    drag->exec(Qt::CopyAction);
}
