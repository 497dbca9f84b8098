// SPDX-License-Identifier: GPL-3.0-or-later
// The two PDF modules as the programs load them: placing a picture on a
// document, all that velqua-sign --sign-pdf does with one, brings in qpdf's
// module and never Poppler, which comes in only once pages are to be shown.
// This process links neither library, so whatever of them the loader lists
// is what the modules brought.
#include "ExportDestination.h"
#include "PdfPageRenderer.h"
#include "PdfPlacer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <link.h>

namespace {

// Whether the process has loaded a shared object whose file name begins with start.
bool Loaded(const char* start)
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            static_cast<QStringList*>(data)->append(QFile::decodeName(info->dlpi_name));
            return 0;
        },
        &names);
    for (const QString& name : std::as_const(names)) {
        if (QFileInfo(name).fileName().startsWith(QLatin1String(start)))
            return true;
    }
    return false;
}

// One page of points, a filled box in its corner.
QByteArray OnePagePdf(QSizeF points)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    {
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 300, 150), Qt::black);
    }
    return buffer.data();
}

struct Objects {
    bool placing;
    bool qpdf;
    bool rendering;
    bool poppler;
};

Objects LoadedObjects()
{
    return {Loaded("libvelqua-pdf-placing.so"), Loaded("libqpdf.so"),
            Loaded("libvelqua-pdf-rendering.so"), Loaded("libpoppler")};
}

void ExpectLoaded(const Objects& expected)
{
    const Objects loaded = LoadedObjects();
    EXPECT_EQ(loaded.placing, expected.placing) << "the placing module";
    EXPECT_EQ(loaded.qpdf, expected.qpdf) << "qpdf";
    EXPECT_EQ(loaded.rendering, expected.rendering) << "the rendering module";
    EXPECT_EQ(loaded.poppler, expected.poppler) << "Poppler";
}

TEST(PdfModules, PlacingLoadsQpdfAloneAndShowingPagesLoadsPoppler)
{
    {
        SCOPED_TRACE("at start");
        ExpectLoaded({false, false, false, false});
    }
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("contract.pdf"));
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(OnePagePdf(QPageSize(QPageSize::A4).size(QPageSize::Point)));
    }
    const QString copy = dir.filePath(QStringLiteral("contract-signed.pdf"));
    const PdfPlacer::FileOutcome outcome = PdfPlacer::PlaceInFile(
        document, ExportDestination::Resolve(copy, QStringLiteral("张三"), QStringLiteral("pdf")),
        OnePagePdf(QSizeF(200, 100)), PdfPlacer::Placement(), false);
    ASSERT_TRUE(outcome.result) << outcome.result.Error().toStdString();
    {
        SCOPED_TRACE("after placing a picture on a document");
        ExpectLoaded({true, true, false, false});
    }

    QString error;
    const std::unique_ptr<PdfPageRenderer> pages = PdfPageRenderer::Open(copy, &error);
    ASSERT_NE(pages, nullptr) << error.toStdString();
    EXPECT_EQ(pages->Count(), 1);
    {
        SCOPED_TRACE("after opening the copy to show its pages");
        ExpectLoaded({true, true, true, true});
    }
}

} // namespace
