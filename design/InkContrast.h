// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignSettings.h"

#include <QRgb>
#include <QString>

//! Whether the name can be read where it is drawn: the contrast of its ink
//! against its colour style's ground, and beside a name seal, whether the ink
//! is a red the seal melts into. One judgement for the window, the command
//! line, the service and the page, which the service tells.
class InkContrast final {
public:
    //! The least contrast ratio a name reads at: WCAG 2's for large text and
    //! for the parts of a graphic, both of which a signature is.
    static constexpr double kLeastRatio = 3.0;
    //! The least CIEDE2000 difference from the seal's red for an ink to stand
    //! apart from it. Below it the two read as one red at a glance: vermilion
    //! is 10.8 from the seal, pure red 14.8, crimson 6.2; the other named
    //! inks and black are 40 and more, orange and pink over 30.
    static constexpr double kLeastSealDifference = 20.0;

    //! A colour in CIE L*a*b*, D65 white.
    struct Lab {
        double l;
        double a;
        double b;
    };

    //! The ink of settings (its own or its colour style's) judged against the
    //! colour style's ground, and against the name seal's red when the name
    //! seal is chosen. Only for a colour style in the table.
    explicit InkContrast(const DesignSettings& settings);

    QRgb Ink() const { return m_ink; }
    //! The colour style's ground the ink is read against.
    QRgb Ground() const { return m_ground; }
    //! The contrast ratio of the ink against the ground, 1 to 21.
    double Ratio() const { return m_ratio; }
    bool LowContrast() const { return m_ratio < kLeastRatio; }
    //! A name seal is pressed beside the name, in a red like the ink's.
    bool LikeSeal() const { return m_likeSeal; }
    bool Readable() const { return !LowContrast() && !LikeSeal(); }
    //! The ratio as the messages give it, to one decimal rounded down: a
    //! ratio just short of the least never reads as the least itself.
    QString RatioText() const;
    //! What makes the name hard to read, in English, for the command line and
    //! the service; empty when it is readable.
    QString Message() const;

    //! WCAG 2's relative luminance of an sRGB colour, 0 to 1; alpha is ignored.
    static double RelativeLuminance(QRgb color);
    //! WCAG 2's contrast ratio of two colours, 1 to 21.
    static double ContrastRatio(QRgb a, QRgb b);
    //! An sRGB colour in CIE L*a*b*; alpha is ignored.
    static Lab ToLab(QRgb color);
    //! The CIEDE2000 difference of two colours: about 1 where an eye just
    //! tells them apart.
    static double Difference(const Lab& x, const Lab& y);

private:
    QRgb m_ink;
    QRgb m_ground;
    double m_ratio;
    bool m_likeSeal;
};
