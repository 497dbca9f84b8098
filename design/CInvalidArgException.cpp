// SPDX-License-Identifier: GPL-3.0-or-later
#include "CInvalidArgException.h"

// Passes one fixed message to the base class for every throw.
CInvalidArgException::CInvalidArgException()
    : std::invalid_argument("Encountered an improper argument.")
{
}
