// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfPageRenderer.h"

#include "PdfModule.h"

namespace {

// Open's work once the module is loaded: a new object, or null.
using OpenFunction = PdfPageRenderer* (*)(const QString& path);

PdfModule& RenderingModule()
{
    static PdfModule module("libvelqua-pdf-rendering.so", "velqua_open_pdf_page_renderer");
    return module;
}

} // namespace

std::unique_ptr<PdfPageRenderer> PdfPageRenderer::Open(const QString& path, QString* error)
{
    const auto open = reinterpret_cast<OpenFunction>(RenderingModule().Function(error));
    return std::unique_ptr<PdfPageRenderer>(open ? open(path) : nullptr);
}
