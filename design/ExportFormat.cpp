// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportFormat.h"

#include <algorithm>

namespace {

// The save dialog shows the filters in the window's language (SaveDialogFilters).
constexpr ExportFormat kFormats[] = {
    {"png", "image/png", QT_TRANSLATE_NOOP("ExportFormat", "PNG图片(*.png)"),
     ExportFormat::Kind::Picture, "IEND\xae\x42\x60\x82"},
    {"jpg", "image/jpeg", QT_TRANSLATE_NOOP("ExportFormat", "JPG图片(*.jpg)"),
     ExportFormat::Kind::Picture, "\xff\xd9"},
    {"gif", "image/gif", QT_TRANSLATE_NOOP("ExportFormat", "GIF图片(*.gif)"),
     ExportFormat::Kind::Picture, ";"},
    {"bmp", "image/bmp", QT_TRANSLATE_NOOP("ExportFormat", "BMP位图(*.bmp)"),
     ExportFormat::Kind::Picture, ""},
    {"svg", "image/svg+xml", QT_TRANSLATE_NOOP("ExportFormat", "SVG矢量图(*.svg)"),
     ExportFormat::Kind::Vector, "</svg>"},
    {"pdf", "application/pdf", QT_TRANSLATE_NOOP("ExportFormat", "PDF文档(*.pdf)"),
     ExportFormat::Kind::Vector, "%%EOF"},
};

} // namespace

// The span is a view of the constant table, not a copy; it stays valid for the whole run and can
// be kept.
std::span<const ExportFormat> ExportFormats()
{
    return kFormats;
}

// Compares exactly, so a caller must lower the case and drop the dot first: "png" is found, "PNG"
// and ".png" are not. The pointer leads into the constant table and is never to be freed.
const ExportFormat* ExportFormatFor(const QString& extension)
{
    const auto row =
        std::find_if(std::begin(kFormats), std::end(kFormats), [&](const ExportFormat& format) {
            return extension == QLatin1String(format.extension);
        });
    // The end of the table is no row, so it is turned into null before it can reach a caller.
    return row == std::end(kFormats) ? nullptr : row;
}
