// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ColorStyle.h"
#include "Composition.h"
#include "InkColor.h"
#include "PrintResolution.h"
#include "SizePreset.h"
#include "Stamp.h"

#include <QString>

//! Every choice a person makes for a design, and nothing that follows from
//! them: the one value the window, the command line, the service and the page
//! hand around. The picture's size, its text size and its stamp's size are
//! the design's to compute. Its text form is DesignParameters'.
struct DesignSettings {
    //! What is drawn when no name is given.
    static const QString& DefaultName();

    QString text = DefaultName();
    int style = 0; //!< index into the style catalogue
    int colorStyle = Classic;
    InkColor ink; //!< the name's colour; the stamp keeps its own
    int sizePreset = kDefaultSizePreset;
    int dotsPerInch = kDefaultDotsPerInch; //!< print resolution the files record
    bool trim = false;                     //!< saved pictures keep only what is drawn and a margin
    Stamp stamp = Stamp::Maker;            //!< what is pressed beside the signature
    SealCut sealCut = SealCut::Zhuwen;     //!< how a name seal is cut
    bool fillMissing = false;              //!< characters the style lacks come from the fill face
    Composition composition = Composition::Plain; //!< how the name is set

    friend bool operator==(const DesignSettings&, const DesignSettings&) = default;
};
