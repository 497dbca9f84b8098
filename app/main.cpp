// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-signature, the artistic signature designer.
#include "CVelquaSignatureApp.h"

int main(int argc, char* argv[])
{
    CVelquaSignatureApp app(argc, argv);
    app.InitInstance();
    return app.ExitInstance();
}
