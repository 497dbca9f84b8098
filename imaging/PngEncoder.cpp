// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngEncoder.h"

#include "Bitmap.h"
#include "HugePageMemory.h"
#include "StraightAlpha.h"

#include <QIODevice>
#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace imaging {

namespace {

// PNG allows one zlib stream, but two cores can still share the work: zlib
// compresses the top rows and ends its part with a sync flush, which lets
// another part follow; libdeflate, faster and smaller yet only able to write
// a whole stream, compresses the other rows on a second thread and ends the
// stream.
//
// How is chosen per picture. A picture that is mostly empty or one flat colour
// (the transparent and flattened designs) compresses best unfiltered, where its
// runs stay runs, and so quickly that libdeflate alone takes it. A painted one
// (the classic scroll) is filtered Up, since a painting changes little from row
// to row, and compressed fast: a batch makes hundreds of medium paintings, and
// the large one must stay quick on two threads. Levels that reach the size of
// the common tools' files (libdeflate 8, or zlib 6 with libdeflate 7) took
// three times the processor time of a medium batch and four times the wall
// time of a large job; their files are 4 % and 15 % smaller.
//
// A large sparse picture goes to zlib alone, filtered Up with its run-length
// strategy, a few rows at a time: libdeflate needs all the rows in memory at
// once, and memory never written costs nothing only until it is read, so the
// 50 MB of rows would have doubled what the large job holds.
struct Plan {
    uint8_t filter; // PNG filter type: 0 none, 2 up
    double zlibShare;
    int zlibLevel;
    int zlibStrategy;
    int deflateLevel;
};
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterUp = 2;
constexpr Plan kSparsePlan{kFilterNone, 0.0, 0, Z_DEFAULT_STRATEGY, 6};
constexpr Plan kLargeSparsePlan{kFilterUp, 1.0, 1, Z_RLE, 0};
constexpr Plan kPaintedPlan{kFilterUp, 0.0, 0, Z_DEFAULT_STRATEGY, 1};
// zlib's share of a large painting makes both parts take about as long;
// libdeflate's level 1 is slow on long runs of empty pixels, level 2 is not.
constexpr Plan kLargePaintedPlan{kFilterUp, 0.45, 1, Z_DEFAULT_STRATEGY, 2};
constexpr qsizetype kLargeBytes = 16 * 1024 * 1024;
// Pictures with at least this share of rows of one colour count as sparse.
constexpr double kSparseShare = 0.5;
// The rows the head hands zlib at a time.
constexpr int kPiecePixels = 65536;
constexpr size_t kChunkBytes = 256 * 1024;
constexpr std::array<uint8_t, 2> kZlibHeader = {0x78, 0x01};
constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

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
    // The colours are sRGB's: without saying so, a colour-managed viewer may
    // take them for its screen's own and show the stamp's red another red.
    constexpr uint8_t kPerceptual = 0;
    return Write(device, kSignature.data(), kSignature.size()) &&
           WriteChunk(device, "IHDR", header.data(), header.size()) &&
           WriteChunk(device, "sRGB", &kPerceptual, 1) &&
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

// True when enough rows are of one colour, judged on every eighth row:
// enough to tell a design on an empty or flat ground from a painting. The
// loops over a row hold its width, which the compiler cannot: QImage::width()
// is a call into Qt, and made for every pixel it cost a tenth of a batch.
bool IsSparse(const QImage& image)
{
    constexpr int kStep = 8;
    const int width = image.width();
    int rows = 0;
    int flat = 0;
    for (int y = 0; y < image.height(); y += kStep, ++rows) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint32 differs = 0;
        for (int x = 0; x < width; ++x)
            differs |= row[x] ^ row[0];
        flat += differs == 0 ? 1 : 0;
    }
    return flat >= kSparseShare * rows;
}

bool RowEmpty(const QImage& image, int y)
{
    const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
    const int width = image.width();
    quint32 any = 0;
    for (int x = 0; x < width; ++x)
        any |= row[x];
    return any == 0;
}

// Row y's samples: straight alpha made by our own rounding, which unlike Qt's
// conversion gives the same bytes on every processor.
void ToSamples(const QImage& image, int y, uint8_t* samples)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    if (image.hasAlphaChannel())
        ToStraightRgba(pixels, image.width(), samples);
    else
        ToRgb(pixels, image.width(), samples);
}

// Rows [first, last) as PNG scanlines, filtered as the plan says (Up reads
// the row above; PNG reads zeros above the top row, where Up leaves the
// samples as they are). Where out is known to be zeroed, empty rows are left
// alone: unfiltered, they are all zeros, and memory never written costs
// nothing. False when memory ran out.
bool WriteScanlines(const QImage& image, int first, int last, uint8_t filter, uint8_t* out,
                    bool zeroed = false)
{
    const size_t count = ScanlineBytes(image) - 1;
    if (filter == kFilterNone) {
        for (int y = first; y < last; ++y, out += count + 1) {
            out[0] = filter;
            if (image.hasAlphaChannel() && RowEmpty(image, y)) {
                if (!zeroed)
                    std::memset(out + 1, 0, count);
            } else {
                ToSamples(image, y, out + 1);
            }
        }
        return true;
    }
    std::vector<uint8_t> rows;
    try {
        rows.resize(2 * count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* above = rows.data();
    uint8_t* current = rows.data() + count;
    if (first > 0)
        ToSamples(image, first - 1, above);
    else
        std::memset(above, 0, count);
    for (int y = first; y < last; ++y, out += count + 1) {
        out[0] = filter;
        ToSamples(image, y, current);
        FilterUp(current, above, count, out + 1);
        std::swap(above, current);
    }
    return true;
}

// Memory a thread keeps from one picture to the next: fresh memory costs a
// page fault every 4 KiB, which in a batch of medium pictures was about half
// the work. Only buffers up to kKeptBytes are kept, so that a large picture
// does not hold its size in memory once it is written.
constexpr size_t kKeptBytes = 16 * 1024 * 1024;

class Buffer {
public:
    //! At least size bytes, or null; zeroed when the memory was never written.
    uint8_t* Reserve(size_t size, bool* zeroed)
    {
        if (size > m_capacity || size > kKeptBytes) {
            m_bytes = HugePageMemory(size);
            m_capacity = m_bytes ? size : 0;
            *zeroed = true;
        } else {
            *zeroed = false;
        }
        return m_bytes.Data();
    }
    //! Lets go of memory too large to keep.
    void Trim()
    {
        if (m_capacity > kKeptBytes) {
            m_bytes = HugePageMemory();
            m_capacity = 0;
        }
    }

private:
    HugePageMemory m_bytes;
    size_t m_capacity = 0;
};

struct ZlibStream {
    z_stream zlib = {};
    int level = -1; // -1 before deflateInit2
    int strategy = Z_DEFAULT_STRATEGY;
    ~ZlibStream()
    {
        if (level >= 0)
            deflateEnd(&zlib);
    }
};

// What the thread encoding a picture keeps: the buffers of both parts and
// the compressors, which allocate hundreds of kilobytes each.
struct Workspace {
    Buffer scanlines;
    Buffer deflated;
    std::vector<uint8_t> piece;
    std::vector<uint8_t> chunk = std::vector<uint8_t>(kChunkBytes);
    ZlibStream head;
    std::map<int, std::unique_ptr<libdeflate_compressor, FreeCompressor>> compressors;

    libdeflate_compressor* Compressor(int level)
    {
        auto& compressor = compressors[level];
        if (!compressor)
            compressor.reset(libdeflate_alloc_compressor(level));
        return compressor.get();
    }
};

Workspace& ThreadWorkspace()
{
    thread_local Workspace workspace;
    return workspace;
}

// The part of the zlib stream below the top rows, compressed whole; it ends
// the stream. size is 0 when memory ran out.
struct Tail {
    uint8_t* data = nullptr;
    size_t size = 0;
    uint32_t adler = 1;
    size_t rawBytes = 0;
};

Tail CompressTail(Workspace& workspace, const QImage& image, int first, const Plan& plan)
{
    Tail tail;
    tail.rawBytes = ScanlineBytes(image) * size_t(image.height() - first);
    bool zeroed = false;
    uint8_t* scanlines = workspace.scanlines.Reserve(tail.rawBytes, &zeroed);
    libdeflate_compressor* compressor = workspace.Compressor(plan.deflateLevel);
    if (!scanlines || !compressor ||
        !WriteScanlines(image, first, image.height(), plan.filter, scanlines, zeroed))
        return tail;
    tail.adler = libdeflate_adler32(1, scanlines, tail.rawBytes);
    // Room for the Adler-32 that closes the stream.
    const size_t bound = libdeflate_deflate_compress_bound(compressor, tail.rawBytes) + 4;
    tail.data = workspace.deflated.Reserve(bound, &zeroed);
    if (tail.data)
        tail.size =
            libdeflate_deflate_compress(compressor, scanlines, tail.rawBytes, tail.data, bound - 4);
    return tail;
}

void ResetOutput(Workspace& workspace)
{
    workspace.head.zlib.next_out = workspace.chunk.data();
    workspace.head.zlib.avail_out = uInt(workspace.chunk.size());
}

// Compresses all pending input; with Z_SYNC_FLUSH, also everything held back.
Result Deflate(Workspace& workspace, int flush, QIODevice& device)
{
    z_stream& zlib = workspace.head.zlib;
    for (;;) {
        if (deflate(&zlib, flush) == Z_STREAM_ERROR)
            return Result::Failure(QStringLiteral("zlib failed to compress the PNG picture"));
        if (zlib.avail_out != 0)
            return Result::Ok();
        if (!WriteIdat(device, workspace.chunk.data(), workspace.chunk.size()))
            return WriteFailure(device);
        ResetOutput(workspace);
    }
}

Result StartHead(ZlibStream& head, const Plan& plan)
{
    if (head.level == plan.zlibLevel && head.strategy == plan.zlibStrategy)
        return deflateReset(&head.zlib) == Z_OK ? Result::Ok() : MemoryFailure();
    if (head.level >= 0)
        deflateEnd(&head.zlib);
    head.zlib = {};
    head.level = -1;
    if (deflateInit2(&head.zlib, plan.zlibLevel, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL,
                     plan.zlibStrategy) != Z_OK)
        return MemoryFailure();
    head.level = plan.zlibLevel;
    head.strategy = plan.zlibStrategy;
    return Result::Ok();
}

// Writes the zlib header and rows [0, last) as IDAT chunks, ending on a byte
// boundary where the tail's blocks continue the stream, or ending the stream
// when they are all the rows. adler is the checksum of the rows written.
Result WriteHead(Workspace& workspace, const QImage& image, int last, const Plan& plan,
                 QIODevice& device, uint32_t* adler)
{
    if (last == 0) {
        return WriteIdat(device, kZlibHeader.data(), kZlibHeader.size()) ? Result::Ok()
                                                                         : WriteFailure(device);
    }
    if (Result started = StartHead(workspace.head, plan); !started)
        return started;
    z_stream& zlib = workspace.head.zlib;
    std::copy(kZlibHeader.begin(), kZlibHeader.end(), workspace.chunk.begin());
    zlib.next_out = workspace.chunk.data() + kZlibHeader.size();
    zlib.avail_out = uInt(workspace.chunk.size() - kZlibHeader.size());
    const size_t stride = ScanlineBytes(image);
    const int pieceRows = std::max(1, kPiecePixels / image.width() - 1);
    workspace.piece.resize(stride * size_t(pieceRows));
    for (int y = 0; y < last; y += pieceRows) {
        const int rows = std::min(pieceRows, last - y);
        if (!WriteScanlines(image, y, y + rows, plan.filter, workspace.piece.data()))
            return MemoryFailure();
        *adler = libdeflate_adler32(*adler, workspace.piece.data(), stride * size_t(rows));
        zlib.next_in = workspace.piece.data();
        zlib.avail_in = uInt(stride * size_t(rows));
        if (Result deflated = Deflate(workspace, Z_NO_FLUSH, device); !deflated)
            return deflated;
    }
    const int flush = last == image.height() ? Z_FINISH : Z_SYNC_FLUSH;
    if (Result flushed = Deflate(workspace, flush, device); !flushed)
        return flushed;
    if (!WriteIdat(device, workspace.chunk.data(), workspace.chunk.size() - zlib.avail_out))
        return WriteFailure(device);
    return Result::Ok();
}

// The checksum that closes a stream zlib wrote whole, and the end of the file.
Result WriteEnd(uint32_t adler, QIODevice& device)
{
    std::array<uint8_t, 4> bytes;
    qToBigEndian(adler, bytes.data());
    if (!WriteIdat(device, bytes.data(), bytes.size()) || !WriteChunk(device, "IEND", nullptr, 0))
        return WriteFailure(device);
    return Result::Ok();
}

Result WriteTail(Tail& tail, uint32_t headAdler, QIODevice& device)
{
    if (tail.size == 0)
        return MemoryFailure();
    const auto adler = uint32_t(adler32_combine(headAdler, tail.adler, z_off_t(tail.rawBytes)));
    qToBigEndian(adler, tail.data + tail.size);
    if (!WriteIdat(device, tail.data, tail.size + 4) || !WriteChunk(device, "IEND", nullptr, 0))
        return WriteFailure(device);
    return Result::Ok();
}

Result Encode(Workspace& workspace, const QImage& image, QIODevice& device)
{
    const bool large = image.sizeInBytes() >= kLargeBytes;
    const Plan& plan = IsSparse(image) ? (large ? kLargeSparsePlan : kSparsePlan)
                                       : (large ? kLargePaintedPlan : kPaintedPlan);
    const int split = int(image.height() * plan.zlibShare);
    uint32_t headAdler = 1;
    if (split == image.height()) {
        const Result written = WriteHead(workspace, image, split, plan, device, &headAdler);
        return written ? WriteEnd(headAdler, device) : written;
    }
    Tail tail;
    std::jthread worker;
    try {
        if (split > 0)
            worker = std::jthread([&] { tail = CompressTail(workspace, image, split, plan); });
    } catch (const std::system_error&) {
        return Result::Failure(
            QStringLiteral("could not start a thread to encode the PNG picture"));
    }
    const Result written = WriteHead(workspace, image, split, plan, device, &headAdler);
    if (!written)
        return written;
    if (worker.joinable())
        worker.join();
    else
        tail = CompressTail(workspace, image, split, plan);
    return WriteTail(tail, headAdler, device);
}

} // namespace

Result EncodePng(const Bitmap& bitmap, QIODevice& device, const EncoderParameters& parameters)
{
    const QImage& image = bitmap.Image();
    if (!WriteHeader(device, image, parameters.DotsPerMeter()))
        return WriteFailure(device);
    Workspace& workspace = ThreadWorkspace();
    const Result encoded = Encode(workspace, image, device);
    workspace.scanlines.Trim();
    workspace.deflated.Trim();
    return encoded;
}

} // namespace imaging
