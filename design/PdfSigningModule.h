// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PdfSigner.h"

#include <QByteArray>
#include <QString>

//! Reading and writing a PDF to sign it, through qpdf, in the module
//! velqua-pdf (PdfSigning.cpp). Linked to the programs, qpdf and GnuTLS with
//! the nine libraries they bring would cost every start 8 ms of dynamic
//! linking, for the few runs that sign a document.
class PdfSigningModule final {
public:
    //! PdfSigner::Sign's work after its checks, with the outcome in *result.
    using SignFunction = void (*)(const QByteArray& document, const QByteArray& signature,
                                  const PdfSigner::Placement& placement, bool force,
                                  QByteArray* signedDocument, PdfSigner::Placed* placed,
                                  imaging::Result* result);

    //! The module's function, loaded on the first call and kept; null when it
    //! cannot be loaded, with the reason in *error.
    static SignFunction Get(QString* error);

    //! Where the module is looked for: beside the program's folder, where the
    //! install rules put it and the build leaves it.
    static QString Path();
};
