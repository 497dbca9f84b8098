// SPDX-License-Identifier: GPL-3.0-or-later
// Export: file names, extensions, formats, flattening and failed saves.
#include "DesignEdit.h"
#include "FileKinds.h"
#include "PixelProbe.h"

#include "CSignatureDesign.h"
#include "ImageEncoders.h"
#include "SignatureExport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// One row of the path rule. The strings are UTF-8 and go through QString::fromUtf8 before any
// comparison, so a row may hold non-ASCII text.
struct PathCase {
    const char* given;
    // The settled path: the given one unchanged if its extension is accepted, otherwise the given
    // one with .png added behind it. Nothing is ever cut off, so a.jpeg turns into a.jpeg.png, not
    // a.png.
    const char* written;
    // In lower case even where the path keeps capitals: A.PDF stays A.PDF and yields pdf.
    const char* extension;
};

TEST(ExportPath, ExtensionRuleSettlesFormatAndPath)
{
    const PathCase cases[] = {
        {"/out/a.png", "/out/a.png", "png"},
        {"/out/a.jpg", "/out/a.jpg", "jpg"},
        {"/out/a.gif", "/out/a.gif", "gif"},
        {"/out/a.bmp", "/out/a.bmp", "bmp"},
        {"/out/a.svg", "/out/a.svg", "svg"}, // vectors, no longer a.svg.png
        {"/out/A.PDF", "/out/A.PDF", "pdf"},
        {"/out/a.svgz", "/out/a.svgz.png", "png"},
        {"/out/NAME.PNG", "/out/NAME.PNG", "png"},       // case kept, type found
        {"/out/a.jpeg", "/out/a.jpeg.png", "png"},       // not an accepted extension
        {"/out/name", "/out/name.png", "png"},           // no extension
        {"/out.d/name", "/out.d/name.png", "png"},       // the dot belongs to the folder
        {"/out/a.jpg|png", "/out/a.jpg|png.png", "png"}, // the list's separator is no extension
        {"relative.bmp", "relative.bmp", "bmp"},
        {".png", ".png.png", "png"}, // a leading dot starts no extension
    };
    // Path and extension are checked separately because they can differ in case: for NAME.PNG the
    // path keeps its capitals while the extension comes back as png.
    for (const PathCase& c : cases) {
        const SettledPath settled = SettleExportPath(QString::fromUtf8(c.given));
        EXPECT_EQ(settled.path, QString::fromUtf8(c.written)) << c.given;
        EXPECT_EQ(settled.extension, QString::fromUtf8(c.extension)) << c.given;
    }
}

// The lookup is compared by address, so it has to return a pointer into the table that
// GetImageEncoders() gives out, not a copy of an entry.
TEST(ExportPath, EncoderLookupByExactMimeType)
{
    // The order matters: entry i must be the encoder at index i of the table, so PNG, JPEG, GIF
    // and BMP have to stay its first four in this order.
    const char* types[] = {"image/png", "image/jpeg", "image/gif", "image/bmp"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(EncoderForMimeType(types[i]), &imaging::GetImageEncoders()[size_t(i)])
            << types[i];
    EXPECT_EQ(EncoderForMimeType("image/tiff"), nullptr);
    // The match is case-sensitive, unlike the extension rule, which accepts NAME.PNG.
    EXPECT_EQ(EncoderForMimeType("IMAGE/PNG"), nullptr);
    EXPECT_EQ(MimeTypeForExtension("jpg"), "image/jpeg");
    EXPECT_EQ(MimeTypeForExtension("bmp"), "image/bmp");
    // SVG and PDF have a MIME type here although they are not among the four image encoders
    // checked above.
    EXPECT_EQ(MimeTypeForExtension("svg"), "image/svg+xml");
    EXPECT_EQ(MimeTypeForExtension("pdf"), "application/pdf");
    // An extension that is not accepted gives an empty type, which agrees with SettleExportPath
    // adding .png to a.jpeg.
    EXPECT_EQ(MimeTypeForExtension("jpeg"), "");
}

TEST(ExportPath, ProposedNameCannotLeaveTheChosenFolder)
{
    EXPECT_EQ(ProposedFileName("张三"), "签名设计_张三");
    // The null character is added as a QChar because a C string literal would end at it, and the y
    // behind it would be lost before the call.
    const QString proposal = ProposedFileName(QString("../../etc/x") + QChar(0) + "y");
    EXPECT_FALSE(proposal.contains('/'));
    EXPECT_FALSE(proposal.contains(QChar(0)));
    // The proposal is joined to a folder the way a dialog would do it. If a separator had
    // survived, the parent of the result would no longer be /chosen.
    EXPECT_EQ(QFileInfo(QDir("/chosen").filePath(proposal)).absolutePath(), "/chosen");
    // The limit counts UTF-16 units and includes the prefix: 5 units of prefix and 254 of the 400
    // letters make 259.
    EXPECT_EQ(ProposedFileName(QString(400, 'a')).size(), 259);
    // The texts and their order are both fixed here, so a new format or a different order has to
    // be matched in this list.
    EXPECT_EQ(SaveDialogFilters(),
              QStringList({"PNG图片(*.png)", "JPG图片(*.jpg)", "GIF图片(*.gif)", "BMP位图(*.bmp)",
                           "SVG矢量图(*.svg)", "PDF文档(*.pdf)"}));
}

// A proposal looks like what it is: no two names that read alike on screen,
// nothing hidden, nothing that turns the rest of the name around.
TEST(ExportPath, ProposedNameIsComposedAndHidesNothing)
{
    // Two kinds of change are covered: text is brought to its composed form, and each control or
    // format character turns into one underscore. One beyond the first plane takes two UTF-16
    // units but still gives a single underscore. The override row shows why: on screen the letters
    // after it run backwards, so gnp.exe would read as exe.png. The bell and delete literal is
    // split since \x7f followed by c would be read as one longer escape.
    const struct {
        const char* label;
        QString text;
        // A mark with no composed form stays as it is: a with U+0336 remains two units, while e
        // with U+0301 becomes one.
        QString proposed; //!< after the prefix
    } cases[] = {
        {"composed", QString::fromUtf8("caf\u00e9"), QString::fromUtf8("caf\u00e9")},
        {"decomposed", QString::fromUtf8("cafe\u0301"), QString::fromUtf8("caf\u00e9")},
        {"Hangul jamo", QString::fromUtf8("\u1100\u1161"), QString::fromUtf8("\uac00")},
        {"a tab", "a\tb", "a_b"},
        {"line ends", "a\nb\rc", "a_b_c"},
        {"bell and delete",
         "a\a"
         "b\x7f"
         "c",
         "a_b_c"},
        {"next line", QString::fromUtf8("a\u0085b"), "a_b"},
        {"right-to-left override", QString::fromUtf8("a\u202egnp.exe"), "a_gnp.exe"},
        {"zero-width space", QString::fromUtf8("a\u200bb"), "a_b"},
        {"a format character beyond the first plane", QString::fromUtf8("a\U000e0001b"), "a_b"},
        {"Chinese and a combining mark kept", QString::fromUtf8("张三a\u0336"),
         QString::fromUtf8("张三a\u0336")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposedFileName(c.text), "签名设计_" + c.proposed) << c.label;
}

TEST(ExportPath, ProposedNameIsNeverCutInsideACharacter)
{
    // The emoji's two UTF-16 units straddle the 259th: it goes whole.
    const QString before = QString(253, 'a');
    // The prefix takes 5 units and the letters 253, which makes 258. The emoji would fill units
    // 259 and 260, and keeping the first alone would leave half a surrogate pair, so the result
    // ends at 258.
    EXPECT_EQ(ProposedFileName(before + "😀"), "签名设计_" + before);
    // With one letter less the sum is 5 + 252 + 2 = 259, exactly the limit, so the emoji stays.
    // The two lines together pin the boundary from both sides.
    EXPECT_EQ(ProposedFileName(before.left(252) + "😀"), "签名设计_" + before.left(252) + "😀");
}

// WithExtension takes off at most one accepted extension, in either case, and then adds the new
// one. In a.jpg.png only .png goes, which gives a.jpg.gif. Any other ending counts as part of the
// name, so v1.2 becomes v1.2.png.
TEST(ExportPath, ChangingTheTypeReplacesOnlyOneOfOurExtensions)
{
    const struct {
        const char* name;
        const char* extension;
        const char* result;
    } cases[] = {
        {"签名设计_Dr. Wang", "jpg", "签名设计_Dr. Wang.jpg"}, // a dot inside the name is kept
        {"签名设计_张三", "gif", "签名设计_张三.gif"},
        {"a.png", "jpg", "a.jpg"},
        {"a.PNG", "bmp", "a.bmp"},
        {"a.jpg.png", "gif", "a.jpg.gif"},
        {"a.jpeg", "png", "a.jpeg.png"}, // not one of ours
        {"v1.2", "png", "v1.2.png"},
        {".png", "jpg", ".png.jpg"}, // a leading dot starts a name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithExtension(QString::fromUtf8(c.name), c.extension),
                  QString::fromUtf8(c.result))
            << c.name;
    }
}

// FitFileName shortens the stem until stem and tail together fit in 248 bytes of UTF-8, and it
// cuts only between characters as a reader sees them. The limit is in bytes while the expected
// lengths are in UTF-16 units, so the two have to be worked out separately for each script.
TEST(ExportPath, FittedFileNamesAreCutAtACharacterBoundary)
{
    const QString accented = QString("e") + QChar(0x0301); // two units, one character
    // Two regional indicators of four UTF-8 bytes each, so a flag costs 8 bytes but counts as 4
    // units in the length below.
    const QString flag = QString::fromUtf8("🇨🇳");          // four units, one character
    const struct {
        const char* label;
        QString stem;
        QString tail;
        // Worked out from the 248 bytes. With .png, 244 remain for the stem. The tail " (12).png"
        // takes 9, leaving 239, which holds 79 characters of three bytes. For the accents, 1 byte
        // for the a leaves 243, or 81 pairs of three bytes, each two units long. For the flags, 2
        // bytes leave 242, or 30 flags of eight bytes.
        qsizetype length; //!< of the fitted stem
    } cases[] = {
        {"short names stay", "签名设计_张三", ".png", 7},
        {"ASCII fills the 248 bytes", QString(300, 'a'), ".png", 244},
        {"three-byte characters", QString(100, QChar(0x7B7E)), " (12).png", 79},
        {"an accent stays with its letter", "a" + accented.repeated(100), ".png", 1 + 2 * 81},
        {"a flag is not halved", "ab" + flag.repeated(40), ".gif", 2 + 4 * 30},
    };
    for (const auto& c : cases) {
        const QString fitted = FitFileName(c.stem, c.tail);
        EXPECT_EQ(fitted.size(), c.length) << c.label;
        // The stem may lose only its end. The tail is never shortened, so the number and the
        // extension survive the cut.
        EXPECT_TRUE(c.stem.startsWith(fitted)) << c.label;
        // 255 bytes, less the temporary file's ".XXXXXX"
        EXPECT_LE((fitted + c.tail).toUtf8().size(), 248) << c.label;
    }
}

// The design rendered once per colour style; each test saves it.
class Export : public ::testing::Test {
protected:
    // One design serves the whole suite and the tests change it, so a test that uses it should
    // start from Designed() and not rely on what an earlier test left behind.
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }

    // A fatal failure here keeps the test body from running, so no test goes on to save into a
    // folder that was never made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Sets all four settings and renders again, which also replaces a picture that an earlier case
    // had swapped in. The reference returned is the shared object, so a second call changes what
    // an earlier reference shows. With the Small preset the picture is 600 x 300, the size the
    // tests below expect.
    CSignatureDesign& Designed(int colorStyle)
    {
        SetDesign(*s_design, &DesignSettings::text, "艺术签名");
        SetDesign(*s_design, &DesignSettings::style, 4);
        SetDesign(*s_design, &DesignSettings::colorStyle, colorStyle);
        SetDesign(*s_design, &DesignSettings::sizePreset, Small);
        s_design->RenderSignature();
        return *s_design;
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    static QImage Read(const QString& path)
    {
        // The reader goes by the bytes and not by the extension, so a picture written in another
        // format than its name says still decodes. A file that cannot be read gives a null image,
        // whose size then fails the checks.
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        return reader.read();
    }

    // GoogleTest builds a new fixture object for each test, so every test gets its own folder,
    // removed again when the object is destroyed.
    QTemporaryDir m_dir;
    static inline CSignatureDesign* s_design = nullptr;
};

TEST_F(Export, TransparentPngKeepsAlphaWithBlackTextAndRedStamp)
{
    const auto outcome = Designed(Transparent).SaveSignatureTo(Path("t.png"));
    ASSERT_TRUE(outcome.result) << qPrintable(outcome.result.Error());
    const QImage saved = Read(outcome.strPath);
    ASSERT_EQ(saved.size(), QSize(600, 300));
    EXPECT_TRUE(saved.hasAlphaChannel());
    // The last pixel of the top row lies away from both the name and the stamp, so it shows the
    // bare background. The JPEG and white-on-black tests probe the same spot.
    EXPECT_EQ(qAlpha(saved.pixel(599, 0)), 0);
    EXPECT_GT(probe::Count(saved, probe::DarkInk), 500);
    // The rectangle ends 10 pixels from the left and bottom edges of the 600 x 300 picture, around
    // the stamp.
    EXPECT_GT(probe::Count(saved, probe::Red, QRect(10, 226, 64, 64)), 100);
    EXPECT_EQ(probe::Difference(saved, s_design->m_pSignature->Image()), QRect())
        << "PNG is lossless";
}

// JPEG quantisation tables of quality 100 hold nothing but ones.
bool AllQuantisersAreOne(const QByteArray& jpeg)
{
    // Counted so that data without a single table gives false; otherwise a file that is no JPEG at
    // all would pass.
    int tables = 0;
    // Looks for the marker FF DB byte by byte instead of walking the segments. Compressed JPEG
    // data puts a zero after each FF byte, so the pair does not turn up by chance inside the
    // picture data.
    for (qsizetype i = 0; i + 4 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) != 0xFF || uchar(jpeg[i + 1]) != 0xDB)
            continue;
        // Big-endian, and the length includes its own two bytes but not the marker. That is why
        // the segment ends at i + 2 + length.
        const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // A table of 8-bit values takes 65 bytes, one for precision and number and then 64 values,
        // and one segment may hold several. A length of 67 gives one pass, since 2 + 65 = 67, and
        // 132 gives two.
        for (qsizetype at = i + 4; at < i + 2 + length; at += 65, ++tables) {
            for (int k = 1; k <= 64; ++k) {
                if (uchar(jpeg[at + k]) != 1)
                    return false;
            }
        }
    }
    return tables > 0;
}

TEST_F(Export, TransparentJpegIsFlattenedOnWhiteAtQualityHundred)
{
    // JPEG has no alpha channel, so the clear parts need a colour. The corner probe shows that it
    // is white and not the black that zeroed pixels would give.
    const auto outcome = Designed(Transparent).SaveSignatureTo(Path("t.jpg"));
    ASSERT_TRUE(outcome.result) << qPrintable(outcome.result.Error());
    QFile file(outcome.strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(AllQuantisersAreOne(file.readAll()));
    const QImage saved = Read(outcome.strPath);
    EXPECT_FALSE(saved.hasAlphaChannel());
    // JPEG is lossy even at quality 100, so a few levels below 255 are allowed.
    EXPECT_GE(qRed(saved.pixel(599, 0)), 250);
    EXPECT_GT(probe::Count(saved, probe::DarkInk), 500);
}

TEST_F(Export, WhiteOnBlackPngIsFlattenedOnBlack)
{
    // PNG could keep the alpha, but this style brings its own background: white ink on a clear
    // ground would vanish on a white page.
    const auto outcome = Designed(WhiteOnBlack).SaveSignatureTo(Path("w.png"));
    ASSERT_TRUE(outcome.result) << qPrintable(outcome.result.Error());
    const QImage saved = Read(outcome.strPath);
    EXPECT_FALSE(saved.hasAlphaChannel());
    EXPECT_EQ(saved.pixel(599, 0), 0xFF000000);
    // The rectangle starts at x = 100, to the right of the stamp's area, which ends at x = 73. The
    // count can therefore be reached only by the name, and the stamp is counted separately.
    EXPECT_GT(probe::Count(saved, probe::WhiteInk, QRect(100, 0, 500, 300)), 500);
    EXPECT_GT(probe::Count(saved, probe::WhiteInk, QRect(10, 226, 64, 64)), 100) << "white stamp";
}

TEST_F(Export, ClassicKeepsItsTransparentSurroundingsInPngAndTurnsThemWhiteInBmp)
{
    CSignatureDesign& design = Designed(Classic);
    const QImage picture = design.m_pSignature->Image();
    // Bounds gives the box around all clear pixels. Its top left corner is used as a probe point
    // outside the scroll, and the alpha check on the PNG below confirms that this very pixel is
    // clear.
    const QRect clear = probe::Bounds(picture, probe::Transparent);
    ASSERT_FALSE(clear.isEmpty()) << "the scroll has transparent surroundings";
    const QPoint outside = clear.topLeft();

    const QImage png = Read(design.SaveSignatureTo(Path("c.png")).strPath);
    EXPECT_TRUE(png.hasAlphaChannel());
    EXPECT_EQ(qAlpha(png.pixel(outside)), 0);

    // The same design is saved twice without another render, so the two files differ only through
    // the format: PNG keeps the alpha, and the BMP is filled with white.
    const auto bmpOutcome = design.SaveSignatureTo(Path("c.bmp"));
    ASSERT_TRUE(bmpOutcome.result) << qPrintable(bmpOutcome.result.Error());
    const QImage bmp = Read(bmpOutcome.strPath);
    EXPECT_FALSE(bmp.hasAlphaChannel());
    EXPECT_EQ(bmp.pixel(outside), 0xFFFFFFFF);
}

TEST_F(Export, PathsAreSettledBeforeWriting)
{
    CSignatureDesign& design = Designed(Transparent);
    const struct {
        QString given, written;
    } cases[] = {
        {Path("a.jpeg"), Path("a.jpeg.png")},
        {Path("noext"), Path("noext.png")},
        {Path("UPPER.PNG"), Path("UPPER.PNG")},
    };
    for (const auto& c : cases) {
        // The caller passes the raw path, and the outcome reports the settled one. Anything that
        // shows or reopens the file must use strPath, since for noext no file of the given name
        // exists.
        const auto outcome = design.SaveSignatureTo(c.given);
        ASSERT_TRUE(outcome.result) << qPrintable(c.given);
        EXPECT_EQ(outcome.strPath, c.written);
        EXPECT_EQ(QImageReader(c.written).format(), "png");
    }
}

TEST_F(Export, ExportRendersFirstWhenThereIsNoPicture)
{
    // A design of its own, because the shared one may already have been rendered by an earlier
    // test and would then hold a picture.
    CSignatureDesign design;
    SetDesign(design, &DesignSettings::text, "签名");
    SetDesign(design, &DesignSettings::colorStyle, Transparent);
    SetDesign(design, &DesignSettings::sizePreset, Small);
    // Setting values alone does not render. Without this check the test could pass on a picture
    // that was there before the save.
    ASSERT_FALSE(design.m_pSignature);
    const auto outcome = design.SaveSignatureTo(Path("first.png"));
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(Read(outcome.strPath).size(), QSize(600, 300));
}

TEST_F(Export, AFolderThatCannotBeWrittenIsReportedAndNothingIsWritten)
{
    // Root may write anywhere on disk, but never into /proc.
    QString folder = "/proc";
    // Permission bits do not stop root, so a read-only folder would prove nothing there.
    if (geteuid() != 0) {
        folder = Path("locked");
        QDir().mkpath(folder);
        // Without the write bit no file can be created in the folder. The execute bit stays, since
        // the existence check below has to be able to look inside.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const auto outcome = Designed(Transparent).SaveSignatureTo(folder + "/x.png");
    EXPECT_FALSE(outcome.result);
    EXPECT_FALSE(outcome.result.Error().isEmpty());
    EXPECT_FALSE(QFile::exists(folder + "/x.png"));
    // A missing parent folder makes the save fail; it is not created on the way.
    EXPECT_FALSE(Designed(Transparent).SaveSignatureTo(Path("missing/x.png")).result);
}

// A file-size limit stands in for a full disk: writing past it fails with
// EFBIG, as writing onto a full disk fails with ENOSPC.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered. By default SIGXFSZ ends the process, so a
    // write past the limit would kill the test run instead of returning an error. The limit holds
    // for the whole process, so an object of this class should live only around the save under
    // test.
    explicit FileSizeLimit(rlim_t bytes)
        : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        struct rlimit limit = m_previous;
        // Only the soft limit is lowered. A process without privileges may raise it again up to
        // the hard limit, but could not raise a lowered hard limit, and the destructor depends on
        // that.
        limit.rlim_cur = bytes;
        m_applied = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order: the limit is lifted while the signal is still ignored, so no
        // write in between can end the process.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another object's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False if the system refused the limit. A test that expects a failed write should check this
    // first, or it would be testing an ordinary save.
    bool Applied() const { return m_applied; }

private:
    struct rlimit m_previous {};
    void (*m_previousHandler)(int);
    bool m_applied = false;
};

TEST_F(Export, AFailedWriteLeavesTheExistingFileIntact)
{
    const QString path = Path("keep.bmp");
    {
        // The inner block closes the file, and so flushes it, before the save runs against it.
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the user's earlier picture");
    }
    // Rendered before the limit is set, so that only the save itself runs under it.
    Designed(Transparent);
    // The lambda bounds the life of the limit: it is lifted as soon as the save returns, before
    // the checks and their output. 600 x 300 pixels of 3 bytes make 540,000 bytes, against a limit
    // of 65,536.
    const auto outcome = [&] {
        // The 540 KB BMP cannot be written.
        const FileSizeLimit limit(64 * 1024);
        EXPECT_TRUE(limit.Applied());
        return s_design->SaveSignatureTo(path);
    }();
    EXPECT_FALSE(outcome.result);
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "the user's earlier picture");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"keep.bmp"})
        << "no partial file";
}

// How a save is made to fail, in a fresh folder.
struct FailedSave {
    const char* label;
    // A null pointer stands for the overlong name, which is built at run time in the test.
    const char* name;                               //!< the file asked for, inside the folder
    std::function<bool(QDir&)> prepare;             //!< what is there before the save
    // Called after the design has been rendered, so it can replace the finished picture.
    std::function<bool(CSignatureDesign&)> arrange; //!< sets the design up; false if it cannot
    rlim_t sizeLimit;                               //!< 0: none
    // Matched as a part of the message, so the wording around it is free to change.
    const char* reason;                             //!< what the message must say
};

// For cases that need nothing in the folder. It returns true because the test stops when a
// preparation reports failure.
bool Nothing(QDir&)
{
    return true;
}

TEST_F(Export, FailedSavesNameTheFileAndTheReasonAndWriteNothing)
{
    const QString tooLong = QString(100, QChar(0x7B7E)); // 300 bytes of UTF-8, over NAME_MAX
    const auto ordinary = [](CSignatureDesign&) { return true; };
    // GIF holds at most 65,535 pixels a side: the encoder refuses anything wider.
    const auto tooWide = [](CSignatureDesign& design) {
        // Put in place of the rendered picture. The save uses the picture that is there and
        // renders only if there is none, so the encoder really meets these 70,000 columns.
        design.m_pSignature = imaging::Bitmap::Create(70000, 2);
        return design.m_pSignature != nullptr;
    };
    const auto earlier = [](QDir& dir) {
        QFile file(dir.filePath("earlier.gif"));
        return file.open(QIODevice::WriteOnly) && file.write("the user's earlier picture") > 0;
    };
    // The settling rule is at work here too: the case that asks for folder has .png added, and so
    // runs into the directory folder.png made beforehand. The limit of 512 bytes is small enough
    // that each of the four encoders runs into it, whatever its compression.
    const FailedSave cases[] = {
        {"missing folder", "missing/x.png", Nothing, ordinary, 0, "No such file or directory"},
        {"the file to write is a folder", "folder",
         [](QDir& dir) { return dir.mkdir("folder.png"); }, ordinary, 0, "directory"},
        {"name over the system's limit", nullptr, Nothing, ordinary, 0, "File name too long"},
        {"disk full, PNG", "full.png", Nothing, ordinary, 512, "File too large"},
        {"disk full, JPEG", "full.jpg", Nothing, ordinary, 512, "File too large"},
        {"disk full, GIF", "full.gif", Nothing, ordinary, 512, "File too large"},
        {"disk full, BMP", "full.bmp", Nothing, ordinary, 512, "File too large"},
        {"encoder refuses the picture", "wide.gif", Nothing, tooWide, 0, "65535"},
        {"encoder refuses, over an earlier file", "earlier.gif", earlier, tooWide, 0, "65535"},
    };
    for (const FailedSave& c : cases) {
        QTemporaryDir scratch;
        QDir dir(scratch.path());
        ASSERT_TRUE(c.prepare(dir)) << c.label;
        // Hidden entries are listed as well, so a temporary file whose name starts with a dot
        // cannot go unnoticed when the two lists are compared.
        const QStringList before =
            dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QByteArray earlierBytes;
        // Without a name the path is the folder itself, which cannot be opened as a file, and the
        // bytes stay empty like those of a file that is missing. Only the earlier.gif case fills
        // them, and the last check of the loop depends on that.
        if (QFile file(dir.filePath(c.name ? c.name : "")); file.open(QIODevice::ReadOnly))
            earlierBytes = file.readAll();

        CSignatureDesign& design = Designed(Transparent);
        ASSERT_TRUE(c.arrange(design)) << c.label;
        const QString path = dir.filePath(c.name ? QString::fromUtf8(c.name) : tooLong + ".png");
        const auto outcome = [&] {
            // Empty for a limit of 0, so those cases run without any. Being local to the lambda,
            // it is lifted before the checks write or read anything.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(c.sizeLimit);
            return design.SaveSignatureTo(path);
        }();

        EXPECT_FALSE(outcome.result) << c.label;
        // A failed save still reports the settled path, so that a message can name the file that
        // was really tried, folder.png and not folder.
        EXPECT_EQ(outcome.strPath, SettleExportPath(path).path)
            << c.label << ": the message names the file";
        EXPECT_TRUE(outcome.result.Error().contains(QString::fromUtf8(c.reason)))
            << c.label << ": " << qPrintable(outcome.result.Error());
        EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before)
            << c.label << ": no partial or temporary file";
        if (!earlierBytes.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.label;
            EXPECT_EQ(file.readAll(), earlierBytes) << c.label << ": the earlier file is intact";
        }
    }
}

TEST_F(Export, KeepingExistingFilesWritesOnlyNewOnes)
{
    // Called after Designed(), since a render would put an ordinary picture back.
    const auto tooWide = [](CSignatureDesign& design) {
        design.m_pSignature = imaging::Bitmap::Create(70000, 2);
    };
    const struct {
        const char* label;
        const char* name;
        bool earlier; //!< a file is there before
        bool wide;    //!< the GIF encoder refuses the picture
        bool succeeds;
        // Empty for the case that succeeds: every string contains the empty one, so the check on
        // the message then holds whatever it says.
        const char* reason;
    } cases[] = {
        {"a new file", "new.png", false, false, true, ""},
        {"a file already there", "earlier.png", true, false, false, "exists"},
        {"a refused picture leaves nothing", "wide.gif", false, true, false, "65535"},
    };
    for (const auto& c : cases) {
        QTemporaryDir scratch;
        const QString path = QDir(scratch.path()).filePath(c.name);
        if (c.earlier) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's earlier picture");
        }
        CSignatureDesign& design = Designed(Transparent);
        if (c.wide)
            tooWide(design);
        // The format argument does not override an accepted extension. The picture at wide.gif is
        // refused by the GIF encoder although png is asked for.
        const auto outcome = design.SaveSignatureTo(path, "png", CSignatureDesign::Existing::Keep);
        EXPECT_EQ(bool(outcome.result), c.succeeds) << c.label;
        EXPECT_TRUE(outcome.result.Error().contains(c.reason))
            << c.label << ": " << qPrintable(outcome.result.Error());
        QFile file(path);
        if (c.succeeds) {
            EXPECT_EQ(Read(path).size(), QSize(600, 300)) << c.label;
        } else if (c.earlier) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.label;
            EXPECT_EQ(file.readAll(), "the user's earlier picture") << c.label;
        } else {
            EXPECT_FALSE(file.exists()) << c.label << ": nothing half-written is left";
        }
    }
}

// Gives an empty array both for an empty file and for one that cannot be opened, so a caller that
// must tell them apart needs another check. Not for a named pipe: opening one to read waits for a
// writer.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes by the content alone, so it also serves for bytes that came through a pipe and have no file
// name.
QImage Decoded(const QByteArray& bytes)
{
    return QImage::fromData(bytes);
}

// One way of naming where a picture goes, in a fresh folder.
struct WriteRule {
    const char* label;
    // An empty path from a rule about a null device means that none could be had. For the rule
    // about the empty path it is the input itself.
    std::function<QString(QDir&)> prepare; //!< makes what is there; returns the path to give
    const char* format;
    bool pipe; //!< a reader takes what is written into dir/"pipe"
    bool succeeds;
    // The path the outcome must report, also for a save that fails: the missing folder still names
    // the file that would have been written inside it.
    const char* written;      //!< strPath, relative to the folder ("" for the path given)
    // Empty if no picture can be read back. Every array starts with the empty one, and the
    // decoding check is then left out.
    const char* magic;        //!< how the picture written starts
    // Covers the top level only. A picture written into the folder out is checked through its
    // path, not through this list.
    QStringList entriesAfter; //!< "name:kind" of everything in the folder afterwards
};

TEST_F(Export, NothingButARegularFileIsEverReplaced)
{
    // Returns a preparation that makes the link and gives back its path. The target is captured by
    // value because the inner function runs after this one has returned. A target without a
    // leading slash is taken inside the fresh folder and need not exist yet: the link to the pipe
    // is made before the pipe.
    const auto link = [](const char* name, const QString& target) {
        return [=](QDir& dir) {
            QFile::link(target.startsWith('/') ? target : dir.filePath(target), dir.filePath(name));
            return dir.filePath(name);
        };
    };
    const auto linkToNull = [](const char* name) {
        return [=](QDir& dir) {
            // Comes back empty where no null device can be made; the path returned is then empty
            // too, and the loop reports the rule instead of saving.
            const QString null = NullDevice(dir);
            QFile::link(null, dir.filePath(name));
            return null.isEmpty() ? QString() : dir.filePath(name);
        };
    };
    const auto earlier = [](QDir& dir) {
        QFile file(dir.filePath("earlier.png"));
        return file.open(QIODevice::WriteOnly) && file.write("the user's earlier picture") > 0;
    };
    const WriteRule rules[] = {
        {"a link to a null device",
         linkToNull("null.png"),
         "png",
         false,
         true,
         "",
         "",
         {"null.png:link"}},
        {"a link to a null device takes no extension",
         linkToNull("sink"),
         "png",
         false,
         true,
         "",
         "",
         {"sink:link"}},
        {"a null device itself",
         [](QDir& dir) { return NullDevice(dir); },
         "png",
         false,
         true,
         "",
         "",
         {}},
        {"a named pipe, in the format asked for",
         [](QDir& dir) { return dir.filePath("pipe"); },
         "gif",
         true,
         true,
         "",
         "GIF8",
         {"pipe:pipe"}},
        {"a link to a named pipe",
         link("to-pipe.jpg", "pipe"),
         "bmp",
         true,
         true,
         "",
         "BM",
         {"pipe:pipe", "to-pipe.jpg:link"}},
        {"a link to a regular file keeps the link",
         [&](QDir& dir) {
             // The target comes first, then the link. The rule asks for jpg and expects PNG bytes:
             // the .png in the name decides, and the format asked for does not.
             earlier(dir);
             return link("shown.png", "earlier.png")(dir);
         },
         "jpg",
         false,
         true,
         "",
         "\x89PNG",
         {"earlier.png:file", "shown.png:link"}},
        {"a socket is refused, not replaced",
         [](QDir& dir) {
             // A socket can be neither opened for writing nor sensibly replaced, so the save has
             // to fail and leave it where it is.
             MakeSocket(dir.filePath("socket"));
             return dir.filePath("socket");
         },
         "png",
         false,
         false,
         "",
         "",
         {"socket:socket"}},
        {"a folder gets the proposal inside",
         [](QDir& dir) {
             // For a folder the file name is the proposal with the format's extension. The dot in
             // the text is no extension, so .jpg is added behind the whole name.
             dir.mkdir("out");
             return dir.filePath("out");
         },
         "jpg",
         false,
         true,
         "out/签名设计_Dr. Wang.jpg",
         "\xff\xd8",
         {"out:folder"}},
        {"a folder with a slash",
         [](QDir& dir) {
             // The trailing slash must lead to the same place as the path without one, with no
             // doubled separator in the reported path.
             dir.mkdir("out");
             return QString(dir.filePath("out") + "/");
         },
         "png",
         false,
         true,
         "out/签名设计_Dr. Wang.png",
         "\x89PNG",
         {"out:folder"}},
        {"a missing folder with a slash",
         [](QDir& dir) { return QString(dir.filePath("none") + "/"); },
         "png",
         false,
         false,
         "none/签名设计_Dr. Wang.png",
         "",
         {}},
        {"the empty path", [](QDir&) { return QString(); }, "png", false, false, "", "", {}},
    };
    CSignatureDesign& design = Designed(Transparent);
    // Set after Designed(), which would otherwise put its own text back. The rules that save into
    // a folder take their file name from it.
    SetDesign(design, &DesignSettings::text, "Dr. Wang");
    for (const WriteRule& rule : rules) {
        QTemporaryDir scratch;
        QDir dir(scratch.path());
        const QString path = rule.prepare(dir);
        // The label decides whether an empty path is a missing device or the input being tested,
        // so a rule that needs a null device must have the word null in its label.
        if (path.isEmpty() && QString(rule.label).contains("null")) {
            ADD_FAILURE() << rule.label << ": root may not make a device node here";
            continue;
        }
        std::optional<PipeReader> reader;
        if (rule.pipe) {
            // The reader has to be in place before the save: opening a named pipe for writing
            // waits until somebody opens it to read.
            reader.emplace(dir.filePath("pipe"));
            ASSERT_TRUE(reader->Made()) << rule.label;
        }
        const QByteArray nullBefore = Bytes("/dev/null");

        const auto outcome = design.SaveSignatureTo(path, rule.format);

        // Collected right after the save, before any check. Without a pipe it is empty, which also
        // serves the rule with the empty path.
        const QByteArray piped = reader ? reader->Finish() : QByteArray();
        EXPECT_EQ(bool(outcome.result), rule.succeeds)
            << rule.label << ": " << qPrintable(outcome.result.Error());
        const QString written =
            *rule.written ? dir.filePath(QString::fromUtf8(rule.written)) : path;
        EXPECT_EQ(outcome.strPath, written) << rule.label;
        // A pipe's bytes can come only from the reader. Opening its path once more would wait for
        // a writer that is already gone.
        const QByteArray bytes = rule.pipe || written.isEmpty() ? piped : Bytes(written);
        EXPECT_TRUE(bytes.startsWith(rule.magic)) << rule.label;
        if (*rule.magic) {
            EXPECT_EQ(Decoded(bytes).size(), QSize(600, 300)) << rule.label;
        }

        QStringList expected = rule.entriesAfter;
        // Two checks, because exists() follows links: a link that leads nowhere counts as missing
        // there, but KindAt still sees it.
        if (QFile::exists(dir.filePath("null")) || KindAt(dir.filePath("null")) == "link")
            expected << "null:device"; // root's own null device, never replaced
        // Sorted because the device may have been added at the end, and the lists are compared as
        // joined text.
        expected.sort();
        EXPECT_EQ(EntriesOf(dir).join(", ").toStdString(), expected.join(", ").toStdString())
            << rule.label << ": no temporary file, nothing replaced";
        // The system's own device is checked after each rule, because a save run as root could
        // replace it, and every program on the machine would then write into an ordinary file.
        EXPECT_EQ(KindAt("/dev/null"), "device");
        EXPECT_FALSE(QFile::exists("/dev/null.png"));
    }
}

// A name planned beforehand is written as that name, whatever appeared there
// since: never into a folder, a pipe, or what a link leads to.
TEST_F(Export, APlannedNameIsWrittenAsThatNameOnly)
{
    using Existing = CSignatureDesign::Existing;
    const auto nothing = [](QDir&) {};
    const auto file = [](QDir& dir) {
        QFile earlier(dir.filePath("x.png"));
        if (earlier.open(QIODevice::WriteOnly))
            earlier.write("the user's earlier picture");
    };
    // The target is stored as given and so is looked up from the folder of the link. victim exists
    // in every case, while gone never does, which leaves a link that a plain existence check would
    // take for a free name.
    const auto linkTo = [](const char* target) {
        return [=](QDir& dir) { QFile::link(target, dir.filePath("x.png")); };
    };
    const auto folder = [](QDir& dir) { dir.mkdir("x.png"); };
    const struct {
        const char* label;
        // Keep refuses whenever anything holds the name, even a link that leads nowhere.
        // ReplaceName puts a new regular file in place of a file, a link or a pipe, but refuses a
        // folder.
        Existing existing;
        std::function<void(QDir&)> prepare; //!< what is at x.png beforehand
        bool pipe;                          //!< x.png is a named pipe, held open to read
        bool succeeds;
        // A list without victim:file gets it added in the loop, since that file is there in every
        // case.
        QStringList entriesAfter; //!< "name:kind" of the folder afterwards
    } cases[] = {
        {"kept: a new name", Existing::Keep, nothing, false, true, {"x.png:file"}},
        {"kept: a file", Existing::Keep, file, false, false, {"x.png:file"}},
        {"kept: a link",
         Existing::Keep,
         linkTo("victim"),
         false,
         false,
         {"victim:file", "x.png:link"}},
        {"kept: a link that leads nowhere",
         Existing::Keep,
         linkTo("gone"),
         false,
         false,
         {"victim:file", "x.png:link"}},
        {"kept: a pipe", Existing::Keep, nothing, true, false, {"victim:file", "x.png:pipe"}},
        {"kept: a folder", Existing::Keep, folder, false, false, {"victim:file", "x.png:folder"}},
        {"replaced: a file", Existing::ReplaceName, file, false, true, {"x.png:file"}},
        {"replaced: a link, not its target",
         Existing::ReplaceName,
         linkTo("victim"),
         false,
         true,
         {"victim:file", "x.png:file"}},
        {"replaced: a link that leads nowhere",
         Existing::ReplaceName,
         linkTo("gone"),
         false,
         true,
         {"victim:file", "x.png:file"}},
        {"replaced: a pipe, never written into",
         Existing::ReplaceName,
         nothing,
         true,
         true,
         {"victim:file", "x.png:file"}},
        {"a folder is not replaced",
         Existing::ReplaceName,
         folder,
         false,
         false,
         {"victim:file", "x.png:folder"}},
    };
    // Rendered once for all the cases, because none of them changes the design or its picture.
    CSignatureDesign& design = Designed(Transparent);
    for (const auto& c : cases) {
        QTemporaryDir scratch;
        QDir dir(scratch.path());
        QFile victim(dir.filePath("victim"));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("somebody else's file");
        // Closed at once so that its bytes are on disk before the save; afterwards they must be
        // the same, whether or not x.png leads here.
        victim.close();
        c.prepare(dir);
        // Read before the pipe is made. Opening a pipe to read would wait for a writer, and here
        // none would come.
        const QByteArray before = Bytes(dir.filePath("x.png"));
        // Held without blocking, so that a faulty save could write into it.
        const QByteArray pipeName = QFile::encodeName(dir.filePath("x.png"));
        // O_NONBLOCK lets the open return although nobody writes yet. If making the pipe fails,
        // the open is skipped and held stays -1.
        const int held = c.pipe && mkfifo(pipeName.constData(), 0600) == 0
                             ? open(pipeName.constData(), O_RDONLY | O_NONBLOCK)
                             : -1;
        // Works in both directions: a pipe case must hold a descriptor, and the others must not.
        ASSERT_EQ(held >= 0, c.pipe) << c.label;

        const auto outcome = design.SaveSignatureTo(dir.filePath("x.png"), "png", c.existing);

        EXPECT_EQ(bool(outcome.result), c.succeeds)
            << c.label << ": " << qPrintable(outcome.result.Error());
        // The name is reported as given on success and on failure, with no proposal added, even
        // where x.png is a folder.
        EXPECT_EQ(outcome.strPath, dir.filePath("x.png")) << c.label;
        if (held >= 0) {
            char byte = 0;
            // The result is 0 when no writer is left and -1 when nothing is waiting; only a byte
            // that was really written gives 1. The descriptor still reaches the old pipe after its
            // name has gone to the new file, so the check also works in the replaced case.
            EXPECT_LE(read(held, &byte, 1), 0) << c.label << ": nothing went into the pipe";
            close(held);
        }
        QStringList expected = c.entriesAfter;
        if (!expected.contains("victim:file"))
            expected << "victim:file";
        expected.sort();
        EXPECT_EQ(EntriesOf(dir).join(", ").toStdString(), expected.join(", ").toStdString())
            << c.label << ": no temporary file is left";
        // Follows no link: the file is read under its own name, so this shows that replacing the
        // link left its target alone.
        EXPECT_EQ(Bytes(victim.fileName()), "somebody else's file") << c.label;
        if (c.succeeds) {
            EXPECT_EQ(Read(dir.filePath("x.png")).size(), QSize(600, 300)) << c.label;
        } else if (KindAt(dir.filePath("x.png")) == "file") {
            // Reached only by the file that Keep refuses to overwrite. Links, pipes and folders
            // are covered by their kind in the list above.
            EXPECT_EQ(Bytes(dir.filePath("x.png")), before) << c.label << ": left as it was";
        }
    }
}

} // namespace
