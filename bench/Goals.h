// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The speed and size goals, each printed beside our figure and the peer's in
// one table when a benchmark program ends. Lines start with "goal|" so that
// run-bench.sh can gather the tables of every program into one.
#include <cstdio>
#include <string>
#include <vector>

namespace goals {

struct Row {
    std::string goal; //!< what is measured, and against whom
    double ours;      //!< our figure
    double peer;      //!< the peer's figure, or the baseline's
    std::string unit; //!< of ours and peer
    double limit;     //!< ours / peer must stay at or below this; kReference: no goal
};

inline std::vector<Row>& Rows()
{
    static std::vector<Row> rows;
    return rows;
}

//! The limit of a row that is no goal but a figure for reference, shown beside
//! the goals: how near a program other than ours comes to the peer, say.
constexpr double kReference = -1;

inline std::string LimitText(double limit)
{
    if (limit < 0)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%6.2f", limit);
    return text;
}

//! Records a goal met when ours / peer <= limit, or a reference when limit is
//! kReference. A figure below 0 marks a failed measurement.
inline void Record(std::string goal, double ours, double peer, std::string unit, double limit)
{
    Rows().push_back({std::move(goal), ours, peer, std::move(unit), limit});
}

//! Prints the table; call it after the benchmarks ran.
inline void Print()
{
    if (Rows().empty())
        return;
    std::printf("goal|%-58s|%12s|%12s|%7s|%6s|%s\n", "goal", "ours", "peer", "ratio", "limit",
                "met");
    for (const Row& row : Rows()) {
        const bool measured = row.ours >= 0 && row.peer > 0;
        const double ratio = measured ? row.ours / row.peer : 0;
        const bool reference = row.limit < 0;
        std::printf("goal|%-58s|%9.2f %-2s|%9.2f %-2s|%7.3f|%6s|%s\n", row.goal.c_str(), row.ours,
                    row.unit.c_str(), row.peer, row.unit.c_str(), ratio,
                    LimitText(row.limit).c_str(),
                    !measured            ? "not measured"
                    : reference          ? "reference"
                    : ratio <= row.limit ? "met"
                                         : "NOT MET");
    }
}

} // namespace goals
