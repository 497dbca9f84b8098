// SPDX-License-Identifier: GPL-3.0-or-later
#include "QueryString.h"

#include <QStringDecoder>

namespace {

// Reads a raw query in layers: Parse cuts it at '&' and at a part's first '=', then Decode undoes
// the percent-encoding to bytes and FromUtf8 turns those into text. Cutting comes before decoding,
// so an encoded %26 or %3D stays data. The first fault ends the parse, and the parameters read
// before it are dropped.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Valid UTF-8 only: a replacement character in a name would be drawn as a box.
std::optional<QString> FromUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QByteArray> QueryString::Decode(const QByteArray& encoded)
{
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c != '%') {
            decoded += c;
        } else {
            // Both digits must lie inside the text: "%4" has size 2, so high is -1 and encoded[i +
            // 2] is not read. In "%4A", 4 * 16 + 10 gives 74, 'J'.
            const int high = i + 2 < encoded.size() ? HexDigit(encoded[i + 1]) : -1;
            const int low = high >= 0 ? HexDigit(encoded[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            decoded += char(high * 16 + low);
            i += 2;
        }
    }
    return decoded;
}

std::optional<QList<QueryString::Parameter>> QueryString::Parse(const QByteArray& raw, Fault* fault)
{
    QList<Parameter> parameters;
    for (const QByteArray& part : raw.split('&')) {
        if (part.isEmpty())
            continue;
        // Later '=' signs belong to the value: "a=b=c" gives "b=c". A part without '=' is a name
        // with an empty value.
        const qsizetype equals = part.indexOf('=');
        const QByteArray rawName = equals < 0 ? part : part.left(equals);
        const QByteArray rawValue = equals < 0 ? QByteArray() : part.mid(equals + 1);
        const std::optional<QByteArray> nameBytes = Decode(rawName);
        const std::optional<QString> name = nameBytes ? FromUtf8(*nameBytes) : std::nullopt;
        // With no decoded name to report, the fault carries the raw one encoded again, which keeps
        // it ASCII: its '%' reads "%25".
        if (!name) {
            *fault = {QString::fromLatin1(rawName.toPercentEncoding()),
                      QStringLiteral("the parameter's name is not percent-encoded UTF-8")};
            return std::nullopt;
        }
        const std::optional<QByteArray> valueBytes = Decode(rawValue);
        const std::optional<QString> value = valueBytes ? FromUtf8(*valueBytes) : std::nullopt;
        if (!value) {
            *fault = {*name, QStringLiteral("the value is not percent-encoded UTF-8")};
            return std::nullopt;
        }
        parameters.append({*name, *value});
    }
    return parameters;
}
