// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers that read pictures by their pixels.
#pragma once

#include "StraightAlpha.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace probe {

using PixelTest = std::function<bool(QRgb)>;

//! Straight-alpha copy, so colours read as drawn; premultiplied pictures are
//! made straight exactly as the PNG encoder does.
inline QImage Straight(const QImage& image)
{
    return imaging::StraightImage(image).convertToFormat(QImage::Format_ARGB32);
}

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

inline bool Transparent(QRgb p)
{
    return qAlpha(p) == 0;
}
inline bool Visible(QRgb p)
{
    return qAlpha(p) > 0;
}
inline bool DarkInk(QRgb p)
{
    return qAlpha(p) > 128 && qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
}
inline bool WhiteInk(QRgb p)
{
    return qAlpha(p) > 128 && qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}
inline bool Red(QRgb p)
{
    return qAlpha(p) > 128 && qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60;
}

//! Row by row, the columns of free paper on a blank classic picture, found
//! from the painting itself: from the scroll's left border (or the seal) to
//! the painting (the blossoms, the hills) or the right border. Paper is warm
//! cream, shaded darker towards its edges and speckled by its grain: opaque,
//! red over green over blue, blue at least 71 % of red and green 88 %. The
//! gold brocade is browner (its blue at most 69 % of red), the blossoms bluer
//! than green, the hills greener than red, the seal and the branch dark or
//! red. The paper is the rows from the middle up and down to the first without
//! a wide run of it; the rows beyond, across the borders above and below it,
//! have none (an empty span, first past second).
inline QList<std::pair<int, int>> PaperSpans(const QImage& blank)
{
    const QImage straight = Straight(blank);
    const int width = straight.width();
    const int middle = straight.height() / 2;
    const auto isPaper = [](QRgb p) {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        return qAlpha(p) == 255 && r >= 190 && g < r && b < g && 100 * b >= 71 * r &&
               100 * g >= 88 * r;
    };
    // A speck of grain the rule misses does not end the paper: only ground that
    // is not paper for a few pixels on (a stroke of the seal, the border, the
    // painting) does.
    const int solid = std::max(3, 3 * width / 1200);
    const auto ends = [&](const QRgb* line, int x, int step) {
        for (int k = 0; k < solid && x + k * step >= 0 && x + k * step < width; ++k) {
            if (isPaper(line[x + k * step]))
                return false;
        }
        return true;
    };
    const auto span = [&](int y) {
        const auto* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        int from = width / 2;
        int to = width / 2;
        while (from > 0 && !ends(line, from - 1, -1))
            --from;
        while (to + 1 < width && !ends(line, to + 1, 1))
            ++to;
        return std::pair(from, to);
    };
    const auto wide = [width](std::pair<int, int> run) {
        return run.second - run.first >= width / 2;
    };
    QList<std::pair<int, int>> spans(straight.height(), std::pair(1, 0));
    for (int y = middle; y >= 0 && wide(span(y)); --y)
        spans[y] = span(y);
    for (int y = middle + 1; y < straight.height() && wide(span(y)); ++y)
        spans[y] = span(y);
    return spans;
}

//! How many pixels of area differ between two pictures of one size.
inline int DifferingPixels(const QImage& a, const QImage& b, QRect area)
{
    const QImage sa = Straight(a);
    const QImage sb = Straight(b);
    area &= sa.rect();
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(sa.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(sb.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            differing += la[x] != lb[x] ? 1 : 0;
    }
    return differing;
}

//! The pixels where picture differs from blank, a blank classic picture, off
//! the free paper of their row (PaperSpans) or within margin pixels of its
//! edge: a line of text cut at the edge of the paper reaches it, a whole one
//! keeps clear.
inline int InkOffThePaper(const QImage& blank, const QImage& picture, int margin = 0)
{
    const QList<std::pair<int, int>> spans = PaperSpans(blank);
    const QImage a = Straight(blank);
    const QImage b = Straight(picture);
    int off = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Free within margin of the row: free on every row within margin of it too.
        std::pair<int, int> free(0, a.width() - 1);
        for (int near = y - margin; near <= y + margin; ++near) {
            const std::pair<int, int> span =
                near >= 0 && near < a.height() ? spans[near] : std::pair(1, 0);
            free = {std::max(free.first, span.first), std::min(free.second, span.second)};
        }
        free = {free.first + margin, free.second - margin};
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (la[x] != lb[x] && (x < free.first || x > free.second))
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
