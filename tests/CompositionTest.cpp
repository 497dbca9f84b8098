// SPDX-License-Identifier: GPL-3.0-or-later
// Compositions measured on their pictures: spacing by the ink, a larger
// surname, a rising line, strokes that run on; plain type as it always was.
#include "DesignEdit.h"

#include "CSignatureDesign.h"
#include "Composition.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <queue>
#include <string>
#include <vector>

namespace {

using Unit = imaging::SignatureComposition::Unit;

// The order matters: the plain-type test pairs each name with the row of hashes at the same index,
// and the seal test takes entry 1. A new name goes at the end, with a new row in that table.
const QString kNames[] = {QStringLiteral("司马相如"), QStringLiteral("欧阳娜娜"),
                          QStringLiteral("李雨桐"), QStringLiteral("王玥"),
                          QStringLiteral("Anna Müller")};

// Ink: what covers the clear ground enough to read as dark on white.
constexpr int kInk = 96;

// One unit's pixels in the picture: those inside its outline that are ink.
struct Mask {
    int width = 0;
    std::vector<bool> on;
    // Inclusive bounds of the set pixels. Without ink it stays null, with right and bottom at -1,
    // so loops over it do not run.
    QRect box;

    // Checks no bounds: x and y must lie inside the picture. Masks compared with each other must
    // come from pictures of one size.
    bool At(int x, int y) const { return on[size_t(y) * size_t(width) + size_t(x)]; }
    // The first and last ink column of row y, or none.
    std::pair<int, int> Row(int y) const
    {
        // Both stay -1 on a row without ink, which Gap tests before it subtracts.
        int first = -1;
        int last = -1;
        for (int x = box.left(); x <= box.right(); ++x) {
            if (At(x, y)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }
};

bool IsInk(const QImage& picture, int x, int y)
{
    // Only alpha is tested, so the picture must have a clear ground; on an opaque one every pixel
    // would count as ink.
    return qAlpha(picture.pixel(x, y)) >= kInk;
}

Mask MaskOf(const Unit& unit, const QImage& picture)
{
    // The outline tells which unit a pixel belongs to, and the picture tells whether it was really
    // inked. A pixel needs both, so strokes drawn outside the outline belong to no unit. unit.ink
    // is filled without a transform and so must be in picture pixels.
    QImage outline(picture.size(), QImage::Format_Alpha8);
    // A new QImage holds undefined memory, which would otherwise show up as stray ink.
    outline.fill(0);
    {
        // The painter has its own block so that it has finished with outline before the rows are
        // read.
        QPainter painter(&outline);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(unit.ink, Qt::black);
    }
    Mask mask{picture.width(), std::vector<bool>(size_t(picture.width() * picture.height())), {}};
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = outline.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            // Antialiased edges give partial values; 128 and up, about half a pixel covered,
            // counts as inside.
            if (row[x] > 127 && IsInk(picture, x, y)) {
                mask.on[size_t(y) * size_t(picture.width()) + size_t(x)] = true;
                // Uniting with a null rectangle gives the other one, so the first ink pixel sets
                // the box and later ones widen it.
                mask.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return mask;
}

// The light between a and b (b to the right): at the row where they come
// closest, or between their boxes when no row holds both.
int Gap(const Mask& a, const Mask& b)
{
    int narrowest = std::numeric_limits<int>::max();
    // Only rows within both boxes are scanned. When one box lies wholly above the other, top
    // exceeds bottom and the fallback below decides.
    const int top = std::max(a.box.top(), b.box.top());
    const int bottom = std::min(a.box.bottom(), b.box.bottom());
    for (int y = top; y <= bottom; ++y) {
        const auto [aFirst, aLast] = a.Row(y);
        const auto [bFirst, bLast] = b.Row(y);
        // A shared row can still be blank in one mask. If a ends at column 40 and b starts at 46,
        // 46 - 40 - 1 leaves 5 clear columns; touching gives 0 and overlap a negative number.
        if (aLast >= 0 && bFirst >= 0)
            narrowest = std::min(narrowest, bFirst - aLast - 1);
    }
    return narrowest != std::numeric_limits<int>::max() ? narrowest
                                                        : b.box.left() - a.box.right() - 1;
}

// Whether ink pixels lead from a's to b's without crossing another unit's.
bool Joined(const Mask& a, const Mask& b, const std::vector<const Mask*>& others,
            const QImage& picture)
{
    // A breadth-first flood that starts from all of a's ink at once and succeeds on reaching a
    // pixel of b. Steps go in four directions, so ink that meets only at a corner does not join.
    const int width = picture.width();
    std::vector<bool> seen(size_t(width * picture.height()));
    std::queue<QPoint> todo;
    for (int y = a.box.top(); y <= a.box.bottom(); ++y) {
        for (int x = a.box.left(); x <= a.box.right(); ++x) {
            if (a.At(x, y)) {
                seen[size_t(y * width + x)] = true;
                todo.push({x, y});
            }
        }
    }
    while (!todo.empty()) {
        const QPoint at = todo.front();
        todo.pop();
        if (b.At(at.x(), at.y()))
            return true;
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = at + step;
            // The bounds test comes first because the two after it index by position.
            if (!QRect(QPoint(0, 0), picture.size()).contains(next) ||
                seen[size_t(next.y() * width + next.x())] || !IsInk(picture, next.x(), next.y()))
                continue;
            // Marked before the test for other units, so that a blocked pixel is not looked up in
            // every mask again.
            seen[size_t(next.y() * width + next.x())] = true;
            // A third unit's ink acts as a wall: a route through another character does not show
            // that these two are joined.
            if (std::any_of(others.begin(), others.end(),
                            [&](const Mask* other) { return other->At(next.x(), next.y()); }))
                continue;
            todo.push(next);
        }
    }
    return false;
}

// One design serves the whole suite. ComposedUnits tells of its latest rendering, so a test must
// read the units before it draws again.
class Compositions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_design = new CSignatureDesign; }
    static void TearDownTestSuite() { delete s_design; }

    // The picture of name in black on a clear ground, without a stamp, in style and composition.
    static QImage Drawn(const QString& name, int style, Composition composition,
                        Stamp stamp = Stamp::None)
    {
        // Starting from fresh defaults keeps the choices of an earlier call out of this picture.
        // Transparent gives the clear ground that IsInk relies on.
        DesignSettings settings;
        settings.text = name;
        settings.style = style;
        settings.colorStyle = Transparent;
        settings.stamp = stamp;
        settings.composition = composition;
        s_design->SetSettings(settings);
        s_design->RenderSignature();
        return s_design->m_pSignature->Image().convertToFormat(QImage::Format_ARGB32);
    }

    static std::string Where(const QString& name, int style, Composition composition)
    {
        return QStringLiteral("%1 in %2, composition %3")
            .arg(name, s_design->StyleAt(style).strName)
            .arg(int(composition))
            .toStdString();
    }

    static inline CSignatureDesign* s_design = nullptr;
};

TEST_F(Compositions, SpaceEvenlyByTheInkRaiseTheSurnameAndClimb)
{
    // Flowing is measured in the same way: its linking strokes outside the outlines are in no mask
    // and so do not close a gap.
    for (const Composition composition : {Composition::Designed, Composition::Flowing}) {
        for (const QString& name : kNames) {
            for (int style = 0; style < s_design->m_nStyleCount; ++style) {
                const std::string where = Where(name, style, composition);
                const QImage picture = Drawn(name, style, composition);
                const QList<Unit> units = s_design->ComposedUnits();
                ASSERT_FALSE(units.isEmpty()) << where;
                std::vector<Mask> masks;
                for (const Unit& unit : units)
                    masks.push_back(MaskOf(unit, picture));

                // Even light between neighbours.
                std::vector<int> gaps;
                // Written as i + 1 < size because size() - 1 would wrap round for an empty vector.
                // Neighbours are taken in the order of the units.
                for (size_t i = 0; i + 1 < masks.size(); ++i)
                    gaps.push_back(Gap(masks[i], masks[i + 1]));
                if (gaps.size() > 1) {
                    const double mean =
                        std::accumulate(gaps.begin(), gaps.end(), 0.0) / double(gaps.size());
                    // Each gap may differ from the mean by a fifth plus one pixel: with a mean of
                    // 10, gaps from 7 to 13 pass. The extra pixel allows for whole-pixel gaps when
                    // the mean is small.
                    for (const int gap : gaps)
                        EXPECT_LE(std::abs(gap - mean), 0.2 * mean + 1) << where << ": " << gap;
                }
                // This also covers a name with a single gap, which has nothing to be even with.
                for (const int gap : gaps)
                    EXPECT_GT(gap, 0) << where << ": ink touches ink";

                // Centres climb to the right.
                for (size_t i = 0; i + 1 < masks.size(); ++i) {
                    const QRect a = masks[i].box;
                    const QRect b = masks[i + 1].box;
                    // The sums are twice the centres, which avoids halving. y grows downwards, so
                    // climbing means a smaller sum: rows 20 to 59 give 79, and rows 14 to 55 give
                    // 69, 5 pixels higher.
                    EXPECT_LT(b.top() + b.bottom(), a.top() + a.bottom()) << where << " at " << i;
                    EXPECT_GT(b.left() + b.right(), a.left() + a.right()) << where << " at " << i;
                }

                // The surname stands taller than the given name.
                const Composition shaped = composition;
                const imaging::CompositionShape shape =
                    CompositionShapeFor(shaped, s_design->StyleAt(style).strName, name);
                std::vector<int> surname;
                std::vector<int> given;
                for (qsizetype i = 0; i < units.size(); ++i) {
                    // A half-open range: start 0 and length 2 take the units that start at 0 and
                    // 1, not the one at 2.
                    const bool in = units[i].start >= shape.surnameStart &&
                                    units[i].start < shape.surnameStart + shape.surnameLength;
                    (in ? surname : given).push_back(masks[size_t(i)].box.height());
                }
                // max_element over an empty group would return an end iterator that must not be
                // read, so names with only one group are passed over.
                if (!surname.empty() && !given.empty()) {
                    EXPECT_GT(*std::max_element(surname.begin(), surname.end()),
                              *std::max_element(given.begin(), given.end()))
                        << where;
                }
            }
        }
    }
}

TEST_F(Compositions, FlowingRunsInkFromEveryCharacterIntoTheNext)
{
    for (const QString& name : kNames) {
        for (int style = 0; style < s_design->m_nStyleCount; ++style) {
            const std::string where = Where(name, style, Composition::Flowing);
            const QImage picture = Drawn(name, style, Composition::Flowing);
            const QList<Unit> units = s_design->ComposedUnits();
            std::vector<Mask> masks;
            for (const Unit& unit : units)
                masks.push_back(MaskOf(unit, picture));
            for (size_t i = 0; i + 1 < masks.size(); ++i) {
                // A link is expected only where both ends can take one.
                if (!units[qsizetype(i)].joinable || !units[qsizetype(i + 1)].joinable)
                    continue;
                std::vector<const Mask*> others;
                for (size_t j = 0; j < masks.size(); ++j) {
                    if (j != i && j != i + 1)
                        others.push_back(&masks[j]);
                }
                EXPECT_TRUE(Joined(masks[i], masks[i + 1], others, picture))
                    << where << ": " << i << " to " << i + 1;
            }
            // The designed picture has no such strokes: its characters stand apart.
            const QImage designed = Drawn(name, style, Composition::Designed);
            // Drawing the designed picture replaced the units in the design, so these are fetched
            // anew; the flowing ones remain in their own list.
            const QList<Unit> apart = s_design->ComposedUnits();
            if (apart.size() > 1 && apart[0].joinable && apart[1].joinable) {
                // No other units are passed, so nothing blocks the flood and even a detour through
                // a third character would fail this check.
                EXPECT_FALSE(
                    Joined(MaskOf(apart[0], designed), MaskOf(apart[1], designed), {}, designed))
                    << where;
            }
        }
    }
}

// The first 16 hex digits of SHA-256 over a PNG's bytes.
std::string FileHash(CSignatureDesign& design)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    EXPECT_TRUE(design.WriteSignature(buffer, QStringLiteral("png")));
    return QCryptographicHash::hash(buffer.data(), QCryptographicHash::Sha256)
        .toHex()
        .left(16)
        .toStdString();
}

TEST_F(Compositions, PlainTypeWritesTheFilesItAlwaysWrote)
{
    // The classic medium PNGs of each name in each style, as written before
    // there was a choice of composition.
    const char* const kBefore[][6] = {
        {"06d2aa228a57ae6e", "ac2ff030cfc57c12", "23eff2719c627523", "f6ac9f2c69aa6327",
         "0893e5f51900acf0", "fcde5b8d099ad31e"},
        {"7985d772c252a144", "9690865777bd517e", "070b372257e97770", "2d05340a17934eaa",
         "ea30a82a931e8e2b", "128578d4b282ec8a"},
        {"48076e48c91a9144", "8bc4bf0ceb8d5924", "f90431db0ac4f395", "216f9f8303a50e45",
         "0e6ea775f5d8d259", "c391508f961e2dc7"},
        {"b5b9e50ca6ee1aa7", "1a73ac48569e7dc8", "a494b6e0d1924139", "7489b4ac2a97c46e",
         "398f8445a12d9baa", "73be7c80e3c5e11c"},
        {"7e4cb5bc187fa81f", "58e5e29420c9ef66", "8c2a7ed09a6bdf52", "5c6621eaf5b1a5a5",
         "1ca4a1d4b5ba7167", "c37eee77a929057c"},
    };
    for (size_t n = 0; n < std::size(kNames); ++n) {
        for (int style = 0; style < s_design->m_nStyleCount; ++style) {
            // Only text and style are set, so the hashes also pin the default of the other
            // choices: a changed default that alters the picture fails here.
            DesignSettings settings;
            settings.text = kNames[n];
            settings.style = style;
            s_design->SetSettings(settings);
            s_design->RenderSignature();
            // The table has six columns, one per style index, so a further style needs a further
            // column.
            EXPECT_EQ(FileHash(*s_design), kBefore[n][style])
                << Where(kNames[n], style, Composition::Plain);
            EXPECT_TRUE(s_design->ComposedUnits().isEmpty());
        }
    }
}

TEST_F(Compositions, SameDesignSameBytesAndClearOfTheSeal)
{
    for (const Composition composition : {Composition::Designed, Composition::Flowing}) {
        for (const Stamp stamp : {Stamp::Name, Stamp::Maker}) {
            const std::string where = Where(kNames[1], 4, composition);
            // Called for what it leaves in s_design; the returned picture is not needed.
            Drawn(kNames[1], 4, composition, stamp);
            const std::string first = FileHash(*s_design);
            // A fresh design has drawn nothing before, so equal bytes show that the result depends
            // on the settings and not on earlier renderings.
            CSignatureDesign other;
            other.SetSettings(s_design->Settings());
            other.RenderSignature();
            EXPECT_EQ(FileHash(other), first) << where;
            if (stamp != Stamp::Name)
                continue;
            // An empty rectangle would let the check below pass without testing anything.
            ASSERT_FALSE(s_design->SealRect().isEmpty()) << where;
            // The outline itself is tested, not its bounding box, so the seal may sit in a hollow
            // beside a character.
            for (const Unit& unit : s_design->ComposedUnits())
                EXPECT_FALSE(unit.ink.intersects(s_design->SealRect())) << where;
        }
    }
}

} // namespace
