// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-sign's command line, read as the program reads it.
#include "CommandLine.h"
#include "BatchRenderer.h"
#include "CSignatureDesign.h"
#include "DesignEdit.h"
#include "ExportFormat.h"
#include "SignatureExport.h"
#include "SizePreset.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// Stands in for the style catalogue that Parse is given, so the tests fix both names and indices.
// Positions count from 0: "草书签" sits at 3, which is why naming it must give style=3, and the last
// valid index is 5, which is why " 6" is refused. Reordering or extending the list changes those
// expectations and the refusal that begins its list with "0 (合文签)".
const QStringList kStyles = {"合文签", "艺术签", "篆体签", "草书签", "行书签", "商务签"};

// Turns a mode into the word that follows "mode=" in a summary, spelled like the long option that
// selects it, except for "render", which no mode option selects.
QString ModeName(CommandLine::Mode mode)
{
    // There is no default label, so a compiler that checks enum switches can point out a mode
    // added without a case here.
    switch (mode) {
    case CommandLine::Mode::Render:
        return "render";
    case CommandLine::Mode::Batch:
        return "batch";
    case CommandLine::Mode::SignPdf:
        return "sign-pdf";
    case CommandLine::Mode::ListStyles:
        return "list-styles";
    case CommandLine::Mode::ListColors:
        return "list-colors";
    case CommandLine::Mode::ListSizes:
        return "list-sizes";
    case CommandLine::Mode::SignUrl:
        return "sign-url";
    case CommandLine::Mode::Help:
        return "help";
    case CommandLine::Mode::Version:
        return "version";
    }
    // Reached only by a value that no case matches. The summary then reads "mode=?", which no
    // expected list contains, so a test that names the mode fails visibly.
    return "?";
}

// Everything parsed, as key=value words.
QStringList Summary(const CommandLine& line)
{
    // Flags and enums are written as numbers, so a row says "strict=1" or "corner=4". Because the
    // default name is shown as empty, typing that very name on the line would also give "text="
    // and could not be told from leaving it out. A new field must be added here before a row can
    // check it.
    return {
        "mode=" + ModeName(line.mode),
        // Empty for the default name.
        "text=" +
            (line.design.text == CSignatureDesign::DefaultName() ? QString() : line.design.text),
        QString("style=%1").arg(line.design.style), QString("color=%1").arg(line.design.colorStyle),
        QString("size=%1").arg(line.design.sizePreset), "format=" + line.format,
        "output=" + line.output, "batch=" + line.batchFile, "dir=" + line.outputDir,
        QString("overwrite=%1").arg(line.overwrite),
        QString("fill=%1").arg(line.design.fillMissing), QString("strict=%1").arg(line.strict),
        QString("stamp=%1").arg(int(line.design.stamp)),
        QString("cut=%1").arg(int(line.design.sealCut)), QString("sealonly=%1").arg(line.sealOnly),
        QString("sealside=%1").arg(line.sealSide), "ink=" + line.design.ink.Key(),
        "sign=" + line.signPdf, QString("page=%1").arg(line.place.page),
        QString("at=%1,%2").arg(line.place.at.x()).arg(line.place.at.y()),
        QString("corner=%1").arg(int(line.place.corner)), QString("width=%1").arg(line.place.width),
        QString("force=%1").arg(line.force)};
}

// One line that must parse. The label names the row in a failure message, and expected holds just
// the words the row is about; other words of the summary go unchecked, so a row does not break
// when an unrelated default changes.
struct Accepted {
    const char* label;
    QStringList arguments;
    QStringList expected; //!< words of the summary
};

// Each row goes through Parse and then Summary, and each expected word must equal a whole entry of
// the summary: "style=3" would not be satisfied by "style=30".
TEST(CommandLine, ReadsWhatEachModeTakes)
{
    // The rule that --format may accompany a folder is tried with a directory that already exists;
    // the "new/" row covers a path that counts as a folder by its trailing slash alone.
    const QString folder = QDir::tempPath();
    // Some numbers follow from the options: 20mm at 600 dpi is 20 / 25.4 * 600 = 472.4, so
    // sealside=472, while a bare 300 is taken as pixels. Giving --at as a point yields corner=0,
    // left-top yields 1, and leaving it out when signing yields 4. Stamps count 0 for the maker's,
    // 1 for the name and 2 for none. The = form accepts "--output" as a text, which the two-word
    // form refuses. Both spellings of "no stamp" may appear together because they agree.
    const Accepted cases[] = {
        {"--opt value",
         {"--text", "张三", "--style", "草书签", "--output", "a.png"},
         {"mode=render", "text=张三", "style=3", "color=0", "size=1", "output=a.png"}},
        {"--opt=value",
         {"--text=张三", "--style=3", "--color=透明背景", "--size=small", "--output=a.png"},
         {"mode=render", "text=张三", "style=3", "color=3", "size=0", "output=a.png"}},
        {"a value that looks like an option, after =",
         {"--text=--output", "--output", "a.png"},
         {"text=--output", "output=a.png"}},
        {"names trimmed",
         {"--style", " 草书签 ", "--color", "\t白底黑字 ", "--size", " large", "--output", "a"},
         {"style=3", "color=1", "size=2"}},
        {"size in any case", {"--size=LARGE", "--output", "a"}, {"size=2"}},
        {"switches", {"--fill-missing", "--strict", "--output", "a"}, {"fill=1", "strict=1"}},
        {"batch, format in any case",
         {"--batch", "n.txt", "--output-dir", "d", "--format", " JPG", "--overwrite", "--size",
          "Medium"},
         {"mode=batch", "batch=n.txt", "dir=d", "format=jpg", "overwrite=1", "size=1"}},
        {"format for standard output",
         {"--format", "GIF", "--output", "-"},
         {"format=gif", "output=-"}},
        {"format for a folder", {"--format", "bmp", "--output", folder}, {"format=bmp"}},
        {"format for a path ending in /", {"--format", "jpg", "--output", "new/"}, {"format=jpg"}},
        {"format that the extension agrees with",
         {"--format", "png", "--output", "a.PNG"},
         {"format=png"}},
        {"list styles with a text",
         {"--list-styles", "--text", "王玥"},
         {"mode=list-styles", "text=王玥"}},
        {"the maker's stamp by default",
         {"--output", "a"},
         {"stamp=0", "cut=0", "sealonly=0", "sealside=512"}},
        {"name seal, cut white",
         {"--stamp", "Name", "--seal-cut", "baiwen", "--output", "a"},
         {"stamp=1", "cut=1"}},
        {"--no-stamp is --stamp none", {"--no-stamp", "--output", "a"}, {"stamp=2"}},
        {"both agreeing", {"--no-stamp", "--stamp=none", "--output", "a"}, {"stamp=2"}},
        {"seal alone", {"--seal-only", "--text", "王", "--output", "a.svg"}, {"sealonly=1"}},
        {"seal alone, its side in pixels",
         {"--seal-only", "--seal-side", "300", "--output", "a.png"},
         {"sealside=300"}},
        {"seal alone, its side in millimetres at the print resolution",
         {"--seal-only", "--seal-side", "20mm", "--dpi", "600", "--output", "a.png"},
         {"sealside=472"}},
        {"batch of name seals",
         {"--batch", "n.txt", "--output-dir", "d", "--stamp", "name", "--seal-cut", "zhuwen"},
         {"mode=batch", "stamp=1", "cut=0"}},
        {"signing a PDF with the name seal",
         {"--sign-pdf", "a.pdf", "--stamp", "name"},
         {"mode=sign-pdf", "stamp=1"}},
        {"inks", {"--ink", " Blue-Black", "--output", "a"}, {"ink=blue-black"}},
        {"an ink by its value", {"--ink=#2E8B57", "--output", "a"}, {"ink=#2e8b57"}},
        {"the style's own ink", {"--output", "a"}, {"ink=style"}},
        {"an ink in a batch",
         {"--batch", "n", "--output-dir", "d", "--ink", "vermilion"},
         {"mode=batch", "ink=vermilion"}},
        {"signing a PDF with its defaults",
         {"--sign-pdf", "a.pdf"},
         {"mode=sign-pdf", "sign=a.pdf", "page=1", "corner=4", "width=50", "force=0", "output="}},
        {"signing a PDF at a place",
         {"--sign-pdf", "a.pdf", "--page", "3", "--at", "20.5, 240", "--width", "35", "--force",
          "--ink", "blue", "--text", "张三", "--output", "b.pdf"},
         {"mode=sign-pdf", "page=3", "at=20.5,240", "corner=0", "width=35", "force=1", "ink=blue",
          "text=张三", "output=b.pdf"}},
        {"signing a PDF in a corner", {"--sign-pdf", "a.pdf", "--at", "Left-Top"}, {"corner=1"}},
        {"list colours", {"--list-colors"}, {"mode=list-colors"}},
        {"list sizes", {"--list-sizes"}, {"mode=list-sizes"}},
        {"version", {"--version"}, {"mode=version"}},
        {"help", {"-h"}, {"mode=help"}},
        {"help wins over a mistake", {"--frobnicate", "stray", "--help"}, {"mode=help"}},
    };
    for (const Accepted& c : cases) {
        // A fresh string for each row, so the reason printed on failure belongs to that row and
        // not to an earlier one.
        QString error;
        const auto line = CommandLine::Parse(c.arguments, kStyles, &error);
        // A refused line has nothing to summarise, and it is dereferenced just below, so the test
        // must stop here instead of going on to the next row.
        ASSERT_TRUE(line) << c.label << ": " << qPrintable(error);
        // The summary is built once per row and searched for each word, so the order of the words
        // in a row does not matter.
        const QStringList summary = Summary(*line);
        for (const QString& word : c.expected)
            EXPECT_TRUE(summary.contains(word)) << c.label << ": " << qPrintable(summary.join(' '));
    }
}

// One line that must be refused. The message need only occur somewhere in the error, so a row can
// quote the telling part, such as "not '20cm'", and leave the rest of the wording free.
struct Refused {
    QStringList arguments;
    const char* message; //!< part of the error
};

// Checks the reason as well as the refusal, since a line can be wrong in more than one way and the
// user should be told the right one. "--batch n --list-colors" also lacks an output folder, yet
// the clash of modes is what must be reported.
TEST(CommandLine, RefusesWhatDoesNotFitWithTheReason)
{
    // Several rows pin down finer points. An option's value is split off at the first "=", so
    // "--size==1" asks for the size "=1". "--output -h" lacks a value and is not a request for
    // help. A negative number does count as a value, so "--width -3" is refused for its range.
    // 1000mm at 600 dpi is about 23622 pixels, far above 8192, and 15 is just below the minimum of
    // 16. A repeated option is refused even when both values are equal, as with "--output-dir d"
    // twice. Bad names are quoted untrimmed: ' 6'.
    const Refused cases[] = {
        // Values left out, even when another option follows.
        {{"--text", "--output", "y.png"}, "--text is missing its value"},
        {{"--output", "a.png", "--style"}, "--style is missing its value"},
        {{"--batch", "--output-dir", "d"}, "--batch is missing its value"},
        {{"--output", "-h"}, "--output is missing its value"},
        {{"--output="}, "--output needs a file name"},
        {{"--stamp", "seal", "--output", "a"}, "no stamp 'seal'"},
        {{"--seal-cut", "red", "--output", "a"}, "no seal cut 'red'"},
        {{"--no-stamp", "--stamp", "name", "--output", "a"}, "cannot be used together"},
        {{"--batch", "n", "--output-dir", "d", "--seal-only"}, "--seal-only does not fit --batch"},
        {{"--seal-side", "300", "--output", "a"}, "--seal-side applies only to --seal-only"},
        {{"--seal-only", "--seal-side", "15", "--output", "a"},
         "--seal-side takes 16 to 8192 pixels, or millimetres as in 20mm, not '15'"},
        {{"--seal-only", "--seal-side", "20cm", "--output", "a"}, "not '20cm'"},
        {{"--seal-only", "--seal-side", "1000mm", "--dpi", "600", "--output", "a"}, "not '1000mm'"},
        {{"--seal-only", "--seal-side", "nanmm", "--output", "a"}, "not 'nanmm'"},
        // Not options of ours.
        {{"--frobnicate", "--output", "a"}, "unknown option '--frobnicate'"},
        {{"-x", "--output", "a"}, "unknown option '-x'"},
        {{"--text", "-platform", "-platform", "offscreen", "--output", "a"},
         "unknown option '-platform'"},
        {{"--output=a", "--text=张三=李四", "--size==1"}, "no size '=1'"},
        {{"--output", "a.png", "b.png"}, "unexpected argument 'b.png'"},
        // Options that do not fit the mode.
        {{"--format", "jpg", "--output", "a.png"}, "--format jpg does not fit --output a.png"},
        {{"--format", "gif", "--output", "a"}, "--format gif does not fit --output a"},
        {{"--overwrite", "--output", "a.png"}, "--overwrite applies only to a batch"},
        {{"--output-dir", "d", "--output", "a.png"}, "--output-dir applies only to a batch"},
        {{"--batch", "n", "--output-dir", "d", "--output", "a.png"},
         "--output does not fit --batch"},
        {{"--batch", "n", "--output-dir", "d", "--text", "张三"}, "--text does not fit --batch"},
        {{"--list-styles", "--output", "a.png"}, "--output does not fit --list-styles"},
        {{"--list-styles", "--style", "1"}, "--style does not fit --list-styles"},
        {{"--list-colors", "--text", "张三"}, "--text does not fit --list-colors"},
        {{"--list-sizes", "--format", "png"}, "--format does not fit --list-sizes"},
        {{"--list-styles", "--list-sizes"},
         "--list-styles and --list-sizes cannot be used together"},
        {{"--batch", "n", "--list-colors"}, "--batch and --list-colors cannot be used together"},
        // What a mode needs.
        {{"--text", "张三"}, "--output PATH is missing"},
        {{"--batch", "n"}, "--batch needs --output-dir DIR"},
        {{"--batch", "n", "--output-dir", ""}, "--output-dir is empty"},
        {{"--batch", "n", "--output-dir="}, "--output-dir is empty"},
        // An option given twice: neither value may win silently.
        {{"--output", "x.png", "--output", "y.png"}, "--output is given more than once"},
        {{"--text", "a", "--text=b", "--output", "x.png"}, "--text is given more than once"},
        {{"--batch", "n", "--output-dir", "d", "--output-dir", "d"},
         "--output-dir is given more than once"},
        {{"--trim", "--output", "x.png", "--trim"}, "--trim is given more than once"},
        {{"--version", "--version"}, "--version is given more than once"},
        // Names that are not in a catalogue.
        {{"--style", "楷书", "--output", "a"}, "no style '楷书'; the styles are: 0 (合文签)"},
        {{"--style", " 6", "--output", "a"}, "no style ' 6'"},
        {{"--color", "绿色", "--output", "a"},
         "no colour style '绿色'; the colour styles are: 0 (古典风格)"},
        {{"--size", "huge", "--output", "a"},
         "no size 'huge'; the sizes are: 0 (small), 1 (medium), 2 (large)"},
        {{"--format", "jpeg", "--output", "-"},
         "no format 'jpeg'; the formats are: png, jpg, gif, bmp"},
        {{"--ink", "red", "--output", "a"},
         "no ink 'red'; the inks are: style, blue-black, blue, vermilion or #RRGGBB"},
        {{"--ink", "#2E8B5", "--output", "a"}, "no ink '#2E8B5'"},
        {{"--list-sizes", "--ink", "blue"}, "--ink does not fit --list-sizes"},
        // Signing a PDF.
        {{"--page", "2", "--output", "a.png"}, "--page applies only to --sign-pdf"},
        {{"--force", "--output", "a.png"}, "--force applies only to --sign-pdf"},
        {{"--batch", "n", "--output-dir", "d", "--at", "1,2"}, "--at does not fit --batch"},
        {{"--sign-pdf", "a.pdf", "--format", "png"}, "--format does not fit --sign-pdf"},
        {{"--sign-pdf", "a.pdf", "--trim"}, "--trim does not fit --sign-pdf"},
        {{"--sign-pdf", "a.pdf", "--batch", "n"}, "--batch and --sign-pdf cannot be used together"},
        {{"--sign-pdf", ""}, "--sign-pdf needs the name of a PDF file"},
        {{"--sign-pdf", "a.pdf", "--page", "0"}, "--page takes a page number from 1, not '0'"},
        {{"--sign-pdf", "a.pdf", "--page", "two"}, "not 'two'"},
        {{"--sign-pdf", "a.pdf", "--at", "middle"},
         "--at takes X,Y in millimetres or one of left-top, right-top, left-bottom, "
         "right-bottom, not 'middle'"},
        {{"--sign-pdf", "a.pdf", "--at", "1,2,3"}, "not '1,2,3'"},
        {{"--sign-pdf", "a.pdf", "--at", "nan,2"}, "not 'nan,2'"},
        {{"--sign-pdf", "a.pdf", "--width", "0"}, "--width takes a width in millimetres above 0"},
        {{"--sign-pdf", "a.pdf", "--width", "-3"}, "not '-3'"},
        {{"--sign-pdf", "a.pdf", "--output="}, "--output needs a file name"},
    };
    for (const Refused& c : cases) {
        QString error;
        // The same catalogue as in the accepted rows, so a refusal comes from the arguments and
        // not from a different set of styles.
        const auto line = CommandLine::Parse(c.arguments, kStyles, &error);
        // Neither check here ends the test, so one run reports every row that fails. Nothing is
        // read from the line itself, so going on after an unexpected success does no harm.
        EXPECT_FALSE(line) << qPrintable(c.arguments.join(' '));
        // The rows hold Chinese names in narrow literals, so the message is decoded as UTF-8
        // before it is searched for.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message)))
            << qPrintable(c.arguments.join(' ') + " -> " + error);
    }
}

// Every option the parser knows is in the usage text, so --help shows it.
TEST(CommandLine, UsageNamesEveryOptionOnce)
{
    // Taken as it is laid out, with its line breaks and indentation, because the search below
    // relies on the spaces in front of each option.
    const QString usage = CommandLine::Usage();
    // The placeholder is part of the entry, so renaming <PATH> or dropping the value from an
    // option's help also fails. Add an option here when the parser gains one.
    for (const char* option : {"-h, --help",     "--text <TEXT>",      "--style <S>",
                               "--color <C>",    "--size <Z>",         "--output <PATH>",
                               "--format <F>",   "--fill-missing",     "--strict",
                               "--batch <FILE>", "--output-dir <DIR>", "--overwrite",
                               "--list-styles",  "--list-colors",      "--list-sizes",
                               "--version",      "--ink <INK>",        "--sign-pdf <FILE>",
                               "--page <N>",     "--at <X,Y>",         "--width <W>",
                               "--force"}) {
        // The two leading spaces match the indented place where an option is introduced and pass
        // over a mention inside a sentence, which has one space before it. A count of 1 catches an
        // option described twice as well as one left out.
        EXPECT_EQ(usage.count(QString("  ") + option), 1) << option;
    }
    // Qt's command line parser can offer --help-all for its generic options; the usage text must
    // not advertise it.
    EXPECT_FALSE(usage.contains("--help-all"));
}

// The defaults --help names are the values a line without those options gets.
TEST(CommandLine, UsageNamesTheDefaultsTheLineStartsFrom)
{
    QString error;
    // Rendering needs an output, so --output is the least a line can have. Everything else in the
    // result is a default.
    const auto line = CommandLine::Parse({"--output", "x"}, kStyles, &error);
    ASSERT_TRUE(line) << qPrintable(error);
    // Qt wraps the descriptions wherever their column ends.
    const QString usage = CommandLine::Usage().simplified();
    // The phrases are put together from the parsed line and the program's constants, not from
    // copied numbers. Changing a default without its help text, or the other way round, therefore
    // fails. The trim margin is kept as a fraction and shown as a rounded percentage, so 0.05
    // would read "5 %".
    const QString expected[] = {
        QString("The name to draw (default %1).").arg(CSignatureDesign::DefaultName()),
        QString("The style, by index or name (default %1).").arg(line->design.style),
        QString("The colour style, by index or name (default %1).").arg(line->design.colorStyle),
        CommandLine::SizeNames()[line->design.sizePreset] + " (the default)",
        line->format + " (the default), ",
        QString("%1 to %2 (default %3).")
            .arg(kMinDotsPerInch)
            .arg(kMaxDotsPerInch)
            .arg(line->design.dotsPerInch),
        QString("a margin of %1 % of its").arg(qRound(CSignatureDesign::kTrimMargin * 100)),
        "in the " + CSignatureDesign::FillStyleName() + " face.",
        "as in " + ProposedFileName("a") + " (2).png",
    };
    for (const QString& text : expected)
        EXPECT_EQ(usage.count(text), 1) << qPrintable(text) << "\n" << qPrintable(usage);
    // Compares the whole design at once, so a field that no phrase above mentions is covered too.
    EXPECT_TRUE(line->design == DesignSettings()) << "a line starts from the default design";
}

} // namespace

namespace {

// A style the checks let through stops at the worker that meets it: each name
// fails with the reason and the others' threads go on, rather than the
// exception ending the process.
TEST(BatchRendererErrors, AnImproperStyleFailsEachNameWithTheReason)
{
    // The folder has a unique name and is deleted with its contents when the test ends, so runs do
    // not meet each other's files.
    QTemporaryDir dir;
    // Two names, so that the second failure shows the run went on after the first.
    const QList<BatchPlan::Entry> entries = {{1, "王五", dir.filePath("a.png")},
                                             {2, "李四", dir.filePath("b.png")}};
    BatchRenderer::Settings settings;
    // Set directly on the settings, past the command line, which would have refused it. The bad
    // value thus gets as far as the rendering.
    settings.design.style = -1;
    settings.design.sizePreset = Small;
    BatchRenderer::Report report = BatchRenderer(settings).Run(entries, {});
    EXPECT_TRUE(report.written.isEmpty());
    // Sorting works because each message starts with its path, so a.png comes before b.png
    // whichever worker was faster.
    report.failures.sort(); // in the order the workers finished
    EXPECT_EQ(report.failures,
              QStringList({dir.filePath("a.png") + ": Encountered an improper argument.",
                           dir.filePath("b.png") + ": Encountered an improper argument."}));
    // No output file may stay behind for a name that failed, not even an empty one.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace

namespace {

// A design whose render throws for one name, as an allocation deep in the
// renderer or an encoder would.
std::unique_ptr<CSignatureDesign> ThrowingDesign(const QString& victim,
                                                 const std::function<void()>& raise)
{
    // The design lives on the heap, so its address stays the same when the unique_ptr is handed to
    // the caller. The pointer captured below depends on that.
    auto design = std::make_unique<CSignatureDesign>();
    // The handler holds a plain pointer to its own design and must not be called after that design
    // is gone. The name and the function are captured as copies, since the references passed in
    // may end before the handler runs. The text is read when the handler is called, not now,
    // because the renderer gives the design its name later.
    design->SetRenderedHandler([drawn = design.get(), victim, raise] {
        if (drawn->Settings().text == victim)
            raise();
    });
    return design;
}

// The failing name stands between two good ones, so the test shows that work given out before and
// after it is still finished.
TEST(BatchRendererErrors, AnyExceptionFailsOnlyItsNameWithTheReason)
{
    // The two reasons come about differently. The text of bad_alloc's own what() is left to the
    // standard library, so "out of memory" has to be the renderer's wording, while a
    // runtime_error's message must come through unchanged.
    const struct {
        const char* label;
        std::function<void()> raise;
        const char* reason;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "out of memory"},
        {"a library's own error", [] { throw std::runtime_error("the disk gremlin"); },
         "the disk gremlin"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QList<BatchPlan::Entry> entries = {{1, "王五", dir.filePath("a.png")},
                                                 {2, "李四", dir.filePath("b.png")},
                                                 {3, "张三", dir.filePath("c.png")}};
        BatchRenderer::Settings settings;
        settings.design.sizePreset = Small;
        // The factory gives a new design at each call, so designs are not shared between workers.
        // It refers to the current case, which outlives the renderer because both belong to this
        // turn of the loop.
        const BatchRenderer renderer(settings, [&] { return ThrowingDesign("李四", c.raise); });
        BatchRenderer::Report report = renderer.Run(entries, {});
        // Workers finish in no fixed order, so the written paths are sorted before comparing. The
        // failures need no sorting, as exactly one is expected.
        report.written.sort();
        EXPECT_EQ(report.written, QStringList({dir.filePath("a.png"), dir.filePath("c.png")}))
            << c.label;
        // The path comes first and the reason after ": ", the same form as in the improper style
        // test.
        EXPECT_EQ(report.failures, QStringList({dir.filePath("b.png") + ": " + c.reason}))
            << c.label;
        // Hidden files are listed too, so a temporary file under a dotted name would be noticed.
        // Sorting by name makes the comparison independent of the file system's order.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  QStringList({"a.png", "c.png"}))
            << c.label << ": nothing is left of the failed name";
    }
}

} // namespace

namespace {

// Gives empty bytes both for an empty file and for one that cannot be opened. The test calls it
// only after the file has been checked to be whole, so the cuts are made from real content.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing alone truncates the file, so a shorter cut leaves no tail of a longer one
// written before it. The file is flushed and closed when the function returns, so it can be read
// at once. A failed open is not reported.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A file of each format as the export writes it counts as whole; the same cut
// anywhere, even by the last byte, does not, nor does a link to it.
TEST(WholeFile, OnlyACompleteRegularFileOfTheFormatIsWhole)
{
    QTemporaryDir dir;
    CSignatureDesign design;
    SetDesign(design, &DesignSettings::text, "王五");
    SetDesign(design, &DesignSettings::sizePreset, Small);
    // Comes after both settings, so the drawing has the name and size just chosen. This one
    // rendering serves every format in the loop.
    design.RenderSignature();
    for (const ExportFormat& format : ExportFormats()) {
        const QString extension = format.extension;
        const QString whole = dir.filePath("whole." + extension);
        // The checks that follow all need this file, so a failed save ends the test.
        ASSERT_TRUE(design.SaveSignatureTo(whole, extension).result) << format.extension;
        // The positive case comes first: without it, a check that refused everything would pass
        // the rest of the test.
        EXPECT_TRUE(IsWholeFile(whole, extension)) << format.extension;
        // Any format but PNG is read as PNG, and PNG itself as GIF, so the format asked for always
        // differs from the one in the file.
        const QString other = extension == "png" ? "gif" : "png";
        EXPECT_FALSE(IsWholeFile(whole, other))
            << format.extension << " read as " << qPrintable(other);

        const QByteArray bytes = Bytes(whole);
        // The cuts are made in memory from one good file. A vector file may end in a line break,
        // and dropping only that would leave it complete, so the surrounding white space goes
        // first: "</svg>\n" becomes "</svg>" and then "</svg". In the other formats the last byte
        // is data whatever its value, so it is cut without trimming.
        const struct {
            const char* label;
            QByteArray bytes;
        } cuts[] = {
            {"empty", {}},
            {"the header alone", bytes.left(68)},
            {"half", bytes.left(bytes.size() / 2)},
            {"all but the last byte (of a vector file, before its line end)",
             format.kind == ExportFormat::Kind::Vector ? bytes.trimmed().chopped(1)
                                                       : bytes.chopped(1)},
        };
        for (const auto& cut : cuts) {
            // The cut keeps the right extension, so only its content can give it away. Each cut
            // overwrites the one before it.
            const QString path = dir.filePath(QString("cut.") + extension);
            WriteBytes(path, cut.bytes);
            EXPECT_FALSE(IsWholeFile(path, extension)) << format.extension << ": " << cut.label;
        }
        const QString link = dir.filePath("link." + extension);
        // The link points at the very file that was accepted above, so a refusal can only be due
        // to its being a link.
        ASSERT_TRUE(QFile::link(whole, link));
        EXPECT_FALSE(IsWholeFile(link, extension)) << format.extension << ": a link";
    }
    // Nothing in the test creates this path, so a file that does not exist must give a plain
    // false.
    EXPECT_FALSE(IsWholeFile(dir.filePath("missing.png"), "png"));
    // The folder exists, so being there is not enough: the path must name a regular file.
    EXPECT_FALSE(IsWholeFile(dir.path(), "png")) << "a folder";
}

} // namespace
