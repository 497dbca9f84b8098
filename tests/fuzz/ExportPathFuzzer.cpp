// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds any string, as UTF-8 or UTF-16, through the export's extension rule
// and its choice of destination as a path, through the save dialog's
// proposal as a signature text and through its change of type as a name.
#include "ExportPathInvariants.h"
#include "FuzzApplication.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::DecodePathInput({data, size});
    if (const QString fault = CheckSettledPath(text); !fault.isEmpty())
        fuzz::Fail("export path", fault);
    if (const QString fault = CheckProposedFileName(text); !fault.isEmpty())
        fuzz::Fail("proposed name", fault);
    if (const QString fault = CheckDestination(text); !fault.isEmpty())
        fuzz::Fail("destination", fault);
    if (const QString fault = CheckTypeChange(text); !fault.isEmpty())
        fuzz::Fail("type change", fault);
    return 0;
}
