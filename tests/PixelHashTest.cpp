// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures stay as they were: a fixed set of designs, every colour style at every
// size, rendered and saved as PNG, checked by hashes of their pixels recorded
// before any work on speed. A faster renderer or encoder must not move a pixel:
// a change here is a change of what users get, never a matter of updating the table.
#include "CSignatureDesign.h"

#include <QCryptographicHash>
#include <QImage>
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
     "2e72a2166ab566c0"},
    {"classic_medium", kDefault, Classic, Medium, 1, false, true, "e072841155b94880",
     "4f54b9bc23bcedaa"},
    {"classic_large", kDefault, Classic, Large, 2, false, true, "0473d23a4156da97",
     "f2990da0f1e375ee"},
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
     "699587739a49a72e"},
    {"transparent_medium", kDefault, Transparent, Medium, 3, false, true, "23b7fadc93b0c14e",
     "88c68e2fb7b4f7db"},
    {"transparent_large", kDefault, Transparent, Large, 5, false, true, "8eeae27745bd5690",
     "4f5d5fefab61866f"},
    {"long_name_classic", kLong, Classic, Medium, 3, false, false, "0a9ab55fad30a439",
     "bbfb5970760fdf27"},
    {"long_name_transparent", kLong, Transparent, Large, 0, false, false, "0b8b907eef0267e9",
     "4d55809af2eb81bd"},
    {"latin_name", QStringLiteral("Anna-Lena Müller"), BlackOnWhite, Medium, 5, false, false,
     "9b8cc42b427e3579", "d7982031b9447f1e"},
    {"missing_filled", kMissing, Transparent, Medium, 0, true, true, "a7df289a0c3347e1",
     "649d2006af90189e"},
    {"missing_unfilled", kMissing, Classic, Small, 0, false, false, "a8c28c7d05991b08",
     "62d407eb347a5c28"},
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

// A PNG file's pixels as a decoder gives them, in one format whatever the file's colour type.
std::string DecodedHash(const QString& path)
{
    const QImage decoded(path, "PNG");
    if (decoded.isNull())
        return "not decoded";
    return HashOf(decoded.convertToFormat(QImage::Format_ARGB32));
}

class PixelHash : public ::testing::TestWithParam<HashCase> {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }

    static inline CSignatureDesign* s_design = nullptr;
    QTemporaryDir m_dir;
};

TEST_P(PixelHash, RenderAndSavedFileKeepTheirPixels)
{
    const HashCase& c = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    CSignatureDesign& design = *s_design;
    design.m_strText = c.text;
    design.m_nStyle = c.style;
    design.m_nColorStyle = c.colorStyle;
    design.m_bFillMissing = c.fillMissing;
    design.SetSizePreset(c.preset);
    design.RenderSignature();
    EXPECT_EQ(HashOf(design.m_pSignature->Image()), c.rendered);

    const QString path = m_dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(design.SaveSignatureTo(path).result);
    EXPECT_EQ(DecodedHash(path), c.saved);

    if (!c.viaCommandLine)
        return;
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

void PrintTo(const HashCase& c, std::ostream* os)
{
    *os << c.label;
}

INSTANTIATE_TEST_SUITE_P(Designs, PixelHash, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
