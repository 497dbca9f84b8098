// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PdfSigner.h"

#include <QByteArray>
#include <QString>

class PdfPages;

//! What the programs do with PDF documents themselves, in the module
//! velqua-pdf: signing through qpdf (PdfSigning.cpp) and drawing pages
//! through Poppler (PopplerPages.cpp). Linked to the programs, the two and
//! the twenty-odd libraries they bring would cost every start about 18 ms of
//! dynamic linking, for the few runs that sign a document.
class PdfModule final {
public:
    //! PdfSigner::Sign's work after its checks, with the outcome in *result.
    using SignFunction = void (*)(const QByteArray& document, const QByteArray& signature,
                                  const PdfSigner::Placement& placement, bool force,
                                  QByteArray* signedDocument, PdfSigner::Placed* placed,
                                  imaging::Result* result);
    //! PdfPages::Open's work once the module is loaded: a new object, or null.
    using OpenPagesFunction = PdfPages* (*)(const QString& path);

    //! The module's functions, loaded on the first call and kept; null when
    //! the module cannot be loaded, with the reason in *error.
    static SignFunction Sign(QString* error);
    static OpenPagesFunction OpenPages(QString* error);

    //! Where the module is looked for: beside the program's folder, where the
    //! install rules put it and the build leaves it.
    static QString Path();
};
