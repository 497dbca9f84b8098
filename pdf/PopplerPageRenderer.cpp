// SPDX-License-Identifier: GPL-3.0-or-later
// A document's pages drawn through Poppler: built as the module
// velqua-pdf-rendering, loaded by PdfPageRenderer.
#include "PdfPageRenderer.h"

#include <poppler-qt6.h>

namespace {

// Keeps one Poppler document open and draws its pages as images on request. The exported function
// opens the file and refuses one that does not load, is locked or has no page, so the class can
// rely on a usable document. Callers count pages from 1, Poppler from 0.
class PopplerPageRenderer final : public PdfPageRenderer {
public:
    explicit PopplerPageRenderer(std::unique_ptr<Poppler::Document> document)
        : m_document(std::move(document))
    {
        m_document->setRenderHint(Poppler::Document::Antialiasing);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing);
    }

    int Count() const override { return m_document->numPages(); }

    QImage Render(int page, double dpi, QSizeF* points) const override
    {
        const std::unique_ptr<Poppler::Page> shown = m_document->page(page - 1);
        // Without a page the image is null and points keeps its old value.
        if (!shown)
            return {};
        *points = shown->pageSizeF();
        return shown->renderToImage(dpi, dpi);
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
};

} // namespace

extern "C" PdfPageRenderer* velqua_open_pdf_page_renderer(const QString& path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return nullptr;
    // The caller owns the renderer and must delete it.
    return new PopplerPageRenderer(std::move(document));
}
