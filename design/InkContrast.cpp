// SPDX-License-Identifier: GPL-3.0-or-later
#include "InkContrast.h"

#include "ColorStyle.h"
#include "NameSeal.h"

#include <QColor>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// An sRGB channel, 0 to 255, in linear light.
double Linear(int channel)
{
    const double c = channel / 255.0;
    // Near black the curve is a straight line: channel 10 (0.0392) is divided by 12.92, while
    // channel 11 (0.0431) already takes the power.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// The hue angle of (a, b) in degrees, 0 to 360; 0 for a grey.
double Hue(double a, double b)
{
    if (a == 0 && b == 0)
        return 0;
    // atan2 gives -180 to 180, so a negative angle is moved up a full turn: -90 becomes 270.
    const double hue = Degrees(std::atan2(b, a));
    return hue < 0 ? hue + 360 : hue;
}

QString Hex(QRgb color)
{
    return QColor(color).name(QColor::HexRgb);
}

} // namespace

InkContrast::InkContrast(const DesignSettings& settings)
{
    const ColorStyleInfo& row = *ColorStyleRow(settings.colorStyle);
    m_ink = settings.ink.ColorOver(row.textColor);
    m_ground = row.inkGround;
    m_ratio = ContrastRatio(m_ink, m_ground);
    // The Lab conversion and difference are worked out only when the name seal is chosen; with
    // another stamp the ink cannot clash with it.
    m_likeSeal = settings.stamp == Stamp::Name &&
                 Difference(ToLab(m_ink), ToLab(NameSeal::kRed)) < kLeastSealDifference;
}

QString InkContrast::RatioText() const
{
    // A ratio of 2.96 becomes 29.6, then 29, and is written 2.9, where ordinary rounding would
    // give 3.0.
    return QString::number(std::floor(m_ratio * 10) / 10, 'f', 1);
}

QString InkContrast::Message() const
{
    QStringList parts;
    if (LowContrast()) {
        // The first arg call fills %1 to %3 together, which leaves %4 as the lowest marker for the
        // number that follows.
        parts << QStringLiteral("the ink %1 is hard to read on the ground %2: their contrast is "
                                "%3:1, less than %4:1")
                     .arg(Hex(m_ink), Hex(m_ground), RatioText())
                     .arg(kLeastRatio);
    }
    if (m_likeSeal) {
        parts << QStringLiteral("the ink %1 is a red like the name seal's %2: the seal does not "
                                "stand apart from the name")
                     .arg(Hex(m_ink), Hex(NameSeal::kRed));
    }
    // Both complaints can hold at once and are then joined; with neither, joining the empty list
    // gives the empty string.
    return parts.join(QStringLiteral("; "));
}

double InkContrast::RelativeLuminance(QRgb color)
{
    return 0.2126 * Linear(qRed(color)) + 0.7152 * Linear(qGreen(color)) +
           0.0722 * Linear(qBlue(color));
}

double InkContrast::ContrastRatio(QRgb a, QRgb b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // Lighter over darker, so the order of the arguments does not matter. The 0.05 keeps black
    // from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

InkContrast::Lab InkContrast::ToLab(QRgb color)
{
    const double r = Linear(qRed(color));
    const double g = Linear(qGreen(color));
    const double b = Linear(qBlue(color));
    // sRGB's primaries to XYZ, each over D65's white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    // White's Y is 1, so unlike x and z this needs no division.
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    constexpr double delta = 6.0 / 29.0;
    const auto f = [&](double t) {
        // The line replaces the cube root near black and meets it at delta cubed, where both give
        // 6/29. At zero it gives 4/29, which makes black's lightness exactly 0.
        return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIEDE2000 as Sharma, Wu and Dalal set it out (Color Research and
// Application 30, 2005), with unit weights.
double InkContrast::Difference(const Lab& x, const Lab& y)
{
    const double pow25to7 = std::pow(25.0, 7);
    const double meanChroma = (std::hypot(x.a, x.b) + std::hypot(y.a, y.b)) / 2;
    // Stretches the a axis for colours near grey: g is 0.5 at zero chroma and falls towards 0 as
    // chroma grows.
    const double g =
        0.5 * (1 - std::sqrt(std::pow(meanChroma, 7) / (std::pow(meanChroma, 7) + pow25to7)));
    const double a1 = (1 + g) * x.a;
    const double a2 = (1 + g) * y.a;
    const double c1 = std::hypot(a1, x.b);
    const double c2 = std::hypot(a2, y.b);
    const double h1 = Hue(a1, x.b);
    const double h2 = Hue(a2, y.b);

    const double dL = y.l - x.l;
    const double dC = c2 - c1;
    double dh = 0;
    // A grey has no hue, so against one the hue difference stays 0. Otherwise the short way round
    // is taken: from 350 to 10 is -340, which becomes 20.
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(Radians(dh / 2));

    const double meanL = (x.l + y.l) / 2;
    const double meanC = (c1 + c2) / 2;
    double meanH = h1 + h2;
    // When one colour is grey its hue is 0, so the sum is already the other's hue and must not be
    // halved.
    if (c1 * c2 != 0) {
        // The mean must lie on the shorter arc: 350 and 30 add up to 380 and give 10, not 190; 200
        // and 10 add up to 210 and give 285.
        meanH = std::abs(h1 - h2) <= 180 ? meanH / 2
                : meanH < 360            ? (meanH + 360) / 2
                                         : (meanH - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Radians(meanH - 30)) +
                     0.24 * std::cos(Radians(2 * meanH)) + 0.32 * std::cos(Radians(3 * meanH + 6)) -
                     0.20 * std::cos(Radians(4 * meanH - 63));
    const double rotation = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(meanC, 7) / (std::pow(meanC, 7) + pow25to7));
    const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sc = 1 + 0.045 * meanC;
    const double sh = 1 + 0.015 * meanC * t;
    const double rt = -std::sin(Radians(2 * rotation)) * rc;
    const double l = dL / sl;
    const double c = dC / sc;
    const double h = dH / sh;
    // The last term can be negative, as it follows the signs of c and h; it matters for strong
    // colours with a mean hue near 275, where rotation peaks.
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}
