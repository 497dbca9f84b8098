// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

//! A PDF document's pages as a reader shows them, drawn by Poppler in the
//! module velqua-pdf-rendering (PdfModule.h), loaded when the first document
//! is opened. The document is only read.
class PdfPageRenderer {
public:
    virtual ~PdfPageRenderer() = default;

    //! The document at path, or null when it is no PDF, is locked or has no
    //! page; or when the module cannot be loaded, with the reason in *error.
    static std::unique_ptr<PdfPageRenderer> Open(const QString& path, QString* error);

    //! How many pages the document has, at least one.
    virtual int Count() const = 0;
    //! Page number page (from 1) drawn at dpi, smoothed as a reader draws
    //! it, and its size in points; a null picture when it cannot be drawn.
    virtual QImage Render(int page, double dpi, QSizeF* points) const = 0;
};
