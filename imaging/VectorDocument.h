// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArrayView>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <memory>

class QIODevice;
class QPainterPath;

namespace imaging {

//! A picture written as vectors, SVG or PDF, through cairo: shapes, outlines
//! and SVG drawings stay sharp at any zoom. Drawing is in the picture's
//! pixels; the file gets the physical size those pixels have at the print
//! resolution (SVG width and height in millimetres, PDF page size).
class VectorDocument final {
public:
    enum class Format { Svg, Pdf };

    //! What the document says of itself, shown by readers as its title and
    //! properties. An empty title is left out.
    struct Description {
        QString title;   //!< SVG <title> and PDF Title, as given
        QString subject; //!< PDF Subject
        QString creator; //!< PDF Creator: the program and its version
    };

    //! A document showing area of the picture, written to device as it is drawn.
    VectorDocument(Format format, QIODevice& device, const QRectF& area, int dotsPerInch,
                   const Description& description);
    ~VectorDocument();
    VectorDocument(const VectorDocument&) = delete;
    VectorDocument& operator=(const VectorDocument&) = delete;

    void FillRectangle(const QRectF& rect, QRgb color);
    void FillPath(const QPainterPath& path, QRgb color);
    //! Draws the whole of an SVG drawing scaled into rect; librsvg reads it.
    void DrawSvg(QByteArrayView svg, const QRectF& rect);

    //! Ends the document and reports the first thing that failed in drawing
    //! or writing it. Nothing can be drawn afterwards.
    Result Finish();

private:
    struct Cairo;
    std::unique_ptr<Cairo> m_cairo;
};

} // namespace imaging
