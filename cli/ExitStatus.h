// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <span>

constexpr int kExitDone = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitNotWhole = 3;
// Added to the number of the signal that stopped a batch, as a shell does.
constexpr int kExitStoppedBySignal = 128;

//! The statuses velqua-sign exits with and what each means, in order: --help
//! prints this table, and a test holds the manual page to it.
struct ExitStatus {
    int code;
    const char* meaning;

    //! Every status the program exits with.
    static std::span<const ExitStatus> Table();

    //! The table as --help ends: a heading and a line a status.
    static QString Usage();
};
