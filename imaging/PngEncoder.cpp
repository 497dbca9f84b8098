// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngEncoder.h"

#include "Bitmap.h"

#include <QIODevice>
#include <QtEndian>

#include <libdeflate.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace imaging {

namespace {

// PNG allows one zlib stream, but two cores can still share the work: zlib
// compresses the top rows and ends its part with a sync flush, which lets
// another part follow; libdeflate, faster and smaller yet only able to write
// a whole stream, compresses the other rows on a second thread and ends the
// stream. With this share of the rows for zlib both parts take about as long,
// on the classic picture as on the transparent one.
constexpr double kZlibShare = 0.45;
constexpr int kZlibLevel = 1;
// libdeflate's level 1 is slow on long runs of empty pixels; level 2 is not.
constexpr int kDeflateLevel = 2;
// Rows are converted in pieces of at most this many pixels: Qt hands larger
// conversions to its thread pool, which the two compressing threads would
// only wait for.
constexpr int kPiecePixels = 65536;
constexpr size_t kChunkBytes = 256 * 1024;
constexpr uint8_t kFilterUp = 2;
constexpr std::array<uint8_t, 2> kZlibHeader = {0x78, 0x01};
constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kHugePage = 2 * 1024 * 1024;

struct Unmap {
    void* base;
    size_t length;
    void operator()(uint8_t*) const { munmap(base, length); }
};
using MappedBytes = std::unique_ptr<uint8_t[], Unmap>;

// Fresh memory costs a page fault every 4 KiB, about 10 us each here; huge
// pages make a 30 MB buffer some 70 ms cheaper.
MappedBytes MapBytes(size_t length)
{
    const size_t mapped = length + kHugePage;
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return MappedBytes(nullptr, Unmap{nullptr, 0});
    auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<quintptr>(base) + kHugePage - 1) &
                                               ~quintptr(kHugePage - 1));
    madvise(aligned, length, MADV_HUGEPAGE);
    return MappedBytes(aligned, Unmap{base, mapped});
}

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const
    {
        libdeflate_free_compressor(compressor);
    }
};

Result WriteFailure(const QIODevice& device)
{
    return Result::Failure(
        QStringLiteral("could not write the PNG picture: %1").arg(device.errorString()));
}

Result MemoryFailure()
{
    return Result::Failure(QStringLiteral("not enough memory to encode the PNG picture"));
}

bool Write(QIODevice& device, const uint8_t* data, size_t size)
{
    return device.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

bool WriteChunk(QIODevice& device, const char (&type)[5], const uint8_t* data, size_t size)
{
    std::array<uint8_t, 8> head;
    qToBigEndian(quint32(size), head.data());
    std::memcpy(head.data() + 4, type, 4);
    quint32 crc = libdeflate_crc32(0, type, 4);
    // A null buffer would restart the CRC rather than leave it as it is.
    if (size > 0)
        crc = libdeflate_crc32(crc, data, size);
    std::array<uint8_t, 4> tail;
    qToBigEndian(crc, tail.data());
    return Write(device, head.data(), head.size()) && (size == 0 || Write(device, data, size)) &&
           Write(device, tail.data(), tail.size());
}

bool WriteIdat(QIODevice& device, const uint8_t* data, size_t size)
{
    for (size_t offset = 0; offset < size; offset += kChunkBytes) {
        if (!WriteChunk(device, "IDAT", data + offset, std::min(kChunkBytes, size - offset)))
            return false;
    }
    return true;
}

bool WriteHeader(QIODevice& device, const QImage& image, int dotsPerMeter)
{
    std::array<uint8_t, 13> header = {};
    qToBigEndian(quint32(image.width()), header.data());
    qToBigEndian(quint32(image.height()), header.data() + 4);
    header[8] = 8;                               // bits a sample
    header[9] = image.hasAlphaChannel() ? 6 : 2; // RGBA or RGB
    std::array<uint8_t, 9> density = {};
    qToBigEndian(quint32(dotsPerMeter), density.data());
    qToBigEndian(quint32(dotsPerMeter), density.data() + 4);
    density[8] = 1; // dots a metre
    return Write(device, kSignature.data(), kSignature.size()) &&
           WriteChunk(device, "IHDR", header.data(), header.size()) &&
           WriteChunk(device, "pHYs", density.data(), density.size());
}

size_t ScanlineBytes(const QImage& image)
{
    return 1 + size_t(image.width()) * (image.hasAlphaChannel() ? 4 : 3);
}

// out = row - above, sample by sample, sixteen at a time.
void FilterUp(const uint8_t* row, const uint8_t* above, size_t count, uint8_t* out)
{
    using Lanes = uint8_t __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + sizeof(Lanes) <= count; i += sizeof(Lanes)) {
        Lanes a;
        Lanes b;
        std::memcpy(&a, row + i, sizeof(Lanes));
        std::memcpy(&b, above + i, sizeof(Lanes));
        a -= b;
        std::memcpy(out + i, &a, sizeof(Lanes));
    }
    for (; i < count; ++i)
        out[i] = uint8_t(row[i] - above[i]);
}

// Rows [first, last) as PNG scanlines, each filtered Up against the row above:
// a stretched painting changes little from row to row and empty rows stay
// zero. Qt makes alpha straight, so a decoder gives back exactly what
// QImage::convertToFormat does. False when memory ran out.
bool WriteScanlines(const QImage& image, int first, int last, uint8_t* out)
{
    const QImage::Format samplesFormat =
        image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const size_t count = ScanlineBytes(image) - 1;
    const int pieceRows = std::max(1, kPiecePixels / image.width() - 1);
    for (int y = first; y < last; y += pieceRows) {
        // From the row above, which the filter reads; PNG reads zeros above
        // the top row, where Up leaves the samples as they are.
        const int top = std::max(y - 1, 0);
        const int bottom = std::min(y + pieceRows, last);
        const QImage piece = QImage(image.constScanLine(top), image.width(), bottom - top,
                                    image.bytesPerLine(), image.format())
                                 .convertToFormat(samplesFormat);
        if (piece.isNull())
            return false;
        for (int row = y; row < bottom; ++row, out += count) {
            *out++ = kFilterUp;
            const uint8_t* samples = piece.constScanLine(row - top);
            if (row == 0)
                std::memcpy(out, samples, count);
            else
                FilterUp(samples, piece.constScanLine(row - top - 1), count, out);
        }
    }
    return true;
}

// The part of the zlib stream below the top rows, compressed whole; it ends
// the stream. size is 0 when memory ran out.
struct Tail {
    MappedBytes data{nullptr, Unmap{nullptr, 0}};
    size_t size = 0;
    uint32_t adler = 1;
    size_t rawBytes = 0;
};

Tail CompressTail(const QImage& image, int first)
{
    Tail tail;
    tail.rawBytes = ScanlineBytes(image) * size_t(image.height() - first);
    const MappedBytes scanlines = MapBytes(tail.rawBytes);
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(kDeflateLevel));
    if (!scanlines || !compressor || !WriteScanlines(image, first, image.height(), scanlines.get()))
        return tail;
    tail.adler = libdeflate_adler32(1, scanlines.get(), tail.rawBytes);
    // Room for the Adler-32 that closes the stream.
    const size_t bound = libdeflate_deflate_compress_bound(compressor.get(), tail.rawBytes) + 4;
    tail.data = MapBytes(bound);
    if (tail.data)
        tail.size = libdeflate_deflate_compress(compressor.get(), scanlines.get(), tail.rawBytes,
                                                tail.data.get(), bound - 4);
    return tail;
}

// The zlib compressor of the top rows, writing IDAT chunks as its output fills.
struct HeadStream {
    z_stream zlib = {};
    std::vector<uint8_t> chunk = std::vector<uint8_t>(kChunkBytes);
    uint32_t adler = 1;
};

void ResetOutput(HeadStream& head)
{
    head.zlib.next_out = head.chunk.data();
    head.zlib.avail_out = uInt(head.chunk.size());
}

// Compresses all pending input; with Z_SYNC_FLUSH, also everything held back.
Result Deflate(HeadStream& head, int flush, QIODevice& device)
{
    for (;;) {
        if (deflate(&head.zlib, flush) == Z_STREAM_ERROR)
            return Result::Failure(QStringLiteral("zlib failed to compress the PNG picture"));
        if (head.zlib.avail_out != 0)
            return Result::Ok();
        if (!WriteIdat(device, head.chunk.data(), head.chunk.size()))
            return WriteFailure(device);
        ResetOutput(head);
    }
}

// Writes the zlib header and rows [0, last) as IDAT chunks, ending on a byte
// boundary where the tail's blocks continue the stream.
Result WriteHead(HeadStream& head, const QImage& image, int last, QIODevice& device)
{
    std::copy(kZlibHeader.begin(), kZlibHeader.end(), head.chunk.begin());
    head.zlib.next_out = head.chunk.data() + kZlibHeader.size();
    head.zlib.avail_out = uInt(head.chunk.size() - kZlibHeader.size());
    const size_t stride = ScanlineBytes(image);
    const int pieceRows = std::max(1, kPiecePixels / image.width() - 1);
    std::vector<uint8_t> piece(stride * size_t(pieceRows));
    for (int y = 0; y < last; y += pieceRows) {
        const int rows = std::min(pieceRows, last - y);
        if (!WriteScanlines(image, y, y + rows, piece.data()))
            return MemoryFailure();
        head.adler = libdeflate_adler32(head.adler, piece.data(), stride * size_t(rows));
        head.zlib.next_in = piece.data();
        head.zlib.avail_in = uInt(stride * size_t(rows));
        if (Result deflated = Deflate(head, Z_NO_FLUSH, device); !deflated)
            return deflated;
    }
    if (Result flushed = Deflate(head, Z_SYNC_FLUSH, device); !flushed)
        return flushed;
    if (!WriteIdat(device, head.chunk.data(), head.chunk.size() - head.zlib.avail_out))
        return WriteFailure(device);
    return Result::Ok();
}

Result WriteTail(Tail& tail, uint32_t headAdler, QIODevice& device)
{
    if (tail.size == 0)
        return MemoryFailure();
    const auto adler = uint32_t(adler32_combine(headAdler, tail.adler, z_off_t(tail.rawBytes)));
    qToBigEndian(adler, tail.data.get() + tail.size);
    if (!WriteIdat(device, tail.data.get(), tail.size + 4) ||
        !WriteChunk(device, "IEND", nullptr, 0))
        return WriteFailure(device);
    return Result::Ok();
}

} // namespace

Result EncodePng(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters)
{
    if (!device.isWritable())
        return Result::Failure(
            QStringLiteral("could not write the PNG picture: the device is not open for writing"));
    const QImage& image = bitmap.Image();
    if (!WriteHeader(device, image, parameters.DotsPerMeter()))
        return WriteFailure(device);

    const int split = int(image.height() * kZlibShare);
    Tail tail;
    std::jthread worker;
    try {
        worker = std::jthread([&] { tail = CompressTail(image, split); });
    } catch (const std::system_error&) {
        return Result::Failure(
            QStringLiteral("could not start a thread to encode the PNG picture"));
    }

    HeadStream head;
    if (deflateInit2(&head.zlib, kZlibLevel, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return MemoryFailure();
    const Result written = WriteHead(head, image, split, device);
    deflateEnd(&head.zlib);
    if (!written)
        return written;
    worker.join();
    return WriteTail(tail, head.adler, device);
}

} // namespace imaging
