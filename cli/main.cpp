// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-sign: renders signatures from the shell with the designer's own code.
#include "BatchRenderer.h"
#include "CommandLine.h"
#include "CoverageReport.h"

#include "CSignatureDesign.h"
#include "Imaging.h"

#include <QFile>
#include <QGuiApplication>
#include <QSet>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kExitWriteFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitCharactersMissing = 3;

void Print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QString DefaultedText(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("艺术签名") : text;
}

QStringList StyleNames(const CSignatureDesign& design)
{
    QStringList names;
    for (const auto* entry : design.m_arrStyles)
        names << entry->strName;
    return names;
}

int ListStyles(const CSignatureDesign& design, const QString& text)
{
    const QStringList names = StyleNames(design);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringList missing = design.MissingCharacters(text, int(i));
        const QString mark = missing.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" (cannot draw %1)").arg(missing.join(u' '));
        Print(stdout, QStringLiteral("%1 %2%3\n").arg(i).arg(names[i], mark));
    }
    return 0;
}

int RenderOne(CSignatureDesign& design, const CommandLine& line)
{
    const QString text = DefaultedText(line.text);
    const CoverageReport coverage(design, text, line.style, line.fillMissing);
    if (!coverage.IsComplete()) {
        Print(stderr, QStringLiteral("velqua-sign: %1: %2\n")
                          .arg(line.strict ? QStringLiteral("error") : QStringLiteral("warning"),
                               coverage.Message()));
        if (line.strict)
            return kExitCharactersMissing;
    }
    design.m_strText = text;
    design.m_bFillMissing = line.fillMissing;
    design.m_nStyle = line.style;
    design.m_nColorStyle = line.colorStyle;
    design.SetSizePreset(line.sizePreset);
    design.RenderSignature();
    const CSignatureDesign::SaveOutcome outcome = design.SaveSignatureTo(line.output);
    if (!outcome.result) {
        Print(stderr, QStringLiteral("velqua-sign: cannot write %1: %2\n")
                          .arg(outcome.strPath, outcome.result.Error()));
        return kExitWriteFailed;
    }
    Print(stdout, outcome.strPath + QLatin1Char('\n'));
    return 0;
}

// Each name of a batch, once, whose picture would lack characters.
QList<CoverageReport> NamesLacking(const QStringList& names, const CommandLine& line)
{
    const CSignatureDesign design;
    QList<CoverageReport> lacking;
    QSet<QString> seen;
    for (const QString& name : names) {
        if (seen.contains(name))
            continue;
        seen.insert(name);
        CoverageReport coverage(design, name, line.style, line.fillMissing);
        if (!coverage.IsComplete())
            lacking << coverage;
    }
    return lacking;
}

int RenderBatch(const CommandLine& line)
{
    QFile file(line.batchFile);
    if (!file.open(QIODevice::ReadOnly)) {
        Print(stderr, QStringLiteral("velqua-sign: cannot read %1: %2\n")
                          .arg(line.batchFile, file.errorString()));
        return kExitBadInput;
    }
    QStringList names = BatchRenderer::NamesFrom(file.readAll());
    const QList<CoverageReport> lacking = NamesLacking(names, line);
    if (line.strict) {
        for (const CoverageReport& coverage : lacking)
            names.removeAll(coverage.Text());
    }
    const bool showProgress = isatty(STDERR_FILENO);
    const BatchRenderer renderer({line.style, line.colorStyle, line.sizePreset, line.format,
                                  line.outputDir, line.fillMissing});
    const BatchRenderer::Report report = renderer.Run(names, [&](int done, int total) {
        if (showProgress)
            Print(stderr, QStringLiteral("\r%1/%2").arg(done).arg(total));
    });
    if (showProgress && !names.isEmpty())
        Print(stderr, QStringLiteral("\n"));
    for (const QString& failure : report.failures)
        Print(stderr, QStringLiteral("velqua-sign: cannot write %1\n").arg(failure));
    const qsizetype skipped = line.strict ? lacking.size() : 0;
    Print(stdout, QStringLiteral("%1 written, %2 failed\n")
                      .arg(report.written.size())
                      .arg(report.failures.size() + skipped));
    for (const CoverageReport& coverage : lacking) {
        Print(stdout, QStringLiteral("%1: cannot draw %2%3\n")
                          .arg(CoverageReport::Printable(coverage.Text()), coverage.MissingList(),
                               line.strict ? QStringLiteral(", not written") : QString()));
    }
    if (!report.failures.isEmpty())
        return kExitWriteFailed;
    return skipped == 0 ? 0 : kExitCharactersMissing;
}

int Run(const QStringList& arguments)
{
    CSignatureDesign design;
    QString error;
    const auto line = CommandLine::Parse(arguments, StyleNames(design), &error);
    if (!line) {
        Print(stderr, QStringLiteral("velqua-sign: %1\n\n").arg(error) + CommandLine::Usage());
        return kExitBadInput;
    }
    switch (line->mode) {
    case CommandLine::Mode::Help:
        Print(stdout, CommandLine::Usage());
        return 0;
    case CommandLine::Mode::ListStyles:
        return ListStyles(design, line->text);
    case CommandLine::Mode::Batch:
        return RenderBatch(*line);
    case CommandLine::Mode::Render:
        break;
    }
    return RenderOne(design, *line);
}

} // namespace

int main(int argc, char** argv)
{
    // No window is ever shown: render without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Taken before Qt sees them: QGuiApplication consumes options of its own,
    // --style among them.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QGuiApplication app(argc, argv);
    const imaging::StartupToken token = imaging::Startup();
    const int status = Run(arguments);
    imaging::Shutdown(token);
    return status;
}
