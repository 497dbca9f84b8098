// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bitmap.h"

#include <QIcon>

#include <memory>

namespace res {

//! Decodes the PNG picture with this resource number, alpha kept; null when
//! the program has no such picture.
std::unique_ptr<imaging::Bitmap> LoadPngResource(int id);

//! The opaque 24-bit picture with this resource number (checkerboard tile,
//! About banner); a null image when there is none.
QImage LoadBitmapResource(int id);

//! The program icon, resource 128, at every size it is drawn at.
QIcon LoadProgramIcon();

} // namespace res
