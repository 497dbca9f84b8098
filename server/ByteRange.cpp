// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteRange.h"

#include <optional>

namespace {

// Digits only: no sign, no space, nothing a lenient number reader would take.
std::optional<qint64> Position(QByteArrayView digits)
{
    // Eighteen digits stay below the largest qint64, which has nineteen, so the sum below cannot
    // overflow.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

void ByteRange::Apply(HttpReply& reply, QByteArrayView rangeHeader, QByteArrayView ifRange)
{
    const QByteArray range = rangeHeader.toByteArray();
    if (reply.status != 200)
        return;
    const qint64 size = reply.body.size();
    // Set before the range is looked at, so that a whole answer also tells the client it may ask
    // for parts.
    reply.With("Accept-Ranges", "bytes");
    const QByteArray unit = "bytes=";
    if (range.isEmpty() || !range.startsWith(unit) || range.contains(','))
        return;
    // The tag is compared byte for byte; a date in If-Range does not match it and brings the whole
    // body.
    if (!ifRange.isEmpty() && ifRange != QByteArrayView(reply.Header("ETag")))
        return;
    const QByteArray bounds = range.mid(unit.size()).trimmed();
    const qsizetype dash = bounds.indexOf('-');
    if (dash < 0)
        return;
    const std::optional<qint64> first = Position(bounds.left(dash));
    const std::optional<qint64> last = Position(bounds.mid(dash + 1));
    qint64 from = 0;
    qint64 to = size - 1;
    if (first) {
        // "12-" is open and runs to the end. In "12-x" something unreadable follows the dash, so
        // the range is ignored.
        if (!last && dash + 1 != bounds.size())
            return;
        if (last && *last < *first)
            return;
        from = *first;
        // An end past the body is cut back: 0-999 of 500 bytes becomes 0-499.
        if (last)
            to = std::min(*last, size - 1);
    } else {
        // "-N": the last N bytes.
        if (dash != 0 || !last)
            return;
        // Of 500 bytes, "-200" starts at 300 and "-900" at 0; "-0" starts at 500 and so gets the
        // 416 below.
        from = std::max<qint64>(0, size - *last);
        if (*last == 0)
            from = size;
    }
    if (from >= size) {
        // The tag is read first because the error reply replaces the one that holds it.
        const QByteArray tag = reply.Header("ETag");
        reply = HttpReply::Error(416, {}, QStringLiteral("the range starts past the end"))
                    .With("Content-Range", "bytes */" + QByteArray::number(size));
        if (!tag.isEmpty())
            reply.With("ETag", tag);
        return;
    }
    // The body stays whole; from and length mark the part to send. Both bounds are inclusive,
    // hence the 1: 0-99 is 100 bytes.
    reply.status = 206;
    reply.from = qsizetype(from);
    reply.length = qsizetype(to - from + 1);
    reply.With("Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) +
                                    '/' + QByteArray::number(size));
}
