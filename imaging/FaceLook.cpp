// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaceLook.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace imaging {

namespace {

// Characters every face of ours has, most of them with upright strokes that
// show a lean; written in every style's usual size and weight.
constexpr char16_t kSample[] = u"中国王日田十山川上目李雨桐明天什林用门甲";
// Strokes a few tens of pixels thick: a pixel more or less is a few per cent.
constexpr qreal kMeasureSize = 256;
// Weight and slant are matched when a character is borrowed: they count
// only as far as a large change coarsens it, the rest (the brush's swelling,
// its curved edges) not at all. A lean three degrees (0.05) apart counts as
// much as weights two fifths apart.
constexpr qreal kWeightCost = 0.5;
constexpr qreal kSlantCost = 4;
// An edge straight, level or upright, for this many times the usual thickness
// was ruled rather than brushed.
constexpr qreal kStraightLength = 2;
// A run of ink this many times the usual thickness crosses no upright stroke:
// it is a level stroke or where strokes meet.
constexpr qreal kUprightRun = 1.6;
// An upright stroke this many times as long as it is thick shows its lean;
// a shorter one is a dot or a hook.
constexpr qreal kUprightLength = 2.5;

struct Run {
    int start = 0;
    int end = 0; //!< one past the last pixel
    bool Meets(const Run& other) const { return start < other.end && other.start < end; }
};

// The runs of ink of each row of image, left to right.
std::vector<std::vector<Run>> RowRuns(const QImage& image)
{
    std::vector<std::vector<Run>> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width();) {
            if (line[x] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && line[x] != 0)
                ++x;
            rows[size_t(y)].push_back({start, x});
        }
    }
    return rows;
}

// The glyph's ink, aliased, with a blank pixel all round.
QImage Ink(const QPainterPath& glyph)
{
    const QRect box = glyph.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    QImage image(box.size(), QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.translate(-box.topLeft());
    painter.fillPath(glyph, Qt::white);
    return image;
}

// Adds the length of every run of ink, across and down, to runs, and for
// every pixel of ink the shorter of the two runs through it to thicknesses.
void AddThicknesses(const QImage& image, const std::vector<std::vector<Run>>& rows,
                    std::vector<int>& runs, std::vector<int>& thicknesses)
{
    const int width = image.width();
    std::vector<int> across(size_t(width) * size_t(image.height()), 0);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (const Run& run : rows[y]) {
            runs.push_back(run.end - run.start);
            std::fill_n(across.begin() + qsizetype(y * size_t(width) + size_t(run.start)),
                        run.end - run.start, run.end - run.start);
        }
    }
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < image.height();) {
            if (image.constScanLine(y)[x] == 0) {
                ++y;
                continue;
            }
            const int start = y;
            while (y < image.height() && image.constScanLine(y)[x] != 0)
                ++y;
            runs.push_back(y - start);
            for (int i = start; i < y; ++i)
                thicknesses.push_back(
                    std::min(across[size_t(i) * size_t(width) + size_t(x)], y - start));
        }
    }
}

// The upright strokes of one glyph: chains of narrow runs, each meeting
// exactly one in the row above and below. Adds each long one's lean (pixels
// right per pixel up, fitted to its runs' middles) and length.
void AddLeans(const std::vector<std::vector<Run>>& rows, qreal thickness,
              std::vector<std::pair<qreal, qreal>>& leans)
{
    const auto narrow = [&](const Run& run) {
        return run.end - run.start <= kUprightRun * thickness;
    };
    // The one run of row that meets run, or null when none or several do.
    const auto only = [](const std::vector<Run>& row, const Run& run) -> const Run* {
        const Run* met = nullptr;
        for (const Run& other : row) {
            if (!other.Meets(run))
                continue;
            if (met != nullptr)
                return nullptr;
            met = &other;
        }
        return met;
    };
    std::vector<std::vector<QPointF>> chains;
    std::vector<std::vector<int>> chainOf(rows.size());
    for (size_t y = 0; y < rows.size(); ++y) {
        chainOf[y].assign(rows[y].size(), -1);
        for (size_t i = 0; i < rows[y].size(); ++i) {
            const Run& run = rows[y][i];
            if (!narrow(run))
                continue;
            int chain = -1;
            if (y > 0) {
                const Run* above = only(rows[y - 1], run);
                if (above != nullptr && only(rows[y], *above) == &run)
                    chain = chainOf[y - 1][size_t(above - rows[y - 1].data())];
            }
            if (chain < 0) {
                chain = int(chains.size());
                chains.emplace_back();
            }
            chainOf[y][i] = chain;
            chains[size_t(chain)].emplace_back((run.start + run.end) / 2.0, qreal(y));
        }
    }
    for (const std::vector<QPointF>& chain : chains) {
        const qreal length = qreal(chain.size());
        if (length < kUprightLength * thickness)
            continue;
        QPointF mean;
        for (const QPointF& point : chain)
            mean += point / length;
        qreal xy = 0;
        qreal yy = 0;
        for (const QPointF& point : chain) {
            xy += (point.x() - mean.x()) * (point.y() - mean.y());
            yy += (point.y() - mean.y()) * (point.y() - mean.y());
        }
        // Rows run down the picture: a stroke leaning right moves left as y grows.
        leans.emplace_back(-xy / yy, length);
    }
}

// Counts the pixels of image's edges, level (ink above or below is paper)
// and upright (paper at the left or right), and those in straight stretches
// of least pixels or more.
void AddEdges(const QImage& image, int least, qint64& edges, qint64& straight)
{
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               image.constScanLine(y)[x] != 0;
    };
    const auto stretch = [&](int length) {
        edges += length;
        straight += length >= least ? length : 0;
    };
    for (const int side : {-1, 1}) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0, start = 0; x <= image.width(); ++x) {
                if (x < image.width() && ink(x, y) && !ink(x, y + side))
                    continue;
                stretch(x - start);
                start = x + 1;
            }
        }
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0, start = 0; y <= image.height(); ++y) {
                if (y < image.height() && ink(x, y) && !ink(x + side, y))
                    continue;
                stretch(y - start);
                start = y + 1;
            }
        }
    }
}

qreal Quantile(std::vector<int>& values, double share)
{
    const auto at = values.begin() + qsizetype(share * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

} // namespace

FaceLook::FaceLook(const QRawFont& font)
{
    QRawFont measured = font;
    measured.setPixelSize(kMeasureSize);
    std::vector<QImage> inks;
    std::vector<int> runs;
    std::vector<int> thicknesses;
    qreal top = 0;
    qreal bottom = 0;
    for (const quint32 glyph : measured.glyphIndexesForString(QString::fromUtf16(kSample))) {
        if (glyph == 0)
            continue;
        const QPainterPath outline = measured.pathForGlyph(glyph);
        top += outline.boundingRect().top();
        bottom += outline.boundingRect().bottom();
        inks.push_back(Ink(outline));
        AddThicknesses(inks.back(), RowRuns(inks.back()), runs, thicknesses);
    }
    if (inks.empty() || thicknesses.empty())
        return;
    const qreal count = qreal(inks.size());
    m_inkHeight = (bottom - top) / count / kMeasureSize;
    m_inkCentre = (bottom + top) / 2 / count / kMeasureSize;
    m_weight = Quantile(runs, 0.5) / kMeasureSize;
    const qreal median = Quantile(thicknesses, 0.5);
    m_modulation = (Quantile(thicknesses, 0.75) - Quantile(thicknesses, 0.25)) / median;

    qint64 edges = 0;
    qint64 straight = 0;
    for (const QImage& ink : inks)
        AddEdges(ink, int(kStraightLength * median), edges, straight);
    m_straightness = edges > 0 ? qreal(straight) / qreal(edges) : 0;

    // The lean of the most ink: the median of the upright strokes' leans,
    // each counting for its length.
    std::vector<std::pair<qreal, qreal>> leans;
    for (const QImage& ink : inks)
        AddLeans(RowRuns(ink), median, leans);
    std::sort(leans.begin(), leans.end());
    qreal total = 0;
    for (const auto& lean : leans)
        total += lean.second;
    qreal passed = 0;
    for (const auto& [lean, length] : leans) {
        passed += length;
        if (passed >= total / 2) {
            m_slant = lean;
            break;
        }
    }
}

qreal FaceLook::Distance(const FaceLook& other) const
{
    if (!IsValid() || !other.IsValid())
        return std::numeric_limits<qreal>::infinity();
    return kWeightCost *
               std::abs(std::log(Weight() / InkHeight() * other.InkHeight() / other.Weight())) +
           std::abs(Modulation() - other.Modulation()) +
           std::abs(Straightness() - other.Straightness()) +
           kSlantCost * std::abs(Slant() - other.Slant());
}

} // namespace imaging
