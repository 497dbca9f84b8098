// SPDX-License-Identifier: GPL-3.0-or-later
// The four encoders, checked by decoding what they write.
#include "ImageEncoders.h"

#include "Bitmap.h"
#include "Brush.h"
#include "Font.h"
#include "Graphics.h"
#include "PrivateFontCollection.h"
#include "StraightAlpha.h"
#include "StringFormat.h"

#include "EmbeddedFonts.h"
#include "ResourceIds.h"
#include "Resources.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using imaging::Bitmap;

const imaging::ImageCodecInfo& Codec(const char* mimeType)
{
    const auto encoders = imaging::GetImageEncoders();
    const auto found = std::find_if(encoders.begin(), encoders.end(), [&](const auto& info) {
        return info.mimeType == QLatin1String(mimeType);
    });
    Q_ASSERT(found != encoders.end());
    return *found;
}

imaging::Result Encode(const char* mimeType, const Bitmap& bitmap, QIODevice& device,
                       int quality = 100)
{
    return Codec(mimeType).Encode(bitmap, device, imaging::EncoderParameters{quality});
}

QByteArray Encoded(const char* mimeType, const Bitmap& bitmap, int quality = 100)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    const imaging::Result result = Encode(mimeType, bitmap, buffer, quality);
    EXPECT_TRUE(result) << mimeType << ": " << result.Error().toStdString();
    return data;
}

// The pixels only: a decoded PNG is marked sRGB, a picture drawn in memory is not.
QImage Straight(const QImage& image)
{
    QImage straight = imaging::StraightImage(image).convertToFormat(QImage::Format_ARGB32);
    straight.setColorSpace(QColorSpace());
    return straight;
}

// Peak signal-to-noise ratio of the colours, in decibels; infinite when equal.
double Psnr(const QImage& expected, const QImage& actual)
{
    const QImage a = Straight(expected);
    const QImage b = Straight(actual);
    double squares = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift : {0, 8, 16}) {
                const int d = int((lineA[x] >> shift) & 0xff) - int((lineB[x] >> shift) & 0xff);
                squares += d * d;
            }
        }
    }
    const double mean = squares / (3.0 * a.width() * a.height());
    return mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean);
}

// Random pixels of every alpha, premultiplied as drawing leaves them: noise
// defeats compression, so the PNG spans several chunks of each of its parts.
std::unique_ptr<Bitmap> Noise(int width, int height, Bitmap::Format format = Bitmap::Format::Argb32)
{
    auto bitmap = Bitmap::Create(width, height, format);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap->Image().scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = random.generate();
            line[x] = format == Bitmap::Format::Argb32 ? qPremultiply(pixel) : pixel | 0xFF000000u;
        }
    }
    return bitmap;
}

// The classic background with black calligraphy over it, laid over white as
// the export does: paper grain, gradients, bright colours and sharp ink.
// Null when the program's pictures or fonts are missing.
std::unique_ptr<Bitmap> Painting()
{
    const auto scroll = res::LoadPngResource(IDB_CLASSIC_BACK);
    imaging::PrivateFontCollection fonts;
    const res::EmbeddedFont& font = res::EmbeddedFonts()[0];
    imaging::FontFamily family;
    if (!scroll || !fonts.AddMemoryFont(font.data, font.length) ||
        fonts.GetFamilies(1, &family) != 1)
        return nullptr;
    const QRectF whole(0, 0, scroll->Width(), scroll->Height());
    auto bitmap = Bitmap::Create(scroll->Width(), scroll->Height(), Bitmap::Format::Rgb32);
    imaging::Graphics graphics(*bitmap);
    graphics.SetTextRenderingHint(imaging::TextRenderingHint::AntiAliasGridFit);
    graphics.FillRectangle(imaging::SolidBrush(0xFFFFFFFF), whole);
    graphics.DrawImage(*scroll, whole, whole);
    graphics.DrawString(QStringLiteral("艺术签名"), imaging::Font(family, 110),
                        whole.adjusted(84, 0, -324, 0), imaging::StringFormat(),
                        imaging::SolidBrush(0xFF000000));
    return bitmap;
}

TEST(ImageEncoders, TableListsTheFourFormatsInOrder)
{
    QStringList mimeTypes;
    for (const imaging::ImageCodecInfo& info : imaging::GetImageEncoders())
        mimeTypes << info.mimeType;
    EXPECT_EQ(mimeTypes, QStringList({"image/png", "image/jpeg", "image/gif", "image/bmp"}));
}

struct Fidelity {
    const char* mimeType;
    const char* format; // as Qt's reader names it
    double minimumPsnr; // INFINITY: every pixel back exactly
};

class EveryFormat : public ::testing::TestWithParam<Fidelity> {};

TEST_P(EveryFormat, DecodesBackToThePicture)
{
    const Fidelity& expected = GetParam();
    const auto painting = Painting();
    ASSERT_TRUE(painting);
    const QImage decoded = QImage::fromData(Encoded(expected.mimeType, *painting), expected.format);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), painting->Image().size());
    EXPECT_GE(Psnr(painting->Image(), decoded), expected.minimumPsnr);
}

INSTANTIATE_TEST_SUITE_P(ImageEncoders, EveryFormat,
                         ::testing::Values(Fidelity{"image/png", "png", INFINITY},
                                           Fidelity{"image/jpeg", "jpeg", 45},
                                           Fidelity{"image/gif", "gif", 40},
                                           Fidelity{"image/bmp", "bmp", INFINITY}),
                         [](const auto& info) { return std::string(info.param.format); });

TEST(PngEncoder, GivesBackEveryPixelWithStraightAlphaOrNoAlpha)
{
    struct Case {
        QSize size;
        Bitmap::Format format;
        char colourType; // in the header: 6 RGBA, 2 RGB
    };
    // Single rows and columns, sizes around where the rows are shared between
    // the two compressors, and a picture whose data spans several chunks.
    for (const Case& c :
         {Case{{1, 1}, Bitmap::Format::Argb32, 6}, Case{{5, 1}, Bitmap::Format::Argb32, 6},
          Case{{1, 5}, Bitmap::Format::Argb32, 6}, Case{{3, 2}, Bitmap::Format::Argb32, 6},
          Case{{37, 19}, Bitmap::Format::Argb32, 6}, Case{{600, 400}, Bitmap::Format::Argb32, 6},
          Case{{1, 1}, Bitmap::Format::Rgb32, 2}, Case{{37, 19}, Bitmap::Format::Rgb32, 2},
          Case{{600, 400}, Bitmap::Format::Rgb32, 2}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height()
                                        << " colour type " << int(c.colourType));
        const auto noise = Noise(c.size.width(), c.size.height(), c.format);
        const QByteArray png = Encoded("image/png", *noise);
        ASSERT_GT(png.size(), 25);
        EXPECT_EQ(png.at(25), c.colourType);
        const QImage decoded = QImage::fromData(png, "png");
        ASSERT_EQ(decoded.size(), c.size);
        EXPECT_EQ(decoded.hasAlphaChannel(), c.format == Bitmap::Format::Argb32);
        EXPECT_EQ(decoded.colorSpace(), QColorSpace(QColorSpace::SRgb));
        EXPECT_EQ(Straight(decoded), Straight(noise->Image()));
    }
}

// Each thread keeps the encoder's memory for its next picture, and rows left
// empty are not written into memory known to be zeroed: a picture encoded
// after another must not show what the first left behind. Sparse pictures
// (mostly empty rows) and painted ones are compressed differently; both come
// back exactly, in any order, small and large (the large painting is shared
// between two compressors, the large sparse picture streamed through zlib).
TEST(PngEncoder, GivesBackEveryPixelWhateverItEncodedBefore)
{
    const auto sparse = [](int width, int height, Bitmap::Format format) {
        auto bitmap = Bitmap::Create(width, height, format);
        if (format == Bitmap::Format::Rgb32)
            bitmap->Image().fill(0xFFFFFFFF);
        const auto noise = Noise(width, height / 8, format);
        for (int y = 0; y < noise->Height(); ++y)
            std::copy_n(noise->Image().constScanLine(y), noise->Image().bytesPerLine(),
                        bitmap->Image().scanLine(height / 2 + y));
        return bitmap;
    };
    const std::unique_ptr<Bitmap> pictures[] = {
        Noise(1200, 600),
        sparse(1200, 600, Bitmap::Format::Argb32),
        Noise(1200, 600),
        sparse(1200, 600, Bitmap::Format::Rgb32),
        Noise(2500, 1800),
        sparse(2500, 1800, Bitmap::Format::Argb32),
        sparse(2500, 1800, Bitmap::Format::Rgb32),
        sparse(600, 300, Bitmap::Format::Argb32),
        Noise(600, 300, Bitmap::Format::Rgb32),
    };
    int index = 0;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(testing::Message() << "picture " << index++);
        const QImage decoded = QImage::fromData(Encoded("image/png", *picture), "png");
        ASSERT_EQ(decoded.size(), picture->Image().size());
        EXPECT_EQ(Straight(decoded), Straight(picture->Image()));
    }
}

TEST(JpegEncoder, KeepsThinRedStrokesRedAndHonoursQuality)
{
    // One-pixel red lines on white: colour stored at half resolution would
    // blend each line with the white beside it.
    auto lines = Bitmap::Create(64, 64, Bitmap::Format::Rgb32);
    lines->Image().fill(0xFFFFFFFF);
    for (int x = 2; x < 64; x += 4) {
        for (int y = 0; y < 64; ++y)
            lines->Image().setPixel(x, y, qRgb(200, 30, 30));
    }
    const QByteArray best = Encoded("image/jpeg", *lines);
    const QImage decoded = QImage::fromData(best, "jpeg");
    ASSERT_EQ(decoded.size(), QSize(64, 64));
    int paleLines = 0;
    for (int x = 2; x < 64; x += 4) {
        const QRgb line = decoded.pixel(x, 32);
        paleLines += qRed(line) > 170 && qGreen(line) < 70 && qBlue(line) < 70 ? 0 : 1;
    }
    EXPECT_EQ(paleLines, 0);
    EXPECT_LT(Encoded("image/jpeg", *lines, 50).size(), best.size());
}

class OpaqueFormat : public ::testing::TestWithParam<const char*> {};

TEST_P(OpaqueFormat, WritesAPictureWithAlphaAsIfLaidOverBlack)
{
    // Half-transparent white, and one opaque blue pixel.
    auto picture = Bitmap::Create(32, 32);
    picture->Image().fill(qPremultiply(qRgba(255, 255, 255, 128)));
    picture->Image().setPixel(5, 5, 0xFF2040E0);
    const QImage decoded = QImage::fromData(Encoded(GetParam(), *picture));
    ASSERT_EQ(decoded.size(), QSize(32, 32));
    for (const auto& [at, expected] : {std::pair(QPoint(20, 20), qRgb(128, 128, 128)),
                                       std::pair(QPoint(5, 5), qRgb(0x20, 0x40, 0xE0))}) {
        const QRgb actual = decoded.pixel(at);
        EXPECT_NEAR(qRed(actual), qRed(expected), 3) << at.x();
        EXPECT_NEAR(qGreen(actual), qGreen(expected), 3) << at.x();
        EXPECT_NEAR(qBlue(actual), qBlue(expected), 3) << at.x();
    }
}

INSTANTIATE_TEST_SUITE_P(ImageEncoders, OpaqueFormat,
                         ::testing::Values("image/jpeg", "image/gif", "image/bmp"),
                         [](const auto& info) { return std::string(info.param).substr(6); });

// Takes a few kilobytes, enough for every header, then reports a full disk.
class ShortDevice final : public QIODevice {
public:
    ShortDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (size > m_room) {
            setErrorString(QStringLiteral("the disk filled up"));
            return -1;
        }
        m_room -= size;
        return size;
    }

private:
    qint64 m_room = 4096;
};

enum class Sink { ClosedBuffer, ReadOnlyBuffer, FullDisk, FullPartWay };

class FailingDevice : public ::testing::TestWithParam<std::tuple<const char*, Sink>> {};

TEST_P(FailingDevice, GivesTheDevicesReason)
{
    const auto [mimeType, sink] = GetParam();
    QByteArray data;
    QBuffer closed(&data);
    QBuffer readOnly(&data);
    readOnly.open(QIODevice::ReadOnly);
    QFile full(QStringLiteral("/dev/full"));
    // Unbuffered, so that writes meet the full disk at once.
    full.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    ShortDevice partWay;
    QIODevice* const devices[] = {&closed, &readOnly, &full, &partWay};
    QIODevice& device = *devices[int(sink)];
    const auto picture = Noise(300, 200, Bitmap::Format::Rgb32);
    const imaging::Result result = Encode(mimeType, *picture, device);
    EXPECT_FALSE(result);
    // A device not open for writing is refused before anything is encoded.
    const bool refused = sink == Sink::ClosedBuffer || sink == Sink::ReadOnlyBuffer;
    const QString reason =
        refused ? QStringLiteral("could not write the %1 picture: the device is not open")
                      .arg(Codec(mimeType).formatName)
                : device.errorString();
    EXPECT_TRUE(result.Error().contains(reason)) << result.Error().toStdString();
}

std::string FailingDeviceName(const ::testing::TestParamInfo<FailingDevice::ParamType>& info)
{
    static const char* const sinks[] = {"ClosedBuffer", "ReadOnlyBuffer", "FullDisk",
                                        "FullPartWay"};
    const auto [mimeType, sink] = info.param;
    return std::string(mimeType).substr(6) + "_" + sinks[int(sink)];
}

INSTANTIATE_TEST_SUITE_P(
    ImageEncoders, FailingDevice,
    ::testing::Combine(::testing::Values("image/png", "image/jpeg", "image/gif", "image/bmp"),
                       ::testing::Values(Sink::ClosedBuffer, Sink::ReadOnlyBuffer, Sink::FullDisk,
                                         Sink::FullPartWay)),
    FailingDeviceName);

TEST(ImageEncoders, RefusePicturesTooWideForTheFormat)
{
    // JPEG holds at most 65500 pixels a side, GIF 65535.
    for (const auto& [mimeType, width] :
         {std::pair("image/jpeg", 65501), std::pair("image/gif", 65536)}) {
        const auto wide = Bitmap::Create(width, 1, Bitmap::Format::Rgb32);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        const imaging::Result result = Encode(mimeType, *wide, buffer);
        EXPECT_FALSE(result) << mimeType;
        EXPECT_FALSE(result.Error().isEmpty()) << mimeType;
    }
}

// A picture encoded into a file as the export saves one: whole or not at all.
imaging::Result SaveEncoded(const Bitmap& bitmap, const QString& path, const char* mimeType)
{
    return imaging::SaveToFile(path, [&](QIODevice& device) {
        return Codec(mimeType).Encode(bitmap, device, imaging::EncoderParameters{});
    });
}

TEST(SaveToFile, FailsIntoAMissingFolderAndWritesNothing)
{
    QTemporaryDir dir;
    const auto picture = Noise(8, 8);
    const imaging::Result result =
        SaveEncoded(*picture, dir.filePath(QStringLiteral("missing/name.png")), "image/png");
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.Error().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(SaveToFile, ReplacesAFileOnlyWithAWholePicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("name.jpg"));
    const QByteArray old("the picture saved before");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const auto tooWide = Bitmap::Create(70000, 1, Bitmap::Format::Rgb32);
    const imaging::Result failed = SaveEncoded(*tooWide, path, "image/jpeg");
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.Error().isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    file.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList(QStringLiteral("name.jpg")));

    const auto picture = Noise(60, 30, Bitmap::Format::Rgb32);
    ASSERT_TRUE(SaveEncoded(*picture, path, "image/jpeg"));
    EXPECT_EQ(QImage(path, "jpeg").size(), QSize(60, 30));
}

} // namespace
