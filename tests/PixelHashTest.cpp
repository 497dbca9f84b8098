// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures stay as they were: a fixed set of designs, every colour style at every
// size, rendered and saved as PNG, checked by hashes of their pixels. A faster
// renderer or encoder must not move a pixel: a change here is a change of what
// users get, never a matter of updating the table. Beside each hash the saved
// file is compared with the render made straight by the exact conversion, so
// a failure tells the render that moved from the encoder that did.
#include "CSignatureDesign.h"
#include "ColorStyle.h"
#include "DesignEdit.h"
#include "StraightAlpha.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct HashCase {
    const char* label;
    QString text;
    int colorStyle;
    int preset;
    int style;
    bool fillMissing;
    bool viaCommandLine;  //!< velqua-sign must write the same PNG pixels
    const char* rendered; //!< the picture in memory, premultiplied
    const char* saved;    //!< the PNG file, decoded
};

const QString kDefault = QStringLiteral("艺术签名");
const QString kLong = QStringLiteral("签名设计艺术王李张三欧阳").repeated(4).left(40);
// Hangul that 合文签 lacks: drawn in the fill face.
const QString kMissing = QStringLiteral("김민준 艺术");

const HashCase kCases[] = {
    {"classic_small", kDefault, Classic, Small, 0, false, true, "278be39dde56deb9",
     "4468d877306ef61a"},
    {"classic_medium", kDefault, Classic, Medium, 1, false, true, "e072841155b94880",
     "68f410a24bdcf246"},
    {"classic_large", kDefault, Classic, Large, 2, false, true, "0473d23a4156da97",
     "d6a746925b5704cd"},
    {"black_on_white_small", kDefault, BlackOnWhite, Small, 3, false, false, "696d50f83f3ab961",
     "32ddf2070a2e1a37"},
    {"black_on_white_medium", kDefault, BlackOnWhite, Medium, 4, false, true, "4fef7e613849db6c",
     "379cef66a7fdd740"},
    {"black_on_white_large", kDefault, BlackOnWhite, Large, 5, false, false, "8eeae27745bd5690",
     "871a08be15a8b66f"},
    {"white_on_black_small", kDefault, WhiteOnBlack, Small, 0, false, false, "83f9047b4501328f",
     "1f9350cea66a21d3"},
    {"white_on_black_medium", kDefault, WhiteOnBlack, Medium, 2, false, false, "f734028b2ac022ff",
     "d0f9fbfcf9969dd6"},
    {"white_on_black_large", kDefault, WhiteOnBlack, Large, 4, false, true, "964573fe64ab1979",
     "fdb001ce94b37aee"},
    {"transparent_small", kDefault, Transparent, Small, 1, false, true, "b956409b6e400fca",
     "689567fcdfeeb613"},
    {"transparent_medium", kDefault, Transparent, Medium, 3, false, true, "23b7fadc93b0c14e",
     "896b0649ab40ebe6"},
    {"transparent_large", kDefault, Transparent, Large, 5, false, true, "8eeae27745bd5690",
     "73567b2ef30c0b64"},
    {"long_name_classic", kLong, Classic, Medium, 3, false, false, "f10e779204bf63b4",
     "663e3f4a1b4d9f03"},
    {"long_name_transparent", kLong, Transparent, Large, 0, false, false, "3d9a93fa595e3227",
     "893a720f29cb30cf"},
    {"latin_name", QStringLiteral("Anna-Lena Müller"), BlackOnWhite, Medium, 5, false, false,
     "9b8cc42b427e3579", "d7982031b9447f1e"},
    {"missing_filled", kMissing, Transparent, Medium, 0, true, true, "b3c9d3372972b9e0",
     "e92697eac83ac805"},
    {"missing_unfilled", kMissing, Classic, Small, 0, false, false, "a8c28c7d05991b08",
     "47f59daf7ecc5b76"},
};

// The first 16 hex digits of SHA-256 over the rows' pixels (the padding left out).
std::string HashOf(const QImage& image)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QByteArray head = QStringLiteral("%1x%2:%3")
                                .arg(image.width())
                                .arg(image.height())
                                .arg(int(image.format()))
                                .toUtf8();
    hash.addData(head);
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y)
        hash.addData(
            QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes));
    return hash.result().toHex().left(16).toStdString();
}

// A PNG file's pixels as a decoder gives them, in one format whatever the
// file's colour type (both ways are exact: no alpha is made straight).
QImage Decoded(const QString& path)
{
    const QImage decoded(path, "PNG");
    return decoded.isNull() ? decoded : decoded.convertToFormat(QImage::Format_ARGB32);
}

std::string DecodedHash(const QString& path)
{
    const QImage decoded = Decoded(path);
    return decoded.isNull() ? "not decoded" : HashOf(decoded);
}

// The render as its PNG must hold it: straight alpha by the exact conversion
// where the colour style keeps the alpha, laid over its paper where not.
QImage Expected(const QImage& rendered, int colorStyle)
{
    const ColorStyleInfo& colors = *ColorStyleRow(colorStyle);
    if (colors.pngKeepsAlpha)
        return imaging::StraightImage(rendered).convertToFormat(QImage::Format_ARGB32);
    QImage flat(rendered.size(), QImage::Format_RGB32);
    flat.fill(colors.flattenColor);
    QPainter(&flat).drawImage(0, 0, rendered);
    return flat.convertToFormat(QImage::Format_ARGB32);
}

// Where the first differing pixel is, or empty when the pictures agree.
std::string FirstDifference(const QImage& saved, const QImage& expected)
{
    if (saved.size() != expected.size())
        return "the sizes differ";
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = 0; x < saved.width(); ++x) {
            if (saved.pixel(x, y) != expected.pixel(x, y)) {
                return QStringLiteral("(%1, %2): %3 in the file, %4 from the render")
                    .arg(x)
                    .arg(y)
                    .arg(saved.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .toStdString();
            }
        }
    }
    return {};
}

class Designs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite()
    {
        delete s_design;
        s_design = nullptr;
    }

    static inline CSignatureDesign* s_design = nullptr;
    QTemporaryDir m_dir;
};

class PixelHash : public Designs, public ::testing::WithParamInterface<HashCase> {};

TEST_P(PixelHash, RenderAndSavedFileKeepTheirPixels)
{
    const HashCase& c = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    CSignatureDesign& design = *s_design;
    SetDesign(design, &DesignSettings::text, c.text);
    SetDesign(design, &DesignSettings::style, c.style);
    SetDesign(design, &DesignSettings::colorStyle, c.colorStyle);
    SetDesign(design, &DesignSettings::fillMissing, c.fillMissing);
    SetDesign(design, &DesignSettings::sizePreset, c.preset);
    design.RenderSignature();
    const QImage& rendered = design.m_pSignature->Image();
    EXPECT_EQ(HashOf(rendered), c.rendered) << "the render itself changed";

    const QString path = m_dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(design.SaveSignatureTo(path).result);
    EXPECT_EQ(FirstDifference(Decoded(path), Expected(rendered, c.colorStyle)), "")
        << "the saved file is not the render made straight exactly";
    EXPECT_EQ(DecodedHash(path), c.saved);
}

TEST_P(PixelHash, VelquaSignWritesTheSamePixels)
{
    const HashCase& c = GetParam();
    if (!c.viaCommandLine)
        GTEST_SKIP() << "checked in this process only";
    ASSERT_TRUE(m_dir.isValid());
    const QString cliPath = m_dir.filePath(QStringLiteral("cli.png"));
    QStringList arguments = {QStringLiteral("--text"),   c.text,
                             QStringLiteral("--style"),  QString::number(c.style),
                             QStringLiteral("--color"),  QString::number(c.colorStyle),
                             QStringLiteral("--size"),   QString::number(c.preset),
                             QStringLiteral("--output"), cliPath};
    if (c.fillMissing)
        arguments << QStringLiteral("--fill-missing");
    QProcess process;
    process.start(VELQUA_SIGN_PATH, arguments);
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(DecodedHash(cliPath), c.saved);
}

// The files themselves, byte for byte, for one design in every format: what a
// user comparing files, or a cache keyed on their content, relies on.
struct FileCase {
    const char* extension;
    const char* sha256; //!< the first 16 hex digits of the file's
};

const FileCase kFiles[] = {
    {"png", "ce78e4430d43ee9c"}, {"jpg", "763eaeef3814c263"}, {"gif", "0262260cc6c97ddf"},
    {"bmp", "21525367f2add1b8"}, {"svg", "8ceff78269273836"}, {"pdf", "4248ea2112244f18"},
};

TEST_F(Designs, EveryFormatWritesTheSameBytes)
{
    ASSERT_TRUE(m_dir.isValid());
    CSignatureDesign& design = *s_design;
    SetDesign(design, &DesignSettings::text, kDefault);
    SetDesign(design, &DesignSettings::style, 2);
    SetDesign(design, &DesignSettings::colorStyle, Classic);
    SetDesign(design, &DesignSettings::fillMissing, false);
    SetDesign(design, &DesignSettings::sizePreset, Small);
    design.RenderSignature();
    for (const FileCase& c : kFiles) {
        const QString path =
            m_dir.filePath(QStringLiteral("picture.") + QLatin1String(c.extension));
        ASSERT_TRUE(design.SaveSignatureTo(path).result) << c.extension;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                      .toHex()
                      .left(16)
                      .toStdString(),
                  c.sha256)
            << c.extension;
    }
}

void PrintTo(const HashCase& c, std::ostream* os)
{
    *os << c.label;
}

INSTANTIATE_TEST_SUITE_P(Designs, PixelHash, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
