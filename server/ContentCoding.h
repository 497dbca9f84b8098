// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HttpReply.h"

#include <QByteArray>
#include <QByteArrayView>

//! gzip for the answers made of text (SVG, JSON, HTML, CSS, JavaScript and
//! the metrics), when the client's Accept-Encoding takes it.
class ContentCoding final {
public:
    //! Whether an Accept-Encoding header takes gzip: named, or "*", with a
    //! weight above 0.
    static bool AcceptsGzip(QByteArrayView acceptEncoding);
    //! Whether answers of this content type are text that compresses.
    static bool Compressible(QByteArrayView contentType);
    //! bytes as one gzip member, the same bytes for the same input: no time
    //! and no name in the header.
    static QByteArray Gzip(QByteArrayView bytes);

    //! Sends reply (a 200 of a compressible type) gzip-compressed when the
    //! client takes it: the body made ahead or compressed now, its entity
    //! tag marked as the compressed form's. Every compressible answer says
    //! that it varies with Accept-Encoding.
    static void Negotiate(HttpReply& reply, bool acceptsGzip);
};
