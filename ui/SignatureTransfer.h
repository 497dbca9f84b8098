// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

class CSignatureDesign;
class QMimeData;

//! The signature handed to other programs, through the clipboard or a drop.
//!
//! The picture is written by the export exactly as a save to a PNG file
//! writes it (the colour style's transparency, trimming, resolution), into a
//! folder of the program's own, named as the save dialog proposes. The folder
//! is made at the first hand-over; it and its files last as long as this
//! object, so that a program that took a drop can still read the file after
//! the drag has ended.
class SignatureTransfer final {
public:
    //! The data to hand over, or why there is none.
    struct Outcome {
        imaging::Result result;
        std::unique_ptr<QMimeData> data;
    };

    SignatureTransfer();
    ~SignatureTransfer();
    SignatureTransfer(const SignatureTransfer&) = delete;
    SignatureTransfer& operator=(const SignatureTransfer&) = delete;

    //! The PNG data ("image/png") and the decoded picture, for programs that
    //! take only a picture.
    Outcome ForClipboard(CSignatureDesign& design);
    //! The PNG file's address and its data.
    Outcome ForDrag(CSignatureDesign& design);

private:
    //! Writes the PNG file and reads it back; path gets the file written.
    imaging::Result WritePng(CSignatureDesign& design, QString& path, QByteArray& png);

    //! Made when first needed: most sessions hand nothing over, and a folder
    //! made at start stays behind whenever the program is killed.
    std::optional<QTemporaryDir> m_folder;
};
