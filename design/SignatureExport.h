// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

//! The file name the save dialog proposes for a signature text: "签名设计_"
//! and the text, with characters that cannot stand in a file name ('/' and
//! NUL) replaced by '_', cut to at most 259 UTF-16 units, never inside a
//! character.
QString ProposedFileName(const QString& text);

//! The save dialog's file types, PNG first.
QString SaveDialogFilter();

//! A path as the export will write it, and the format it chose.
struct SettledPath {
    QString path;      //!< the given path, with ".png" added when its extension is not accepted
    QString extension; //!< "png", "jpg", "gif" or "bmp"
};

//! Settles the extension: the text after the path's last '.', lower-cased,
//! must be one of jpg, png, gif, bmp; otherwise the picture is written as PNG
//! and ".png" is appended (so "a.jpeg" becomes "a.jpeg.png", and a dot in a
//! folder name counts for nothing). A dot that starts the path is no extension.
SettledPath SettleExportPath(const QString& path);

//! "image/png", "image/jpeg", "image/gif" or "image/bmp" for an accepted extension.
QString MimeTypeForExtension(const QString& extension);

//! Index of the first installed encoder whose MIME type equals mimeType
//! exactly, its class identifier copied to clsid; -1 when there is none.
int FindEncoderClsid(const QString& mimeType, QUuid* clsid);
