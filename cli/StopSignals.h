// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <csignal>
#include <iterator>

//! While it lives, SIGINT, SIGTERM and SIGHUP do not end the process: the
//! first one is noted, for the batch to stop taking names between pictures,
//! finish those being written and report; later ones change nothing. The
//! earlier handling comes back when it goes.
//!
//! One at a time: the handler can only reach a process-wide note.
class StopSignals final {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    //! The first signal received, or 0. Safe from any thread.
    static int Received();

    //! "SIGINT" for SIGINT, and so on.
    static QString Name(int signal);

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[std::size(kSignals)] = {};
};
