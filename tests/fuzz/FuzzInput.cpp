// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzInput.h"

#include "ColorStyle.h"

#include <cstring>

namespace fuzz {

namespace {

// Both divisors keep the decoded numbers usable as table indices, whatever the first byte is:
// style selectors 6 and 7 wrap round to 0 and 1.
constexpr int kStyleCount = 6;
constexpr std::uint8_t kUtf16Flag = 0x20;

} // namespace

QString DecodeText(Bytes bytes, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                 qsizetype(bytes.size()));
    // Copied rather than cast: the bytes need not be aligned for char16_t.
    QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
    // Five bytes give two code units, so four bytes are copied; a single byte gives an empty text.
    std::memcpy(text.data(), bytes.data(), size_t(text.size()) * 2);
    return text;
}

RenderInput DecodeRenderInput(Bytes bytes)
{
    if (bytes.empty())
        return {};
    const std::uint8_t selector = bytes.front();
    // The shift leaves bits 5 to 7 in the value, so the modulo alone brings the colour style into
    // range.
    return {DecodeText(bytes.subspan(1), (selector & kUtf16Flag) != 0),
            (selector & 0x07) % kStyleCount, (selector >> 3) % kColorStyleCount};
}

QString DecodePathInput(Bytes bytes)
{
    if (bytes.empty())
        return {};
    return DecodeText(bytes.subspan(1), (bytes.front() & 0x01) != 0);
}

} // namespace fuzz
