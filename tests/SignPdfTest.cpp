// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-sign --sign-pdf over documents the test writes itself: the signature
// lands where it was asked on the page as seen, everything else of the
// document stays, the document itself is never changed, and what cannot be
// signed is refused with nothing written.
#include "PixelProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The status stays -1 when a program could not be run to its end, which differs from both statuses
// the cases expect, 0 for success and 2 for a refusal.
struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A program named with a slash is run from that path, any other is looked up in PATH. Trouble in
// running it is recorded as a test failure here, and the caller gets a default ToolRun and carries
// on.
ToolRun Start(const QString& program, const QStringList& arguments)
{
    const QString path = program.contains('/') ? program : QStandardPaths::findExecutable(program);
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        ADD_FAILURE() << qPrintable(program) << " did not run to its end";
        // The process is waited for after the kill, so that it has ended before its QProcess is
        // destroyed.
        process.kill();
        process.waitForFinished();
        return {};
    }
    // The exit code means nothing after a crash, so this comes before it is read.
    if (process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << qPrintable(program) << " crashed";
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

ToolRun Sign(const QStringList& arguments)
{
    return Start(VELQUA_SIGN_PATH, arguments);
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One page of a test document.
struct Page {
    // Goes unescaped into a PDF string in parentheses, so it must hold no backslash and no
    // unbalanced parenthesis.
    const char* text;
    // In degrees and a multiple of 90, as PDF requires; 0 leaves the entry out.
    int rotate = 0;
    const char* cropBox = nullptr; //!< "[x0 y0 x1 y1]"
    bool link = false;
    bool field = false;
};

// A small, valid PDF: US Letter pages with a line of text each, and what the
// case asks for: a rotation, a crop box, a link, a form field, a signature.
QByteArray MakePdf(const QList<Page>& pages, bool signedField = false)
{
    QList<QByteArray> objects; // object n is objects[n - 1]
    // Appends an object and returns its number, counted from 1, which is what references such as
    // "3 0 R" are made of.
    const auto add = [&](const QByteArray& body) {
        objects << body;
        return int(objects.size());
    };
    // The catalog and the page tree take numbers 1 and 2 with empty bodies for now. Each page
    // names the tree as its parent before the list of pages is known, so both bodies are filled in
    // once all pages are made.
    const int catalog = add({});
    const int pageTree = add({});
    const int font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    QList<int> kids;
    QList<int> fields;
    for (const Page& page : pages) {
        // PDF measures in points from the lower left, so the line begins an inch from the left
        // edge and 92 points below the top of a page 792 high.
        const QByteArray content = QByteArray("BT /F1 18 Tf 72 700 Td (") + page.text + ") Tj ET";
        // The length counts the content alone, without the line break before endstream; a wrong
        // count would make the file invalid.
        const int stream = add(QByteArray("<< /Length ") + QByteArray::number(content.size()) +
                               " >>\nstream\n" + content + "\nendstream");
        QByteArray annots;
        if (page.link)
            annots += "<< /Type /Annot /Subtype /Link /Rect [72 690 300 720] /Border [0 0 0] "
                      "/A << /S /URI /URI (https://example.org/velqua) >> >> ";
        int field = 0;
        if (page.field) {
            // The field is an object of its own because two places refer to it: the annotations of
            // its page and the form's list of fields.
            field = add("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Zhang San) "
                        "/Rect [72 600 300 630] /F 4 >>");
            fields << field;
            annots += QByteArray::number(field) + " 0 R ";
        }
        QByteArray dictionary = "<< /Type /Page /Parent " + QByteArray::number(pageTree) +
                                " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                                QByteArray::number(font) + " 0 R >> >> /Contents " +
                                QByteArray::number(stream) + " 0 R";
        if (page.rotate)
            dictionary += " /Rotate " + QByteArray::number(page.rotate);
        if (page.cropBox)
            dictionary += QByteArray(" /CropBox ") + page.cropBox;
        if (!annots.isEmpty())
            dictionary += " /Annots [" + annots + "]";
        kids << add(dictionary + " >>");
    }
    if (signedField) {
        // This has the form of a digital signature but signs nothing: a signature field with a
        // value, its rectangle empty and on no page's list of annotations. That is enough for the
        // tool to refuse the document unless --force is given.
        const int value = add("<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter "
                              "/adbe.pkcs7.detached /ByteRange [0 0 0 0] /Contents <00> >>");
        fields << add("<< /FT /Sig /T (signature) /V " + QByteArray::number(value) +
                      " 0 R /Rect [0 0 0 0] /Subtype /Widget /Type /Annot /F 132 >>");
    }
    QByteArray kidList;
    for (const int kid : kids)
        kidList += QByteArray::number(kid) + " 0 R ";
    objects[pageTree - 1] =
        "<< /Type /Pages /Kids [" + kidList + "] /Count " + QByteArray::number(kids.size()) + " >>";
    QByteArray root = "<< /Type /Catalog /Pages " + QByteArray::number(pageTree) + " 0 R";
    // The form is written only if there is a field to list, so plain cases stay documents without
    // one.
    if (!fields.isEmpty()) {
        QByteArray list;
        for (const int field : fields)
            list += QByteArray::number(field) + " 0 R ";
        root +=
            " /AcroForm << /Fields [" + list + "]" + (signedField ? " /SigFlags 3" : "") + " >>";
    }
    objects[catalog - 1] = root + " >>";

    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the cross-reference table must point at the
        // first byte of each "n 0 obj".
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table also counts object 0, the head of the free list. One plain page makes five objects
    // (catalog, tree, font, content, page), so the count here and /Size below are 6. Each entry
    // must be exactly 20 bytes long, which is why the offset is padded to ten digits and a space
    // stands before the line break.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root " +
           QByteArray::number(catalog) + " 0 R /Info << /Title (Contract) >> >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

constexpr int kDpi = 150;
constexpr double kPixelsPerMm = kDpi / 25.4;

QImage RenderPage(const QString& pdf, int page, const QString& stem)
{
    const QString number = QString::number(page);
    const ToolRun run =
        Start("pdftoppm", {"-png", "-singlefile", "-cropbox", "-r", QString::number(kDpi), "-f",
                           number, "-l", number, pdf, stem});
    if (run.status != 0)
        return {};
    return QImage(stem + ".png");
}

// Where the signature's ink lies inside its own page, as fractions of it:
// the same design written alone as a trimmed PDF, which is what is placed.
QRectF InkFractions(const QTemporaryDir& dir, const QStringList& design)
{
    // The picture rendered from this file stays in the folder as alone.png, where the placing test
    // reads the signature's proportions from it.
    const QString alone = dir.filePath("alone.pdf");
    if (Sign(design + QStringList{"--trim", "--output", alone}).status != 0)
        return {};
    const QImage page = RenderPage(alone, 1, dir.filePath("alone"));
    // Anything darker than almost white counts as ink, so the soft edges of the strokes are
    // included.
    const QRect ink = probe::Bounds(page, [](QRgb p) { return qGray(p) < 250; });
    // Fractions hold at any size: ink that starts at a tenth of the width starts 6 mm in when the
    // signature is placed 60 mm wide.
    return QRectF(double(ink.left()) / page.width(), double(ink.top()) / page.height(),
                  double(ink.width()) / page.width(), double(ink.height()) / page.height());
}

// A height of 0 in placeMm stands for the signature's own proportions, worked out from the width
// when the case is checked. The page counts from 1.
struct SignCase {
    const char* label;
    QList<Page> pages;
    QStringList arguments; //!< besides --sign-pdf and --output
    QRectF placeMm;        //!< where the signature's page goes on the page as seen
    int page = 1;
    bool signedField = false;
};

class SignPdf : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The file is closed when the function returns, so a program started with the returned path
    // finds all of the data.
    QString Write(const QString& name, const QByteArray& data) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return Path(name);
    }
    QTemporaryDir m_dir;
};

// The placing test gives the same design to the signature alone and to every document, so that the
// fractions measured on the one hold for the others. The blue ink is the colour its pixel count
// looks for.
const QStringList kDesign = {"--text",     "张三",  "--color", "透明背景",
                             "--no-stamp", "--ink", "blue"};

TEST_F(SignPdf, TheSignatureLandsWhereAskedAndTheRestOfTheDocumentStays)
{
    // Must come before the proportions are read below, because this call writes alone.png.
    const QRectF ink = InkFractions(m_dir, kDesign);
    ASSERT_FALSE(ink.isEmpty()) << "the signature alone was written and read back";
    const double aspect = [&] {
        const QImage alone(Path("alone.png"));
        return double(alone.height()) / alone.width();
    }();
    // US Letter is 215.9 × 279.4 mm; the crop box [50 60 500 700] is 158.75 × 225.78 mm.
    const SignCase cases[] = {
        {"one page", {{"One page"}}, {"--at", "30,200", "--width", "60"}, {30, 200, 60, 0}},
        {"several pages, the second",
         {{"First page"}, {"Second page", 0, nullptr, true}, {"Third page"}},
         {"--page", "2", "--at", "120.5,20", "--width", "50"},
         {120.5, 20, 50, 0},
         2},
        {"a page turned a quarter",
         {{"Turned page", 90}},
         {"--at", "150,40", "--width", "80"},
         {150, 40, 80, 0}},
        {"a page turned half",
         {{"Upside down", 180}},
         {"--at", "10,10", "--width", "40"},
         {10, 10, 40, 0}},
        {"a page turned three quarters",
         {{"Turned back", 270}},
         {"--at", "right-bottom", "--width", "70"},
         {279.4 - 15 - 70, 215.9 - 15 - 70 * aspect, 70, 0}},
        {"a crop box",
         {{"Cropped", 0, "[50 60 500 700]"}},
         {"--at", "left-top", "--width", "45"},
         {15, 15, 45, 0}},
        {"a link and a form field",
         {{"Linked page", 0, nullptr, true, true}},
         {"--at", "100,150"},
         {100, 150, 50, 0}},
        {"a digital signature, with --force",
         {{"Signed page"}},
         {"--force", "--at", "20,20"},
         {20, 20, 50, 0},
         1,
         true},
    };
    // Places count in millimetres from the upper left of the page as seen, after any rotation and
    // crop. A Letter page turned three quarters is thus 279.4 mm wide, and at right-bottom with a
    // margin of 15 a signature 70 wide starts at 279.4 - 15 - 70 = 194.4 mm.
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString input = Write("in.pdf", MakePdf(c.pages, c.signedField));
        const QByteArray before = Bytes(input);
        const QString output = Path("out.pdf");
        // All cases write to the same name, so the result of the one before must not be left to
        // stand in for this one.
        QFile::remove(output);
        const ToolRun run =
            Sign(kDesign + QStringList{"--sign-pdf", input, "--output", output} + c.arguments);
        ASSERT_EQ(run.status, 0) << run.err.constData();
        EXPECT_EQ(run.out.trimmed(), output.toUtf8());
        EXPECT_EQ(Bytes(input), before) << "the document itself is never changed";

        const ToolRun check = Start("qpdf", {"--check", output});
        EXPECT_EQ(check.status, 0) << check.out.constData() << check.err.constData();
        EXPECT_TRUE(check.out.contains("No syntax or stream encoding errors"))
            << check.out.constData();
        // Equal text shows two things: none of the document's text is lost, and the signature adds
        // none of its own.
        EXPECT_EQ(Start("pdftotext", {output, "-"}).out, Start("pdftotext", {input, "-"}).out);
        // Streams are unpacked and objects written out one by one, so that a plain search of the
        // bytes finds what would otherwise be compressed.
        const QByteArray inside =
            Start("qpdf", {"--qdf", "--object-streams=disable", output, "-"}).out;
        EXPECT_TRUE(inside.contains("/Title (Contract)")) << "the metadata stays";
        const bool linked = std::any_of(c.pages.cbegin(), c.pages.cend(),
                                        [](const Page& page) { return page.link; });
        // Compared with what the case put in, so a link must neither vanish nor appear where there
        // was none. The field below is checked in the same way.
        EXPECT_EQ(inside.contains("https://example.org/velqua"), linked) << "the links stay";
        EXPECT_EQ(inside.contains("(Zhang San)"), c.pages.first().field) << "the fields stay";

        for (int page = 1; page <= int(c.pages.size()); ++page) {
            const QImage was = RenderPage(input, page, Path("was"));
            const QImage now = RenderPage(output, page, Path("now"));
            ASSERT_FALSE(was.isNull() || now.isNull());
            // The pictures are compared pixel by pixel, which needs equal sizes; it also shows
            // that signing left the page's size and rotation alone.
            ASSERT_EQ(was.size(), now.size());
            const QRect changed = probe::Difference(was, now);
            if (page != c.page) {
                EXPECT_TRUE(changed.isEmpty()) << "page " << page << " is unchanged";
                continue;
            }
            const double height =
                c.placeMm.height() > 0 ? c.placeMm.height() : c.placeMm.width() * aspect;
            // The place is that of the signature's whole page, while only its ink changes pixels,
            // so the ink's fractions are applied first. Placed at 30 mm and 60 wide, with ink from
            // 0.1 of the width, it should start at (30 + 6) * 5.9, about 213 pixels.
            const QRectF expected((c.placeMm.left() + ink.left() * c.placeMm.width()) *
                                      kPixelsPerMm,
                                  (c.placeMm.top() + ink.top() * height) * kPixelsPerMm,
                                  ink.width() * c.placeMm.width() * kPixelsPerMm,
                                  ink.height() * height * kPixelsPerMm);
            const double tolerance = 0.5 * kPixelsPerMm;
            EXPECT_NEAR(changed.left(), expected.left(), tolerance);
            EXPECT_NEAR(changed.top(), expected.top(), tolerance);
            // The right and bottom of a QRect are its last pixels, those of a QRectF the edge
            // beyond them, hence the 1 added.
            EXPECT_NEAR(changed.right() + 1, expected.right(), tolerance);
            EXPECT_NEAR(changed.bottom() + 1, expected.bottom(), tolerance);
            // The exact colour is counted, so softened edge pixels do not match and only fully
            // covered ones do.
            EXPECT_GT(probe::Count(now, [](QRgb p) { return p == 0xFF1F3FB4; }), 100)
                << "in the ink, drawn as vectors";
        }
    }
}

TEST_F(SignPdf, WhatCannotBeSignedIsRefusedWithNothingWritten)
{
    // Two pages, so that asking for page 3 is one too many.
    const QString plain = Write("plain.pdf", MakePdf({{"Plain"}, {"Second"}}));
    Write("signed.pdf", MakePdf({{"Signed"}}, true));
    Write("notes.pdf", "These are notes, not a PDF.\n");
    ASSERT_EQ(Start("qpdf", {"--encrypt", "user", "owner", "256", "--", plain, Path("locked.pdf")})
                  .status,
              0);
    // With an empty user password the file opens for anyone without asking, but it is encrypted
    // all the same and must be refused like the locked one.
    ASSERT_EQ(
        Start("qpdf", {"--encrypt", "", "owner", "256", "--", plain, Path("open.pdf")}).status, 0);
    // A second name for the same file: the tool has to see that writing there would overwrite the
    // document, though the paths differ.
    QFile::link(plain, Path("link.pdf"));
    const struct {
        const char* input;
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {"locked.pdf", {}, "the PDF is encrypted"},
        {"open.pdf", {}, "the PDF is encrypted"},
        {"signed.pdf", {}, "carries a digital signature, which any change breaks (--force"},
        {"notes.pdf", {}, "it is not a PDF"},
        {"missing.pdf", {}, "there is no such file"},
        {"plain.pdf", {"--page", "3"}, "there is no page 3: the PDF has 2"},
        {"plain.pdf", {"--at", "200,10", "--width", "40"}, "is not wholly on page 1"},
        {"plain.pdf", {"--at", "10,270"}, "is not wholly on page 1"},
        {"plain.pdf", {"--width", "300"}, "is not wholly on page 1"},
        {"plain.pdf", {"--output", Path("plain.pdf")}, "is the document itself"},
        {"plain.pdf", {"--output", Path("link.pdf")}, "is the document itself"},
        {"plain.pdf", {"--output", Path("out.txt")}, "would not be a PDF"},
    };
    // Listed once all inputs exist. Runs without --output would write beside the document, in this
    // very folder, so a stray file would show in the list.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::System);
    const QByteArray plainBytes = Bytes(plain);
    // The places refused for page 1 each cross an edge of 215.9 × 279.4 mm: 200 + 40 is 240
    // across, a width of 300 exceeds the page by itself, and from 270 down only 9.4 mm are left
    // for the signature.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const ToolRun run = Sign(QStringList{"--sign-pdf", Path(c.input)} + c.arguments);
        EXPECT_EQ(run.status, 2) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.constData();
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::System), before);
    }
    // The list compares names alone, so the document's content is checked separately, after the
    // cases that name it as their own output.
    EXPECT_EQ(Bytes(plain), plainBytes);
}

TEST_F(SignPdf, WithoutAnOutputTheCopyGoesBesideTheDocument)
{
    // The capital extension and the Chinese name are part of the case: the ending is recognised in
    // either case, and the copy's name keeps the stem and ends in a small .pdf.
    const QString input = Write("合同.PDF", MakePdf({{"Contract"}}));
    const ToolRun run = Sign({"--sign-pdf", input, "--size", "small"});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_EQ(QString::fromUtf8(run.out.trimmed()), Path("合同-signed.pdf"));
    EXPECT_EQ(Start("qpdf", {"--check", Path("合同-signed.pdf")}).status, 0);
    // A folder gets the same name inside it; standard output the document itself.
    QDir(m_dir.path()).mkdir("out");
    EXPECT_EQ(Sign({"--sign-pdf", input, "--output", Path("out")}).status, 0);
    EXPECT_TRUE(QFile::exists(Path("out/合同-signed.pdf")));
    // Here standard output carries the document in place of the path printed in the other runs, so
    // its first bytes are checked.
    const ToolRun piped = Sign({"--sign-pdf", input, "--output", "-"});
    EXPECT_EQ(piped.status, 0);
    EXPECT_TRUE(piped.out.startsWith("%PDF-"));
}

// velqua-sign copied into a folder of its own, with beside it, where it looks
// for its modules, only the one named: signing needs the placing module
// alone, and without it says which module it could not load.
TEST_F(SignPdf, SigningNeedsThePlacingModuleAlone)
{
    const QString input = Write("contract.pdf", MakePdf({{"Contract"}}));
    const struct {
        const char* module; //!< the module file left beside the program
        int status;
        const char* said; //!< how standard error begins, after the program's name; null: empty
    } cases[] = {
        {VELQUA_PLACING_MODULE, 0, nullptr},
        {VELQUA_RENDERING_MODULE, 2,
         "cannot sign %1: could not load the PDF module: %2/libvelqua-pdf-placing.so"},
    };
    for (const auto& c : cases) {
        const QFileInfo module(QString::fromUtf8(c.module));
        SCOPED_TRACE(module.fileName().toStdString());
        // A new folder for each case, so that the module copied for the one before is not there to
        // be found.
        QTemporaryDir tree;
        // As the program finds its own folder: with no link on the way.
        const QString bin = QDir(tree.path()).canonicalPath() + "/bin";
        const QString program = bin + "/velqua-sign";
        const QString modules = bin + "/" VELQUA_MODULE_DIR_FROM_PROGRAM;
        ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(modules));
        // QFile::copy keeps the permissions, so the copy can be run.
        ASSERT_TRUE(QFile::copy(VELQUA_SIGN_PATH, program));
        ASSERT_TRUE(QFile::copy(module.filePath(), modules + "/" + module.fileName()));

        const QString output = Path("signed.pdf");
        QFile::remove(output);
        const ToolRun run = Start(program, {"--sign-pdf", input, "--output", output});
        EXPECT_EQ(run.status, c.status) << run.err.constData();
        const QString err = QString::fromLocal8Bit(run.err);
        if (c.said) {
            // Both paths are filled in by one call, which leaves a percent sign inside the first
            // path alone; two calls in a row could take it for a placeholder.
            EXPECT_TRUE(
                err.startsWith("velqua-sign: " + QString::fromUtf8(c.said).arg(input, modules)))
                << run.err.constData();
        } else {
            // A run that succeeds must be silent on standard error, so even a warning about the
            // module that is not there would fail the case.
            EXPECT_EQ(err.toStdString(), "");
        }
        EXPECT_EQ(QFile::exists(output), c.status == 0);
    }
}

} // namespace
