// SPDX-License-Identifier: GPL-3.0-or-later
// Every input of the fuzzers' seed corpora, and every input they ever crashed
// on, replayed through the same decoding and the same invariants, so that a
// fault they found stays fixed in the ordinary suite.
#include "ExportPathInvariants.h"
#include "FuzzInput.h"
#include "RenderInvariants.h"
#include "RequestInvariants.h"

#include "CSignatureDesign.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Replay = std::function<QString(fuzz::Bytes)>;

// Replays every file of the corpus and the regressions of target; returns how many it read.
int ReplayAll(const char* target, const Replay& replay)
{
    int count = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        QDirIterator files(
            QDir(VELQUA_FUZZ_DIR).filePath(QStringLiteral("%1/%2").arg(folder, target)),
            QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
            const QByteArray bytes = file.readAll();
            const QString fault = replay(
                {reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())});
            EXPECT_TRUE(fault.isEmpty())
                << qPrintable(file.fileName()) << ": " << qPrintable(fault);
            ++count;
        }
    }
    return count;
}

TEST(FuzzCorpus, RenderedNamesHoldOnlyTheBackgroundAndTheInk)
{
    CSignatureDesign design;
    RenderInvariants invariants(design, Small);
    QSet<int> styles;
    QSet<int> colorStyles;
    ReplayAll("render_text", [&](fuzz::Bytes bytes) {
        const fuzz::RenderInput input = fuzz::DecodeRenderInput(bytes);
        styles.insert(input.style);
        colorStyles.insert(input.colorStyle);
        return invariants.Check(input.text, input.style, input.colorStyle);
    });
    // The seeds cover every style and every colour style.
    EXPECT_EQ(styles, QSet<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(colorStyles, QSet<int>({Classic, BlackOnWhite, WhiteOnBlack, Transparent}));
}

TEST(FuzzCorpus, PathsAndProposalsKeepTheExportRules)
{
    const int count = ReplayAll("export_path", [](fuzz::Bytes bytes) {
        const QString text = fuzz::DecodePathInput(bytes);
        for (const auto check :
             {CheckSettledPath, CheckProposedFileName, CheckDestination, CheckTypeChange}) {
            if (const QString fault = check(text); !fault.isEmpty())
                return fault;
        }
        return QString();
    });
    EXPECT_GE(count, 20);
}

TEST(FuzzCorpus, RequestsAreAnsweredWithinTheApi)
{
    RequestInvariants invariants;
    const int count = ReplayAll("request", [&](fuzz::Bytes bytes) {
        return invariants.Check(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    });
    EXPECT_GE(count, 9);
}

struct DecodeCase {
    QByteArray bytes;
    QString text;
    int style;
    int colorStyle;
};

TEST(FuzzCorpus, FirstByteChoosesStyleColourAndEncoding)
{
    const DecodeCase cases[] = {
        {QByteArray("\x00张三", 7), "张三", 0, 0},
        {QByteArray("\x1d") + "Lily", "Lily", 5, 3},
        {QByteArray("\x07") + "a", "a", 1, 0},                     // style 7 wraps to 1
        {QByteArray("\x2a\x20\x5f\x09\x4e\x00", 6), "张三", 2, 1}, // UTF-16, odd byte dropped
        {QByteArray("\x20\x00\xd8", 3), QString(QChar(0xd800)), 0,
         0}, // an unpaired surrogate goes through
        {QByteArray(), QString(), 0, 0},
    };
    for (const DecodeCase& c : cases) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.constData());
        const fuzz::RenderInput input = fuzz::DecodeRenderInput({data, size_t(c.bytes.size())});
        EXPECT_EQ(input.text, c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(input.style, c.style) << c.bytes.toHex().constData();
        EXPECT_EQ(input.colorStyle, c.colorStyle) << c.bytes.toHex().constData();
    }
}

} // namespace
