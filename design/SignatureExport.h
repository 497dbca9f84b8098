// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace imaging {
class ImageCodecInfo;
}

//! The file name the save dialog, the command line and a batch propose for a
//! signature text: "签名设计_" and the text in Unicode's composed form (NFC),
//! with '/' and every control or format character (categories Cc and Cf:
//! NUL, tabs, line ends, direction overrides) replaced by '_', cut to at most
//! 259 UTF-16 units, never inside a character. Texts that differ only in
//! composition get the same name.
QString ProposedFileName(const QString& text);
//! The name proposed for the seal cut from text, by the same rules.
QString ProposedSealFileName(const QString& text);

//! stem, cut at a character boundary (never inside a character a reader
//! sees as one) so that stem + tail fits in a file name, with room for the
//! temporary file written beside it: 248 bytes of UTF-8.
QString FitFileName(const QString& stem, const QString& tail);

//! The save dialog's file types, one for each export format in the order of
//! ExportFormats(), in the window's language where a translation is installed.
QStringList SaveDialogFilters();

//! A path as the export will write it, and the format it chose.
struct SettledPath {
    QString path;      //!< the given path, with ".png" added when its extension is not accepted
    QString extension; //!< the extension of one of the export formats
};

//! Settles the extension: the text after the path's last '.', lower-cased,
//! must be one of the export formats' (png, jpg, gif, bmp, svg, pdf);
//! otherwise the picture is written as PNG and ".png" is appended (so "a.jpeg"
//! becomes "a.jpeg.png", and a dot in a folder name counts for nothing). A dot
//! that starts the path is no extension.
SettledPath SettleExportPath(const QString& path);

//! fileName with its extension made extension: an accepted one (any case) is
//! replaced, anything else is kept whole and extension appended, so that a
//! dot inside a name ("Dr. Wang") never decides where the name ends.
QString WithExtension(const QString& fileName, const QString& extension);

//! The MIME type of an accepted extension ("image/png" for "png"); empty for any other.
QString MimeTypeForExtension(const QString& extension);

//! The first installed encoder whose MIME type equals mimeType exactly; null when there is none.
const imaging::ImageCodecInfo* EncoderForMimeType(const QString& mimeType);
