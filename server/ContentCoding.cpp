// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentCoding.h"

#include <libdeflate.h>

#include <memory>

namespace {

// Below this a gzip header and trailer cost more than compression saves.
constexpr qsizetype kLeastCompressed = 256;
// Level 6 as gzip(1) does by default: the cache compresses an answer once.
constexpr int kLevel = 6;

} // namespace

bool ContentCoding::AcceptsGzip(QByteArrayView acceptEncoding)
{
    for (const QByteArray& item : acceptEncoding.toByteArray().split(',')) {
        // For "br, GZIP;q=0.5" the first item is passed over; the second matches in lower case,
        // and its weight of 0.5 accepts.
        const qsizetype semicolon = item.indexOf(';');
        const QByteArray name = (semicolon < 0 ? item : item.left(semicolon)).trimmed().toLower();
        if (name != "gzip" && name != "x-gzip" && name != "*")
            continue;
        if (semicolon < 0)
            return true;
        // "gzip;q=0" refuses it.
        const QByteArray parameter = item.mid(semicolon + 1).trimmed().toLower();
        if (!parameter.startsWith("q="))
            return true;
        bool isNumber = false;
        const double weight = parameter.mid(2).trimmed().toDouble(&isNumber);
        // A weight that cannot be read counts as acceptance; "q=0.000" is a number and refuses
        // like "q=0".
        return !isNumber || weight > 0;
    }
    return false;
}

bool ContentCoding::Compressible(QByteArrayView contentType)
{
    // Parameters are cut off first: "text/html; charset=utf-8" is compared as "text/html". The
    // comparison is case-sensitive.
    const QByteArray type = contentType.toByteArray().split(';').first().trimmed();
    for (const char* text : {"image/svg+xml", "application/json", "text/html", "text/css",
                             "text/javascript", "text/plain"}) {
        if (type == text)
            return true;
    }
    return false;
}

QByteArray ContentCoding::Gzip(QByteArrayView bytes)
{
    // The deleter frees the compressor on every way out, also when allocating the output throws.
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(kLevel), &libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    // The bound covers the worst case, input that does not shrink, so the compressor cannot run
    // out of room. The array is cut to the real size afterwards.
    QByteArray compressed(
        qsizetype(libdeflate_gzip_compress_bound(compressor.get(), size_t(bytes.size()))),
        Qt::Uninitialized);
    const size_t size =
        libdeflate_gzip_compress(compressor.get(), bytes.data(), size_t(bytes.size()),
                                 compressed.data(), size_t(compressed.size()));
    compressed.truncate(qsizetype(size));
    return compressed;
}

void ContentCoding::Negotiate(HttpReply& reply, bool acceptsGzip)
{
    // Any other status, a 206 part included, passes through untouched.
    if (reply.status != 200 || !Compressible(reply.Header("Content-Type")))
        return;
    // Set even when the client gets the plain form: a shared cache must not hand either form to a
    // client that asked for the other.
    reply.With("Vary", "Accept-Encoding");
    // A compressed form already at hand is used whatever the size; otherwise a body of 255 bytes
    // stays plain and one of 256 is compressed.
    if (!acceptsGzip || (reply.compressed.isEmpty() && reply.body.size() < kLeastCompressed))
        return;
    if (reply.compressed.isEmpty())
        reply.compressed = Gzip(reply.body);
    // The two arrays share their bytes, so keeping the compressed form in the reply costs no
    // second copy.
    reply.body = reply.compressed;
    reply.With("Content-Encoding", "gzip");
    // The compressed form is another representation: another strong tag.
    if (const QByteArray tag = reply.Header("ETag"); tag.endsWith('"'))
        reply.SetHeader("ETag", tag.chopped(1) + "-gzip\"");
}
