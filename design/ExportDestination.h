// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageEncoders.h"
#include "Result.h"

#include <QString>

//! Where a picture goes for a path a user gave, and how it gets there.
//!
//! Only a regular file, or a name where nothing is yet, is replaced safely:
//! written beside it and renamed over it (through a link, the link's target).
//! Renaming over a device, a pipe or a socket would put a file where the
//! device was, so those are written straight through, as a shell's ">" does.
struct ExportDestination {
    enum class Kind {
        File,       //!< written beside the file and renamed over it
        Stream,     //!< a device, pipe or socket, directly or through links: written into
        Descriptor, //!< the program's own standard output or error: written to its descriptor
    };

    Kind kind = Kind::File;
    QString path;        //!< the file that will be written; for File, its extension settled
    QString extension;   //!< the format: the extension of one of the export formats
    int descriptor = -1; //!< for Descriptor: 1 or 2

    //! Resolves a non-empty path:
    //! - "-" is standard output;
    //! - a path ending in '/' or naming a folder gets the proposed file name for
    //!   text inside it, with format's extension (shortened to fit a file name);
    //! - a path naming a device, pipe or socket, or the file standard output or
    //!   error already writes to, is written as it is, in format;
    //! - any other path goes through the extension rule (SettleExportPath).
    //! format is the extension of one of the export formats.
    static ExportDestination Resolve(const QString& path, const QString& text,
                                     const QString& format);

    //! Writes what write gives: a file whole once write succeeds (through a
    //! link, the link's target), a stream or descriptor straight through.
    imaging::Result Write(const imaging::WriteFunction& write) const;
};
