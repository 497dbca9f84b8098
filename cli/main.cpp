// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-sign: renders signatures from the shell with the designer's own code.
#include "BatchRenderer.h"
#include "CommandLine.h"

#include "CSignatureDesign.h"
#include "Imaging.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kExitWriteFailed = 1;
constexpr int kExitBadInput = 2;

QtMessageHandler g_qtMessageHandler = nullptr;

// Outside a desktop session Qt warns, while it picks its platform, that it falls
// back to a runtime folder of its own. A renderer on the offscreen platform uses
// none, so that one notice is dropped; every other message goes through.
void DropRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    g_qtMessageHandler(type, context, message);
}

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

int ListStyles(const CSignatureDesign& design)
{
    const QStringList names = StyleNames(design);
    for (qsizetype i = 0; i < names.size(); ++i)
        Print(stdout, QStringLiteral("%1 %2\n").arg(i).arg(names[i]));
    return 0;
}

int RenderOne(CSignatureDesign& design, const CommandLine& line)
{
    design.m_strText = DefaultedText(line.text);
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

int RenderBatch(const CommandLine& line)
{
    QFile file(line.batchFile);
    if (!file.open(QIODevice::ReadOnly)) {
        Print(stderr, QStringLiteral("velqua-sign: cannot read %1: %2\n")
                          .arg(line.batchFile, file.errorString()));
        return kExitBadInput;
    }
    const QStringList names = BatchRenderer::NamesFrom(file.readAll());
    const bool showProgress = isatty(STDERR_FILENO);
    const BatchRenderer renderer({line.style, line.colorStyle, line.sizePreset, line.format,
                                  line.outputDir});
    const BatchRenderer::Report report = renderer.Run(names, [&](int done, int total) {
        if (showProgress)
            Print(stderr, QStringLiteral("\r%1/%2").arg(done).arg(total));
    });
    if (showProgress && !names.isEmpty())
        Print(stderr, QStringLiteral("\n"));
    for (const QString& failure : report.failures)
        Print(stderr, QStringLiteral("velqua-sign: cannot write %1\n").arg(failure));
    Print(stdout, QStringLiteral("%1 written, %2 failed\n")
                      .arg(report.written.size())
                      .arg(report.failures.size()));
    return report.failures.isEmpty() ? 0 : kExitWriteFailed;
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
        return ListStyles(design);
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
    g_qtMessageHandler = qInstallMessageHandler(DropRuntimeFolderNotice);
    QGuiApplication app(argc, argv);
    const imaging::StartupToken token = imaging::Startup();
    const int status = Run(arguments);
    imaging::Shutdown(token);
    return status;
}
