// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfPages.h"

#include "PdfModule.h"

// Opens a document's pages through the PDF module, or gives null when the module cannot be loaded.
std::unique_ptr<PdfPages> PdfPages::Open(const QString& path, QString* error)
{
    const PdfModule::OpenPagesFunction open = PdfModule::OpenPages(error);
    return std::unique_ptr<PdfPages>(open ? open(path) : nullptr);
}
