// SPDX-License-Identifier: GPL-3.0-or-later
// How the raw bytes of a fuzz input become a design or a path. The same
// decoding serves the fuzzers and the tests that replay their corpora, so an
// input file means the same thing in both.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz {

using Bytes = std::span<const std::uint8_t>;

//! A name to render and how to render it.
struct RenderInput {
    QString text;
    int style = 0;
    int colorStyle = 0;
};

//! The bytes after the first as text: UTF-8 when utf16 is false, otherwise
//! UTF-16 in machine order (an odd last byte is dropped). Nothing is
//! validated: ill-formed sequences and unpaired surrogates go through.
QString DecodeText(Bytes bytes, bool utf16);

//! First byte: bits 0-2 the style (modulo the catalogue's six), bits 3-4 the
//! colour style, bit 5 the text's encoding (set: UTF-16). The rest is the text.
RenderInput DecodeRenderInput(Bytes bytes);

//! First byte: bit 0 the encoding (set: UTF-16). The rest is the path.
QString DecodePathInput(Bytes bytes);

} // namespace fuzz
