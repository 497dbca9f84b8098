// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PdfPlacer.h"

// The former name of the placer, which the command line's options
// (cli/CommandLine.h) still use for the placement they read; it goes once
// they name PdfPlacer.
using PdfSigner = PdfPlacer;
