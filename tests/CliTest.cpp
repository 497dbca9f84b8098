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
        {{"--dpi", "71", "--output", Path("x.png")}, "72 to 2400"},
        {{"--dpi", "2401", "--output", Path("x.png")}, "72 to 2400"},
        {{"--dpi", "300dpi", "--output", Path("x.png")}, "'300dpi'"},
        {{"--format", "tiff", "--output", "-"}, "png, jpg, gif, bmp, svg, pdf"},
    };
    for (const auto& c : cases) {
        const Outcome run = Sign(c.arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << qPrintable(run.err);
    }
    EXPECT_EQ(Files(), QStringList());
}

TEST_F(Cli, PrintOptionsReachThePicture)
{
    const QStringList transparent = {"--color", "透明背景", "--size", "small"};
    ASSERT_EQ(Sign(transparent + QStringList{"--output", Path("whole.png")}).status, 0);
    const QImage whole(Path("whole.png"));
    const QRect stamp(10, 226, 64, 64);
    const auto redIn = [&](const QImage& picture) {
        int red = 0;
        for (int y = stamp.top(); y <= stamp.bottom(); ++y) {
            for (int x = stamp.left(); x <= stamp.right(); ++x) {
                const QRgb p = picture.pixel(x, y);
                red += qAlpha(p) > 128 && qRed(p) > qGreen(p) + 60 ? 1 : 0;
            }
        }
        return red;
    };
    ASSERT_GT(redIn(whole), 200);
    EXPECT_NEAR(whole.dotsPerMeterX(), 3780, 1);

    const Outcome options = Sign(
        transparent + QStringList{"--no-stamp", "--dpi", "600", "--output", Path("plain.png")});
    ASSERT_EQ(options.status, 0) << qPrintable(options.err);
    const QImage plain(Path("plain.png"));
    EXPECT_EQ(redIn(plain), 0);
    EXPECT_NEAR(plain.dotsPerMeterX(), 23622, 1);

    ASSERT_EQ(Sign(transparent + QStringList{"--trim", "--output", Path("trim.png")}).status, 0);
    const QImage trimmed(Path("trim.png"));
    EXPECT_LT(trimmed.width(), 600);
    EXPECT_GT(trimmed.width(), 300) << "the stamp at the left and the name are both kept";

    // An extension of a vector type is kept and decides the type.
    const Outcome svg = Sign(transparent + QStringList{"--output", Path("a.svg")});
    ASSERT_EQ(svg.status, 0) << qPrintable(svg.err);
    EXPECT_EQ(svg.out.trimmed(), Path("a.svg"));
    QFile svgFile(Path("a.svg"));
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svgFile.readAll().contains("<svg"));

    QProcess pdf;
    pdf.start(VELQUA_SIGN_PATH, {"--format", "pdf", "--output", "-"});
    pdf.waitForFinished(120000);
    EXPECT_EQ(pdf.exitCode(), 0);
    EXPECT_TRUE(pdf.readAllStandardOutput().startsWith("%PDF-"));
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

} // namespace
