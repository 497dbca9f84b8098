// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers that read pictures by their pixels.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace probe {

using PixelTest = std::function<bool(QRgb)>;

//! Straight-alpha copy, so colours read as drawn.
inline QImage Straight(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

//! Bounding box of the pixels that pass test; empty when none does.
inline QRect Bounds(const QImage& image, const PixelTest& test)
{
    const QImage straight = Straight(image);
    QRect box;
    for (int y = 0; y < straight.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            if (test(line[x]))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

//! Number of pixels that pass test inside area (the whole picture by default).
inline int Count(const QImage& image, const PixelTest& test, QRect area = {})
{
    const QImage straight = Straight(image);
    area = area.isNull() ? straight.rect() : area & straight.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(line[x]) ? 1 : 0;
    }
    return count;
}

//! Bounding box of the pixels where two pictures of one size differ.
inline QRect Difference(const QImage& a, const QImage& b)
{
    const QImage sa = Straight(a);
    const QImage sb = Straight(b);
    int left = sa.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < sa.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(sa.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(sb.constScanLine(y));
        int x = 0;
        while (x < sa.width() && la[x] == lb[x])
            ++x;
        if (x == sa.width())
            continue;
        int last = sa.width() - 1;
        while (la[last] == lb[last])
            --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = top < 0 ? y : top;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool Transparent(QRgb p) { return qAlpha(p) == 0; }
inline bool Visible(QRgb p) { return qAlpha(p) > 0; }
inline bool DarkInk(QRgb p) { return qAlpha(p) > 128 && qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; }
inline bool WhiteInk(QRgb p) { return qAlpha(p) > 128 && qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }
inline bool Red(QRgb p) { return qAlpha(p) > 128 && qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60; }

//! Row by row, the columns of free paper on a blank classic picture, found
//! from the painting itself: from the scroll's left border (or the seal) to
//! the painting (the blossoms, the hills) or the right border. Paper is what
//! matches the centre pixel of the picture within a tolerance that takes in
//! its texture. A row across the borders above or below the paper, with no
//! wide run of paper, gets the middle row's run.
inline QList<std::pair<int, int>> PaperSpans(const QImage& blank)
{
    const QImage straight = Straight(blank);
    const int width = straight.width();
    const QRgb paper = straight.pixel(width / 2, straight.height() / 2);
    const auto isPaper = [paper](QRgb p) {
        return qAlpha(p) == 255 && std::abs(qRed(p) - qRed(paper)) <= 40 &&
               std::abs(qGreen(p) - qGreen(paper)) <= 40 && std::abs(qBlue(p) - qBlue(paper)) <= 40;
    };
    const auto span = [&](int y) {
        const auto* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        int from = width / 2;
        int to = width / 2;
        while (from > 0 && isPaper(line[from - 1]))
            --from;
        while (to + 1 < width && isPaper(line[to + 1]))
            ++to;
        return std::pair(from, to);
    };
    const std::pair<int, int> middle = span(straight.height() / 2);
    QList<std::pair<int, int>> spans;
    for (int y = 0; y < straight.height(); ++y) {
        const std::pair<int, int> row = span(y);
        spans.append(row.second - row.first >= width / 2 ? row : middle);
    }
    return spans;
}

//! The pixels where picture differs from blank, a blank classic picture, off
//! the free paper of their row (PaperSpans).
inline int InkOffThePaper(const QImage& blank, const QImage& picture)
{
    const QList<std::pair<int, int>> spans = PaperSpans(blank);
    const QImage a = Straight(blank);
    const QImage b = Straight(picture);
    int off = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (la[x] != lb[x] && (x < spans[y].first || x > spans[y].second))
                ++off;
        }
    }
    return off;
}

// How far two pictures of one size are apart: the mean difference of their
// colour channels, 0 to 255.
inline double MeanDifference(const QImage& a, const QImage& b)
{
    const QImage sa = a.convertToFormat(QImage::Format_RGB32);
    const QImage sb = b.convertToFormat(QImage::Format_RGB32);
    long long sum = 0;
    for (int y = 0; y < sa.height(); ++y) {
        for (int x = 0; x < sa.width(); ++x) {
            const QRgb pa = sa.pixel(x, y);
            const QRgb pb = sb.pixel(x, y);
            sum += std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) +
                   std::abs(qBlue(pa) - qBlue(pb));
        }
    }
    return double(sum) / (3.0 * sa.width() * sa.height());
}

} // namespace probe
