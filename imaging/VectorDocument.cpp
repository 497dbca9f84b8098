// SPDX-License-Identifier: GPL-3.0-or-later
// First: it brings GLib's headers, which must come before Qt's.
#include "CairoLibrary.h"

#include "VectorDocument.h"

#include <QDateTime>
#include <QIODevice>
#include <QPainterPath>
#include <QRegularExpression>

#include <map>

namespace imaging {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;

struct Sink {
    QIODevice* device;
    QString error;     //!< the first write failure
    bool held = false; //!< kept in text until the document ends
    QByteArray text;
};

bool WriteOut(Sink& sink, const char* data, qint64 length)
{
    if (sink.device->write(data, length) == length)
        return true;
    sink.error = sink.device->errorString();
    return false;
}

cairo_status_t WriteToDevice(void* closure, const unsigned char* data, unsigned int length)
{
    auto* sink = static_cast<Sink*>(closure);
    if (!sink->error.isEmpty())
        return CAIRO_STATUS_WRITE_ERROR;
    if (sink->held) {
        sink->text.append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }
    return WriteOut(*sink, reinterpret_cast<const char*>(data), length) ? CAIRO_STATUS_SUCCESS
                                                                        : CAIRO_STATUS_WRITE_ERROR;
}

// Cairo numbers the surfaces and images of an SVG document by counters it
// shares among every document of the process, so the same picture would be
// written with other numbers after another one: by a batch, or by a second
// save in the window. They are numbered again in the order they first appear,
// only inside tags, where no text of the picture's own can be.
QByteArray NumberedAfresh(const QByteArray& svg)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression name(
        QStringLiteral(R"re((id="|href="#|url\(#)(surface|image)(\d+)(?=["\)]))re"));
    const QString text = QString::fromUtf8(svg);
    std::map<QString, int> numbers;
    std::map<QString, int> counts;
    QString numbered;
    numbered.reserve(text.size());
    qsizetype done = 0;
    for (const QRegularExpressionMatch& element : tag.globalMatch(text)) {
        numbered += QStringView(text).mid(done, element.capturedStart() - done);
        QString markup = element.captured();
        QString renamed;
        qsizetype from = 0;
        for (const QRegularExpressionMatch& id : name.globalMatch(markup)) {
            const QString key = id.captured(2) + id.captured(3);
            auto [entry, fresh] = numbers.try_emplace(key, 0);
            if (fresh)
                entry->second = ++counts[id.captured(2)];
            renamed += QStringView(markup).mid(from, id.capturedStart() - from) + id.captured(1) +
                       id.captured(2) + QString::number(entry->second);
            from = id.capturedEnd();
        }
        numbered += renamed + QStringView(markup).mid(from);
        done = element.capturedEnd();
    }
    numbered += QStringView(text).mid(done);
    return numbered.toUtf8();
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

// Cairo dates a PDF with the time it was made, so that the same picture would
// never give the same file twice. It carries a date only when the build or
// the user asks for reproducible files with one: SOURCE_DATE_EPOCH. Returns
// the date's digits, YYYYMMDDhhmmss in UTC, or nothing.
QByteArray SetCreationDate(const CairoLibrary& lib, cairo_surface_t* surface)
{
    bool given = false;
    const qint64 seconds = qgetenv("SOURCE_DATE_EPOCH").toLongLong(&given);
    if (!given || seconds < 0) {
        lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, nullptr);
        return {};
    }
    const QDateTime date = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QByteArray iso = date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss+00:00")).toLatin1();
    lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, iso.constData());
    return date.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
}

// Cairo 1.16 writes a date it is given without the "D:" that starts a PDF
// date. It is mended once the document is whole, in as many bytes (the zone
// written "Z" where cairo wrote "+00'00", padded with spaces), so that no
// offset in the file moves.
QByteArray WithDateMended(QByteArray pdf, const QByteArray& digits)
{
    const QByteArray written = "/CreationDate (" + digits;
    const qsizetype at = pdf.indexOf(written);
    const qsizetype end = at < 0 ? -1 : pdf.indexOf(')', at);
    const QByteArray meant = "/CreationDate (D:" + digits + "Z)";
    if (end < 0 || end + 1 - at < meant.size())
        return pdf;
    return pdf.replace(at, end + 1 - at, meant.leftJustified(end + 1 - at, ' '));
}

void Describe(const CairoLibrary& lib, cairo_surface_t* surface,
              const VectorDocument::Description& description)
{
    if (!description.title.isEmpty()) {
        lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                           description.title.toUtf8().constData());
    }
    lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT,
                                       description.subject.toUtf8().constData());
    lib.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                       description.creator.toUtf8().constData());
}

bool IsXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

// XML admits no other control character, not even written as a reference,
// nor a lone surrogate: each becomes U+FFFD, which keeps the document
// readable and shows that something stood there. A carriage return is written
// as a reference, which a reader does not turn into a line feed.
QByteArray XmlText(const QString& text)
{
    QString kept;
    for (const char32_t c : text.toUcs4())
        kept += IsXmlCharacter(c) ? QString::fromUcs4(&c, 1) : QString(QChar::ReplacementCharacter);
    return kept.toHtmlEscaped().replace(QLatin1Char('\r'), QLatin1String("&#13;")).toUtf8();
}

// Cairo writes no title into an SVG: it goes first inside the root element,
// where screen readers and file browsers look, with the role of a picture.
QByteArray Described(QByteArray svg, const QString& title)
{
    const qsizetype root = svg.indexOf("<svg");
    const qsizetype end = root < 0 ? -1 : svg.indexOf('>', root);
    if (end < 0)
        return svg;
    if (!title.isEmpty())
        svg.insert(end + 1, QByteArray("\n<title>" + XmlText(title) + "</title>"));
    return svg.insert(end, " role=\"img\"");
}

} // namespace

struct VectorDocument::Cairo {
    const CairoLibrary* lib = nullptr; //!< null when cairo could not be loaded
    Sink sink;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    QString drawError; //!< the first drawing that failed
    Format format = Format::Pdf;
    QByteArray dateDigits; //!< the PDF's creation date, or empty
    QString title;         //!< the SVG's title, written when it ends

    ~Cairo()
    {
        if (cr)
            lib->cairo_destroy(cr);
        if (surface)
            lib->cairo_surface_destroy(surface);
    }
};

VectorDocument::VectorDocument(Format format, QIODevice& device, const QRectF& area,
                               int dotsPerInch, const Description& description)
    : m_cairo(std::make_unique<Cairo>())
{
    m_cairo->sink.device = &device;
    m_cairo->format = format;
    m_cairo->title = description.title;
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
        Describe(*lib, m_cairo->surface, description);
        m_cairo->dateDigits = SetCreationDate(*lib, m_cairo->surface);
        m_cairo->sink.held = !m_cairo->dateDigits.isEmpty();
    } else {
        m_cairo->sink.held = true;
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
    Sink& sink = m_cairo->sink;
    if (sink.held && status == CAIRO_STATUS_SUCCESS) {
        const QByteArray text = m_cairo->format == Format::Svg
                                    ? Described(NumberedAfresh(sink.text), m_cairo->title)
                                    : WithDateMended(sink.text, m_cairo->dateDigits);
        WriteOut(sink, text.constData(), text.size());
    }
    if (!m_cairo->sink.error.isEmpty())
        return Result::Failure(m_cairo->sink.error);
    if (status != CAIRO_STATUS_SUCCESS)
        return Result::Failure(QString::fromUtf8(lib->cairo_status_to_string(status)));
    if (!m_cairo->drawError.isEmpty())
        return Result::Failure(m_cairo->drawError);
    return Result::Ok();
}

} // namespace imaging
