// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bitmap.h"

#include <QByteArray>
#include <QIcon>
#include <QSize>

#include <memory>

namespace res {

//! The Qt resource path of the picture with this resource number.
QString ResourcePath(int id);

//! Decodes the PNG picture with this resource number, alpha kept; null when
//! the program has no such picture.
std::unique_ptr<imaging::Bitmap> LoadPngResource(int id);

//! The scroll (134) or a stamp (135, 136) painted at exactly size, alpha
//! kept; the scroll without its seal when sealed is false. Null when the
//! program has no painting of that size.
std::unique_ptr<imaging::Bitmap> LoadArtPicture(int id, QSize size, bool sealed = true);

//! The scroll or a stamp as an SVG drawing for vector files: its text set as
//! outlines, without the filters that paint pixels. The bytes are the
//! program's own, not copied; empty when there is no such drawing.
QByteArray LoadArtDrawing(int id, bool sealed = true);

//! The opaque 24-bit picture with this resource number (checkerboard tile,
//! About banner); a null image when there is none.
QImage LoadBitmapResource(int id);

//! The program icon, resource 128, at every size it is drawn at.
QIcon LoadProgramIcon();

} // namespace res
