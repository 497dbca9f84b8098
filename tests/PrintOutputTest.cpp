// SPDX-License-Identifier: GPL-3.0-or-later
// Print-ready files: SVG and PDF drawn as vectors and read back by other
// programs, the print resolution every format records, what each file says
// of itself, sharp art at the large size, trimming and leaving the stamp out.
#include "DesignEdit.h"
#include "PixelProbe.h"

#include "CSignatureDesign.h"
#include "ColorStyle.h"
#include "SizePreset.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

struct ToolRun {
    int status;
    QByteArray out;
    QByteArray err;
};

// A tool the suite needs (scripts/install-deps.sh installs them all).
ToolRun Tool(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return {-1, {}, program.toUtf8() + " is not installed"};
    QProcess process;
    process.start(path, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The picture laid over background: PDF readers show a page on paper, and a
// flattened picture compares channel by channel with a drawn one.
QImage Over(const QImage& picture, QRgb background)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(background);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

// Pictures that should match, drawn another way, differ only in antialiasing
// and resampling: 2 % of full scale on average, at most.
constexpr double kMostMeanDifference = 0.02 * 255;

// What is drawn: every pixel clearly apart from the background.
QRect Ink(const QImage& flat, QRgb background)
{
    return probe::Bounds(flat, [background](QRgb p) {
        return std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                   std::abs(qBlue(p) - qBlue(background)) >
               96;
    });
}

bool Near(const QRect& a, const QRect& b, int pixels)
{
    return std::abs(a.left() - b.left()) <= pixels && std::abs(a.top() - b.top()) <= pixels &&
           std::abs(a.right() - b.right()) <= pixels && std::abs(a.bottom() - b.bottom()) <= pixels;
}

class PrintOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }

    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    CSignatureDesign& Designed(int colorStyle, int size = Small, const QString& text = "艺术签名",
                               Stamp stamp = Stamp::Maker)
    {
        SetDesign(*s_design, &DesignSettings::text, text);
        SetDesign(*s_design, &DesignSettings::style, 4);
        SetDesign(*s_design, &DesignSettings::colorStyle, colorStyle);
        SetDesign(*s_design, &DesignSettings::dotsPerInch, 96);
        SetDesign(*s_design, &DesignSettings::stamp, stamp);
        SetDesign(*s_design, &DesignSettings::trim, false);
        SetDesign(*s_design, &DesignSettings::sizePreset, size);
        s_design->RenderSignature();
        return *s_design;
    }

    QString Save(const QString& name)
    {
        const auto outcome = s_design->SaveSignatureTo(m_dir.filePath(name));
        EXPECT_TRUE(outcome.result) << qPrintable(outcome.result.Error());
        EXPECT_EQ(outcome.strPath, m_dir.filePath(name)) << "the extension is kept";
        return outcome.strPath;
    }

    static QImage Read(const QString& path)
    {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        return reader.read();
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // The design's SVG read back by librsvg and its PDF by poppler look as its
    // PNG does, on paper of the style's colour and on white.
    void ExpectVectorsMatchThePng(QRgb paper, bool keepsAlpha)
    {
        const QImage png = Read(Save("s.png"));
        const QImage expected = Over(png, paper);
        const QRect expectedInk = Ink(expected, paper);
        ASSERT_FALSE(expectedInk.isEmpty());

        const QString svg = Save("s.svg");
        const ToolRun rsvg = Tool("rsvg-convert", {"--width", "1200", "--height", "600", "--output",
                                                   Path("svg.png"), svg});
        ASSERT_EQ(rsvg.status, 0) << rsvg.err.constData();
        const QImage fromSvg = Read(Path("svg.png"));
        ASSERT_EQ(fromSvg.size(), QSize(1200, 600));
        EXPECT_EQ(fromSvg.hasAlphaChannel() && qAlpha(fromSvg.pixel(1199, 0)) == 0, keepsAlpha)
            << "transparency follows the PNG rules";
        const QImage svgFlat = Over(fromSvg, paper);
        EXPECT_LT(probe::MeanDifference(svgFlat, expected), kMostMeanDifference);
        EXPECT_TRUE(Near(Ink(svgFlat, paper), expectedInk, 2))
            << "SVG ink " << Ink(svgFlat, paper).x() << "," << Ink(svgFlat, paper).y();

        const QString pdf = Save("s.pdf");
        const ToolRun poppler = Tool("pdftoppm", {"-png", "-singlefile", "-r", "96", "-aa", "yes",
                                                  "-aaVector", "yes", pdf, Path("pdf")});
        ASSERT_EQ(poppler.status, 0) << poppler.err.constData();
        const QImage fromPdf = Read(Path("pdf.png"));
        ASSERT_EQ(fromPdf.size(), QSize(1200, 600));
        // Poppler shows the page on white paper, as a printer would.
        const QImage onWhite = Over(png, 0xFFFFFFFF);
        const QImage pdfFlat = Over(fromPdf, 0xFFFFFFFF);
        EXPECT_LT(probe::MeanDifference(pdfFlat, onWhite), kMostMeanDifference);
        EXPECT_TRUE(Near(Ink(pdfFlat, 0xFFFFFFFF), Ink(onWhite, 0xFFFFFFFF), 2));
    }

    QTemporaryDir m_dir;
    static inline CSignatureDesign* s_design = nullptr;
};

TEST_F(PrintOutput, SvgAndPdfReadBackByLibrsvgAndPopplerMatchThePng)
{
    for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle) {
        SCOPED_TRACE(ColorStyleName(colorStyle).toStdString());
        // At the medium size: at the small one the scroll's hairlines are under
        // half a pixel, and poppler draws every line at least a pixel wide.
        Designed(colorStyle, Medium);
        ExpectVectorsMatchThePng(ColorStyleRow(colorStyle)->flattenColor,
                                 ColorStyleRow(colorStyle)->pngKeepsAlpha);
    }
}

TEST_F(PrintOutput, NameSealsReadBackMatchThePng)
{
    const struct {
        int colorStyle;
        SealCut cut;
    } cases[] = {{Transparent, SealCut::Zhuwen}, {Classic, SealCut::Baiwen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ColorStyleName(c.colorStyle).toStdString());
        SetDesign(*s_design, &DesignSettings::sealCut, c.cut);
        Designed(c.colorStyle, Medium, QStringLiteral("欧阳娜娜"), Stamp::Name);
        ASSERT_FALSE(s_design->SealRect().isEmpty());
        ExpectVectorsMatchThePng(ColorStyleRow(c.colorStyle)->flattenColor,
                                 ColorStyleRow(c.colorStyle)->pngKeepsAlpha);
    }
    // The seal alone, as 导出印章 and --seal-only write it.
    for (const QString& type :
         {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("pdf")}) {
        const auto saved = s_design->SaveSealTo(Path("seal." + type), 1200);
        ASSERT_TRUE(saved.result) << qPrintable(saved.result.Error());
    }
    const QImage png = Over(Read(Path("seal.png")), 0xFFFFFFFF);
    ASSERT_GT(probe::Count(png, probe::Red), 1000);
    const ToolRun rsvg = Tool("rsvg-convert", {"--output", Path("seal-svg.png"), Path("seal.svg")});
    ASSERT_EQ(rsvg.status, 0) << rsvg.err.constData();
    EXPECT_LT(probe::MeanDifference(Over(Read(Path("seal-svg.png")), 0xFFFFFFFF), png),
              kMostMeanDifference);
    const ToolRun poppler =
        Tool("pdftoppm", {"-png", "-singlefile", "-r", "96", "-aa", "yes", "-aaVector", "yes",
                          Path("seal.pdf"), Path("seal-pdf")});
    ASSERT_EQ(poppler.status, 0) << poppler.err.constData();
    EXPECT_LT(probe::MeanDifference(Over(Read(Path("seal-pdf.png")), 0xFFFFFFFF), png),
              kMostMeanDifference);
}

TEST_F(PrintOutput, SvgNeedsNoFontAndStatesItsPhysicalSize)
{
    Designed(Transparent, Medium, "艺术签名 Zoë 한글");
    SetDesign(*s_design, &DesignSettings::dotsPerInch, 300);
    const QString svg = Save("m.svg");
    const QByteArray text = Bytes(svg);
    EXPECT_FALSE(text.contains("<text"));
    EXPECT_FALSE(text.toLower().contains("font"));
    EXPECT_EQ(Tool("xmllint", {"--noout", svg}).status, 0);
    // 1200 x 600 pixels at 300 dots per inch are 101.6 x 50.8 mm.
    const QRegularExpression root(QStringLiteral(
        R"re(<svg[^>]*width="([0-9.]+)mm" height="([0-9.]+)mm" viewBox="0 0 ([0-9.]+) ([0-9.]+)")re"));
    const auto match = root.match(QString::fromUtf8(text));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_NEAR(match.captured(1).toDouble(), 101.6, 0.01);
    EXPECT_NEAR(match.captured(2).toDouble(), 50.8, 0.01);
    EXPECT_NEAR(match.captured(3).toDouble(), 101.6, 0.01);
    EXPECT_NEAR(match.captured(4).toDouble(), 50.8, 0.01);
}

TEST_F(PrintOutput, MediumTransparentVectorFilesAreSmall)
{
    Designed(Transparent, Medium);
    for (const char* name : {"m.svg", "m.pdf"})
        EXPECT_LT(QFileInfo(Save(name)).size(), 200 * 1024) << name;
}

// Every format records the print resolution where it has a field for it; GIF has none.
TEST_F(PrintOutput, EveryFormatRecordsThePrintResolution)
{
    Designed(BlackOnWhite);
    for (const int dpi : {72, 96, 150, 300, 600, 2400}) {
        SCOPED_TRACE(dpi);
        SetDesign(*s_design, &DesignSettings::dotsPerInch, dpi);
        const int dotsPerMeter = qRound(dpi / 0.0254);
        for (const char* name : {"d.png", "d.jpg", "d.bmp"}) {
            const QImage picture = Read(Save(name));
            // JFIF holds whole dots an inch, which Qt's reader turns into dots a metre.
            EXPECT_NEAR(picture.dotsPerMeterX(), dotsPerMeter, 1) << name;
            EXPECT_NEAR(picture.dotsPerMeterY(), dotsPerMeter, 1) << name;
        }
        const ToolRun info = Tool("pdfinfo", {Save("d.pdf")});
        ASSERT_EQ(info.status, 0) << info.err.constData();
        const auto size = QRegularExpression(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")
                              .match(QString::fromUtf8(info.out));
        ASSERT_TRUE(size.hasMatch()) << info.out.constData();
        EXPECT_NEAR(size.captured(1).toDouble(), 600 * 72.0 / dpi, 0.01);
        EXPECT_NEAR(size.captured(2).toDouble(), 300 * 72.0 / dpi, 0.01);
        EXPECT_TRUE(QString::fromUtf8(info.out).contains(QRegularExpression(R"(Pages:\s+1\n)")));
        const auto width = QRegularExpression(R"re(<svg[^>]* width="([0-9.]+)mm")re")
                               .match(QString::fromUtf8(Bytes(Save("d.svg"))));
        ASSERT_TRUE(width.hasMatch());
        EXPECT_NEAR(width.captured(1).toDouble(), 600 * 25.4 / dpi, 0.001);
    }
}

// The same settings give the same file on every run: no format carries the
// time it was written. A PDF is dated only by SOURCE_DATE_EPOCH, and then by it.
TEST_F(PrintOutput, EveryFormatGivesTheSameBytesOnEveryRun)
{
    const char* names[] = {"r.png", "r.jpg", "r.gif", "r.bmp", "r.svg", "r.pdf"};
    Designed(Transparent, Small, "张三");
    std::map<std::string, QByteArray> first;
    for (const char* name : names)
        first[name] = Bytes(Save(name));
    // Past a second, the smallest step of a date written in a file.
    QThread::msleep(1100);
    Designed(Transparent, Small, "张三");
    for (const char* name : names) {
        ASSERT_FALSE(first[name].isEmpty()) << name;
        EXPECT_EQ(Bytes(Save(name)), first[name]) << name;
    }
    EXPECT_FALSE(first["r.pdf"].contains("/CreationDate"));

    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    const QByteArray dated = Bytes(Save("d.pdf"));
    qunsetenv("SOURCE_DATE_EPOCH");
    EXPECT_TRUE(dated.contains("/CreationDate (D:20231114221320Z)"))
        << dated.right(400).constData();
    const ToolRun info = Tool("pdfinfo", {Path("d.pdf")});
    EXPECT_TRUE(info.out.contains("CreationDate:")) << info.out.constData();
}

// Names no markup, string syntax or control character may break: one with
// XML's and a PDF string's own characters, a combining accent, an emoji, a
// right-to-left override and a bell; one all ASCII, which a PDF keeps as text.
const QString kNames[] = {
    QStringLiteral("<b>&\"Zoe\u0301</b> \U0001F600\u202E\u0007(x)"),
    QStringLiteral("Wang (Lao\\Wu) & <Li>"),
};

// The name as XML can hold it: a control character but tab, line feed and
// carriage return has no place there, not even as a reference.
QString AsXmlHoldsIt(QString name)
{
    return name.replace(QChar(0x7), QChar::ReplacementCharacter);
}

struct DescriptionCase {
    const char* file;
    const char* program;
    QStringList options;                      //!< the file's path follows them
    QString (*expected)(const QString& name); //!< a pattern the tool's output must match
};

const DescriptionCase kDescriptions[] = {
    {"m.png",
     "pngcheck",
     {"-v"},
     [](const QString&) {
         return QStringLiteral(R"(chunk sRGB at offset 0x\w+, length 1\s+)"
                               R"(rendering intent = perceptual)");
     }},
    {"m.png", "pngcheck", {"-v"}, [](const QString&) { return QStringLiteral("No errors"); }},
    {"m.jpg",
     "identify",
     {"-format", "%[EXIF:ColorSpace]"},
     [](const QString&) { return QStringLiteral("^1$"); }},
    {"m.svg",
     "xmllint",
     {"--xpath", "string(/*/@role)"},
     [](const QString&) { return QStringLiteral("^img\n?$"); }},
    {"m.svg",
     "xmllint",
     {"--xpath", "string(/*/*[1][local-name()='title'])"},
     [](const QString& name) -> QString {
         return "^" + QRegularExpression::escape(AsXmlHoldsIt(name)) + "\n?$";
     }},
    {"m.pdf",
     "pdfinfo",
     {"-enc", "UTF-8"},
     [](const QString& name) -> QString {
         return "(?m)^Title: +" + QRegularExpression::escape(name) + "$";
     }},
    {"m.pdf",
     "pdfinfo",
     {"-enc", "UTF-8"},
     [](const QString&) { return QStringLiteral("(?m)^Subject: +艺术签名$"); }},
    {"m.pdf",
     "pdfinfo",
     {"-enc", "UTF-8"},
     [](const QString&) {
         return QStringLiteral("(?m)^Creator: +岚澈艺术签名设计 " VELQUA_VERSION "$");
     }},
};

// Each file tells a reader what it is: PNG and JPEG that their colours are
// sRGB, SVG and PDF the name they show, escaped wherever it goes, and the
// PDF what made it; the SVG stays a document any XML reader takes.
TEST_F(PrintOutput, EveryFileDescribesItselfWhateverTheName)
{
    for (const QString& name : kNames) {
        SCOPED_TRACE(name.toStdString());
        Designed(Classic, Small, name);
        for (const DescriptionCase& c : kDescriptions) {
            SCOPED_TRACE(c.program);
            const ToolRun run = Tool(c.program, c.options + QStringList{Save(c.file)});
            ASSERT_EQ(run.status, 0) << run.err.constData() << run.out.constData();
            const QString pattern = c.expected(name);
            EXPECT_TRUE(QString::fromUtf8(run.out).contains(QRegularExpression(pattern)))
                << run.out.constData() << "\ndoes not match\n"
                << pattern.toStdString();
        }
    }
}

// Across the left roller's outer edge, the pixels between clear and solid.
int EdgeWidth(const QImage& picture)
{
    const QImage straight = probe::Straight(picture);
    const int y = straight.height() / 2;
    int soft = 0;
    for (int x = 0; x < straight.width() / 10; ++x) {
        const int alpha = qAlpha(straight.pixel(x, y));
        if (alpha == 255)
            break;
        soft += alpha > 0 ? 1 : 0;
    }
    return soft;
}

TEST_F(PrintOutput, TheLargeScrollIsAsSharpAsTheMediumOne)
{
    const int medium = EdgeWidth(Designed(Classic, Medium).m_pSignature->Image());
    const int large = EdgeWidth(Designed(Classic, Large).m_pSignature->Image());
    ASSERT_GE(medium, 1);
    // Stretched from the medium painting, the edge would be 4.17 times as wide.
    EXPECT_LE(large, medium + 1);

    // The seal on the paper: crisp red, painted for this size.
    const QImage sealed = Designed(Classic, Large).m_pSignature->Image().copy(300, 1900, 600, 600);
    EXPECT_GT(probe::Count(sealed, probe::Red), 20000);
}

struct TrimCase {
    int colorStyle;
    const char* name;
};

TEST_F(PrintOutput, TrimKeepsWhatIsDrawnAndAMarginAndNothingElse)
{
    const TrimCase cases[] = {{Transparent, "t.png"},
                              {BlackOnWhite, "b.png"},
                              {WhiteOnBlack, "w.bmp"},
                              {Transparent, "t.svg"}};
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage whole = Designed(c.colorStyle).m_pSignature->Image().copy();
        const QRect drawn = probe::Bounds(whole, probe::Visible);
        constexpr int margin = 15; // 5 % of 300
        const QRect kept = drawn.adjusted(-margin, -margin, margin, margin) & whole.rect();
        ASSERT_LT(kept.width(), 600);

        SetDesign(*s_design, &DesignSettings::trim, true);
        const QString path = Save(c.name);
        QImage saved;
        if (QString(c.name).endsWith(".svg")) {
            ASSERT_EQ(Tool("rsvg-convert",
                           {"--width", QString::number(kept.width()), "--height",
                            QString::number(kept.height()), "--output", Path("trim.png"), path})
                          .status,
                      0);
            saved = Read(Path("trim.png"));
        } else {
            saved = Read(path);
        }
        ASSERT_EQ(saved.size(), kept.size());
        const QRgb paper = ColorStyleRow(c.colorStyle)->flattenColor;
        const QImage expected = Over(whole.copy(kept), paper);
        EXPECT_LT(probe::MeanDifference(Over(saved, paper), expected), kMostMeanDifference);
        EXPECT_TRUE(Near(Ink(Over(saved, paper), paper), Ink(expected, paper), 2));
        if (c.colorStyle == Transparent) {
            EXPECT_TRUE(saved.hasAlphaChannel()) << "transparency is kept";
            EXPECT_EQ(probe::Count(saved, probe::Visible, QRect(0, 0, kept.width(), margin - 2)), 0)
                << "the margin is empty";
        } else {
            EXPECT_EQ(saved.pixel(0, 0), paper);
        }
    }
}

TEST_F(PrintOutput, WithoutTheStampOnlyTheStampIsGone)
{
    const struct {
        int colorStyle;
        int size;
        QRect stamp; // where the stamp or the scroll's seal lies
        probe::PixelTest ink;
    } cases[] = {
        {Transparent, Medium, QRect(10, 462, 128, 128), probe::Red},
        {WhiteOnBlack, Small, QRect(10, 226, 64, 64), probe::WhiteInk},
        {Classic, Medium, QRect(80, 460, 80, 80), probe::Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ColorStyleName(c.colorStyle).toStdString());
        const QImage stamped = Designed(c.colorStyle, c.size).m_pSignature->Image().copy();
        ASSERT_GT(probe::Count(stamped, c.ink, c.stamp), 200);
        SetDesign(*s_design, &DesignSettings::stamp, Stamp::None);
        s_design->RenderSignature();
        const QImage plain = s_design->m_pSignature->Image();
        EXPECT_EQ(probe::Count(plain, c.ink, c.stamp), 0);
        EXPECT_TRUE(c.stamp.contains(probe::Difference(stamped, plain)))
            << "the name and everything else are unchanged";
    }
}

} // namespace
