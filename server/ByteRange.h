// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpReply.h"

#include <QByteArrayView>

//! One byte range of a picture (RFC 9110, section 14), so that a large
//! download cut short can resume where it stopped.
class ByteRange final {
public:
    //! Answers a Range header on a 200: 206 with the part asked for, or 416
    //! when it starts past the end. The whole picture comes for no range, for
    //! several ranges, for a range that cannot be read, and when If-Range
    //! names another entity than the reply's.
    static void Apply(HttpReply& reply, QByteArrayView range, QByteArrayView ifRange);
};
