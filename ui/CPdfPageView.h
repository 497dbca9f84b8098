// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

//! A page of a document, as seen, with the signature over it where it will
//! go: dragged into place with the mouse and resized by its corner handle,
//! or moved with the arrow keys and resized with + and - (Shift: ten times
//! the step). Places are in millimetres from the page's top-left corner and
//! always lie wholly on the page.
class CPdfPageView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPdfPageView)

public:
    //! A key moves or resizes by this many millimetres.
    static constexpr double kStep = 1.0;
    static constexpr double kLeastWidth = 5.0;

    explicit CPdfPageView(QWidget* parent = nullptr);

    //! The page drawn at any size, and its size in millimetres.
    void SetPage(const QImage& page, QSizeF pageMm);
    //! The signature's picture; its height follows its width.
    void SetSignature(const QImage& signature);

    //! Where the signature is; the height follows the picture.
    QRectF Place() const { return m_place; }
    //! Moves the signature to topLeft at width, brought wholly onto the page.
    void SetPlace(QPointF topLeft, double width);

    //! Where the signature is drawn in the widget.
    QRectF PlaceShown() const { return OnWidget(m_place); }

    QSize sizeHint() const override { return {420, 540}; }

signals:
    void placeChanged(QRectF place);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, Resize };

    double Aspect() const;
    //! Where the page is drawn in the widget, and millimetres to widget pixels.
    QRectF PageRect() const;
    double Scale() const;
    QRectF OnWidget(const QRectF& mm) const;
    QRectF Handle() const;

    QImage m_page;
    QSizeF m_pageMm;
    QImage m_signature;
    QRectF m_place;
    Drag m_drag = Drag::None;
    QPointF m_grab; //!< millimetres from the place's top-left to where it was grabbed
};
