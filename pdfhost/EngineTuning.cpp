// Three of the engine's allocations, sized for the work at hand.
//
// Memory a process touches for the first time is dear (every new page is a
// fault, and on virtual machines a slow one): a one-page job should not pay
// for tables sized for a thousand pages. The library is linked with
// --wrap for the functions below, so the engine's own calls come here.
//
// - A large block of zeros (a document's lexing buffer of 64 kB among them)
//   is mapped on its own (EngineHeap::AllocateZeroed): only the pages
//   written are committed, instead of every page being cleared up front.
// - A hash table the engine makes (its store of decoded objects, its
//   colour spaces, a page's resources) starts with at most
//   kLargestFirstHashSize entries rather than the thousands it asks for,
//   and doubles as it fills, as the engine's tables always do.
// - A stream compressed on saving gets a window and hash no larger than the
//   stream needs (the same zlib format; a stream longer than the largest
//   window is compressed exactly as before).
#include <mupdf/fitz.h>
#include <zlib.h>

#include "internal/MuContext.h"
#include "pdfhost/EngineHeap.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr int kLargestFirstHashSize = 64;

// zlib's compress with the window and hash sizes given.
int CompressWith(int windowBits, int memLevel, Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen)
{
    z_stream stream{};
    int status = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, memLevel, Z_DEFAULT_STRATEGY);
    if (status != Z_OK)
        return status;
    // zlib counts in uInt: longer buffers are handed over a part at a time.
    uLong left = *destLen;
    uLong toRead = sourceLen;
    stream.next_out = dest;
    stream.avail_out = 0;
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = 0;
    do {
        if (stream.avail_out == 0) {
            stream.avail_out = static_cast<uInt>(std::min<uLong>(left, UINT_MAX));
            left -= stream.avail_out;
        }
        if (stream.avail_in == 0) {
            stream.avail_in = static_cast<uInt>(std::min<uLong>(toRead, UINT_MAX));
            toRead -= stream.avail_in;
        }
        status = deflate(&stream, toRead != 0 ? Z_NO_FLUSH : Z_FINISH);
    } while (status == Z_OK);
    *destLen = stream.total_out;
    deflateEnd(&stream);
    return status == Z_STREAM_END ? Z_OK : status;
}

}  // namespace

extern "C" {

void* __real_fz_calloc(fz_context* ctx, size_t count, size_t size);

__attribute__((visibility("hidden"))) void* __wrap_fz_calloc(fz_context* ctx, size_t count, size_t size)
{
    if (count != 0 && size != 0 && count <= SIZE_MAX / size &&
        count * size >= pdfhost::EngineHeap::kLargestZeroMapped && pdfhost::AllocatesFromEngineHeap(ctx)) {
        if (void* block = pdfhost::EngineHeap::AllocateZeroed(count * size))
            return block;
    }
    // Small blocks, and any the system refuses here: the engine's own way,
    // which makes room in its store and raises its error when even that fails.
    return __real_fz_calloc(ctx, count, size);
}

fz_hash_table* __real_fz_new_hash_table(fz_context* ctx, int initialsize, int keylen, int lock,
                                        fz_hash_table_drop_fn* drop_val);

__attribute__((visibility("hidden"))) fz_hash_table* __wrap_fz_new_hash_table(fz_context* ctx, int initialsize,
                                                                              int keylen, int lock,
                                                                              fz_hash_table_drop_fn* drop_val)
{
    return __real_fz_new_hash_table(ctx, std::min(initialsize, kLargestFirstHashSize), keylen, lock, drop_val);
}

__attribute__((visibility("hidden"))) int __wrap_compress(Bytef* dest, uLongf* destLen, const Bytef* source,
                                                          uLong sourceLen)
{
    // The smallest window that holds the whole stream (zlib's smallest is
    // 2^9 bytes, its largest 2^15), and a hash table to match.
    int windowBits = 9;
    while (windowBits < 15 && (uLong{1} << windowBits) < sourceLen)
        ++windowBits;
    const int memLevel = std::clamp(windowBits - 7, 1, 8);
    const uLongf room = *destLen;
    const int status = CompressWith(windowBits, memLevel, dest, destLen, source, sourceLen);
    if (status != Z_BUF_ERROR || windowBits == 15)
        return status;
    // Data that does not compress can take a little more room in the
    // smaller blocks than the caller gave (zlib's bound for the default
    // sizes): such a stream is compressed with those.
    *destLen = room;
    return CompressWith(15, 8, dest, destLen, source, sourceLen);
}

}  // extern "C"
