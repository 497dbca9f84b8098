// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <span>

//! One type of file the export writes. The extension rule, the choice of
//! encoder and the save dialog's file types are all read from this table.
struct ExportFormat {
    enum class Kind {
        Picture, //!< pixels, written by the imaging encoder of mimeType
        Vector,  //!< shapes and outlines, written as a vector document
    };

    const char* extension; //!< lower case, without the dot
    const char* mimeType;
    const char* filter; //!< the save dialog's entry, UTF-8
    Kind kind;
    //! What a complete file ends with (a vector file, before white space);
    //! empty for BMP, whose end nothing marks (its header records its size).
    const char* ending;
};

//! Every type, in the save dialog's order: PNG, JPG, GIF, BMP, SVG, PDF.
std::span<const ExportFormat> ExportFormats();

//! The row of a lower-case extension; null when the export takes no such extension.
const ExportFormat* ExportFormatFor(const QString& extension);
