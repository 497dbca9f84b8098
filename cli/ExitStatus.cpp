// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExitStatus.h"

#include <csignal>

namespace {

// One static table pairs exit codes with their meanings. Table() returns a view of it and Usage()
// formats the same rows as text, so the two cannot disagree. The signal rows add the signal's
// number to 128: SIGINT, number 2, gives 130.
constexpr ExitStatus kStatuses[] = {
    {kExitDone, "done"},
    {kExitWriteFailed, "a write failed"},
    {kExitBadInput, "bad input"},
    {kExitNotWhole, "characters missing, the name cut or its ink hard to read, with --strict"},
    {kExitStoppedBySignal + SIGHUP, "a batch stopped by SIGHUP"},
    {kExitStoppedBySignal + SIGINT, "a batch stopped by SIGINT"},
    {kExitStoppedBySignal + SIGTERM, "a batch stopped by SIGTERM"},
};

} // namespace

std::span<const ExitStatus> ExitStatus::Table()
{
    return kStatuses;
}

QString ExitStatus::Usage()
{
    QString usage = QStringLiteral("\nExit status:\n");
    for (const ExitStatus& status : kStatuses)
        usage += QStringLiteral("  %1  %2\n").arg(status.code).arg(QLatin1String(status.meaning));
    return usage;
}
