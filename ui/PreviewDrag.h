// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class CDrawPanel;
class SignatureTransfer;

//! Drags the picture out of the preview as a PNG file, once the mouse has
//! moved the desktop's drag distance with the left button held.
//!
//! The picture is the one the preview shows, written as a save would write it.
class PreviewDrag final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewDrag)

public:
    PreviewDrag(CDrawPanel& panel, SignatureTransfer& transfer);
    ~PreviewDrag() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start();

    CDrawPanel& m_panel;
    SignatureTransfer& m_transfer;
    QPoint m_pressPos;
    bool m_bPressed = false;
};
