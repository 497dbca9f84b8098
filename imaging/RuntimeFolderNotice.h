// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace imaging {

//! Outside a desktop session Qt warns, while it picks its platform, that it
//! falls back to a runtime folder of its own. A program drawing on the
//! offscreen platform uses none: this drops that one notice, and passes every
//! other message on to the handler there was. Call before the application is made.
void DropRuntimeFolderNotice();

} // namespace imaging
