// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CSignatureDesign.h"

#include <utility>

// Changes one choice of design, which takes its choices whole.
template <typename Field, typename Value>
void SetDesign(CSignatureDesign& design, Field DesignSettings::*field, Value&& value)
{
    DesignSettings settings = design.Settings();
    settings.*field = std::forward<Value>(value);
    design.SetSettings(settings);
}
