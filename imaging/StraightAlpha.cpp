// SPDX-License-Identifier: GPL-3.0-or-later
#include "StraightAlpha.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace imaging {

namespace {

// Every (alpha, colour) pair looked up rather than divided: 64 KiB, and the
// rows of the alphas a picture really has stay in the cache.
using StraightTable = std::array<std::array<uint8_t, 256>, 256>;

constexpr StraightTable MakeTable()
{
    StraightTable table{};
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c < 256; ++c)
            table[a][c] = StraightChannel(c, a);
    }
    return table;
}

constexpr StraightTable kStraight = MakeTable();

// Pixels are looked at in runs of this many: an opaque or empty run, the
// bulk of every design, is copied or cleared without a look-up.
constexpr int kRun = 8;

// 0xAARRGGBB as the bytes R, G, B, A in memory.
quint32 OpaqueAsRgba(quint32 pixel)
{
    const quint32 swapped =
        (pixel & 0xff00ff00u) | ((pixel >> 16) & 0xffu) | ((pixel & 0xffu) << 16);
    return qToLittleEndian(swapped);
}

void OpaqueRun(const QRgb* pixels, uint8_t* samples)
{
    std::array<quint32, kRun> run;
    for (int i = 0; i < kRun; ++i)
        run[i] = OpaqueAsRgba(pixels[i]);
    std::memcpy(samples, run.data(), sizeof run);
}

void LookUp(QRgb pixel, uint8_t* samples)
{
    const auto& row = kStraight[qAlpha(pixel)];
    samples[0] = row[qRed(pixel)];
    samples[1] = row[qGreen(pixel)];
    samples[2] = row[qBlue(pixel)];
    samples[3] = uint8_t(qAlpha(pixel));
}

} // namespace

void ToStraightRgba(const QRgb* pixels, int count, uint8_t* samples)
{
    int x = 0;
    for (; x + kRun <= count; x += kRun, samples += 4 * kRun) {
        quint32 all = 0xffffffffu;
        quint32 any = 0;
        for (int i = 0; i < kRun; ++i) {
            all &= pixels[x + i];
            any |= pixels[x + i];
        }
        if (qAlpha(all) == 255) {
            OpaqueRun(pixels + x, samples);
        } else if (any == 0) {
            std::memset(samples, 0, 4 * kRun);
        } else {
            for (int i = 0; i < kRun; ++i)
                LookUp(pixels[x + i], samples + 4 * i);
        }
    }
    for (; x < count; ++x, samples += 4)
        LookUp(pixels[x], samples);
}

void ToRgb(const QRgb* pixels, int count, uint8_t* samples)
{
    for (int x = 0; x < count; ++x, samples += 3) {
        samples[0] = uint8_t(qRed(pixels[x]));
        samples[1] = uint8_t(qGreen(pixels[x]));
        samples[2] = uint8_t(qBlue(pixels[x]));
    }
}

QImage StraightImage(const QImage& image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return image;
    QImage straight(image.size(), QImage::Format_RGBA8888);
    if (straight.isNull())
        return straight;
    for (int y = 0; y < image.height(); ++y) {
        ToStraightRgba(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width(),
                       straight.scanLine(y));
    }
    return straight.convertToFormat(QImage::Format_ARGB32);
}

} // namespace imaging
