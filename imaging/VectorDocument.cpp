// SPDX-License-Identifier: GPL-3.0-or-later
// First: it brings GLib's headers, which must come before Qt's.
#include "CairoLibrary.h"

#include "VectorDocument.h"

#include <QIODevice>
#include <QPainterPath>

namespace imaging {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;

struct Sink {
    QIODevice* device;
    QString error; //!< the first write failure
};

cairo_status_t WriteToDevice(void* closure, const unsigned char* data, unsigned int length)
{
    auto* sink = static_cast<Sink*>(closure);
    if (!sink->error.isEmpty())
        return CAIRO_STATUS_WRITE_ERROR;
    if (sink->device->write(reinterpret_cast<const char*>(data), length) != qint64(length)) {
        sink->error = sink->device->errorString();
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

void SetColor(const CairoLibrary& lib, cairo_t* cr, QRgb color)
{
    lib.cairo_set_source_rgba(cr, qRed(color) / 255.0, qGreen(color) / 255.0, qBlue(color) / 255.0,
                              qAlpha(color) / 255.0);
}

void AddPath(const CairoLibrary& lib, cairo_t* cr, const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            lib.cairo_move_to(cr, e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            lib.cairo_line_to(cr, e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element& c2 = path.elementAt(i + 1);
            const QPainterPath::Element& end = path.elementAt(i + 2);
            lib.cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

} // namespace

struct VectorDocument::Cairo {
    const CairoLibrary* lib = nullptr; //!< null when cairo could not be loaded
    Sink sink;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    QString drawError; //!< the first drawing that failed

    ~Cairo()
    {
        if (cr)
            lib->cairo_destroy(cr);
        if (surface)
            lib->cairo_surface_destroy(surface);
    }
};

VectorDocument::VectorDocument(Format format, QIODevice& device, const QRectF& area,
                               int dotsPerInch)
    : m_cairo(std::make_unique<Cairo>())
{
    m_cairo->sink.device = &device;
    m_cairo->lib = CairoLibrary::Get(&m_cairo->drawError);
    const CairoLibrary* lib = m_cairo->lib;
    if (!lib)
        return;
    // Cairo takes a PDF page in points; an SVG's size is written in the
    // document unit as given, millimetres here, with a viewBox of the same numbers.
    const double unitsPerInch = format == Format::Pdf ? kPointsPerInch : kMillimetresPerInch;
    const double scale = unitsPerInch / dotsPerInch;
    const double width = area.width() * scale;
    const double height = area.height() * scale;
    if (format == Format::Pdf) {
        m_cairo->surface =
            lib->cairo_pdf_surface_create_for_stream(&WriteToDevice, &m_cairo->sink, width, height);
    } else {
        m_cairo->surface =
            lib->cairo_svg_surface_create_for_stream(&WriteToDevice, &m_cairo->sink, width, height);
        lib->cairo_svg_surface_set_document_unit(m_cairo->surface, CAIRO_SVG_UNIT_MM);
    }
    m_cairo->cr = lib->cairo_create(m_cairo->surface);
    lib->cairo_scale(m_cairo->cr, scale, scale);
    lib->cairo_translate(m_cairo->cr, -area.left(), -area.top());
}

VectorDocument::~VectorDocument() = default;

void VectorDocument::FillRectangle(const QRectF& rect, QRgb color)
{
    const CairoLibrary* lib = m_cairo->lib;
    if (!lib)
        return;
    lib->cairo_rectangle(m_cairo->cr, rect.x(), rect.y(), rect.width(), rect.height());
    SetColor(*lib, m_cairo->cr, color);
    lib->cairo_fill(m_cairo->cr);
}

void VectorDocument::FillPath(const QPainterPath& path, QRgb color)
{
    const CairoLibrary* lib = m_cairo->lib;
    if (!lib || path.isEmpty())
        return;
    AddPath(*lib, m_cairo->cr, path);
    lib->cairo_set_fill_rule(m_cairo->cr, path.fillRule() == Qt::WindingFill
                                              ? CAIRO_FILL_RULE_WINDING
                                              : CAIRO_FILL_RULE_EVEN_ODD);
    SetColor(*lib, m_cairo->cr, color);
    lib->cairo_fill(m_cairo->cr);
}

void VectorDocument::DrawSvg(QByteArrayView svg, const QRectF& rect)
{
    const CairoLibrary* lib = m_cairo->lib;
    if (!lib)
        return;
    GError* error = nullptr;
    RsvgHandle* handle = lib->rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                        gsize(svg.size()), &error);
    const RsvgRectangle viewport{rect.x(), rect.y(), rect.width(), rect.height()};
    if (handle && lib->rsvg_handle_render_document(handle, m_cairo->cr, &viewport, &error)) {
        lib->g_object_unref(handle);
        return;
    }
    if (m_cairo->drawError.isEmpty()) {
        m_cairo->drawError = QStringLiteral("could not draw the artwork: %1")
                                 .arg(QString::fromUtf8(error ? error->message : "no drawing"));
    }
    if (error)
        lib->g_error_free(error);
    if (handle)
        lib->g_object_unref(handle);
}

Result VectorDocument::Finish()
{
    const CairoLibrary* lib = m_cairo->lib;
    if (!lib)
        return Result::Failure(m_cairo->drawError);
    lib->cairo_destroy(m_cairo->cr);
    m_cairo->cr = nullptr;
    lib->cairo_surface_finish(m_cairo->surface);
    const cairo_status_t status = lib->cairo_surface_status(m_cairo->surface);
    if (!m_cairo->sink.error.isEmpty())
        return Result::Failure(m_cairo->sink.error);
    if (status != CAIRO_STATUS_SUCCESS)
        return Result::Failure(QString::fromUtf8(lib->cairo_status_to_string(status)));
    if (!m_cairo->drawError.isEmpty())
        return Result::Failure(m_cairo->drawError);
    return Result::Ok();
}

} // namespace imaging
