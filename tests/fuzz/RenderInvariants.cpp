// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderInvariants.h"
#include "DesignEdit.h"

#include "PixelProbe.h"

#include "CInvalidArgException.h"
#include "CSignatureDesign.h"
#include "SizePreset.h"

#include "Graphics.h"
#include "SignatureText.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Eight-bit blending rounds at every layer where glyphs overlap.
constexpr int kTolerance = 3;

// Premultiplied, so that ink laid over anything is a straight blend.
std::array<int, 4> Split(QRgb p)
{
    return {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
}

// Whether pixel lies on the way from under to ink: under + t * (ink - under)
// for one t in [0, 1], the same for all four channels. t is read from the
// channel that moves most and the others are checked against it, in integers.
bool IsInkOver(QRgb pixel, QRgb under, QRgb ink)
{
    const std::array<int, 4> p = Split(pixel);
    const std::array<int, 4> u = Split(under);
    const std::array<int, 4> c = Split(ink);
    int widest = 0;
    for (int k = 1; k < 4; ++k) {
        if (std::abs(c[k] - u[k]) > std::abs(c[widest] - u[widest]))
            widest = k;
    }
    const int span = c[widest] - u[widest];
    const int moved = p[widest] - u[widest];
    if (span == 0)
        return std::abs(moved) <= kTolerance; // ink on its own colour shows nothing
    // t = moved / span must lie in [0, 1], give or take the rounding.
    if (moved * span < -kTolerance * std::abs(span) ||
        std::abs(moved) > std::abs(span) + kTolerance)
        return false;
    for (int k = 0; k < 4; ++k) {
        const int expectedTimesSpan = u[k] * span + moved * (c[k] - u[k]);
        if (std::abs(p[k] * span - expectedTimesSpan) > kTolerance * std::abs(span))
            return false;
    }
    return true;
}

// Rows are compared whole first: most of a picture is the underlay untouched.
bool SameSpan(const QRgb* a, const QRgb* b, int from, int to)
{
    return from >= to || std::memcmp(a + from, b + from, size_t(to - from) * sizeof(QRgb)) == 0;
}

QString Pixel(int x, int y, QRgb value)
{
    return QStringLiteral("(%1, %2) = #%3").arg(x).arg(y).arg(value, 8, 16, QLatin1Char('0'));
}

} // namespace

RenderInvariants::RenderInvariants(CSignatureDesign& design, int preset)
    : m_design(design)
    , m_nPreset(preset)
{
}

QString RenderInvariants::Check(const QString& text, int style, int colorStyle)
{
    if (m_underlays[colorStyle].isNull()) {
        if (QString fault = Render(QString(), 0, colorStyle); !fault.isEmpty())
            return QStringLiteral("the empty text: ") + fault;
        m_underlays[colorStyle] = m_design.m_pSignature->Image().copy();
        m_free[colorStyle] = FreeSpans(m_underlays[colorStyle], colorStyle);
    }
    if (QString fault = Render(text, style, colorStyle); !fault.isEmpty())
        return fault;
    // Read in place: a copy would make the next render's clear copy the picture.
    const QImage& picture = std::as_const(*m_design.m_pSignature).Image();
    if (QString fault = CheckOffThePaper(picture, colorStyle); !fault.isEmpty())
        return fault;
    if (QString fault = CheckInk(picture, colorStyle); !fault.isEmpty())
        return fault;
    return CheckNoBox(text, style, colorStyle);
}

// A glyph the face lacks is its box, glyph 0: what is drawn never shows one.
// Which face sets each character depends on the text alone, not on the size
// the lines end up at, so the text is laid out here at the design's size.
QString RenderInvariants::CheckNoBox(const QString& text, int style, int colorStyle) const
{
    const int fill = m_design.FillStyle();
    const imaging::TextFaces faces{&m_design.StyleAt(style).fontFamily,
                                   fill >= 0 ? &m_design.StyleAt(fill).fontFamily : nullptr,
                                   m_design.Settings().fillMissing};
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const imaging::SignatureText laidOut(
        imaging::DrawableText(text), faces, float(m_design.FontSize()),
        TextRectangle(colorStyle, m_design.Width(), m_design.Height()), m_design.m_pFormat,
        &device);
    for (const QGlyphRun& run : laidOut.InkedGlyphRuns()) {
        if (run.glyphIndexes().contains(0u))
            return QStringLiteral("the font's box drawn in \"%1\"").arg(text.left(40));
    }
    return {};
}

QString RenderInvariants::Render(const QString& text, int style, int colorStyle)
{
    SetDesign(m_design, &DesignSettings::text, text);
    SetDesign(m_design, &DesignSettings::style, style);
    SetDesign(m_design, &DesignSettings::colorStyle, colorStyle);
    SetDesign(m_design, &DesignSettings::sizePreset, m_nPreset);
    try {
        m_design.RenderSignature();
    } catch (const CInvalidArgException&) {
        return QStringLiteral("style %1 was refused").arg(style);
    }
    if (m_design.Settings().style != style)
        return QStringLiteral("style %1 became %2").arg(style).arg(m_design.Settings().style);
    if (!m_design.m_pSignature)
        return QStringLiteral("no picture");
    const SizePresetInfo* size = SizePresetRow(m_nPreset);
    const QImage& picture = std::as_const(*m_design.m_pSignature).Image();
    if (picture.size() != QSize(size->width, size->height) ||
        picture.format() != QImage::Format_ARGB32_Premultiplied) {
        return QStringLiteral("a %1 x %2 picture of format %3")
            .arg(picture.width())
            .arg(picture.height())
            .arg(int(picture.format()));
    }
    return {};
}

QList<std::pair<int, int>> RenderInvariants::FreeSpans(const QImage& underlay, int colorStyle)
{
    if (ColorStyleRow(colorStyle)->underlay == Underlay::ClassicBackground)
        return probe::PaperSpans(underlay);
    return QList<std::pair<int, int>>(underlay.height(), std::pair(0, underlay.width() - 1));
}

QString RenderInvariants::CheckOffThePaper(const QImage& picture, int colorStyle) const
{
    const QImage& underlay = m_underlays[colorStyle];
    const QList<std::pair<int, int>>& free = m_free[colorStyle];
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const auto* under = reinterpret_cast<const QRgb*>(underlay.constScanLine(y));
        const int left = std::clamp(free[y].first, 0, width);
        const int right = std::clamp(free[y].second + 1, left, width);
        if (SameSpan(line, under, 0, left) && SameSpan(line, under, right, width))
            continue;
        for (int x = 0; x < width; ++x) {
            if ((x < left || x >= right) && line[x] != under[x])
                return QStringLiteral("drawn off the free paper at ") + Pixel(x, y, line[x]);
        }
    }
    return {};
}

QString RenderInvariants::CheckInk(const QImage& picture, int colorStyle) const
{
    const QImage& underlay = m_underlays[colorStyle];
    const QRgb ink = ColorStyleRow(colorStyle)->textColor;
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const auto* under = reinterpret_cast<const QRgb*>(underlay.constScanLine(y));
        if (SameSpan(line, under, 0, width))
            continue;
        for (int x = 0; x < width; ++x) {
            if (line[x] != under[x] && !IsInkOver(line[x], under[x], ink))
                return QStringLiteral("not the style's ink at ") + Pixel(x, y, line[x]) +
                       QStringLiteral(" over #%1").arg(under[x], 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}
