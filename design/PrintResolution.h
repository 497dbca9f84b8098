// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

//! The resolutions the window offers, in dots per inch; files are written at
//! the first unless another is chosen.
constexpr int kPrintResolutions[] = {96, 150, 300, 600};
constexpr int kDefaultDotsPerInch = kPrintResolutions[0];
//! The range the command line accepts.
constexpr int kMinDotsPerInch = 72;
constexpr int kMaxDotsPerInch = 2400;

//! "31.8 × 15.9 厘米": the printed size of width x height pixels at dotsPerInch,
//! in the window's language where a translation is installed.
QString PrintedSizeText(int width, int height, int dotsPerInch);
