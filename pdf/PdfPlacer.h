// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

struct ExportDestination;

//! Puts a picture, a one-page PDF (the signature, drawn as vectors on a clear
//! ground), on a page of another PDF, as a form XObject drawn over the page:
//! the page's text, links, forms, the other pages, the outlines and the
//! metadata stay as they were. No digital signature is made: the document
//! only gains a drawing. It is read and written in memory; its file is never
//! touched here. The work on the document is done in the module
//! velqua-pdf-placing (PdfModule.h), loaded on the first placing.
class PdfPlacer final {
public:
    //! Where the picture goes, as the page is seen: its crop box, turned by
    //! its rotation, with the origin at the top-left corner.
    struct Placement {
        enum class Corner { None, LeftTop, RightTop, LeftBottom, RightBottom };
        int page = 1;                 //!< counted from 1
        QPointF at;                   //!< millimetres to the picture's top-left corner
        Corner corner = Corner::None; //!< when set, at is ignored: kCornerMargin from it
        double width = kDefaultWidth; //!< millimetres; the height follows the picture
        static constexpr double kCornerMargin = 15;
        static constexpr double kDefaultWidth = 50;
    };

    //! Where the picture landed, in millimetres on the page as seen.
    struct Placed {
        QPointF topLeft;
        double width = 0;
        double height = 0;
    };

    //! What became of placing a picture on a document's file.
    struct FileOutcome {
        imaging::Result result;
        //! The failure lies with the document or the request (not a PDF, no
        //! such page, the output the document itself...), not with writing.
        bool refused = false;
    };

    //! Places picture on the PDF file at path and writes the new document to
    //! destination by the export rules, whole or not at all. The file at path
    //! is only read; a destination that is that file, or leads to it, is refused.
    static FileOutcome PlaceInFile(const QString& path, const ExportDestination& destination,
                                   const QByteArray& picture, const Placement& placement,
                                   bool force);

    //! The name of the signed copy of the document at path: NAME-signed.pdf beside it.
    static QString SignedCopyName(const QString& path);

    //! Places picture (a one-page PDF) on document at placement. Refuses,
    //! with the reason and no output: data that is not a PDF, an encrypted
    //! PDF, a page outside the document, a place not wholly on the page, and
    //! a document carrying a digital signature (which the change would break)
    //! unless force is set.
    static imaging::Result Place(const QByteArray& document, const QByteArray& picture,
                                 const Placement& placement, bool force, QByteArray* placedDocument,
                                 Placed* placed = nullptr);
};
