// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-sign driven from outside, as a shell user runs it.
#include "FileKinds.h"
#include "PixelProbe.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>

namespace {

// Runs the velqua-sign program as a child process and judges it by what an outside caller sees:
// the exit status, the two output streams and the files left on disk. RunToEnd does the work and
// turns a run that did not end normally into a test failure; SignWith gives it the program's path,
// and Sign decodes the output as text. The tests on the Cli fixture work in a temporary folder of
// their own and mostly walk tables of cases. The statuses they expect are 0 for success, 1 for a
// failed write, 2 for bad input, 3 for a design refused, and 128 plus the signal number for a
// batch stopped from outside.
struct Outcome {
    int status;
    QString out;
    QString err;
};

// Keeps standard output as raw bytes, because with --output - it is a picture, which decoding as
// UTF-8 would damage. Outcome is the same result for runs that print text.
struct Signed {
    // The program's exit code, or -1 when RunToEnd could not get one; the program's own statuses
    // are not negative, so the two cannot be confused.
    int status;
    QByteArray out;
    QString err;
};

// How a program is run to its end.
struct RunSettings {
    // Written to the program's standard input, which is then closed. Left empty, the program meets
    // the end of its input at once instead of waiting.
    QByteArray input;
    QString stdoutFile; //!< where standard output goes instead of back to the test
    // A copy of the test's own environment unless a test alters it, as the one without a desktop
    // session does.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Limits the wait for the end of the run only; the wait for the start uses Qt's own default.
    int timeoutMs = 120000;
};

// A program that does not start, does not end in time or crashes fails the
// calling test: no test passes on a run that never happened.
Signed RunToEnd(const QString& program, const QStringList& arguments, const RunSettings& run)
{
    // The environment and the redirection must be set before start(), which is when the child
    // takes them over.
    QProcess process;
    process.setProcessEnvironment(run.environment);
    // Without a file, standard output stays in the pipe that is read at the end. With one, nothing
    // comes back here and Signed::out is empty.
    if (!run.stdoutFile.isEmpty())
        process.setStandardOutputFile(run.stdoutFile);
    process.start(program, arguments);
    // This also fails when the file for standard output cannot be opened, so a bad stdoutFile is
    // reported as a program that did not start.
    if (!process.waitForStarted()) {
        // ADD_FAILURE and not a FAIL or ASSERT, since those return without a value and this
        // function has to hand back a Signed. The calling test is marked failed and goes on with
        // status -1.
        ADD_FAILURE() << qPrintable(program)
                      << " did not start: " << qPrintable(process.errorString());
        return {-1, {}, {}};
    }
    // write() only queues the bytes; they are sent while waitForFinished() runs. The channel
    // closes after the last of them, which is how a batch reading its names from "-" learns that
    // the list is over.
    process.write(run.input);
    process.closeWriteChannel();
    // While it waits, QProcess also empties both output pipes, so a program that prints a whole
    // picture does not stall on a full pipe.
    if (!process.waitForFinished(run.timeoutMs)) {
        ADD_FAILURE() << qPrintable(program) << " did not finish within " << run.timeoutMs << " ms";
        // The second wait collects the killed child, so that it is gone before the QProcess is
        // destroyed.
        process.kill();
        process.waitForFinished();
        return {-1, {}, {}};
    }
    // Read before the exit status is looked at, so that a crash report can quote what the program
    // said last.
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The exit code means something only after a normal exit. A program ended by an unhandled
    // signal counts as crashed here, whereas one that catches the signal and exits with 130 does
    // not.
    if (process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << qPrintable(program) << " crashed: " << qPrintable(err);
        return {-1, {}, err};
    }
    return {process.exitCode(), process.readAllStandardOutput(), err};
}

// stdoutFile: where standard output goes instead of back to the test.
Signed SignWith(const QStringList& arguments, const QByteArray& input = {},
                const QString& stdoutFile = {},
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    // RunSettings is filled by position, so the order of its fields matters here; timeoutMs is
    // left out and keeps its 120 seconds.
    return RunToEnd(VELQUA_SIGN_PATH, arguments, {input, stdoutFile, environment});
}

Outcome Sign(const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    // For runs that print text only. A test that expects a picture on standard output, feeds
    // standard input or redirects the output calls SignWith.
    const Signed run = SignWith(arguments, {}, {}, environment);
    return {run.status, QString::fromUtf8(run.out), run.err};
}

QByteArray Bytes(const QString& path)
{
    // A missing or unreadable file gives the same empty array as an empty file. The batch test
    // uses that to tell a case without an earlier file from one with it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorted, for a comparison that does not depend on the order of a listing.
std::string Listed(QStringList entries)
{
    // The list was taken by value, so sorting leaves the caller's list as it was. Joined into one
    // string, a mismatch is printed by GoogleTest as readable text.
    entries.sort();
    return entries.join(", ").toStdString();
}

// The entries of dir and of its folder "out", if there is one.
QStringList Tree(const QDir& dir)
{
    // The entries have the form "name:kind", such as "shown.png:link", so a link replaced by a
    // file shows up even though the name stays the same.
    QStringList entries = EntriesOf(dir);
    // One level down only, which is as deep as the output cases go. A picture in the folder is
    // listed as "out/name:file", beside "out:folder" for the folder itself.
    for (const QString& entry : EntriesOf(QDir(dir.filePath("out"))))
        entries << "out/" + entry;
    return entries;
}

// A run that never happened, or ended in a crash, fails the test that asked for it.
TEST(CliRunner, ARunThatDidNotHappenFailsTheCallingTest)
{
    // 200 ms against a sleep of 60 seconds: the time limit is sure to be met first, and the test
    // need not wait for the sleep.
    RunSettings briefly;
    briefly.timeoutMs = 200;
    // Each run is stored as a function and not as a result, because it has to happen while the
    // failures are being intercepted further down.
    const struct {
        const char* label;
        std::function<Signed()> run;
        // Part of the message that RunToEnd must report; each of its three ways to fail has its
        // own wording.
        const char* failure;
    } cases[] = {
        {"velqua-sign, its output unwritable",
         [] { return SignWith({"--version"}, {}, "/nonexistent/folder/stdout"); }, "did not start"},
        {"no such program", [] { return RunToEnd("/nonexistent/velqua-sign", {}, {}); },
         "did not start"},
        {"a crash",
         [] {
             // The shell replaces $$ by its own process number, so it sends the signal to itself
             // and ends as a crashed program does.
             return RunToEnd("/bin/sh", {"-c", "kill -SEGV $$"}, {});
         },
         "crashed"},
        {"no end", [&] { return RunToEnd("/bin/sleep", {"60"}, briefly); }, "did not finish"},
    };
    for (const auto& c : cases) {
        ::testing::TestPartResultArray failures;
        // Starts with status 0, so the -1 expected below can only have come from RunToEnd.
        Signed result{};
        {
            // While this object lives, failures raised on this thread go into the array and do not
            // fail the test. Its block ends before the checks, which must reach the real reporter
            // again.
            const ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            result = c.run();
        }
        // ASSERT, because the lines below read entry 0 and must not do so when nothing was
        // recorded. Exactly one also shows that a failing run is not reported twice.
        ASSERT_EQ(failures.size(), 1) << c.label;
        EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed()) << c.label;
        EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find(c.failure),
                  std::string::npos)
            << c.label << ": " << failures.GetTestPartResult(0).message();
        EXPECT_EQ(result.status, -1) << c.label;
    }
}

// GoogleTest makes a new fixture object for each test, so each starts with an empty folder and no
// test sees the files of another.
class Cli : public ::testing::Test {
protected:
    // Only builds the absolute path and creates nothing; a test that needs the file or folder
    // there makes it itself.
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Names of files only: folders and hidden entries do not appear. Compared with an empty list,
    // it shows that a refused run left no picture behind.
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }
    // Deletes the folder and its contents when the fixture goes, also after a failed ASSERT, which
    // returns from the test body early.
    QTemporaryDir m_dir;
};

TEST_F(Cli, ListsTheCataloguesAndTheVersion)
{
    // The complete output is compared, so the numbers, their order and the last line feed are
    // fixed. Scripts may pass these numbers back, as tests here do with --style 4 or --color 1.
    // The version is joined in from the build's macro at compile time.
    const struct {
        const char* option;
        const char* printed;
    } cases[] = {
        {"--list-styles", "0 合文签\n1 艺术签\n2 篆体签\n3 草书签\n4 行书签\n5 商务签\n"},
        {"--list-colors", "0 古典风格\n1 白底黑字\n2 黑底白字\n3 透明背景\n"},
        {"--list-sizes", "0 small 600x300\n1 medium 1200x600\n2 large 5000x2500\n"},
        {"--version", "velqua-sign " VELQUA_VERSION "\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Sign({c.option});
        EXPECT_EQ(run.status, 0) << c.option;
        EXPECT_EQ(run.out, QString::fromUtf8(c.printed)) << c.option;
    }
}

TEST_F(Cli, RendersThroughTheExportRulesAndPrintsThePathWritten)
{
    // The extension .jpeg is not among those the program keeps, so .png is added to the whole
    // name: a.jpeg becomes a.jpeg.png, and the path printed is the one written and not the one
    // asked for.
    const Outcome named = Sign({"--text", "张三", "--style", "草书签", "--color", "透明背景",
                                "--size", "small", "--output", Path("a.jpeg")});
    ASSERT_EQ(named.status, 0) << qPrintable(named.err);
    EXPECT_EQ(named.out.trimmed(), Path("a.jpeg.png"));
    QImageReader reader(Path("a.jpeg.png"));
    EXPECT_EQ(reader.format(), "png");
    const QImage picture = reader.read();
    EXPECT_EQ(picture.size(), QSize(600, 300));
    EXPECT_TRUE(picture.hasAlphaChannel());

    // With nothing but --output the program draws its default name at the medium size, 1200x600.
    // The extension .bmp is a known type and is kept.
    const Outcome defaults = Sign({"--output", Path("d.bmp")});
    ASSERT_EQ(defaults.status, 0) << qPrintable(defaults.err);
    EXPECT_EQ(QImage(Path("d.bmp")).size(), QSize(1200, 600));
}

TEST_F(Cli, BadInputIsRefusedWithStatusTwoAndWritesNothing)
{
    // A row holds one mistake and a part of the message that must name it. For a wrong style or
    // colour that part is the last entry of the list of choices, so the whole list must have been
    // offered; 71 and 2401 lie just outside the permitted resolutions at either end.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--frobnicate", "--output", Path("x.png")}, "unknown option"},
        {{"--style", "9", "--output", Path("x.png")}, "5 (商务签)"},
        {{"--color", "绿色", "--output", Path("x.png")}, "3 (透明背景)"},
        {{"--size", "huge", "--output", Path("x.png")}, "large"},
        {{"--text", "张三"}, "--output"},
        {{"--batch", Path("none.txt"), "--output-dir", m_dir.path()}, "none.txt"},
        {{"--style"}, "--style is missing its value"},
        {{"--text", "--output", Path("y.png")}, "--text is missing its value"},
        {{"--format", "jpg", "--output", Path("x.png")}, "--format jpg does not fit"},
        {{"--overwrite", "--output", Path("x.png")}, "--overwrite applies only to a batch"},
        {{"--list-styles", "--output", Path("x.png")}, "--output does not fit --list-styles"},
        {{"--dpi", "71", "--output", Path("x.png")}, "72 to 2400"},
        {{"--dpi", "2401", "--output", Path("x.png")}, "72 to 2400"},
        {{"--dpi", "300dpi", "--output", Path("x.png")}, "'300dpi'"},
        {{"--format", "tiff", "--output", "-"}, "png, jpg, gif, bmp, svg, pdf"},
        {{"--output", Path("x.png"), "--output", Path("y.png")},
         "--output is given more than once"},
        {{"--text", "a", "--text", "b", "--output", Path("x.png")},
         "--text is given more than once"},
        {{"--batch", Path("none.txt"), "--output-dir", ""}, "--output-dir is empty"},
        {{"--ink", "red", "--output", Path("x.png")}, "blue-black, blue, vermilion or #RRGGBB"},
        {{"--ink", "#12345", "--output", Path("x.png")}, "no ink '#12345'"},
        {{"--ink", "blue", "--list-colors"}, "--ink does not fit --list-colors"},
    };
    for (const auto& c : cases) {
        const Outcome run = Sign(c.arguments);
        // Status 2 is kept for what the caller got wrong in the arguments or the input, apart from
        // 1 for a write that failed.
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << qPrintable(run.err);
    }
    // Checked once after the loop: the rows share the folder, so a picture from a single one of
    // them would show here.
    EXPECT_EQ(Files(), QStringList());
}

TEST_F(Cli, PrintOptionsReachThePicture)
{
    // On a transparent ground the picture holds only the name and the stamp, which lets the red
    // pixels be counted without interference.
    const QStringList transparent = {"--color", "透明背景", "--size", "small"};
    ASSERT_EQ(Sign(transparent + QStringList{"--output", Path("whole.png")}).status, 0);
    const QImage whole(Path("whole.png"));
    // The stamp's place in a 600x300 picture: 64 pixels square, 10 from the left edge and 10 from
    // the bottom, since 226 + 64 + 10 = 300.
    const QRect stamp(10, 226, 64, 64);
    const auto redIn = [&](const QImage& picture) {
        int red = 0;
        // QRect::bottom() and right() are the last row and column inside the rectangle, here 289
        // and 73, so the loops need <= to cover the full 64 by 64 pixels.
        for (int y = stamp.top(); y <= stamp.bottom(); ++y) {
            for (int x = stamp.left(); x <= stamp.right(); ++x) {
                const QRgb p = picture.pixel(x, y);
                // Counts a pixel that is more than half opaque and whose red exceeds its green by
                // more than 60. Black ink and clear ground, with red equal to green, do not count.
                red += qAlpha(p) > 128 && qRed(p) > qGreen(p) + 60 ? 1 : 0;
            }
        }
        return red;
    };
    // Shows that the stamp is there by default and that the count finds it; without this the zero
    // expected after --no-stamp would prove nothing.
    ASSERT_GT(redIn(whole), 200);
    // PNG stores the resolution in dots per metre: 96 dpi / 0.0254 = 3779.5, rounded to 3780. The
    // tolerance of 1 allows for rounding either way.
    EXPECT_NEAR(whole.dotsPerMeterX(), 3780, 1);

    const Outcome options = Sign(
        transparent + QStringList{"--no-stamp", "--dpi", "600", "--output", Path("plain.png")});
    ASSERT_EQ(options.status, 0) << qPrintable(options.err);
    const QImage plain(Path("plain.png"));
    EXPECT_EQ(redIn(plain), 0);
    // 600 / 0.0254 = 23622 dots per metre.
    EXPECT_NEAR(plain.dotsPerMeterX(), 23622, 1);

    ASSERT_EQ(Sign(transparent + QStringList{"--trim", "--output", Path("trim.png")}).status, 0);
    const QImage trimmed(Path("trim.png"));
    // Trimmed at least somewhat, but not down to the name alone: the stamp stands at the far left,
    // so keeping it leaves the picture more than half as wide.
    EXPECT_LT(trimmed.width(), 600);
    EXPECT_GT(trimmed.width(), 300) << "the stamp at the left and the name are both kept";

    // An extension of a vector type is kept and decides the type.
    const Outcome svg = Sign(transparent + QStringList{"--output", Path("a.svg")});
    ASSERT_EQ(svg.status, 0) << qPrintable(svg.err);
    EXPECT_EQ(svg.out.trimmed(), Path("a.svg"));
    QFile svgFile(Path("a.svg"));
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svgFile.readAll().contains("<svg"));

    // Standard output has no extension to tell the type, so --format does. A PDF file begins with
    // "%PDF-", which must therefore be the first bytes, with no message printed ahead of them.
    QProcess pdf;
    pdf.start(VELQUA_SIGN_PATH, {"--format", "pdf", "--output", "-"});
    pdf.waitForFinished(120000);
    EXPECT_EQ(pdf.exitCode(), 0);
    EXPECT_TRUE(pdf.readAllStandardOutput().startsWith("%PDF-"));
}

// The ink reaches the single picture and every picture of a batch: its solid
// pixels are exactly the colour asked for.
TEST_F(Cli, TheInkColoursTheNameOfEveryPicture)
{
    // Compares all four channels, and the inks carry alpha 0xFF, so only fully covered pixels
    // count. The smoothed edges of the strokes have other values and are left out.
    const auto solid = [](const QImage& picture, QRgb ink) {
        int count = 0;
        // Brings pictures of differing pixel formats to one with a separate alpha channel, so that
        // the comparison means the same for each.
        const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < straight.height(); ++y) {
            for (int x = 0; x < straight.width(); ++x)
                count += straight.pixel(x, y) == ink ? 1 : 0;
        }
        return count;
    };
    // The second ink has blanks around it and a capital letter and must still be recognised. The
    // third shows how #RRGGBB maps to the expected value: the same digits after an opaque alpha.
    const struct {
        const char* ink;
        QRgb color;
    } cases[] = {{"blue", 0xFF1F3FB4}, {" Vermilion ", 0xFFE34234}, {"#2E8B57", 0xFF2E8B57}};
    for (const auto& c : cases) {
        const Outcome run = Sign({"--ink", c.ink, "--color", "透明背景", "--size", "small",
                                  "--output", Path("ink.png")});
        ASSERT_EQ(run.status, 0) << qPrintable(run.err);
        EXPECT_GT(solid(QImage(Path("ink.png")), c.color), 500) << c.ink;
    }

    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("张三\nLi Si\n");
    names.close();
    // The output folder does not exist yet; the batch makes it. PNG is the default format and
    // lossless, so the ink can be looked for by its exact value here too.
    const Outcome batch = Sign({"--batch", Path("names.txt"), "--output-dir", Path("out"), "--ink",
                                "blue-black", "--size", "small", "--color", "1"});
    ASSERT_EQ(batch.status, 0) << qPrintable(batch.err);
    for (const QString& file : QDir(Path("out")).entryList(QDir::Files))
        EXPECT_GT(solid(QImage(Path("out/" + file)), 0xFF1B2A4A), 200) << qPrintable(file);
}

// The seal options reach the picture; the seal alone takes the side asked
// for; a name with nothing to cut is said, and --seal-only writes nothing then.
TEST_F(Cli, TheNameSealIsPressedOrWrittenAloneAtTheSideAsked)
{
    // Converted to one pixel format first, so that the probe reads pictures with and without
    // transparency alike.
    const auto red = [](const QImage& picture) {
        return probe::Count(picture.convertToFormat(QImage::Format_ARGB32), probe::Red);
    };
    // Colour 2 is white writing on black. Neither is red, so the red counted comes from the seal
    // alone.
    const QStringList small = {"--text", "王玥", "--size", "small", "--color", "2"};
    ASSERT_EQ(Sign(small + QStringList{"--stamp", "none", "--output", Path("none.png")}).status, 0);
    ASSERT_EQ(Sign(small + QStringList{"--stamp", "name", "--output", Path("zhu.png")}).status, 0);
    ASSERT_EQ(Sign(small + QStringList{"--stamp", "name", "--seal-cut", "baiwen", "--output",
                                       Path("bai.png")})
                  .status,
              0);
    // With --stamp none nothing red is left, which gives the two counts below a baseline of zero.
    EXPECT_EQ(red(QImage(Path("none.png"))), 0);
    EXPECT_GT(red(QImage(Path("zhu.png"))), 100);
    // In a baiwen seal the characters stand out from a red face, so it covers more of its square
    // with red than the default cut does.
    EXPECT_GT(red(QImage(Path("bai.png"))), red(QImage(Path("zhu.png"))));

    // 20 mm at 300 dpi is 20 / 25.4 * 300 = 236.2 pixels, hence a side of 236. The resolution
    // stored is 300 / 0.0254 = 11811 dots per metre, so the seal prints at the size asked for.
    const Outcome alone = Sign({"--text", "欧阳娜娜", "--seal-only", "--seal-side", "20mm", "--dpi",
                                "300", "--output", Path("seal.png")});
    ASSERT_EQ(alone.status, 0) << qPrintable(alone.err);
    const QImage seal(Path("seal.png"));
    EXPECT_EQ(seal.size(), QSize(236, 236));
    EXPECT_NEAR(seal.dotsPerMeterX(), 11811, 1) << "printed at the resolution asked";
    // At least a twentieth of the square, 55696 / 20 = 2784 pixels, must be red, so that a blank
    // picture of the right size does not pass.
    EXPECT_GT(red(seal), 236 * 236 / 20);

    const Outcome emoji =
        Sign({"--text", "😀😀", "--color", "2", "--stamp", "name", "--output", Path("e.png")});
    // The name itself can still be put in a picture, so a seal that cannot be cut is only a
    // warning and the status stays 0.
    EXPECT_EQ(emoji.status, 0);
    EXPECT_TRUE(emoji.err.contains("no letter a seal can be cut from")) << qPrintable(emoji.err);
    EXPECT_EQ(red(QImage(Path("e.png"))), 0) << "the maker's stamp is not put back";
    const Outcome emojiAlone = Sign({"--text", "😀", "--seal-only", "--output", Path("e2.png")});
    // With --seal-only there is nothing else to draw, so the same lack is an error with status 3,
    // even without --strict.
    EXPECT_EQ(emojiAlone.status, 3);
    EXPECT_FALSE(QFile::exists(Path("e2.png")));
}

TEST_F(Cli, AFailedWriteExitsWithStatusOneNamingThePath)
{
    // The kernel lets nobody make folders or files under /proc, so the write fails whichever user
    // runs the test, root included. The arguments themselves are in order, hence status 1 and not
    // 2.
    const Outcome run = Sign({"--output", "/proc/velqua/x.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("/proc/velqua/x.png")) << qPrintable(run.err);
}

TEST_F(Cli, BatchWritesOnePictureANameInTheChosenFormat)
{
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    // One line ends in CR LF, one is blank and one has a slash, which a file name cannot hold. The
    // blank line is the one counted as skipped, and the slash becomes "_" in the file name.
    names.write("张三\r\n\nLi Si\n王/五\n");
    names.close();
    QDir(m_dir.path()).mkdir("out");

    const Outcome run = Sign({"--batch", Path("names.txt"), "--output-dir", Path("out"), "--format",
                              "jpg", "--size", "small", "--color", "1"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.contains("3 written, 0 duplicates, 1 skipped, 0 failed, 0 cut"))
        << qPrintable(run.out);
    const QStringList written = QDir(Path("out")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written,
              QStringList({"签名设计_Li Si.jpg", "签名设计_张三.jpg", "签名设计_王_五.jpg"}));
    for (const QString& file : written)
        EXPECT_EQ(QImage(Path("out/" + file)).size(), QSize(600, 300)) << qPrintable(file);
}

TEST_F(Cli, SuccessLeavesStandardErrorEmptyOutsideADesktopSession)
{
    // A list with one plain name, so that the batch at the end of the table has nothing to warn
    // about.
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("张三\n");
    names.close();
    // As from a cron job or an ssh session: no runtime folder, no platform chosen.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    // Qt can print a warning of its own when the runtime folder is unset, and with no platform
    // named it chooses one itself. Both must stay invisible, since the runs below have to leave
    // standard error empty.
    bare.remove("XDG_RUNTIME_DIR");
    bare.remove("QT_QPA_PLATFORM");

    // The rows also cover the two ways of giving a value, as the next argument or after "=", and
    // values with blanks around them or in capitals.
    const QStringList runs[] = {
        {"--list-styles"},
        {"--list-colors"},
        {"--list-sizes"},
        {"--version"},
        {"--text", "張國榮", "--style", "行书签", "--output", Path("one.png")},
        // Qt's own options are names here, not orders to Qt.
        {"--text", "-platform", "--style", "4", "--output", Path("three.png")},
        {"--text=김민준", "--style= 行书签 ", "--size=SMALL", "--format=png",
         "--output=" + Path("two.png")},
        {"--batch", Path("names.txt"), "--output-dir", m_dir.path()},
    };
    for (const QStringList& arguments : runs) {
        const Outcome run = Sign(arguments, bare);
        EXPECT_EQ(run.status, 0) << qPrintable(arguments.join(' '));
        // Cron sends mail about whatever a job prints, and scripts often take output on standard
        // error for trouble, so a successful run must stay silent there.
        EXPECT_TRUE(run.err.isEmpty()) << qPrintable(arguments.join(' ') + ": " + run.err);
    }
}

// One way of naming the output, in a fresh folder.
struct OutputCase {
    // Names the row in failure messages; the cases share one loop, so without it a failure could
    // not be traced to its row.
    const char* label;
    // Takes the fresh folder because most paths are not known before it exists. It runs ahead of
    // the program, so what it makes is the state the program meets.
    std::function<QString(QDir&)> prepare; //!< makes what is there; returns --output
    QStringList extra;                     //!< more arguments
    bool pipe;                             //!< a reader takes what goes into dir/"pipe"
    bool toFile;                           //!< standard output goes to dir/"stdout"
    int status;
    const char* printed;   //!< the path printed, relative to the folder; "" none
    const char* pictureIn; //!< where the picture is: a file in the folder, "pipe", "stdout"
    const char* format;    //!< as QImageReader names it; "" none
    // Everything the folder must hold afterwards, in the form Tree gives. A stray temporary file
    // or a second picture makes the comparison fail.
    QStringList entriesAfter;
};

TEST_F(Cli, OutputNamesAFileAFolderAPipeOrStandardOutput)
{
    // The closures copy what they capture, since the parameters are gone by the time prepare is
    // called from the table.
    const auto given = [](const QString& path) { return [=](QDir&) { return path; }; };
    const auto folder = [](const QString& output) {
        return [=](QDir& dir) {
            dir.mkdir("out");
            return dir.filePath(output);
        };
    };
    // NullDevice gives the path of a null device, or an empty string when there is none to be had.
    const auto linkToNull = [](QDir& dir) {
        const QString null = NullDevice(dir);
        QFile::link(null, dir.filePath("sink"));
        // In that case the path printed by the run is not the folder's "sink", so the row fails
        // instead of passing without having tried a device.
        return null.isEmpty() ? QString("/no-null-device") : dir.filePath("sink");
    };
    // The earlier file holds plain text and no picture. If it decodes as a PNG afterwards, the
    // program has written through the link to it, while shown.png must still be a link.
    const auto earlier = [](QDir& dir) {
        QFile file(dir.filePath("earlier.png"));
        if (file.open(QIODevice::WriteOnly))
            file.write("the user's earlier picture");
        QFile::link(dir.filePath("earlier.png"), dir.filePath("shown.png"));
        return dir.filePath("shown.png");
    };
    // The name drawn is "Dr. Wang", whose dot must not be taken for the start of an extension: the
    // proposed file is the whole name with .jpg or .png added.
    const OutputCase cases[] = {
        {"- is standard output", given("-"), {}, false, false, 0, "", "stdout", "png", {}},
        {"- takes --format",
         given("-"),
         {"--format", "bmp"},
         false,
         false,
         0,
         "",
         "stdout",
         "bmp",
         {}},
        {"a folder",
         folder("out"),
         {"--format", "jpg"},
         false,
         false,
         0,
         "out/签名设计_Dr. Wang.jpg",
         "out/签名设计_Dr. Wang.jpg",
         "jpeg",
         {"out:folder", "out/签名设计_Dr. Wang.jpg:file"}},
        {"a folder with a slash",
         folder("out/"),
         {},
         false,
         false,
         0,
         "out/签名设计_Dr. Wang.png",
         "out/签名设计_Dr. Wang.png",
         "png",
         {"out:folder", "out/签名设计_Dr. Wang.png:file"}},
        {"a missing folder with a slash",
         [](QDir& dir) { return QString(dir.filePath("none") + "/"); },
         {},
         false,
         false,
         1,
         "",
         "",
         "",
         {}},
        {"the empty path", given(""), {}, false, false, 2, "", "", "", {}},
        {"a link to a null device", linkToNull, {}, false, false, 0, "sink", "", "", {"sink:link"}},
        {"a named pipe",
         [](QDir& dir) { return dir.filePath("pipe"); },
         {"--format", "gif"},
         true,
         false,
         0,
         "pipe",
         "pipe",
         "gif",
         {"pipe:pipe"}},
        {"a link to a regular file keeps the link",
         earlier,
         {},
         false,
         false,
         0,
         "shown.png",
         "earlier.png",
         "png",
         {"earlier.png:file", "shown.png:link"}},
        {"/dev/stdout when standard output is a file",
         given("/dev/stdout"),
         {},
         false,
         true,
         0,
         "",
         "stdout",
         "png",
         {"stdout:file"}},
    };
    for (const OutputCase& c : cases) {
        QTemporaryDir scratch;
        QDir dir(scratch.path());
        const QString output = c.prepare(dir);
        // The reader has to exist before the program starts, because opening a named pipe for
        // writing waits until somebody reads from it. It is made only in the row that uses a pipe.
        std::optional<PipeReader> reader;
        if (c.pipe)
            reader.emplace(dir.filePath("pipe"));
        const QString stdoutFile = c.toFile ? dir.filePath("stdout") : QString();
        const Signed run = SignWith(
            QStringList{"--text", "Dr. Wang", "--size", "small", "--output", output} + c.extra, {},
            stdoutFile);
        // Collected after the run has ended, when the writer has closed the pipe and the whole
        // picture has gone through.
        const QByteArray piped = reader ? reader->Finish() : QByteArray();

        EXPECT_EQ(run.status, c.status) << c.label << ": " << qPrintable(run.err);
        // With standard output sent to a file, run.out holds nothing and the picture is looked for
        // in that file instead.
        const QByteArray printed = c.toFile ? QByteArray() : run.out;
        if (*c.printed) {
            // The path and a line feed must be the entire output, so that a script can take it as
            // it stands.
            EXPECT_EQ(printed, (dir.filePath(QString::fromUtf8(c.printed)) + "\n").toUtf8())
                << c.label;
        } else if (QString(c.pictureIn) != "stdout") {
            // Standard output is left out here because in those rows it carries the picture
            // itself; the format and size checks below then cover it.
            EXPECT_TRUE(printed.isEmpty()) << c.label;
        }
        // Stays empty when the row expects no picture. The decoder then reports an empty format,
        // which equals the "" in the table.
        QByteArray picture;
        const QString where = QString::fromUtf8(c.pictureIn);
        if (where == "pipe")
            picture = piped;
        else if (where == "stdout")
            picture = c.toFile ? Bytes(stdoutFile) : run.out;
        else if (!where.isEmpty())
            picture = Bytes(dir.filePath(where));
        QBuffer buffer(&picture);
        QImageReader decoder(&buffer);
        EXPECT_EQ(decoder.format(), QByteArray(c.format)) << c.label;
        if (*c.format) {
            EXPECT_EQ(decoder.read().size(), QSize(600, 300)) << c.label;
        }

        QStringList expected = c.entriesAfter;
        // NullDevice may have put a device of its own into the folder. That entry belongs to the
        // test and not to the program, so it is added to what is expected.
        if (KindAt(dir.filePath("null")) == "device")
            expected << "null:device";
        EXPECT_EQ(Listed(Tree(dir)), Listed(expected))
            << c.label << ": nothing else written or replaced";
    }
    // The program replaces regular files by renaming, so this confirms that the system's own
    // device was not replaced by a picture.
    EXPECT_EQ(KindAt("/dev/null"), "device");
    // Nor may an extension be added to a device's name, as it is to a plain file without a known
    // one.
    EXPECT_FALSE(QFile::exists("/dev/null.png"));
    EXPECT_FALSE(QFile::exists("/dev/stdout.png"));
}

TEST_F(Cli, AFailedWriteToStandardOutputIsAnError)
{
    // /dev/full can be opened, but writing to it fails with "No space left on device". A short
    // text may sit in a buffer until the end, so status 1 requires the program to notice a failure
    // there too.
    const Signed listed = SignWith({"--list-styles"}, {}, "/dev/full");
    EXPECT_EQ(listed.status, 1);
    EXPECT_TRUE(listed.err.contains("No space left")) << qPrintable(listed.err);
    // The same for a picture, which is far longer than the list and takes another way to standard
    // output.
    const Signed picture = SignWith({"--size", "small", "--output", "-"}, {}, "/dev/full");
    EXPECT_EQ(picture.status, 1);
    EXPECT_TRUE(picture.err.contains("No space left")) << qPrintable(picture.err);
}

// A batch, what is in the folder before it, and what two runs in a row leave.
struct BatchCase {
    const char* label;
    // Raw bytes and not a QString, since some rows need invalid UTF-8 or a bare carriage return.
    QByteArray names;
    QStringList extra;
    bool fromStdin;
    std::function<void(QDir&)> prepare;  //!< the output folder, before the first run
    // The same three numbers hold for both runs: a name whose file is already there is still
    // written, either under a new number or over the old file.
    int written, duplicates, skipped;    //!< each run's summary; nothing fails
    // Files are never removed between the runs, so without --overwrite the second list contains
    // the first.
    QStringList afterFirst, afterSecond; //!< the folder's files, without the prefix
};

// Each file's inode number, by name.
QHash<QString, ino_t> Inodes(const QDir& dir)
{
    QHash<QString, ino_t> inodes;
    for (const QString& name : dir.entryList(QDir::Files)) {
        struct stat file {};
        // A file that cannot be examined is left out. Looking it up later gives 0, the same as for
        // a file that is not there.
        if (stat(QFile::encodeName(dir.filePath(name)).constData(), &file) == 0)
            inodes.insert(name, file.st_ino);
    }
    return inodes;
}

// "3 written, 1 duplicates, 0 skipped, 0 failed" as numbers.
QList<int> Summary(const QByteArray& out)
{
    // Static, so the pattern is compiled once. The count of cut names that follows in the output
    // is not captured.
    static const QRegularExpression pattern(
        "(\\d+) written, (\\d+) duplicates, (\\d+) skipped, (\\d+) failed");
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(out));
    // An empty list equals no row's four numbers, so a run that printed no summary fails the
    // comparison.
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
            match.captured(4).toInt()};
}

TEST_F(Cli, BatchGivesEveryNameItsOwnFileAndCountsWhatIsOnDisk)
{
    // For rows that start with an empty folder.
    const auto nothing = [](QDir&) {};
    // Takes the very file name the program would propose for 张三. The content is not a picture, so
    // it is easy to tell whether it was left alone.
    const auto earlier = [](QDir& dir) {
        QFile file(dir.filePath("签名设计_张三.png"));
        if (file.open(QIODevice::WriteOnly))
            file.write("the user's earlier picture");
    };
    // 100 characters of three bytes each make 300 bytes, more than the 255 a file name may have on
    // the usual Linux file systems.
    const QString longName(100, QChar(0x7B7E));
    // The prefix takes 13 bytes, 77 characters take 231 and .png takes 4, in all 248; with the
    // seven of a temporary suffix that is exactly 255. A second name needs four more bytes for "
    // (2)", so it is cut to 75 characters: 225 + 4 = 229, whereas 76 would give 232 and pass the
    // limit of 231.
    const QString fitted = QString(77, QChar(0x7B7E)); // 13 + 231 + 4 bytes, and ".XXXXXX"
    // In the first row a/b and a_b both want a_b.png, so the second gets " (2)", and the repeated
    // a/b is the duplicate. The next run finds both taken and goes on with (3) and (4). With
    // --overwrite the old files are replaced, but two names within one run still get separate
    // files.
    const BatchCase cases[] = {
        {"colliding names and a duplicate",
         "a/b\na_b\na/b\n",
         {},
         false,
         nothing,
         2,
         1,
         0,
         {"a_b (2).png", "a_b.png"},
         {"a_b (2).png", "a_b (3).png", "a_b (4).png", "a_b.png"}},
        {"colliding names, overwritten",
         "a/b\na_b\na/b\n",
         {"--overwrite"},
         false,
         nothing,
         2,
         1,
         0,
         {"a_b (2).png", "a_b.png"},
         {"a_b (2).png", "a_b.png"}},
        {"an existing file is left alone",
         "张三\n",
         {},
         false,
         earlier,
         1,
         0,
         0,
         {"张三 (2).png", "张三.png"},
         {"张三 (2).png", "张三 (3).png", "张三.png"}},
        {"an existing file, overwritten",
         "张三\n",
         {"--overwrite"},
         false,
         earlier,
         1,
         0,
         0,
         {"张三.png"},
         {"张三.png"}},
        {"invalid UTF-8, bare CR and CRLF",
         "甲\r乙\r\n\xff\xfe\n丙",
         {},
         false,
         nothing,
         3,
         0,
         1,
         {"丙.png", "乙.png", "甲.png"},
         {"丙 (2).png", "丙.png", "乙 (2).png", "乙.png", "甲 (2).png", "甲.png"}},
        {"names from standard input",
         "丁\n",
         {"--overwrite"},
         true,
         nothing,
         1,
         0,
         0,
         {"丁.png"},
         {"丁.png"}},
        {"over-long names are shortened and kept apart",
         (longName + "\n" + longName + "x").toUtf8(),
         {"--overwrite"},
         false,
         nothing,
         2,
         0,
         0,
         {fitted + ".png", fitted.left(75) + " (2).png"},
         {fitted + ".png", fitted.left(75) + " (2).png"}},
        {"composed and decomposed names are one name",
         "caf\u00e9\ncafe\u0301\n",
         {},
         false,
         nothing,
         1,
         1,
         0,
         {"caf\u00e9.png"},
         {"caf\u00e9 (2).png", "caf\u00e9.png"}},
        {"hidden characters are shown as _",
         "a\tb\na\u202eb\nc\x01"
         "d\n",
         {},
         false,
         nothing,
         3,
         0,
         0,
         {"a_b.png", "a_b (2).png", "c_d.png"},
         {"a_b.png", "a_b (2).png", "a_b (3).png", "a_b (4).png", "c_d.png", "c_d (2).png"}},
        {"a missing folder is made",
         "戊\n",
         {},
         false,
         [](QDir& dir) { dir.rmdir(dir.path()); },
         1,
         0,
         0,
         {"戊.png"},
         {"戊 (2).png", "戊.png"}},
    };
    for (const BatchCase& c : cases) {
        QTemporaryDir scratch;
        QDir out(QDir(scratch.path()).filePath("out/sub"));
        // The folder is made before prepare is called, so that a row can remove it again to test
        // that the batch creates it.
        QDir().mkpath(out.path());
        c.prepare(out);
        QFile list(QDir(scratch.path()).filePath("names.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(c.names);
        list.close();
        // Taken before the first run, and empty in rows without an earlier picture of 张三.
        const QByteArray earlierBytes = Bytes(out.filePath("签名设计_张三.png"));

        // Two runs with the same arguments on the same folder: the first list is what the first
        // leaves, and the second what is there after both.
        for (const QStringList& expected : {c.afterFirst, c.afterSecond}) {
            const QHash<QString, ino_t> before = Inodes(out);
            // For "-" the names go in through standard input; otherwise they are read from the
            // list file and standard input stays empty.
            const Signed run = SignWith(QStringList{"--batch", c.fromStdin ? "-" : list.fileName(),
                                                    "--output-dir", out.path(), "--size", "small"} +
                                            c.extra,
                                        c.fromStdin ? c.names : QByteArray());
            EXPECT_EQ(run.status, 0) << c.label << ": " << qPrintable(run.err);
            EXPECT_EQ(Summary(run.out), QList<int>({c.written, c.duplicates, c.skipped, 0}))
                << c.label << ": " << run.out.constData();
            const QStringList files = out.entryList(QDir::Files, QDir::Name);
            QStringList shown = files;
            // The prefix is the same on each file, so the table leaves it out.
            shown.replaceInStrings(QRegularExpression("^签名设计_"), "");
            EXPECT_EQ(Listed(shown), Listed(expected)) << c.label;
            const bool overwrite = c.extra.contains("--overwrite");
            // Every file written is a new one: new in the folder, or renamed over an old one.
            const QHash<QString, ino_t> after = Inodes(out);
            // Counts the files whose inode number differs from the one before the run. A new file
            // had none, which reads as 0. A replaced file has a different one because the new
            // picture existed beside the old before it was renamed over it. Untouched files keep
            // theirs.
            const auto changed =
                std::count_if(files.begin(), files.end(), [&](const QString& file) {
                    return before.value(file) != after.value(file);
                });
            EXPECT_EQ(changed, c.written) << c.label << ": the files written are the count written";
            for (const QString& file : files) {
                // Without --overwrite the earlier file must keep its bytes; it holds text and
                // would not decode. With it, the file has become a picture and is checked like the
                // others.
                if (file == "签名设计_张三.png" && !earlierBytes.isEmpty() && !overwrite) {
                    EXPECT_EQ(Bytes(out.filePath(file)), earlierBytes) << c.label;
                } else {
                    EXPECT_EQ(QImage(out.filePath(file)).size(), QSize(600, 300))
                        << c.label << ": " << qPrintable(file);
                }
            }
        }
    }
}

TEST_F(Cli, BatchReportsWhatItPassesOverOnStandardError)
{
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("张三\n\xc3\x28\n张三\n");
    names.close();
    const Signed run =
        SignWith({"--batch", Path("names.txt"), "--output-dir", Path("out"), "--size", "small"});
    // Lines passed over are reported but do not make the batch fail.
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.contains("line 2 is not valid UTF-8")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("line 3 repeats \"张三\" of line 1")) << qPrintable(run.err);
}

TEST_F(Cli, BatchIntoAFileIsBadInputBeforeAnyRendering)
{
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("张三\n李四\n");
    names.close();
    // The output folder named here is the list itself, a regular file, so no folder can be made or
    // used in its place.
    const Signed run = SignWith({"--batch", Path("names.txt"), "--output-dir", Path("names.txt")});
    EXPECT_EQ(run.status, 2);
    // There are two names in the list. A program that found the trouble only while writing would
    // complain once for each.
    EXPECT_EQ(run.err.count("velqua-sign:"), 1) << "one message: " << qPrintable(run.err);
    EXPECT_TRUE(run.out.isEmpty());
    // The list must come through unharmed, as it is the very path given for the output.
    EXPECT_EQ(Bytes(Path("names.txt")), "张三\n李四\n");
    EXPECT_EQ(Files(), QStringList{"names.txt"});
}

// 合文签 lacks 玥; 篆体签 and 行书签 have it; no face has the emoji.
TEST_F(Cli, MissingCharactersWarnAndStrictWritesNothingWithStatusThree)
{
    // The picture is written without the character, so the status is 0 and only the warning tells
    // of the gap.
    const Outcome warned = Sign({"--text", "王玥", "--style", "0", "--output", Path("w.png")});
    EXPECT_EQ(warned.status, 0) << qPrintable(warned.err);
    EXPECT_TRUE(QFile::exists(Path("w.png")));
    EXPECT_TRUE(warned.err.contains("warning")) << qPrintable(warned.err);
    EXPECT_TRUE(warned.err.contains("合文签 cannot draw 玥")) << qPrintable(warned.err);
    // The warning also lists the styles that can draw the whole name, here the two that have 玥.
    EXPECT_TRUE(warned.err.contains("篆体签, 行书签")) << qPrintable(warned.err);

    // With --strict the same gap becomes an error: status 3, no path printed and no file made.
    const Outcome strict =
        Sign({"--text", "王玥", "--style", "0", "--strict", "--output", Path("s.png")});
    EXPECT_EQ(strict.status, 3);
    EXPECT_TRUE(strict.err.contains("error")) << qPrintable(strict.err);
    EXPECT_TRUE(strict.out.isEmpty());
    // Only the picture from the first run is there.
    EXPECT_EQ(Files(), QStringList({"w.png"}));

    // Filled, nothing is missing; what no face has still is.
    const Outcome filled = Sign({"--text", "王玥", "--style", "0", "--strict", "--fill-missing",
                                 "--output", Path("f.png")});
    EXPECT_EQ(filled.status, 0) << qPrintable(filled.err);
    // The program's own messages begin with its name, so its absence means that nothing was
    // reported.
    EXPECT_FALSE(filled.err.contains("velqua-sign")) << qPrintable(filled.err);
    const Outcome emoji = Sign(
        {"--text", "王\U0001F600", "--style", "4", "--fill-missing", "--output", Path("e.png")});
    EXPECT_EQ(emoji.status, 0);
    // Filling takes the character from another face. No face has the emoji, so it remains missing
    // and the run says so, this time with no style to suggest.
    EXPECT_TRUE(emoji.err.contains("行书签 cannot draw \U0001F600")) << qPrintable(emoji.err);
    EXPECT_TRUE(emoji.err.contains("no style draws the whole name")) << qPrintable(emoji.err);

    // A name never sends the terminal an escape sequence.
    const Outcome escaped =
        Sign({"--text", "王\x1b[2J玥", "--style", "0", "--output", Path("x.png")});
    EXPECT_TRUE(escaped.err.contains("王\\u{001b}[2J玥")) << qPrintable(escaped.err);
    EXPECT_FALSE(escaped.err.contains(QChar(0x1b)));
}

// An ink that nearly vanishes on its ground, or melts into the name seal, is
// said and written; --strict writes nothing, a batch included, with status 3.
TEST_F(Cli, AnInkHardToReadWarnsAndStrictWritesNothingWithStatusThree)
{
    // The message gives the ink as lower-case hex even where it was chosen by name: blue-black is
    // reported as #1b2a4a. A transparent picture is judged as if laid on white, which is why white
    // ink is refused there as well.
    const struct {
        QStringList design;
        const char* said;
    } cases[] = {
        {{"--color", "白底黑字", "--ink", "#FFFFFF"},
         "the ink #ffffff is hard to read on the ground #ffffff: their contrast is 1.0:1"},
        {{"--color", "透明背景", "--ink", "#ffffff"}, "on the ground #ffffff"},
        {{"--color", "黑底白字", "--ink", "blue-black"},
         "the ink #1b2a4a is hard to read on the ground #000000: their contrast is 1.4:1"},
        {{"--color", "黑底白字", "--ink", "blue"}, "their contrast is 2.4:1"},
        {{"--ink", "vermilion", "--stamp", "name"},
         "the ink #e34234 is a red like the name seal's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.design.join(u' ')));
        const QStringList design = c.design + QStringList{"--size", "small"};
        const Outcome warned = Sign(design + QStringList{"--output", Path("w.png")});
        EXPECT_EQ(warned.status, 0);
        EXPECT_TRUE(warned.err.startsWith("velqua-sign: warning: ")) << qPrintable(warned.err);
        EXPECT_TRUE(warned.err.contains(QString::fromUtf8(c.said))) << qPrintable(warned.err);
        // Removing it proves that the warned run did write its picture, and empties the folder for
        // the check after the strict run.
        EXPECT_TRUE(QFile::remove(Path("w.png")));

        const Outcome strict = Sign(design + QStringList{"--strict", "--output", Path("s.png")});
        EXPECT_EQ(strict.status, 3);
        EXPECT_TRUE(strict.err.startsWith("velqua-sign: error: ")) << qPrintable(strict.err);
        EXPECT_TRUE(strict.err.contains(QString::fromUtf8(c.said))) << qPrintable(strict.err);
        EXPECT_TRUE(strict.out.isEmpty());
        // Nothing may be left at this point, since the picture of the warned run has just been
        // removed.
        EXPECT_EQ(Files(), QStringList());
    }

    // A batch shares its ink: said once, or with --strict refused before any name is drawn.
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("张三\n李四\n");
    names.close();
    const QStringList batch = {"--batch", Path("names.txt"), "--output-dir", Path("out"),
                               "--size",  "small",           "--color",      "黑底白字",
                               "--ink",   "blue-black"};
    const Outcome lenient = Sign(batch);
    EXPECT_EQ(lenient.status, 0) << qPrintable(lenient.err);
    // Two names are drawn, yet the ink is mentioned once, because it is a property of the batch
    // and not of a name.
    EXPECT_EQ(lenient.err.count("hard to read"), 1) << qPrintable(lenient.err);
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files).size(), 2);
    // The folder has to go, so that its absence after the strict run shows that the run stopped
    // before making it.
    ASSERT_TRUE(QDir(Path("out")).removeRecursively());
    const Outcome strict = Sign(batch + QStringList{"--strict"});
    EXPECT_EQ(strict.status, 3);
    EXPECT_TRUE(strict.err.startsWith("velqua-sign: error: the ink #1b2a4a"))
        << qPrintable(strict.err);
    EXPECT_TRUE(strict.out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("out")));
}

// Each colour style's own ink, and each named ink where it reads, draw without a word.
TEST_F(Cli, ReadableInksDrawWithoutAWordEvenWhenStrict)
{
    // "style" stands for the ink that belongs to the colour style.
    const QStringList inks = {"style", "blue-black", "blue", "vermilion"};
    // The colour styles by number; the third is 黑底白字, where the dark inks vanish.
    for (int colorStyle = 0; colorStyle < 4; ++colorStyle) {
        for (const QString& ink : inks) {
            // These two are the pairs that the test above expects a warning for, at contrasts of
            // 1.4 and 2.4 to 1. Leaving them out makes 14 runs of the 16 combinations.
            if (colorStyle == 2 && (ink == "blue-black" || ink == "blue"))
                continue;
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2").arg(colorStyle).arg(ink)));
            // The maker's stamp, or a name seal beside every ink but the red one.
            const QString stamp = ink == "vermilion" ? "maker" : "name";
            // --strict turns a warning into status 3, so status 0 together with an empty standard
            // error shows that no ink was objected to.
            const Outcome run =
                Sign({"--color", QString::number(colorStyle), "--ink", ink, "--stamp", stamp,
                      "--size", "small", "--strict", "--output", Path("ink.png")});
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
        }
    }
}

// A character a terminal could act on: a control other than the line feed,
// or a format character such as a change of writing direction.
bool HasControlCharacters(const QString& text)
{
    // Whole code points and not UTF-16 units, so that a character outside the basic plane is
    // judged by its own category and not as two surrogates.
    const QList<uint> characters = text.toUcs4();
    return std::any_of(characters.begin(), characters.end(), [](uint c) {
        const auto category = QChar::category(char32_t(c));
        // The line feed is let through because the program's messages end with it. A tab, an
        // escape or a bell counts as a control, and U+202E as a format character.
        return (category == QChar::Other_Control && c != '\n') || category == QChar::Other_Format;
    });
}

// Names and paths that would retitle the terminal, turn its text red or
// reverse a file name, in every path velqua-sign prints: shown escaped, never
// acted on. A name's control and format characters never reach a proposed
// file name at all: they become "_".
TEST_F(Cli, PathsBuiltFromANameReachTheTerminalEscaped)
{
    // The sequence ESC ] 0 ; starts a new window title, and the bell character ends it.
    const QString retitle = "\x1b]0;pwned\x07";
    const QString red = "\x1b[31m";
    // U+202E makes a terminal show what follows from right to left, so "gnp.exe" would look like
    // "exe.png".
    const QString reversed = QString(QChar(0x202e)) + "gnp.exe";
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write((retitle + "王\n" + red + "李\n").toUtf8());
    names.close();
    // The slash at the end marks it as a folder, so the program proposes the file name itself from
    // the text.
    const QString folder = m_dir.path() + "/";
    const struct {
        const char* label;
        QStringList arguments;
        int status;
        QStringList shown; //!< in what it prints, on either stream
    } cases[] = {
        {"a picture written",
         {"--text", retitle + "王", "--size", "small", "--output", folder},
         0,
         {folder + "签名设计__]0;pwned_王.png"}},
        {"a picture written under a path given so",
         {"--text", "王", "--size", "small", "--output", Path(red + "王.png")},
         0,
         {Path("\\u{001b}[31m王.png")}},
        {"a file name reversed",
         {"--text", reversed, "--size", "small", "--output", folder},
         0,
         {"签名设计__gnp.exe.png"}},
        {"a picture not written",
         {"--text", red + "王", "--size", "small", "--output", "/proc/velqua/" + red},
         1,
         {"/proc/velqua/\\u{001b}[31m.png"}},
        {"a batch's pictures not written",
         {"--batch", Path("names.txt"), "--output-dir", "/proc/self", "--size", "small"},
         1,
         {"签名设计__]0;pwned_王.png", "签名设计__[31m李.png"}},
        {"a batch folder not made",
         {"--batch", Path("names.txt"), "--output-dir", "/proc/velqua/" + red},
         1,
         {"/proc/velqua/\\u{001b}[31m"}},
        {"a batch file not read",
         {"--batch", Path(red + ".txt"), "--output-dir", Path("out")},
         2,
         {"\\u{001b}[31m.txt"}},
    };
    for (const auto& c : cases) {
        const Outcome run = Sign(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.label << ": " << qPrintable(run.err);
        // Successes are printed on standard output and failures on standard error; the text is
        // looked for in both together, and each stream is then checked for control characters by
        // itself.
        const QString printed = run.out + run.err;
        for (const QString& shown : c.shown) {
            EXPECT_TRUE(printed.contains(shown))
                << c.label << ": " << qPrintable(shown) << " in " << qPrintable(printed);
        }
        EXPECT_FALSE(HasControlCharacters(run.out)) << c.label;
        EXPECT_FALSE(HasControlCharacters(run.err)) << c.label;
    }
    EXPECT_TRUE(QFile::exists(folder + "签名设计__]0;pwned_王.png")) << "written as proposed";
    // Escaping concerns the printed text only: the file on disk carries the real escape character,
    // just as the user wrote it.
    EXPECT_TRUE(QFile::exists(Path(red + "王.png"))) << "written as named";
}

TEST_F(Cli, ListStylesWithATextMarksTheStylesThatCannotDrawIt)
{
    // With a text, --list-styles marks the styles that lack one of its characters. Those left
    // unmarked, 2 and 4, are the ones the warning for 王玥 suggests.
    const Outcome run = Sign({"--list-styles", "--text", "王玥"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0 合文签 (cannot draw 玥)\n1 艺术签 (cannot draw 玥)\n2 篆体签\n"
                       "3 草书签 (cannot draw 玥)\n4 行书签\n5 商务签 (cannot draw 玥)\n");
}

TEST_F(Cli, BatchSummaryNamesWhatIsMissingAndStrictSkipsThoseNames)
{
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    // Style 0 lacks both 玥 and é, so two of the three names have a gap.
    names.write("张三\n王玥\nJosé\n");
    names.close();
    QDir(m_dir.path()).mkdir("out");
    const QStringList batch = {"--batch", Path("names.txt"), "--output-dir", Path("out"),
                               "--size",  "small",           "--style",      "0"};

    const Outcome lenient = Sign(batch);
    EXPECT_EQ(lenient.status, 0) << qPrintable(lenient.err);
    // The pictures with a gap count as written; the lines after the summary name what each one
    // lacks.
    EXPECT_EQ(lenient.out, "3 written, 0 duplicates, 0 skipped, 0 failed, 0 cut\n王玥: cannot draw "
                           "玥\nJosé: cannot draw é\n");

    // The folder is emptied by removing and making it again, so that the files found after the
    // strict run are its own.
    ASSERT_TRUE(QDir(Path("out")).removeRecursively() && QDir(m_dir.path()).mkdir("out"));
    const Outcome strict = Sign(batch + QStringList{"--strict"});
    // Status 3 although one picture was written: a single name refused is enough. The names that
    // can be drawn are still drawn.
    EXPECT_EQ(strict.status, 3);
    EXPECT_EQ(strict.out, "1 written, 0 duplicates, 0 skipped, 2 failed, 0 cut\n"
                          "王玥: cannot draw 玥, not written\n"
                          "José: cannot draw é, not written\n");
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), QStringList({"签名设计_张三.png"}));
}

// An empty --text is most often a script's empty variable: the default name
// is drawn, as the window draws it, but said; --strict refuses it.
TEST_F(Cli, ABlankTextDrawsTheDefaultNameWithAWarningAndStrictRefusesIt)
{
    // This picture is what the blank texts are compared with, so it is drawn with the same size
    // and default style.
    const Outcome unnamed = Sign({"--size", "small", "--output", Path("default.png")});
    ASSERT_EQ(unnamed.status, 0) << qPrintable(unnamed.err);
    EXPECT_TRUE(unnamed.err.isEmpty()) << "no --text at all is no mistake";
    // An empty string, plain spaces, and an ideographic space with a tab: blanks beyond ASCII
    // count as blank too.
    for (const QString& blank : {QString(), QString("   "), QString("\u3000\t")}) {
        const std::string label = "\"" + blank.toStdString() + "\"";
        const Outcome warned =
            Sign({"--text", blank, "--size", "small", "--output", Path("b.png")});
        EXPECT_EQ(warned.status, 0) << label;
        EXPECT_TRUE(warned.err.contains("warning: --text is empty; drawing 艺术签名"))
            << label << qPrintable(warned.err);
        // Equal byte for byte, so the default name is drawn in the same way and the file holds
        // nothing that changes from run to run.
        EXPECT_EQ(Bytes(Path("b.png")), Bytes(Path("default.png"))) << label;

        const Outcome strict =
            Sign({"--text", blank, "--strict", "--size", "small", "--output", Path("strict.png")});
        // Status 2, as for other bad arguments, and not the 3 used when a proper name cannot be
        // drawn as it should.
        EXPECT_EQ(strict.status, 2) << label;
        EXPECT_TRUE(strict.err.contains("error: --text is empty")) << label;
        EXPECT_FALSE(QFile::exists(Path("strict.png"))) << label;
    }
}

// Far more than the picture holds at the least size: the picture keeps the
// lines that fit whole and says what it left out; --strict writes nothing.
TEST_F(Cli, ANameTooLongToFitWholeIsReportedAndStrictWritesNothing)
{
    // Six characters a hundred times make 600. All lie in the basic plane, so size() counts
    // characters, as the message does.
    const QString name = QString("签名设计艺术").repeated(100);
    const QStringList design = {"--text", name, "--style", "4", "--size", "small"};
    const Outcome cut = Sign(design + QStringList{"--output", Path("cut.png")});
    EXPECT_EQ(cut.status, 0) << qPrintable(cut.err);
    EXPECT_TRUE(QFile::exists(Path("cut.png")));
    // The first group takes the number of characters left out, the second the start of them as
    // quoted before the ellipsis. The end of the pattern demands that the warning is the last
    // thing said.
    static const QRegularExpression said(
        "warning: the name is too long to fit whole: its last (\\d+) characters \\(\"(\\S+)…\"\\) "
        "are left out\n$");
    const QRegularExpressionMatch match = said.match(cut.err);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(cut.err);
    const int left = match.captured(1).toInt();
    // Something must be left out, but not the whole name, for the picture keeps the lines that
    // fit.
    EXPECT_GT(left, 0);
    EXPECT_LT(left, name.size());
    // Ties the number to the quotation: the last characters of the name, as many as were counted,
    // must begin with the quoted text.
    EXPECT_TRUE(name.right(left).startsWith(match.captured(2))) << qPrintable(cut.err);

    const Outcome strict = Sign(design + QStringList{"--strict", "--output", Path("strict.png")});
    EXPECT_EQ(strict.status, 3);
    EXPECT_TRUE(strict.err.contains("error: the name is too long")) << qPrintable(strict.err);
    EXPECT_FALSE(QFile::exists(Path("strict.png")));

    // Twenty repeats of the six characters. Under --strict a cut name would give status 3, so
    // status 0 means that it fitted.
    const Outcome whole =
        Sign({"--text", name.left(120), "--strict", "--size", "small", "--output", Path("w.png")});
    EXPECT_EQ(whole.status, 0) << "120 characters fit: " << qPrintable(whole.err);
}

// Names are trimmed; blank lines and names too long to fit whole are counted
// and named in the summary, and --strict writes no cut name.
TEST_F(Cli, BatchTrimsNamesAndCountsBlankLinesAndCutNames)
{
    const QString overlong = QString("签名设计艺术").repeated(100);
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    // Five lines: a name between blanks, an empty line, one of mixed blanks, the name that is too
    // long, and a last name without a line feed after it.
    names.write(QString(" 张三 \n\n \u3000\t\n" + overlong + "\n李四").toUtf8());
    names.close();
    const QStringList batch = {"--batch", Path("names.txt"), "--output-dir", Path("out"),
                               "--size",  "small",           "--style",      "4"};

    const Signed lenient = SignWith(batch);
    EXPECT_EQ(lenient.status, 0) << qPrintable(lenient.err);
    const QString out = QString::fromUtf8(lenient.out);
    // The cut name is among the three written, so the numbers overlap: written and cut both count
    // it.
    EXPECT_TRUE(out.startsWith("3 written, 0 duplicates, 2 skipped, 0 failed, 1 cut\n"))
        << qPrintable(out);
    EXPECT_TRUE(out.contains(QRegularExpression("\n签名设计艺术\\S*…: the name is too long to fit "
                                                "whole: its last \\d+ characters")))
        << qPrintable(out);
    EXPECT_TRUE(lenient.err.contains("line 2 is blank; skipped")) << qPrintable(lenient.err);
    EXPECT_TRUE(lenient.err.contains("line 3 is blank; skipped")) << qPrintable(lenient.err);
    // The blanks around the name must not reach the file name.
    EXPECT_TRUE(QFile::exists(Path("out/签名设计_张三.png")));

    ASSERT_TRUE(QDir(Path("out")).removeRecursively());
    const Signed strict = SignWith(batch + QStringList{"--strict"});
    EXPECT_EQ(strict.status, 3);
    const QString strictOut = QString::fromUtf8(strict.out);
    // Under --strict the cut name moves from written to failed but is still counted as cut.
    EXPECT_TRUE(strictOut.startsWith("2 written, 0 duplicates, 2 skipped, 1 failed, 1 cut\n"))
        << qPrintable(strictOut);
    EXPECT_TRUE(strictOut.endsWith(" are left out, not written\n")) << qPrintable(strictOut);
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files, QDir::Name),
              QStringList({"签名设计_张三.png", "签名设计_李四.png"}));
}

// A complete PNG: it decodes, and it ends with its end chunk, which a
// picture cut short lacks even where a reader fills in what is missing.
bool IsWholePng(const QString& path)
{
    // The end chunk of a PNG is empty, so its name is followed directly by a checksum that is the
    // same in every file. That gives a fixed ending to look for.
    return !QImage(path).isNull() && Bytes(path).endsWith("IEND\xae\x42\x60\x82");
}

QString WriteNames(const QDir& dir, const QStringList& names)
{
    // The callers pass the folder above the output folder, so the list is not among the entries
    // they compare.
    QFile list(dir.filePath("names.txt"));
    if (list.open(QIODevice::WriteOnly))
        list.write(names.join('\n').toUtf8());
    // The path is returned even if the file could not be written; the batch then fails to read it
    // and the test notices by the status.
    return list.fileName();
}

// A link planted in the output folder, under the name a picture is to get,
// must never lead the batch to a file elsewhere.
TEST_F(Cli, BatchReplacesAPlantedLinkItselfNeverWhatItLeadsTo)
{
    const struct {
        const char* label;
        // A relative link is resolved from the folder that holds it, so "../victim.txt" is the
        // file beside "out", and ".." is the folder above.
        const char* leadsTo; //!< relative to the output folder
        bool overwrite;
        QStringList after; //!< the folder's entries, "name:kind"
    } cases[] = {
        {"a link to a file, overwritten", "../victim.txt", true, {"签名设计_张三.png:file"}},
        {"a link to a file, kept",
         "../victim.txt",
         false,
         {"签名设计_张三 (2).png:file", "签名设计_张三.png:link"}},
        {"a link to a folder, overwritten", "..", true, {"签名设计_张三.png:file"}},
        {"a link that leads nowhere, overwritten", "gone", true, {"签名设计_张三.png:file"}},
    };
    for (const auto& c : cases) {
        QTemporaryDir scratch;
        const QDir root(scratch.path());
        ASSERT_TRUE(root.mkdir("out"));
        const QDir out(root.filePath("out"));
        QFile victim(root.filePath("victim.txt"));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("somebody else's file");
        victim.close();
        // Exactly the name the batch will propose for 张三, so the picture is bound to meet the
        // link.
        const QString planted = out.filePath("签名设计_张三.png");
        ASSERT_TRUE(QFile::link(c.leadsTo, planted)) << c.label;

        const Signed run = SignWith(QStringList{"--batch", WriteNames(root, {"张三"}),
                                                "--output-dir", out.path(), "--size", "small"} +
                                    (c.overwrite ? QStringList{"--overwrite"} : QStringList{}));
        EXPECT_EQ(run.status, 0) << c.label << ": " << qPrintable(run.err);
        EXPECT_EQ(Summary(run.out), QList<int>({1, 0, 0, 0})) << c.label;
        // The kind of each entry is compared too: with --overwrite the name must now be a regular
        // file, and without it the link stays and the picture takes the next number.
        EXPECT_EQ(Listed(EntriesOf(out)), Listed(c.after)) << c.label;
        EXPECT_EQ(Bytes(victim.fileName()), "somebody else's file") << c.label;
        // A picture written through the link to ".." would land here, beside the output folder, so
        // this folder must hold only what the test put there.
        EXPECT_EQ(EntriesOf(root), QStringList({"names.txt:file", "out:folder", "victim.txt:file"}))
            << c.label << ": nothing was written beside the folder";
        const QString written = c.overwrite ? planted : out.filePath("签名设计_张三 (2).png");
        EXPECT_TRUE(IsWholePng(written)) << c.label;
        if (!c.overwrite) {
            // The link itself must be untouched as well, and still lead to the same file.
            EXPECT_EQ(QFile::symLinkTarget(planted), victim.fileName()) << c.label;
        }
    }
}

// A name whose picture is already there whole is passed over; anything else
// under its name, a picture cut short included, counts as taken.
TEST_F(Cli, SkipExistingPassesOverWholePicturesOnly)
{
    const struct {
        const char* label;
        QStringList extra;
        // The same in both rows: only "whole" is passed over, while "cut", "empty" and "new" are
        // written.
        int written, skipped;
        QStringList after; //!< the folder's files, without the prefix
    } cases[] = {
        {"broken files are kept",
         {},
         3,
         1,
         {"cut.png", "cut (2).png", "empty.png", "empty (2).png", "new.png", "whole.png"}},
        {"broken files are replaced",
         {"--overwrite"},
         3,
         1,
         {"cut.png", "empty.png", "new.png", "whole.png"}},
    };
    for (const auto& c : cases) {
        QTemporaryDir scratch;
        const QDir root(scratch.path());
        const QDir out(root.filePath("out"));
        ASSERT_TRUE(root.mkdir("out"));
        // The program itself makes this picture, so it has the name and the content that the batch
        // must recognise.
        ASSERT_EQ(Sign({"--text", "whole", "--size", "small", "--output", out.path()}).status, 0);
        const QByteArray whole = Bytes(out.filePath("签名设计_whole.png"));
        QFile cut(out.filePath("签名设计_cut.png"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // Half a picture has a valid beginning but no end chunk, as a run broken off in the middle
        // of writing would leave it.
        cut.write(whole.left(whole.size() / 2));
        cut.close();
        QFile empty(out.filePath("签名设计_empty.png"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();

        const Signed run =
            SignWith(QStringList{"--batch", WriteNames(root, {"whole", "cut", "empty", "new"}),
                                 "--output-dir", out.path(), "--size", "small", "--skip-existing"} +
                     c.extra);
        EXPECT_EQ(run.status, 0) << c.label << ": " << qPrintable(run.err);
        EXPECT_EQ(Summary(run.out), QList<int>({c.written, 0, c.skipped, 0}))
            << c.label << ": " << run.out.constData();
        // Hidden files are listed as well, so that a temporary file left behind would show up in
        // the comparison.
        QStringList files = out.entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(Bytes(out.filePath("签名设计_whole.png")), whole) << c.label << ": untouched";
        for (QString& file : files) {
            // A numbered file such as "cut (2).png" does not contain "cut.png" and is therefore
            // checked as a complete picture, while the broken ones keep their names unchecked
            // here.
            if (!file.contains("cut.png") && !file.contains("empty.png")) {
                EXPECT_TRUE(IsWholePng(out.filePath(file))) << c.label << ": " << qPrintable(file);
            }
            // Done last, since the full name is needed to open the file. The loop variable is a
            // reference, so this changes the list that is compared next.
            file.remove(QRegularExpression("^签名设计_"));
        }
        EXPECT_EQ(Listed(files), Listed(c.after)) << c.label;
    }
}

// Stopped from outside part-way, a batch finishes the pictures it is
// writing, leaves nothing but whole pictures under their names, says what it
// wrote and exits as a shell reports the signal; run again with
// --skip-existing, it writes only the names still missing.
TEST_F(Cli, ABatchStoppedBySignalLeavesWholePicturesAndResumes)
{
    // A shell reports a program ended by a signal as 128 plus its number: SIGINT is 2, SIGTERM is
    // 15 and SIGHUP is 1.
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    QStringList names;
    // Enough names that the batch is still busy when the first few pictures have appeared.
    for (int i = 0; i < 400; ++i)
        names << QString("名%1").arg(i);
    for (const auto& c : cases) {
        QTemporaryDir scratch;
        const QDir root(scratch.path());
        const QDir out(root.filePath("out"));
        // Kept, because the second run has to use the same arguments with only --skip-existing
        // added.
        const QStringList batch = {
            "--batch", WriteNames(root, names), "--output-dir", out.path(), "--size", "small"};
        // Started directly and not through RunToEnd, which returns only after the end, whereas the
        // signal must be sent while the program runs.
        QProcess process;
        process.start(VELQUA_SIGN_PATH, batch);
        ASSERT_TRUE(process.waitForStarted()) << c.signal;
        // Part-way: once the first pictures are there.
        while (out.entryList(QDir::Files).size() < 3 && process.state() == QProcess::Running)
            QThread::msleep(5);
        // Sent to this one process and not to its group, so the test itself does not receive it.
        ASSERT_EQ(kill(pid_t(process.processId()), c.signal), 0);
        ASSERT_TRUE(process.waitForFinished(120000));
        const QList<int> summary = Summary(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // The program must catch the signal and exit by itself; had the signal killed it, this
        // would be a crash exit and there would be no summary.
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << c.signal;
        EXPECT_EQ(process.exitCode(), c.status) << qPrintable(err);
        // Summary gives an empty list when there is no summary line, and the checks below read its
        // first number.
        ASSERT_EQ(summary.size(), 4) << c.signal << ": " << qPrintable(err);

        // Hidden entries and ones of other kinds are included, so a temporary file left over would
        // make the number differ from the count printed.
        const QStringList stopped =
            out.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        EXPECT_EQ(stopped.size(), summary[0]) << c.signal << ": the count is what is on disk";
        EXPECT_LT(stopped.size(), names.size()) << c.signal << ": stopped part-way";
        // No name repeats and none is skipped, so those still to draw are simply the 400 less the
        // ones written.
        EXPECT_TRUE(
            err.contains(QString("with %1 names still to draw").arg(names.size() - summary[0])))
            << qPrintable(err);
        for (const QString& file : stopped)
            EXPECT_TRUE(IsWholePng(out.filePath(file))) << c.signal << ": " << qPrintable(file);

        const Signed resumed = SignWith(batch + QStringList{"--skip-existing"});
        EXPECT_EQ(resumed.status, 0) << qPrintable(resumed.err);
        // If 50 pictures were there after the signal, the second run must write 350 and skip 50,
        // with no duplicates and no failures.
        EXPECT_EQ(Summary(resumed.out),
                  QList<int>({int(names.size() - stopped.size()), 0, int(stopped.size()), 0}))
            << c.signal;
        QStringList expected;
        for (const QString& name : names)
            expected << "签名设计_" + name + ".png";
        // A picture left incomplete would have counted as taken, and its name would have come back
        // with " (2)"; the plain names alone show that this did not happen.
        EXPECT_EQ(Listed(out.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)),
                  Listed(expected))
            << c.signal << ": every name once, none numbered";
    }
}

} // namespace
