// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-sign driven from outside, as a shell user runs it.
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status;
    QString out;
    QString err;
};

Outcome Sign(const QStringList& arguments)
{
    QProcess process;
    process.start(VELQUA_SIGN_PATH, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class Cli : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir m_dir;
};

TEST_F(Cli, ListsTheCatalogue)
{
    const Outcome run = Sign({"--list-styles"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0 合文签\n1 艺术签\n2 篆体签\n3 草书签\n4 行书签\n5 商务签\n");
}

TEST_F(Cli, RendersThroughTheExportRulesAndPrintsThePathWritten)
{
    const Outcome named = Sign({"--text", "张三", "--style", "草书签", "--color", "透明背景", "--size",
                            "small", "--output", Path("a.jpeg")});
    ASSERT_EQ(named.status, 0) << qPrintable(named.err);
    EXPECT_EQ(named.out.trimmed(), Path("a.jpeg.png"));
    QImageReader reader(Path("a.jpeg.png"));
    EXPECT_EQ(reader.format(), "png");
    const QImage picture = reader.read();
    EXPECT_EQ(picture.size(), QSize(600, 300));
    EXPECT_TRUE(picture.hasAlphaChannel());

    const Outcome defaults = Sign({"--output", Path("d.bmp")});
    ASSERT_EQ(defaults.status, 0) << qPrintable(defaults.err);
    EXPECT_EQ(QImage(Path("d.bmp")).size(), QSize(1200, 600));
}

TEST_F(Cli, BadInputIsRefusedWithStatusTwoAndWritesNothing)
{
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
        {{"--style"}, "needs a value"},
    };
    for (const auto& c : cases) {
        const Outcome run = Sign(c.arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << qPrintable(run.err);
    }
    EXPECT_EQ(Files(), QStringList());
}

TEST_F(Cli, AFailedWriteExitsWithStatusOneNamingThePath)
{
    const Outcome run = Sign({"--output", "/proc/velqua/x.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("/proc/velqua/x.png")) << qPrintable(run.err);
}

TEST_F(Cli, BatchWritesOnePictureANameInTheChosenFormat)
{
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("张三\r\n\nLi Si\n王/五\n");
    names.close();
    QDir(m_dir.path()).mkdir("out");

    const Outcome run = Sign({"--batch", Path("names.txt"), "--output-dir", Path("out"), "--format",
                          "jpg", "--size", "small", "--color", "1"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.out.contains("3 written, 0 failed")) << qPrintable(run.out);
    const QStringList written = QDir(Path("out")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, QStringList({"签名设计_Li Si.jpg", "签名设计_张三.jpg", "签名设计_王_五.jpg"}));
    for (const QString& file : written)
        EXPECT_EQ(QImage(Path("out/" + file)).size(), QSize(600, 300)) << qPrintable(file);
}

// 合文签 lacks 玥; 篆体签 and 行书签 have it; no face has the emoji.
TEST_F(Cli, MissingCharactersWarnAndStrictWritesNothingWithStatusThree)
{
    const Outcome warned = Sign({"--text", "王玥", "--style", "0", "--output", Path("w.png")});
    EXPECT_EQ(warned.status, 0) << qPrintable(warned.err);
    EXPECT_TRUE(QFile::exists(Path("w.png")));
    EXPECT_TRUE(warned.err.contains("warning")) << qPrintable(warned.err);
    EXPECT_TRUE(warned.err.contains("合文签 cannot draw 玥")) << qPrintable(warned.err);
    EXPECT_TRUE(warned.err.contains("篆体签, 行书签")) << qPrintable(warned.err);

    const Outcome strict =
        Sign({"--text", "王玥", "--style", "0", "--strict", "--output", Path("s.png")});
    EXPECT_EQ(strict.status, 3);
    EXPECT_TRUE(strict.err.contains("error")) << qPrintable(strict.err);
    EXPECT_TRUE(strict.out.isEmpty());
    EXPECT_EQ(Files(), QStringList({"w.png"}));

    // Filled, nothing is missing; what no face has still is.
    const Outcome filled = Sign({"--text", "王玥", "--style", "0", "--strict", "--fill-missing",
                                 "--output", Path("f.png")});
    EXPECT_EQ(filled.status, 0) << qPrintable(filled.err);
    EXPECT_FALSE(filled.err.contains("velqua-sign")) << qPrintable(filled.err);
    const Outcome emoji = Sign({"--text", "王\U0001F600", "--style", "4", "--fill-missing",
                                "--output", Path("e.png")});
    EXPECT_EQ(emoji.status, 0);
    EXPECT_TRUE(emoji.err.contains("行书签 cannot draw \U0001F600")) << qPrintable(emoji.err);
    EXPECT_TRUE(emoji.err.contains("no style draws the whole name")) << qPrintable(emoji.err);

    // A name never sends the terminal an escape sequence.
    const Outcome escaped = Sign({"--text", "王\x1b[2J玥", "--style", "0", "--output", Path("x.png")});
    EXPECT_TRUE(escaped.err.contains("王\\u{001b}[2J玥")) << qPrintable(escaped.err);
    EXPECT_FALSE(escaped.err.contains(QChar(0x1b)));
}

TEST_F(Cli, ListStylesWithATextMarksTheStylesThatCannotDrawIt)
{
    const Outcome run = Sign({"--list-styles", "--text", "王玥"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0 合文签 (cannot draw 玥)\n1 艺术签 (cannot draw 玥)\n2 篆体签\n"
                       "3 草书签 (cannot draw 玥)\n4 行书签\n5 商务签 (cannot draw 玥)\n");
}

TEST_F(Cli, BatchSummaryNamesWhatIsMissingAndStrictSkipsThoseNames)
{
    QFile names(Path("names.txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("张三\n王玥\nJosé\n");
    names.close();
    QDir(m_dir.path()).mkdir("out");
    const QStringList batch = {"--batch", Path("names.txt"), "--output-dir", Path("out"),
                               "--size", "small", "--style", "0"};

    const Outcome lenient = Sign(batch);
    EXPECT_EQ(lenient.status, 0) << qPrintable(lenient.err);
    EXPECT_EQ(lenient.out, "3 written, 0 failed\n王玥: cannot draw 玥\nJosé: cannot draw é\n");

    ASSERT_TRUE(QDir(Path("out")).removeRecursively() && QDir(m_dir.path()).mkdir("out"));
    const Outcome strict = Sign(batch + QStringList{"--strict"});
    EXPECT_EQ(strict.status, 3);
    EXPECT_EQ(strict.out, "1 written, 2 failed\n王玥: cannot draw 玥, not written\n"
                          "José: cannot draw é, not written\n");
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), QStringList({"签名设计_张三.png"}));
}

} // namespace
