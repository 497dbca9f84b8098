// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

//! Whether path names a regular file (not a link) holding a complete file of
//! the export format of extension: a picture that Qt's image reader reads
//! whole and that ends as its format ends (a JPEG cut short still decodes,
//! grey below the cut) or, for BMP, whose size is the one its header
//! records (Qt reads a BMP cut short too); or a vector file that ends with
//! its format's end marker. A batch that was stopped never leaves anything else under a
//! picture's name, but an older program or another one may have.
bool IsWholeFile(const QString& path, const QString& extension);
