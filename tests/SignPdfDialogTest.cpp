// SPDX-License-Identifier: GPL-3.0-or-later
// The window's "sign a PDF" command, driven as a user drives it: the document
// chosen, its page shown with the signature over it, the signature moved with
// the keyboard and the mouse, and the new document written where asked.
#include "CMainDialog.h"
#include "CPdfPageView.h"
#include "CSignPdfDialog.h"

#include "ModalScript.h"
#include "ResourceIds.h"

#include <poppler-qt6.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr double kA4Width = 210;
constexpr double kA4Height = 297;
// Pages are rendered at this resolution and millimetres are turned into pixels with it, so both
// must use the same value: 150 / 25.4 is about 5.9 pixels to the millimetre.
constexpr double kDpi = 150;

// Two A4 pages with a line of text each.
void WriteDocument(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    // At 72 dots per inch one painter unit is one point, and without margins the origin is the
    // corner of the sheet, so (72, 72) is an inch in from the left and the top. The painter is
    // destroyed before the writer, which completes the file by the time the function returns.
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.drawText(QPointF(72, 72), QStringLiteral("First page"));
    writer.newPage();
    painter.drawText(QPointF(72, 72), QStringLiteral("Second page"));
}

// Pages count from 0 here, while the dialog and its Placement count from 1. A document that does
// not load gives a null image.
QImage RenderPage(const QString& path, int page)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        return {};
    return document->page(page)->renderToImage(kDpi, kDpi).convertToFormat(QImage::Format_RGB32);
}

// Grows a rectangle by each pixel that differs and returns it null when none does. The loops
// follow the size of a, so b must be at least as large.
QRect Changed(const QImage& a, const QImage& b)
{
    QRect changed;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    return changed;
}

TEST(SignPdfDialog, TheSignatureIsPlacedWithKeysAndMouseAndWrittenWhereAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath("contract.pdf");
    WriteDocument(input);
    const QByteArray before = [&] {
        QFile file(input);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    CMainDialog dlg;
    dlg.show();
    QCoreApplication::sendPostedEvents(&dlg);
    QString proposal;
    const QString output = dir.filePath("signed.pdf");
    // Both prompts answer at once with fixed paths. The second also keeps the name the window
    // proposed, which is checked after the command has run.
    dlg.SetSignPdfPrompts([&](QWidget&) { return input; },
                          [&](QWidget&, const QString& proposed) {
                              proposal = proposed;
                              return output;
                          });

    PdfPlacer::Placement chosen;
    QRectF start;
    // The script has to exist before the command is triggered, because its step runs while the
    // dialog is open.
    ModalScript script({[&](QWidget& modal) {
        auto& dialog = *qobject_cast<CSignPdfDialog*>(&modal);
        CPdfPageView& view = dialog.PageView();
        start = view.Place();
        // On the second page: ten millimetres left, two up and five wider by keys.
        dialog.findChild<QSpinBox*>()->setValue(2);
        view.setFocus();
        // With Shift an arrow key moves the signature ten millimetres, without it one; each plus
        // widens it by one.
        QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Up);
        QTest::keyClick(&view, Qt::Key_Up);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&view, Qt::Key_Plus);
        const QRectF keyed = view.Place();
        EXPECT_NEAR(keyed.left(), start.left() - 10, 0.01);
        EXPECT_NEAR(keyed.top(), start.top() - 2, 0.01);
        EXPECT_NEAR(keyed.width(), start.width() + 5, 0.01);
        // The mouse: grabbed in its middle and dragged left and up.
        const QRectF shown = view.PlaceShown();
        // The preview has its own scale, found from the same width in pixels and in millimetres.
        // At 2 pixels to the millimetre, the drag of 40 pixels would move the signature 20 mm.
        const double pixelsPerMm = shown.width() / keyed.width();
        const QPoint from = shown.center().toPoint();
        const QPoint to = from - QPoint(40, 60);
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
        EXPECT_NEAR(view.Place().left(), keyed.left() - 40 / pixelsPerMm, 0.01);
        EXPECT_NEAR(view.Place().top(), keyed.top() - 60 / pixelsPerMm, 0.01);
        // Its corner handle: dragged right, it widens.
        const double shownLeft = view.PlaceShown().left();
        // Three pixels inside the corner, so that the press falls on the handle and not beside it.
        const QPoint corner = view.PlaceShown().bottomRight().toPoint() - QPoint(3, 3);
        QTest::mousePress(&view, Qt::LeftButton, {}, corner);
        QTest::mouseMove(&view, corner + QPoint(20, 0));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, corner + QPoint(20, 0));
        // The right edge goes to the pointer itself, not by the distance dragged: grabbed 3 pixels
        // inside the edge and dragged 20, the signature grows by about 17 pixels.
        EXPECT_NEAR(view.Place().width(), (corner.x() + 20 - shownLeft) / pixelsPerMm, 0.01);
        // A look at it: VELQUA_SIGN_DIALOG_SHOT=FILE.png keeps a picture of the dialog.
        if (!qEnvironmentVariableIsEmpty("VELQUA_SIGN_DIALOG_SHOT"))
            dialog.grab().save(QString::fromLocal8Bit(qgetenv("VELQUA_SIGN_DIALOG_SHOT")));
        // Copied out while the dialog is open, since the checks below the trigger cannot reach it.
        chosen = dialog.Placement();
        dialog.accept();
    }});
    dlg.GetCommand(ID_FILE_SIGN_PDF)->trigger();
    ASSERT_TRUE(script.Finished());

    EXPECT_EQ(proposal, dir.filePath("contract-signed.pdf"));
    // QPdfWriter gives A4 in whole points, a tenth of a millimetre short.
    EXPECT_NEAR(start.left(), kA4Width - 15 - 50, 0.2) << "it starts at the lower right";
    EXPECT_NEAR(start.bottom(), kA4Height - 15, 0.2);
    EXPECT_EQ(chosen.page, 2);
    EXPECT_LT(chosen.at.x(), start.left() - 10) << "the mouse moved it further left";
    EXPECT_LT(chosen.at.y(), start.top() - 2);

    QFile written(output);
    ASSERT_TRUE(written.exists());
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), output});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().constData();
    QFile original(input);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before) << "the document itself is never changed";

    EXPECT_EQ(Changed(RenderPage(input, 0), RenderPage(output, 0)), QRect())
        << "the first page is as it was";
    const QRect changed = Changed(RenderPage(input, 1), RenderPage(output, 1));
    const double pixelsPerMm = kDpi / 25.4;
    // Only the width is part of the placement. The height follows from the proportions the
    // signature had at the start, which moving and widening keep.
    const QRectF place(chosen.at * pixelsPerMm,
                       QSizeF(chosen.width, chosen.width * start.height() / start.width()) *
                           pixelsPerMm);
    // Half a millimetre, about 3 pixels, allows for rounding and for softened edges of the ink.
    const double slack = 0.5 * pixelsPerMm;
    EXPECT_TRUE(place.adjusted(-slack, -slack, slack, slack).contains(QRectF(changed)))
        << "the ink lies in the place chosen";
    // Lying inside the place is not enough: a signature drawn far too small would do that as well.
    EXPECT_GT(changed.width(), 0.6 * place.width());
}

} // namespace
