// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bitmap.h"

#include "HugePageMemory.h"

#include <libdeflate.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

namespace imaging {

namespace {

// Packed pictures: this mark, width, height and format as 32-bit numbers in
// the machine's order, then the pixel rows, deflated.
constexpr char kPackedMark[8] = {'V', 'Q', 'P', 'I', 'X', 'E', 'L', '1'};
struct PackedHeader {
    char mark[8];
    quint32 width;
    quint32 height;
    quint32 format;
};
constexpr int kPackingLevel = 6;

// 96 dots per inch, so that a font of N points is N * 4/3 pixels high.
constexpr int kDotsPerMeter = 3780;
// From one huge page up, a mapping of our own is quicker than heap memory:
// the medium picture (2.9 MB) took 757 page faults on the heap.
constexpr qsizetype kMappedThreshold = 2 * 1024 * 1024;

void ReleaseMemory(void* memory)
{
    delete static_cast<HugePageMemory*>(memory);
}

// Mapped memory comes zeroed, so a new transparent picture needs no fill.
QImage MappedImage(int width, int height, QImage::Format format)
{
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    auto memory = std::make_unique<HugePageMemory>(size_t(bytesPerLine) * size_t(height));
    if (!*memory)
        return {};
    QImage image(memory->Data(), width, height, bytesPerLine, format, ReleaseMemory, memory.get());
    // A size Qt refuses leaves the memory with us, to be released here.
    if (!image.isNull())
        memory.release();
    return image;
}

QImage::Format QtFormat(Bitmap::Format format)
{
    return format == Bitmap::Format::Argb32 ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32;
}

// Columns of the first and the last pixel of a row that is not transparent
// (premultiplied: every bit zero); nothing when the whole row is.
std::optional<std::pair<int, int>> DrawnColumns(const quint32* row, int width)
{
    const quint32* end = row + width;
    const quint32* first = std::find_if(row, end, [](quint32 pixel) { return pixel != 0; });
    if (first == end)
        return std::nullopt;
    const auto last =
        std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                     [](quint32 pixel) { return pixel != 0; });
    return std::pair(int(first - row), int(last.base() - row) - 1);
}

} // namespace

Bitmap::Bitmap(QImage image, Format format)
    : m_image(std::move(image))
    , m_format(format)
{
    m_image.setDotsPerMeterX(kDotsPerMeter);
    m_image.setDotsPerMeterY(kDotsPerMeter);
}

Bitmap::~Bitmap() = default;

std::unique_ptr<Bitmap> Bitmap::Create(int width, int height, Format format)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const QImage::Format qtFormat = QtFormat(format);
    QImage image;
    if (qsizetype(width) * height * 4 >= kMappedThreshold) {
        image = MappedImage(width, height, qtFormat);
        if (!image.isNull() && format == Format::Rgb32)
            image.fill(0xFF000000u);
    } else {
        image = QImage(width, height, qtFormat);
        if (!image.isNull())
            image.fill(format == Format::Argb32 ? 0u : 0xFF000000u);
    }
    if (image.isNull())
        return nullptr;
    return std::unique_ptr<Bitmap>(new Bitmap(std::move(image), format));
}

std::unique_ptr<Bitmap> Bitmap::FromEncoded(QByteArrayView data)
{
    QImage image;
    if (!image.loadFromData(data))
        return nullptr;
    return FromImage(image);
}

std::unique_ptr<Bitmap> Bitmap::FromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    const Format format = image.hasAlphaChannel() ? Format::Argb32 : Format::Rgb32;
    QImage converted = image.convertToFormat(QtFormat(format));
    if (converted.isNull())
        return nullptr;
    return std::unique_ptr<Bitmap>(new Bitmap(std::move(converted), format));
}

QByteArray Bitmap::Packed() const
{
    const PackedHeader header{{}, quint32(Width()), quint32(Height()), quint32(m_format)};
    QByteArray packed(reinterpret_cast<const char*>(&header), sizeof header);
    std::memcpy(packed.data(), kPackedMark, sizeof kPackedMark);
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(kPackingLevel), libdeflate_free_compressor);
    if (!compressor)
        return {};
    const size_t bytes = size_t(m_image.sizeInBytes());
    packed.resize(
        qsizetype(sizeof header + libdeflate_deflate_compress_bound(compressor.get(), bytes)));
    const size_t deflated = libdeflate_deflate_compress(compressor.get(), m_image.constBits(),
                                                        bytes, packed.data() + sizeof header,
                                                        size_t(packed.size()) - sizeof header);
    if (deflated == 0)
        return {};
    packed.resize(qsizetype(sizeof header + deflated));
    return packed;
}

std::unique_ptr<Bitmap> Bitmap::FromPacked(QByteArrayView data)
{
    PackedHeader header{};
    if (size_t(data.size()) < sizeof header)
        return nullptr;
    std::memcpy(&header, data.data(), sizeof header);
    if (std::memcmp(header.mark, kPackedMark, sizeof kPackedMark) != 0 ||
        header.format > quint32(Format::Rgb32) || header.width > quint32(INT_MAX) ||
        header.height > quint32(INT_MAX))
        return nullptr;
    auto bitmap = Create(int(header.width), int(header.height), Format(header.format));
    if (!bitmap || bitmap->m_image.bytesPerLine() != qsizetype(header.width) * 4)
        return nullptr;
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decompressor || libdeflate_deflate_decompress(
                             decompressor.get(), data.data() + sizeof header,
                             size_t(data.size()) - sizeof header, bitmap->m_image.bits(),
                             size_t(bitmap->m_image.sizeInBytes()), nullptr) != LIBDEFLATE_SUCCESS)
        return nullptr;
    return bitmap;
}

QRect Bitmap::DrawnArea() const
{
    if (m_format != Format::Argb32)
        return {};
    QRect area;
    for (int y = 0; y < m_image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(m_image.constScanLine(y));
        if (const auto columns = DrawnColumns(row, m_image.width()))
            area |= QRect(QPoint(columns->first, y), QPoint(columns->second, y));
    }
    return area;
}

std::unique_ptr<Bitmap> Bitmap::Copy(const QRect& area) const
{
    QImage part = m_image.copy(area);
    if (part.isNull())
        return nullptr;
    return std::unique_ptr<Bitmap>(new Bitmap(std::move(part), m_format));
}

void Bitmap::Clear()
{
    // Memory already in use fills at memset speed: far cheaper than a new picture.
    m_image.fill(m_format == Format::Argb32 ? 0u : 0xFF000000u);
}

} // namespace imaging
