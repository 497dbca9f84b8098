// SPDX-License-Identifier: GPL-3.0-or-later
// Renders any bytes, as UTF-8 or UTF-16, in any style and colour style at the
// small size, and checks the picture holds only the background and the ink.
// One design serves every input, as one window serves every update: the fonts
// are registered once and each render reuses the last picture's memory.
#include "FuzzApplication.h"
#include "FuzzInput.h"
#include "RenderInvariants.h"

#include "CSignatureDesign.h"

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    fuzz::StartApplication((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static auto* design = new CSignatureDesign;
    static auto* invariants = new RenderInvariants(*design, Small);
    const fuzz::RenderInput input = fuzz::DecodeRenderInput({data, size});
    if (const QString fault = invariants->Check(input.text, input.style, input.colorStyle);
        !fault.isEmpty())
        fuzz::Fail("render", fault);
    return 0;
}
