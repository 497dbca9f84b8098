// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CSignatureDesign.h"

#include <QImage>
#include <QWidget>

//! The preview, and the holder of the design it shows.
//!
//! Every render of the design, whoever asks for it, rebuilds the preview.
//!
//! Shows the signature picture shrunk to fit and centred over the colour
//! style's background: the checkerboard where the picture may be transparent,
//! plain white or black otherwise. Everything is drawn into a back buffer of
//! the panel's size, rebuilt after each render and each resize; painting only
//! copies it. After a render, and while a render is deferred, the design is
//! drawn again at the preview's size, which costs a large picture far less
//! than making and shrinking it; otherwise the picture itself is shrunk.
class CDrawPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDrawPanel)

public:
    //! A panel drawing from the process's shared catalogue.
    explicit CDrawPanel(QWidget* parent = nullptr);
    //! The same with other catalogue fonts (for tests).
    explicit CDrawPanel(std::span<const res::EmbeddedFont> fonts, QWidget* parent = nullptr);
    explicit CDrawPanel(std::shared_ptr<const StyleCatalogue> catalogue, QWidget* parent = nullptr);
    ~CDrawPanel() override;

    //! The design shown.
    CSignatureDesign& Design() { return m_design; }
    const CSignatureDesign& Design() const { return m_design; }

    //! Rebuilds the back buffer when the panel's size changed since the last
    //! build, or always when force is set.
    void UpdateBackBuffer(bool force);

    //! Where a picture goes in a client area: shrunk to keep a 10-pixel
    //! margin, in proportion, never enlarged, centred. Empty when the area
    //! leaves no room for it.
    static QRect FitPicture(QSize client, QSize picture);

    //! The ready back buffer, m_nClientWidth x m_nClientHeight.
    const QImage& BackBuffer() const { return m_hMemBitmap; }

    //! How many times a picture has been scaled or drawn at the preview's size
    //! into the back buffer.
    int PictureScaleCount() const { return m_nScaleCount; }

    //! Names the panel for screen readers after the design it holds: the
    //! name, its style, the colour style and the picture's size. To be called
    //! whenever the design changes: a picture alone tells them nothing.
    void NameAfterDesign();

    // The client size the back buffer was built for; 0 before the first build.
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;

signals:
    //! The back buffer was rebuilt: CutOffText() tells what the picture shown left out.
    void Drawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SignatureRendered();
    void FillBackground(imaging::Graphics& graphics) const;
    void DrawSignature(imaging::Graphics& graphics);

    CSignatureDesign m_design;
    QImage m_hMemBitmap;
    //! Set while the back buffer is rebuilt for a render just finished: the
    //! design's fields are then those of m_pSignature.
    bool m_bJustRendered = false;
    QImage m_hChecker; //!< checkerboard tile, which only the preview shows
    int m_nScaleCount = 0;
};
