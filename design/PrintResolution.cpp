// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintResolution.h"

#include <QCoreApplication>

namespace {

// Turns pixel counts into a printed size in centimetres with one decimal: 300 pixels at 300 dots
// per inch make 2.54, shown as 2.5.
constexpr double kCentimetresPerInch = 2.54;

QString Centimetres(int pixels, int dotsPerInch)
{
    return QString::number(pixels * kCentimetresPerInch / dotsPerInch, 'f', 1);
}

} // namespace

QString PrintedSizeText(int width, int height, int dotsPerInch)
{
    return QCoreApplication::translate("PrintResolution", "%1 × %2 厘米")
        .arg(Centimetres(width, dotsPerInch), Centimetres(height, dotsPerInch));
}
