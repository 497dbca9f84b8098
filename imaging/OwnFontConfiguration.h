// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace imaging {

//! Has fontconfig, which Qt asks how to draw each font, read a configuration
//! of the program's own instead of the system's and the user's: it lists no
//! font folders, as the programs that call it draw with their own fonts alone
//! (never merged with others), and pins the rendering settings the pictures
//! are drawn with, so that no setting of the machine or the user changes a
//! picture's bytes. Skipping the forty files of /etc/fonts and the folders'
//! caches also saves each start some 8 ms. Call before the application is
//! made; false when fontconfig refused the configuration, which leaves the
//! system's in place.
bool UseOwnFontConfiguration();

} // namespace imaging
