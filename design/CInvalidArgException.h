// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

//! Raised when a style index is outside the catalogue. The window catches it
//! around every event handler, tells the user in the interface's language
//! (GuardedHandler.h) and carries on; what() is the English text that
//! velqua-sign prints.
class CInvalidArgException final : public std::invalid_argument {
public:
    CInvalidArgException();
};
