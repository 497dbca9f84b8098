// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-sign: renders signatures from the shell with the designer's own code.
#include "BatchInput.h"
#include "BatchPlan.h"
#include "BatchRenderer.h"
#include "CommandLine.h"
#include "CoverageReport.h"
#include "DesignChoices.h"
#include "DesignParameters.h"
#include "ExitStatus.h"
#include "StopSignals.h"
#include "UrlSignature.h"

#include "CInvalidArgException.h"
#include "CSignatureDesign.h"
#include "ColorStyle.h"
#include "ExportDestination.h"
#include "Imaging.h"
#include "InkContrast.h"
#include "OwnFontConfiguration.h"
#include "PdfPlacer.h"
#include "RuntimeFolderNotice.h"
#include "SizePreset.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <unistd.h>

namespace {

// Turns a command line into one action and an exit status. main() prepares Qt and the imaging
// library, then Run() builds the design, parses the arguments against its style names and hands
// over to the function for the chosen mode. Single pictures and signed PDFs share DrawRefused(),
// while a batch checks its names here and leaves the drawing to BatchRenderer. A function that may
// refuse returns an optional status: empty means go on, a value means stop with it. Results go to
// standard output and warnings to standard error; FlushStandardOutput() settles the final status.
void Print(FILE* stream, const QString& text)
{
    // The text may hold a user's name, so it is written as it stands and never used as a printf
    // format. The result of fputs() is dropped here; for standard output FlushStandardOutput()
    // finds the failure at the end.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QStringList StyleNames(const CSignatureDesign& design)
{
    // The order of m_arrStyles is kept, so a name's position is its style index. ListStyles()
    // relies on that when it passes the position to MissingCharacters().
    QStringList names;
    for (const auto* entry : design.m_arrStyles)
        names << entry->strName;
    return names;
}

int ListStyles(const CSignatureDesign& design, const QString& text)
{
    const QStringList names = StyleNames(design);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Asked per style, as the same text may be drawable in one style and not in another. A
        // style that lacks characters is still listed, with them named after it.
        const QStringList missing = design.MissingCharacters(text, int(i));
        const QString mark = missing.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" (cannot draw %1)").arg(missing.join(u' '));
        Print(stdout, QStringLiteral("%1 %2%3\n").arg(i).arg(names[i], mark));
    }
    return 0;
}

int ListColors()
{
    for (int i = 0; i < kColorStyleCount; ++i)
        Print(stdout, QStringLiteral("%1 %2\n").arg(i).arg(ColorStyleName(i)));
    return 0;
}

int ListSizes()
{
    const QStringList& names = CommandLine::SizeNames();
    for (int i = 0; i < kSizePresetCount; ++i) {
        // One index picks both the name and the row, so SizeNames() must keep the order of the
        // presets and hold at least kSizePresetCount names.
        const SizePresetInfo* row = SizePresetRow(i);
        Print(
            stdout,
            QStringLiteral("%1 %2 %3x%4\n").arg(i).arg(names[i]).arg(row->width).arg(row->height));
    }
    return 0;
}

QString Severity(const CommandLine& line)
{
    // Chooses the word only. Callers test line.strict themselves to decide whether to stop.
    return line.strict ? QStringLiteral("error") : QStringLiteral("warning");
}

// What a picture leaves out of a name too long for it, for standard error.
QString CutMessage(const QString& cutOff)
{
    // toUcs4() counts code points: a character outside the basic plane takes two UTF-16 units in a
    // QString but counts as one here. The number is that of the whole cut text, even where the
    // quoted part is shortened.
    return QStringLiteral("the name is too long to fit whole: its last %1 characters (\"%2\") are "
                          "left out")
        .arg(cutOff.toUcs4().size())
        .arg(CoverageReport::Printable(CoverageReport::Shortened(cutOff)));
}

QString SealMessage()
{
    return QStringLiteral("the name has no letter a seal can be cut from: no seal is pressed");
}

// The link velqua-server draws this picture for, in canonical form, signed.
int PrintSignedLink(const CSignatureDesign& design, const CommandLine& line)
{
    QString error;
    const std::optional<QByteArray> key = UrlSignature::ReadKey(line.urlKeyFile, &error);
    // Without a key nothing reaches standard output, so a script that captures the link gets an
    // empty string and status 2.
    if (!key) {
        Print(stderr, QStringLiteral("velqua-sign: %1\n").arg(CoverageReport::Printable(error)));
        return kExitBadInput;
    }
    QList<QueryString::Parameter> parameters =
        DesignParameters::Canonical(line.design, {StyleNames(design)});
    // strict and download belong to the command line, not to the design, so Canonical() does not
    // get them from line.design. They are appended before SignedLink() receives the list, strict
    // first.
    if (line.strict)
        parameters.append({QStringLiteral("strict"), QStringLiteral("1")});
    if (line.download)
        parameters.append({QStringLiteral("download"), QStringLiteral("1")});
    // The format becomes the extension of the path: png gives "/v1/signature.png".
    Print(stdout, QString::fromLatin1(UrlSignature::SignedLink(
                      *key, "/v1/signature." + line.format.toLatin1(), parameters)) +
                      QLatin1Char('\n'));
    return 0;
}

// Says when the name's ink would be hard to read; the status to stop with
// when --strict refuses it. The ink is the whole batch's, so a batch is
// refused whole, before anything is written.
std::optional<int> InkRefused(const DesignSettings& settings, const CommandLine& line)
{
    const InkContrast contrast(settings);
    if (contrast.Readable())
        return std::nullopt;
    Print(stderr, QStringLiteral("velqua-sign: %1: %2\n").arg(Severity(line), contrast.Message()));
    // An empty result does not mean the ink is readable: without --strict the warning has been
    // printed and the caller goes on.
    return line.strict ? std::optional<int>(kExitNotWhole) : std::nullopt;
}

// Sets the design from the line and renders it, saying what it lacks; the
// status to stop with when --strict refuses it.
std::optional<int> DrawRefused(CSignatureDesign& design, const CommandLine& line)
{
    // A script's empty variable would otherwise sign with the default name unnoticed.
    if (line.blankText) {
        Print(stderr,
              QStringLiteral("velqua-sign: %1: --text is empty%2\n")
                  .arg(Severity(line),
                       line.strict
                           ? QStringLiteral("; give a name")
                           : QStringLiteral("; drawing %1").arg(CSignatureDesign::DefaultName())));
        // A blank name counts as bad input, status 2. The later refusals in this function give
        // status 3.
        if (line.strict)
            return kExitBadInput;
    }
    const DesignSettings& settings = line.design;
    // Works from the settings handed to it, so it can run before SetSettings() and refuse a name
    // before anything is drawn.
    const CoverageReport coverage(design, settings.text, settings.style, settings.fillMissing);
    if (!coverage.IsComplete()) {
        Print(stderr,
              QStringLiteral("velqua-sign: %1: %2\n").arg(Severity(line), coverage.Message()));
        if (line.strict)
            return kExitNotWhole;
    }
    // line is const, so the stamp is changed in a copy. For a seal alone it becomes Stamp::Name
    // whatever the options chose, so that SealMissing() below answers for the seal about to be
    // written. It can only be asked once SetSettings() has run.
    DesignSettings drawn = settings;
    if (line.sealOnly)
        drawn.stamp = Stamp::Name;
    design.SetSettings(drawn);
    if (design.SealMissing()) {
        // Nothing is pressed then: the maker's stamp does not stand in for it.
        Print(stderr, QStringLiteral("velqua-sign: %1: %2\n").arg(Severity(line), SealMessage()));
        // A seal written alone leaves nothing to write when it is missing, so that case stops even
        // without --strict. A full picture goes on without its seal.
        if (line.strict || line.sealOnly)
            return kExitNotWhole;
    }
    // The seal alone is cut from the name, not from the picture.
    if (line.sealOnly)
        return std::nullopt;
    // Uses settings rather than drawn: past the return for sealOnly the two are equal. It stands
    // before the rendering, so refused ink costs no drawing.
    if (const std::optional<int> refused = InkRefused(settings, line))
        return refused;
    // How much of the name fits is read from the rendered design, so this check has to come last.
    // An empty result at the end therefore means the signature is rendered and ready for the
    // caller to save or place; only the sealOnly return above skips the rendering.
    design.RenderSignature();
    if (!design.CutOffText().isEmpty()) {
        Print(stderr, QStringLiteral("velqua-sign: %1: %2\n")
                          .arg(Severity(line), CutMessage(design.CutOffText())));
        if (line.strict)
            return kExitNotWhole;
    }
    return std::nullopt;
}

// Reports where a file went, or why it did not.
int Written(const CSignatureDesign::SaveOutcome& outcome)
{
    // The path comes from the outcome, not from --output, since the option may have named a folder
    // and the file's name was settled while saving.
    if (!outcome.result) {
        Print(stderr, QStringLiteral("velqua-sign: cannot write %1: %2\n")
                          .arg(CoverageReport::Printable(outcome.strPath),
                               CoverageReport::Printable(outcome.result.Error())));
        return kExitWriteFailed;
    }
    // Standard output carries the picture itself then.
    if (outcome.nDescriptor != STDOUT_FILENO)
        Print(stdout, CoverageReport::Printable(outcome.strPath) + QLatin1Char('\n'));
    return 0;
}

int RenderOne(CSignatureDesign& design, const CommandLine& line)
{
    // Must come before either save: it puts the settings into design and, unless only the seal is
    // wanted, renders the signature.
    if (const std::optional<int> refused = DrawRefused(design, line))
        return *refused;
    if (line.sealOnly)
        return Written(design.SaveSealTo(line.output, line.sealSide, line.format));
    return Written(design.SaveSignatureTo(line.output, line.format));
}

// Where the signed copy goes: --output, or FILE-signed.pdf beside FILE; a
// folder gets that name inside it.
QString SignedPath(const CommandLine& line)
{
    const QString name = PdfPlacer::SignedCopyName(line.signPdf);
    // The copy's name keeps the folder of the document: signing docs/a.pdf without --output gives
    // docs/a-signed.pdf.
    if (line.output.isEmpty())
        return name;
    // A trailing slash marks a folder even when none exists there yet. Only the file name is kept
    // from the default: docs/a.pdf with --output out/ gives out/a-signed.pdf. Anything else, "-"
    // included, is returned unchanged for ExportDestination to resolve.
    if (line.output.endsWith(QLatin1Char('/')) || QFileInfo(line.output).isDir())
        return QDir(line.output).filePath(QFileInfo(name).fileName());
    return line.output;
}

// The signature placed on a page of a PDF, written as a new PDF through the
// export rules; the document itself is only read.
int SignDocument(CSignatureDesign& design, const CommandLine& line)
{
    if (const std::optional<int> refused = DrawRefused(design, line))
        return *refused;
    QBuffer overlay;
    overlay.open(QIODevice::WriteOnly);
    // The overlay is drawn into memory and depends on DrawRefused() having set and rendered the
    // design. A failure here returns before a destination is resolved, so no output has been
    // touched.
    if (const imaging::Result drawn = design.WriteOverlayPdf(overlay); !drawn) {
        Print(stderr, QStringLiteral("velqua-sign: %1\n").arg(drawn.Error()));
        return kExitWriteFailed;
    }
    const ExportDestination destination =
        ExportDestination::Resolve(SignedPath(line), line.design.text, QStringLiteral("pdf"));
    const PdfPlacer::FileOutcome outcome =
        PdfPlacer::PlaceInFile(line.signPdf, destination, overlay.data(), line.place, line.force);
    if (!outcome.result) {
        Print(stderr, QStringLiteral("velqua-sign: %1\n")
                          .arg(CoverageReport::Printable(outcome.result.Error())));
        // A document that was turned down gives status 2, a copy that could not be made gives 1,
        // so a script can tell the two apart.
        return outcome.refused ? kExitBadInput : kExitWriteFailed;
    }
    // A descriptor may be standard output, which then carries the PDF; a path printed there would
    // end up in the document.
    if (destination.kind != ExportDestination::Kind::Descriptor)
        Print(stdout, CoverageReport::Printable(destination.path) + QLatin1Char('\n'));
    return 0;
}

std::optional<QByteArray> ReadBatchFile(const QString& path)
{
    QFile file(path);
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : file.open(QIODevice::ReadOnly);
    QByteArray text = opened ? file.readAll() : QByteArray();
    // readAll() returns what it got even when reading breaks off, so the error is asked for as
    // well; otherwise part of the list would pass for the whole. An empty file is no error: it
    // gives an empty array and a batch without names.
    if (!opened || file.error() != QFileDevice::NoError) {
        Print(stderr, QStringLiteral("velqua-sign: cannot read %1: %2\n")
                          .arg(CoverageReport::Printable(path),
                               CoverageReport::Printable(file.errorString())));
        return std::nullopt;
    }
    return text;
}

// Made when missing; anything else that is there is a mistake in the command.
int PrepareOutputFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        Print(stderr, QStringLiteral("velqua-sign: --output-dir %1 is not a folder\n")
                          .arg(CoverageReport::Printable(folder)));
        return kExitBadInput;
    }
    // mkpath() also creates missing parent folders. Its failure counts as a write failure, status
    // 1, while a path taken by something other than a folder was bad input, status 2.
    if (!info.exists() && !QDir().mkpath(folder)) {
        Print(stderr, QStringLiteral("velqua-sign: cannot create the folder %1\n")
                          .arg(CoverageReport::Printable(folder)));
        return kExitWriteFailed;
    }
    return 0;
}

void ReportPassedOver(const BatchInput& input, const BatchPlan& plan)
{
    // Names passed over because their file is already there are not reported line by line;
    // RenderBatch() only adds them to the skipped count.
    for (const int number : input.invalidLines) {
        Print(stderr,
              QStringLiteral("velqua-sign: line %1 is not valid UTF-8; skipped\n").arg(number));
    }
    for (const int number : input.blankLines)
        Print(stderr, QStringLiteral("velqua-sign: line %1 is blank; skipped\n").arg(number));
    for (const BatchPlan::Duplicate& duplicate : plan.Duplicates()) {
        Print(stderr,
              QStringLiteral("velqua-sign: line %1 repeats \"%2\" of line %3; written once\n")
                  .arg(duplicate.line)
                  .arg(CoverageReport::Printable(duplicate.name))
                  .arg(duplicate.firstLine));
    }
}

// Each name of a batch, once, whose picture would lack characters.
QList<CoverageReport> NamesLacking(const CSignatureDesign& design,
                                   const QList<BatchInput::Line>& names, const CommandLine& line)
{
    QList<CoverageReport> lacking;
    // A repeated name gives one report, so the size of the result counts distinct names.
    // RenderBatch() uses that size in its failed count. The reports keep the order in which names
    // first appear.
    QSet<QString> seen;
    for (const BatchInput::Line& entry : names) {
        if (seen.contains(entry.name))
            continue;
        seen.insert(entry.name);
        CoverageReport coverage(design, entry.name, line.design.style, line.design.fillMissing);
        if (!coverage.IsComplete())
            lacking << coverage;
    }
    return lacking;
}

// Renders the names of the plan. SIGINT, SIGTERM and SIGHUP stop it between
// pictures: a picture is never left half-written under its name.
BatchRenderer::Report RenderPlanned(const BatchPlan& plan, const CommandLine& line)
{
    // The counter redraws its line with a carriage return, which would only clutter a log, so it
    // is shown on a terminal alone.
    const bool showProgress = isatty(STDERR_FILENO);
    const BatchRenderer renderer({line.design, line.format, line.overwrite, line.strict});
    // Lives from before the first picture until this function returns, when the earlier signal
    // handling comes back. The note it leaves is process-wide and outlasts it, so RenderBatch()
    // can still ask Received() afterwards.
    const StopSignals stopSignals;
    const BatchRenderer::Report report = renderer.Run(
        plan.Entries(),
        [&](int done, int total) {
            if (showProgress)
                Print(stderr, QStringLiteral("\r%1/%2").arg(done).arg(total));
        },
        [] { return StopSignals::Received() != 0; });
    // The counter leaves the cursor on its own line; this ends that line before the messages that
    // follow. An empty plan has no counter to end.
    if (showProgress && !plan.Entries().isEmpty())
        Print(stderr, QStringLiteral("\n"));
    return report;
}

// Workers finish in any order: the summary lists the names in the file's.
QList<BatchRenderer::Cut> InFileOrder(QList<BatchRenderer::Cut> cut)
{
    // cut is taken by value, so the report keeps its own order.
    std::sort(cut.begin(), cut.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    return cut;
}

int RenderBatch(const CSignatureDesign& design, const CommandLine& line)
{
    const std::optional<QByteArray> text = ReadBatchFile(line.batchFile);
    if (!text)
        return kExitBadInput;
    // Stands before the output folder is prepared, so a refused batch does not leave a new, empty
    // folder behind.
    if (const std::optional<int> refused = InkRefused(line.design, line))
        return *refused;
    if (const int status = PrepareOutputFolder(line.outputDir); status != 0)
        return status;
    const BatchInput input = BatchInput::Parse(*text);
    const QList<CoverageReport> lacking = NamesLacking(design, input.names, line);
    QList<BatchInput::Line> names = input.names;
    if (line.strict) {
        QSet<QString> refused;
        for (const CoverageReport& coverage : lacking)
            refused.insert(coverage.Text());
        names.removeIf([&](const BatchInput::Line& entry) { return refused.contains(entry.name); });
    }
    const BatchPlan plan(names, line.outputDir, line.format,
                         {.overwrite = line.overwrite, .skipExisting = line.skipExisting});
    ReportPassedOver(input, plan);

    const BatchRenderer::Report report = RenderPlanned(plan, line);
    for (const QString& failure : report.failures)
        Print(stderr, QStringLiteral("velqua-sign: cannot write %1\n")
                          .arg(CoverageReport::Printable(failure)));
    // A cut name may have been written all the same; only those left unwritten count as refused.
    const auto cutRefused = std::count_if(report.cut.cbegin(), report.cut.cend(),
                                          [](const auto& cut) { return !cut.written; });
    // Lacking names count only with --strict, as otherwise they were still drawn. With --strict,
    // two lacking names, one unwritten cut and one failed write make refused 3, and the failed
    // count below 1 + 3 = 4.
    const qsizetype refused = (line.strict ? lacking.size() : 0) + cutRefused;
    // The counts can overlap: an unwritten cut is in both failed and cut. Skipped joins three
    // causes: one invalid line, two blank ones and three files already there give 6.
    Print(stdout,
          QStringLiteral("%1 written, %2 duplicates, %3 skipped, %4 failed, %5 cut\n")
              .arg(report.written.size())
              .arg(plan.Duplicates().size())
              .arg(input.invalidLines.size() + input.blankLines.size() + plan.AlreadyThere().size())
              .arg(report.failures.size() + refused)
              .arg(report.cut.size()));
    const QString notWritten = line.strict ? QStringLiteral(", not written") : QString();
    for (const CoverageReport& coverage : lacking) {
        // The three texts go into a single arg() call, so a name that itself contains "%2" is
        // printed as it is instead of being filled in.
        Print(stdout, QStringLiteral("%1: cannot draw %2%3\n")
                          .arg(CoverageReport::Printable(coverage.Text()), coverage.MissingList(),
                               notWritten));
    }
    for (const BatchRenderer::Cut& cut : InFileOrder(report.cut)) {
        Print(stdout, QStringLiteral("%1: %2%3\n")
                          .arg(CoverageReport::Printable(CoverageReport::Shortened(cut.name)),
                               CutMessage(cut.cutOff), cut.written ? QString() : notWritten));
    }
    // Comes after the summary, so a stopped batch still reports what it did. The signal outranks
    // the statuses below, even when write failures occurred: SIGTERM, number 15, gives 143.
    if (const int signal = StopSignals::Received(); signal != 0) {
        Print(stderr, QStringLiteral("velqua-sign: stopped by %1 with %2 names still to draw; "
                                     "--skip-existing finishes the batch\n")
                          .arg(StopSignals::Name(signal))
                          .arg(report.notStarted));
        return kExitStoppedBySignal + signal;
    }
    // A failed write outranks refused names: with both, the status is 1, not 3.
    if (!report.failures.isEmpty())
        return kExitWriteFailed;
    // Duplicates, blank or invalid lines and files already there leave the status at 0.
    return refused == 0 ? 0 : kExitNotWhole;
}

// What was printed must have arrived: a full disk or a closed pipe is a failure.
int FlushStandardOutput(int status)
{
    // Output is buffered, so an error may only show when it is flushed. ferror() adds an earlier
    // failed write, which a flush that now succeeds would hide.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    // Kept at once, as the calls that build and print the message may change errno.
    const int error = errno;
    Print(stderr, QStringLiteral("velqua-sign: cannot write to standard output: %1\n")
                      .arg(QString::fromLocal8Bit(std::strerror(error))));
    // Only success is turned into a failure: 0 becomes 1, while a 3 from --strict stays 3.
    return status == 0 ? kExitWriteFailed : status;
}

int Run(const QStringList& arguments)
{
    // Built before parsing, since Parse() checks the arguments against the names of the styles it
    // holds. Its warnings therefore appear in every mode, --help included, and do not stop the
    // run.
    CSignatureDesign design;
    for (const CSignatureDesign::DroppedStyle& dropped : design.DroppedStyles()) {
        Print(stderr, QStringLiteral("velqua-sign: warning: the style %1 is missing: %2\n")
                          .arg(dropped.strName, dropped.strReason));
    }
    QString error;
    const auto line = CommandLine::Parse(arguments, StyleNames(design), &error);
    if (!line) {
        Print(stderr, QStringLiteral("velqua-sign: %1\nTry velqua-sign --help for the options.\n")
                          .arg(CoverageReport::Printable(error)));
        return kExitBadInput;
    }
    switch (line->mode) {
    case CommandLine::Mode::Help:
        Print(stdout, CommandLine::Usage());
        return 0;
    case CommandLine::Mode::Version:
        // The macro must be a string literal: it is joined to its neighbours at compile time.
        Print(stdout, QStringLiteral("velqua-sign " VELQUA_VERSION "\n"));
        return 0;
    case CommandLine::Mode::ListStyles:
        return ListStyles(design, line->design.text);
    case CommandLine::Mode::ListColors:
        return ListColors();
    case CommandLine::Mode::ListSizes:
        return ListSizes();
    case CommandLine::Mode::Batch:
        return RenderBatch(design, *line);
    case CommandLine::Mode::SignUrl:
        return PrintSignedLink(design, *line);
    case CommandLine::Mode::SignPdf:
        return SignDocument(design, *line);
    case CommandLine::Mode::Render:
        break;
    }
    // Reached by the break of Render; the other cases return from the switch.
    return RenderOne(design, *line);
}

} // namespace

int main(int argc, char** argv)
{
    // No window is ever shown: render without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication acts on options of its own wherever they stand, even as
    // the value of one of ours: "--text -platform --output a.png" would ask for
    // a platform named "--output" and abort, "--text -reverse" would turn the
    // layout around. It is given the program name alone.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    imaging::DropRuntimeFolderNotice();
    imaging::UseOwnFontConfiguration();
    // QGuiApplication keeps a reference to the count, so it has to be a variable that lives as
    // long as app.
    int qtArgumentCount = 1;
    QGuiApplication app(qtArgumentCount, argv);
    const imaging::StartupToken token = imaging::Startup();
    int status = 0;
    try {
        // The design is local to Run(), so it is destroyed before Shutdown() is called, also when
        // an exception leaves Run(). The handlers turn exceptions into a status, so that the flush
        // and the shutdown below still happen.
        status = Run(arguments);
    } catch (const CInvalidArgException& error) {
        // A style or colour style the checks above let through: said, not a crash.
        Print(stderr, QStringLiteral("velqua-sign: %1\n").arg(QString::fromUtf8(error.what())));
        status = kExitBadInput;
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, the base of std::bad_alloc,
        // as the first that matches is taken.
        Print(stderr, QStringLiteral("velqua-sign: out of memory\n"));
        status = kExitWriteFailed;
    } catch (const std::exception& error) {
        Print(stderr, QStringLiteral("velqua-sign: %1\n").arg(QString::fromUtf8(error.what())));
        status = kExitWriteFailed;
    }
    // Runs after the handlers, so lines printed before an exception are checked too. Left to the
    // end of the process, a failed flush could no longer change the status.
    status = FlushStandardOutput(status);
    imaging::Shutdown(token);
    return status;
}
