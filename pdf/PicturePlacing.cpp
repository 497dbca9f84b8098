// SPDX-License-Identifier: GPL-3.0-or-later
// The part of placing a picture on a PDF that reads and writes the document,
// through qpdf: built as the module velqua-pdf-placing, loaded by PdfPlacer.
#include "PdfPlacer.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Draws a one-page PDF picture onto one page of another PDF and hands back the rewritten document
// in memory. The exported function at the end calls Place, which opens both documents and turns
// exceptions into failures; PlaceOnOpened then checks, measures and draws. A place is worked out
// on the page as seen, in points with y down, and only the final matrix carries it into the page's
// own space. The output bytes are assigned only after writing has succeeded.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// Room for the rounding of a place given in millimetres against a page
// measured in points: a hundredth of a millimetre.
constexpr double kSlack = 0.01 * kPointsPerMillimetre;

using imaging::Result;

// A signature field with a value, or permissions bound to a signature.
bool CarriesDigitalSignature(QPDF& pdf)
{
    // The catalogue's permissions entry is enough by itself; the form fields are walked only when
    // it is absent.
    if (pdf.getRoot().hasKey("/Perms"))
        return true;
    QPDFAcroFormDocumentHelper forms(pdf);
    for (QPDFFormFieldObjectHelper& field : forms.getFormFields()) {
        // A signature field still waiting to be signed has no dictionary as its value, so a form
        // merely prepared for signing does not count.
        if (field.getFieldType() == "/Sig" && field.getValue().isDictionary())
            return true;
    }
    return false;
}

// One page's geometry, kept both ways: the box without rotation, from which SeenToPage builds its
// matrix, and the size after rotation, against which a place is computed and checked.
struct PageView {
    QPDFObjectHandle::Rectangle box; //!< the crop box, in the page's own space
    int rotation = 0;                //!< 0, 90, 180 or 270, clockwise as seen
    double width = 0;                //!< points, as seen
    double height = 0;
};

PageView ViewOf(QPDFPageObjectHelper& page)
{
    PageView view;
    QPDFObjectHandle::Rectangle box = page.getCropBox().getArrayAsRectangle();
    // A PDF rectangle may name any two opposite corners. They are put in order here so that width
    // and height cannot come out negative.
    view.box = {std::min(box.llx, box.urx), std::min(box.lly, box.ury), std::max(box.llx, box.urx),
                std::max(box.lly, box.ury)};
    // The rotation may be inherited from the page tree, which getAttribute searches; false asks
    // for no private copy, since the value is only read.
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const int turns = rotate.isInteger() ? int(rotate.getIntValue()) : 0;
    // Brings negative and large turns into 0 to 270: -90 becomes 270 and 450 becomes 90. A turn
    // that is no multiple of 90, such as 45, counts as none.
    view.rotation = turns % 90 == 0 ? ((turns % 360) + 360) % 360 : 0;
    const double w = view.box.urx - view.box.llx;
    const double h = view.box.ury - view.box.lly;
    const bool sideways = view.rotation == 90 || view.rotation == 270;
    // A quarter turn swaps the sides: a box of 595 by 842 points turned by 90 is seen as 842 by
    // 595.
    view.width = sideways ? h : w;
    view.height = sideways ? w : h;
    return view;
}

// From the page as seen (points, y down from the top-left corner) to the
// page's own space: undoes the crop box's offset and the rotation.
QTransform SeenToPage(const PageView& view)
{
    const auto& b = view.box;
    // QTransform takes m11, m12, m21, m22, dx, dy and maps x to m11·x + m21·y + dx, and y to m12·x
    // + m22·y + dy. The offset in each case is the box corner that is seen at the top left. For 90
    // that is the lower left one, so the seen point (10, 20) becomes (llx + 20, lly + 10).
    switch (view.rotation) {
    case 90:
        return QTransform(0, 1, 1, 0, b.llx, b.lly);
    case 180:
        return QTransform(-1, 0, 0, 1, b.urx, b.lly);
    case 270:
        return QTransform(0, -1, -1, 0, b.urx, b.ury);
    default:
        return QTransform(1, 0, 0, -1, b.llx, b.ury);
    }
}

// Gives the picture's rectangle on the page as seen, in points. Only the width is asked for; the
// height follows from aspect, height over width, so the picture keeps its proportions. A chosen
// corner takes precedence over placement.at.
QRectF PlaceOnView(const PdfPlacer::Placement& placement, const PageView& view, double aspect)
{
    using Corner = PdfPlacer::Placement::Corner;
    const double width = placement.width * kPointsPerMillimetre;
    const double height = width * aspect;
    const double margin = PdfPlacer::Placement::kCornerMargin * kPointsPerMillimetre;
    // Nothing is clamped: when margin and width together exceed the page, this goes negative, and
    // OnPage refuses the place once it is beyond the slack.
    const double right = view.width - margin - width;
    const double bottom = view.height - margin - height;
    switch (placement.corner) {
    case Corner::LeftTop:
        return {margin, margin, width, height};
    case Corner::RightTop:
        return {right, margin, width, height};
    case Corner::LeftBottom:
        return {margin, bottom, width, height};
    case Corner::RightBottom:
        return {right, bottom, width, height};
    case Corner::None:
        break;
    }
    return {placement.at * kPointsPerMillimetre, QSizeF(width, height)};
}

// Edges may overstep the page by the slack. A comparison with NaN is false, so a place whose size
// could not be computed is refused as well.
bool OnPage(const QRectF& place, const PageView& view)
{
    return place.width() > 0 && place.left() >= -kSlack && place.top() >= -kSlack &&
           place.right() <= view.width + kSlack && place.bottom() <= view.height + kSlack;
}

QString Millimetres(double points)
{
    return QString::number(points / kPointsPerMillimetre, 'f', 1);
}

// Draws the form over what the page draws, the page's own drawing closed in
// q/Q so that a state it leaves set cannot move or colour the signature.
void DrawOver(QPDF& pdf, QPDFPageObjectHelper& page, QPDFObjectHandle form,
              const QTransform& matrix)
{
    // With true, qpdf gives this page a copy of its own when the resources are inherited or
    // shared, so the name added below does not appear on other pages.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    // Shared with other pages, the dictionary is copied: they stay as they were.
    xobjects = xobjects.isDictionary() ? xobjects.shallowCopy() : QPDFObjectHandle::newDictionary();
    // Handles refer to the object rather than hold it, so the form put into xobjects afterwards is
    // seen through resources too.
    resources.replaceKey("/XObject", xobjects);
    int suffix = 0;
    // Numbers are tried from 0 upwards until the name is free among the page's resources. A first
    // signature is /VelquaSignature0; signing the page again gives /VelquaSignature1 and leaves
    // the first in place.
    const std::string name = resources.getUniqueResourceName("/VelquaSignature", suffix);
    xobjects.replaceKey(name, form);
    // The leading newline keeps Q apart from the last operator of the page's content. The numbers
    // are in fixed notation because PDF has no exponent form.
    const QString drawing = QStringLiteral("\nQ\nq %1 %2 %3 %4 %5 %6 cm %7 Do Q\n")
                                .arg(matrix.m11(), 0, 'f', 6)
                                .arg(matrix.m12(), 0, 'f', 6)
                                .arg(matrix.m21(), 0, 'f', 6)
                                .arg(matrix.m22(), 0, 'f', 6)
                                .arg(matrix.dx(), 0, 'f', 6)
                                .arg(matrix.dy(), 0, 'f', 6)
                                .arg(QString::fromStdString(name));
    // True puts the stream before the page's content and false puts it after. The two belong
    // together: the first Q of the drawing closes the q added here.
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, drawing.toStdString()), false);
}

// Every refusal comes before DrawOver, so a failure leaves no half-drawn page. force lifts only
// the check for a digital signature, not the one for encryption. placed may be null.
Result PlaceOnOpened(QPDF& pdf, QPDF& picture, const PdfPlacer::Placement& placement, bool force,
                     PdfPlacer::Placed* placed)
{
    // An encrypted file can open without asking for a password and so get this far; one that does
    // ask fails in Place, with the same message.
    if (pdf.isEncrypted())
        return Result::Failure(QStringLiteral("the PDF is encrypted"));
    if (CarriesDigitalSignature(pdf) && !force) {
        return Result::Failure(
            QStringLiteral("the PDF carries a digital signature, which any change breaks "
                           "(--force signs it all the same)"));
    }
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (placement.page < 1 || placement.page > int(pages.size())) {
        return Result::Failure(QStringLiteral("there is no page %1: the PDF has %2")
                                   .arg(placement.page)
                                   .arg(pages.size()));
    }
    std::vector<QPDFPageObjectHelper> own = QPDFPageDocumentHelper(picture).getAllPages();
    if (own.size() != 1)
        return Result::Failure(QStringLiteral("the signature is not a page of its own"));
    const QPDFObjectHandle::Rectangle box = own[0].getMediaBox().getArrayAsRectangle();
    const double ownWidth = box.urx - box.llx;
    const double ownHeight = box.ury - box.lly;

    // Placements count pages from 1, and the range check above makes this index valid.
    QPDFPageObjectHelper& page = pages[size_t(placement.page - 1)];
    const PageView view = ViewOf(page);
    const QRectF place = PlaceOnView(placement, view, ownHeight / ownWidth);
    if (!OnPage(place, view)) {
        return Result::Failure(
            QStringLiteral("the signature, %1 × %2 mm at %3, %4 mm, is not wholly on page %5, "
                           "which is %6 × %7 mm")
                .arg(Millimetres(place.width()), Millimetres(place.height()),
                     Millimetres(place.left()), Millimetres(place.top()))
                .arg(placement.page)
                .arg(Millimetres(view.width), Millimetres(view.height)));
    }
    // The form's own space, y up, fitted to the place as seen, then to the page.
    const double scale = place.width() / ownWidth;
    // Sends the picture's upper left corner (llx, ury) to the top left of the place and flips y.
    // With a box of 0 0 200 100 and a place 100 wide at (36, 36), scale is 0.5: (0, 100) lands on
    // (36, 36) and (200, 0) on (136, 86).
    const QTransform formToSeen(scale, 0, 0, -scale, place.left() - box.llx * scale,
                                place.top() + box.ury * scale);
    // An object belongs to its own document, so the form is made there and then copied over. Its
    // stream data may still be read from the picture when the result is written, so that document
    // must live until then, as it does in Place.
    QPDFObjectHandle form = pdf.copyForeignObject(own[0].getFormXObjectForPage());
    // Qt applies the left factor first: form to seen, then seen to page.
    DrawOver(pdf, page, form, formToSeen * SeenToPage(view));
    // Reports in millimetres where the picture went, as seen, which for a corner the caller could
    // not know beforehand. It is set before the document is written, so it counts only when Place
    // succeeds.
    if (placed) {
        *placed = {place.topLeft() / kPointsPerMillimetre, place.width() / kPointsPerMillimetre,
                   place.height() / kPointsPerMillimetre};
    }
    return Result::Ok();
}

Result Place(const QByteArray& document, const QByteArray& picture,
             const PdfPlacer::Placement& placement, bool force, QByteArray* placedDocument,
             PdfPlacer::Placed* placed)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // qpdf reads from these bytes without copying them, so they must stay unchanged until the
        // writing is done.
        pdf.processMemoryFile("document", document.constData(), size_t(document.size()));
        QPDF own;
        own.setSuppressWarnings(true);
        own.processMemoryFile("signature", picture.constData(), size_t(picture.size()));
        if (Result onPage = PlaceOnOpened(pdf, own, placement, force, placed); !onPage)
            return onPage;
        QPDFWriter writer(pdf);
        // The memory output must be chosen before write, and its buffer can be fetched only after
        // it. The bytes are then copied, since the buffer goes away with this scope.
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        *placedDocument = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                                     qsizetype(buffer->getSize()));
        return Result::Ok();
    } catch (const QPDFExc& error) {
        // QPDFExc is itself a std::exception, so its handler has to stand first for the password
        // case to be told apart.
        if (error.getErrorCode() == qpdf_e_password)
            return Result::Failure(QStringLiteral("the PDF is encrypted"));
        return Result::Failure(QStringLiteral("the PDF cannot be read: %1")
                                   .arg(QString::fromStdString(error.getMessageDetail())));
    } catch (const std::exception& error) {
        return Result::Failure(
            QStringLiteral("the PDF cannot be read: %1").arg(QString::fromUtf8(error.what())));
    }
}

} // namespace

// C linkage keeps the exported name unmangled, so that it can be looked up in the loaded module.
// result and placedDocument must not be null; on failure placedDocument keeps what it held.
extern "C" void velqua_place_picture(const QByteArray& document, const QByteArray& picture,
                                     const PdfPlacer::Placement& placement, bool force,
                                     QByteArray* placedDocument, PdfPlacer::Placed* placed,
                                     imaging::Result* result)
{
    *result = Place(document, picture, placement, force, placedDocument, placed);
}
