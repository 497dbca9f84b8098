// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds any bytes to the service as the target of a GET: the route, the
// query's decoding and the reading of every parameter, without drawing.
#include "FuzzApplication.h"
#include "RequestInvariants.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    fuzz::StartApplication((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static auto* invariants = new RequestInvariants;
    const QByteArray target(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const QString fault = invariants->Check(target); !fault.isEmpty())
        fuzz::Fail("request", fault);
    return 0;
}
