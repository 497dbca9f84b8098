// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QString>

#include <functional>
#include <span>

class QIODevice;

namespace imaging {

class Bitmap;

//! Settings handed to every encoder.
struct EncoderParameters {
    //! 0 to 100; JPEG honours it, the lossless formats ignore it.
    int quality = 100;
    //! The print resolution, recorded by every format that has a field for it.
    int dotsPerInch = 96;

    int DotsPerMeter() const { return qRound(dotsPerInch / 0.0254); }
};

//! Writes bitmap to device, open for writing, in one format. Pictures with
//! alpha keep it where the format can hold it; opaque pictures are written
//! without alpha.
using EncodeFunction = Result (*)(const Bitmap& bitmap, QIODevice& device,
                                  const EncoderParameters& parameters);

//! Writes a file's contents into the device it is given.
using WriteFunction = std::function<Result(QIODevice& device)>;

//! Has write fill the file path, which appears whole or not at all: written
//! beside the target and renamed over it, so that a failure leaves any file
//! already there untouched.
Result SaveToFile(const QString& path, const WriteFunction& write);

//! Has write write straight into path, opened as a shell's ">" opens it (for
//! devices, pipes and sockets); a failure midway leaves what was written.
Result WriteThrough(const QString& path, const WriteFunction& write);

//! Has write write into an open descriptor, such as standard output; it stays open.
Result WriteToDescriptor(int descriptor, const WriteFunction& write);

//! Has write fill a new file at path: written beside it and given the name
//! only once complete, and only when nothing has that name by then (a link
//! included); otherwise it fails with the system's reason, so that nothing is
//! ever replaced. A failure midway, or an exception, removes the file begun.
Result SaveToNewFile(const QString& path, const WriteFunction& write);

//! Has write fill the file named path: written beside it and renamed over the
//! name once complete, replacing whatever file or link has that name. Unlike
//! SaveToFile, a link there is itself replaced; what it leads to is never
//! touched. A failure midway, or an exception, removes the file begun.
Result SaveOverName(const QString& path, const WriteFunction& write);

//! One installed encoder.
class ImageCodecInfo final {
public:
    ImageCodecInfo(QString formatName, QString mimeType, QString filenameExtension,
                   EncodeFunction encode);

    //! Writes bitmap to device in this format; fails at once, naming the
    //! format, when the device is not open for writing.
    Result Encode(const Bitmap& bitmap, QIODevice& device,
                  const EncoderParameters& parameters) const;

    QString formatName;
    QString mimeType;
    QString filenameExtension;

private:
    EncodeFunction m_encode;
};

//! The installed encoders, in a fixed order: PNG, JPEG, GIF, BMP.
std::span<const ImageCodecInfo> GetImageEncoders();

} // namespace imaging
