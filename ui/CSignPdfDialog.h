// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CPdfPageView.h"
#include "PdfPageRenderer.h"
#include "PdfPlacer.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

//! Chooses where the signature goes on a document: the page, shown as a
//! reader shows it, with the signature over it to be
//! dragged and resized, and the same place as numbers in millimetres for the
//! keyboard. The document is only read.
class CSignPdfDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSignPdfDialog)

public:
    //! document must be open and unlocked; signature is the picture placed.
    CSignPdfDialog(QWidget& owner, std::unique_ptr<PdfPageRenderer> document,
                   const QImage& signature);
    ~CSignPdfDialog() override;

    //! The page and place chosen.
    PdfPlacer::Placement Placement() const;

    CPdfPageView& PageView() { return m_view; }

private:
    void ShowPage(int page);
    void ShowPlace(QRectF place);
    void PlaceFromNumbers();

    std::unique_ptr<PdfPageRenderer> m_document;
    CPdfPageView m_view;
    QSpinBox* m_spinPage = nullptr;
    QDoubleSpinBox* m_spinX = nullptr;
    QDoubleSpinBox* m_spinY = nullptr;
    QDoubleSpinBox* m_spinWidth = nullptr;
};
