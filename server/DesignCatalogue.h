// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignParameters.h"

#include <QJsonArray>

//! Every choice of a design as the service lists it for a page to build its
//! controls from: each parameter's name, kind, labels in Chinese and English,
//! help, default and values (with the older spellings each is read from), from
//! the design's one table of parameters.
class DesignCatalogue final {
public:
    DesignCatalogue() = delete;
    //! The parameters in the canonical order.
    static QJsonArray Parameters(const DesignParameters::Context& context);
    //! A window text as a label: its mnemonic and a closing colon dropped, in
    //! English when english is set.
    static QString LabelText(const DesignParameters::Label& label, bool english);
};
