// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

//! Raised when a style index is outside the catalogue. The application
//! catches it around every event handler, tells the user and carries on.
class CInvalidArgException final : public std::invalid_argument {
public:
    CInvalidArgException();
    //! The text shown to the user.
    static const char* UserMessage() { return "Encountered an improper argument."; }
};
