// Three of the engine's allocations, sized for the work at hand, its
// measuring of glyphs, its reading of predicted streams, its finding of
// the names it knows and its resolving of references to objects it holds.
//
// Memory a process touches for the first time is dear (every new page is a
// fault, and on virtual machines a slow one): a one-page job should not pay
// for tables sized for a thousand pages. The library is linked with
// --wrap for the functions below, so the engine's own calls come here.
//
// - A large block of zeros (a document's lexing buffer of 64 kB among them)
//   is mapped on its own (EngineHeap::AllocateZeroed): only the pages
//   written are committed, instead of every page being cleared up front.
//   A PDF document's block taken again is cleared around that buffer,
//   which the lexer fills before it reads (a split makes a document for
//   every output).
// - A hash table the engine makes (its store of decoded objects, its
//   colour spaces, a page's resources) starts with at most
//   kLargestFirstHashSize entries rather than the thousands it asks for,
//   and doubles as it fills, as the engine's tables always do.
// - A stream compressed on saving gets a window no larger than the stream
//   needs, and a stream of 2 kB or less a smaller hash too (the same zlib
//   format; a stream longer than the largest window is compressed exactly
//   as before).
// - While a GlyphAdvanceCache lives, a glyph's advance is measured alone,
//   the first time it is asked for, the way the engine measures it.
// - A stream decoded through a predictor (the cross-reference stream of
//   nearly every recent file among them) is read a block at a time: the
//   engine reads a cross-reference stream a byte at a time, and its
//   predictor hands out only as many bytes as it is asked for, so every
//   byte cost a call into the filter and an exception frame. The bytes are
//   the predictor's own, in the same order; a read error still surfaces
//   where the caller reads.
// - A name the engine parses (every key of every dictionary it reads) is
//   first looked for among the names it knows by a hash of its text, where
//   the engine searches its sorted table a string comparison a step; a
//   name it knows is the same object either way, and any other name is
//   made by the engine as before.
// - A reference to an object the engine has already loaded resolves to it
//   straight from the cross-reference entry, as the engine's own look-up
//   finds it, without the exception frame the engine sets up for the load
//   (a reference is resolved whenever an object is read through it); any
//   other reference resolves as before.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <zlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "internal/EngineTuning.h"
#include "internal/MuContext.h"
#include "pdfhost/EngineHeap.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kLargestFirstHashSize = 64;

// The names the engine knows (its PDF_NAME constants), by their text: an
// open-addressed table of their indexes, found by a hash of the text.
class KnownNames {
public:
    explicit KnownNames(fz_context* ctx)
    {
        // Past null, true and false come the names.
        for (int index = PDF_ENUM_FALSE + 1; index < PDF_ENUM_LIMIT; ++index) {
            const char* text = pdf_to_name(ctx, reinterpret_cast<pdf_obj*>(static_cast<intptr_t>(index)));
            if (text == nullptr || *text == '\0')
                continue;
            size_t slot = Hash(text) & (kSlots - 1);
            while (m_slots[slot] != 0)
                slot = (slot + 1) & (kSlots - 1);
            m_slots[slot] = static_cast<uint16_t>(index);
            m_texts[index] = text;
        }
    }

    // The index of the name of that text; 0 for a name the engine does not know.
    int Find(const char* text) const
    {
        for (size_t slot = Hash(text) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
            const int index = m_slots[slot];
            if (index == 0)
                return 0;
            if (std::strcmp(m_texts[index], text) == 0)
                return index;
        }
    }

private:
    static_assert(PDF_ENUM_LIMIT < 65536, "a name's index fits a table slot");
    // A power of two, several times the engine's names, so probes stay short.
    static constexpr size_t kSlots = size_t{1} << 12;
    static_assert(kSlots >= 2 * PDF_ENUM_LIMIT, "the table has room for every name");

    // FNV-1a of the text.
    static size_t Hash(const char* text)
    {
        uint32_t hash = 2166136261u;
        for (; *text != '\0'; ++text)
            hash = (hash ^ static_cast<unsigned char>(*text)) * 16777619u;
        return hash;
    }

    uint16_t m_slots[kSlots] = {};
    const char* m_texts[PDF_ENUM_LIMIT] = {};
};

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

struct pdfhost::GlyphAdvanceCache::Entries {
    // A font's advances by glyph, in blocks of 256 made as asked for; a
    // glyph not measured yet holds a negative number.
    struct Font {
        fz_font* font;
        std::vector<std::unique_ptr<float[]>> blocks;
    };
    std::vector<Font> fonts;
    size_t last = 0;

    float* Slot(fz_context* ctx, fz_font* font, int glyph)
    {
        if (last >= fonts.size() || fonts[last].font != font) {
            last = 0;
            while (last < fonts.size() && fonts[last].font != font)
                ++last;
            if (last == fonts.size())
                // Kept while measured, so no font measured here goes and
                // another takes its place in memory.
                fonts.push_back(Font{fz_keep_font(ctx, font), {}});
        }
        auto& blocks = fonts[last].blocks;
        const size_t block = static_cast<size_t>(glyph) >> 8;
        if (block >= blocks.size())
            blocks.resize(block + 1);
        if (!blocks[block]) {
            blocks[block].reset(new float[256]);
            std::fill(blocks[block].get(), blocks[block].get() + 256, -1.0f);
        }
        return &blocks[block][glyph & 255];
    }
};

namespace {

thread_local pdfhost::GlyphAdvanceCache::Entries* t_advances = nullptr;
// Caches alive in any thread. While there is none (text extraction, page
// drawing) an advance goes straight to the engine, without the look at the
// thread's own cache that a library's thread-local variable costs.
std::atomic<int> g_liveAdvanceCaches{0};

}  // namespace

pdfhost::GlyphAdvanceCache::GlyphAdvanceCache(fz_context* ctx)
    : m_ctx(ctx), m_entries(new Entries), m_outer(t_advances)
{
    t_advances = m_entries;
    g_liveAdvanceCaches.fetch_add(1, std::memory_order_relaxed);
}

pdfhost::GlyphAdvanceCache::~GlyphAdvanceCache()
{
    g_liveAdvanceCaches.fetch_sub(1, std::memory_order_relaxed);
    t_advances = m_outer;
    for (const Entries::Font& font : m_entries->fonts)
        fz_drop_font(m_ctx, font.font);
    delete m_entries;
}

extern "C" {

float __real_fz_advance_glyph(fz_context* ctx, fz_font* font, int glyph, int wmode);

// The advance through the thread's cache, when it has one.
__attribute__((noinline)) static float CachedAdvance(fz_context* ctx, fz_font* font, int glyph, int wmode)
{
    pdfhost::GlyphAdvanceCache::Entries* entries = t_advances;
    if (entries == nullptr || wmode != 0 || glyph < 0 || font == nullptr)
        return __real_fz_advance_glyph(ctx, font, glyph, wmode);
    float* slot = entries->Slot(ctx, font, glyph);
    if (*slot >= 0)
        return *slot;
    // Fonts stretched to a document's own widths, as the engine does them.
    auto face = static_cast<FT_Face>(fz_font_ft_face(ctx, font));
    if (face == nullptr || face->units_per_EM == 0 || fz_font_flags(font)->ft_stretch)
        return __real_fz_advance_glyph(ctx, font, glyph, wmode);
    FT_Fixed advance = 0;
    fz_lock(ctx, FZ_LOCK_FREETYPE);
    const FT_Error error = FT_Get_Advance(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_IGNORE_TRANSFORM,
                                          &advance);
    fz_unlock(ctx, FZ_LOCK_FREETYPE);
    // A glyph the font cannot measure: the engine's own answer and warning.
    if (error != 0)
        return __real_fz_advance_glyph(ctx, font, glyph, wmode);
    const float value = static_cast<float>(advance) / face->units_per_EM;
    // A negative advance is measured again each time it is asked for.
    *slot = value;
    return value;
}

__attribute__((visibility("hidden"))) float __wrap_fz_advance_glyph(fz_context* ctx, fz_font* font, int glyph,
                                                                     int wmode)
{
    if (g_liveAdvanceCaches.load(std::memory_order_relaxed) == 0)
        return __real_fz_advance_glyph(ctx, font, glyph, wmode);
    return CachedAdvance(ctx, font, glyph, wmode);
}

// The size of the document whose block the engine is about to ask for on
// this thread, or 0.
thread_local size_t t_newDocumentSize = 0;

void* __real_fz_new_document_of_size(fz_context* ctx, int size);

__attribute__((visibility("hidden"))) void* __wrap_fz_new_document_of_size(fz_context* ctx, int size)
{
    t_newDocumentSize = size > 0 ? static_cast<size_t>(size) : 0;
    void* document = __real_fz_new_document_of_size(ctx, size);
    t_newDocumentSize = 0;
    return document;
}

void* __real_fz_calloc(fz_context* ctx, size_t count, size_t size);

__attribute__((visibility("hidden"))) void* __wrap_fz_calloc(fz_context* ctx, size_t count, size_t size)
{
    const bool sized = count != 0 && size != 0 && count <= SIZE_MAX / size;
    // Only the document's own block is the document, and only a block of its
    // size looks at the thread's variable (a call into the loader from this
    // library); taken at once, so a failure that skips the reset above
    // leaves nothing behind.
    const bool pdfDocument =
        sized && count * size == sizeof(pdf_document) && std::exchange(t_newDocumentSize, 0) == sizeof(pdf_document);
    if (sized && count * size >= pdfhost::EngineHeap::kLargestZeroMapped && pdfhost::AllocatesFromEngineHeap(ctx)) {
        const size_t keepFrom = pdfDocument ? offsetof(pdf_document, lexbuf) + offsetof(pdf_lexbuf_large, buffer) : 0;
        const size_t keepLength = pdfDocument ? sizeof(pdf_lexbuf_large::buffer) : 0;
        if (void* block = pdfhost::EngineHeap::AllocateZeroed(count * size, keepFrom, keepLength))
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

// The object a reference of a document leads to when the engine holds it
// loaded: what the engine's cache look-up returns before it would load it.
static pdf_obj* LoadedObject(fz_context* ctx, pdf_obj* ref)
{
    pdf_document* doc = pdf_get_indirect_document(ctx, ref);
    const int num = pdf_to_num(ctx, ref);
    if (doc == nullptr || num <= 0 || num >= pdf_xref_len(ctx, doc))
        return nullptr;
    const pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
    return entry != nullptr ? entry->obj : nullptr;
}

pdf_obj* __real_pdf_resolve_indirect(fz_context* ctx, pdf_obj* ref);

__attribute__((visibility("hidden"))) pdf_obj* __wrap_pdf_resolve_indirect(fz_context* ctx, pdf_obj* ref)
{
    if (pdf_is_indirect(ctx, ref)) {
        if (pdf_obj* loaded = LoadedObject(ctx, ref))
            return loaded;
    }
    return __real_pdf_resolve_indirect(ctx, ref);
}

pdf_obj* __real_pdf_resolve_indirect_chain(fz_context* ctx, pdf_obj* ref);

__attribute__((visibility("hidden"))) pdf_obj* __wrap_pdf_resolve_indirect_chain(fz_context* ctx, pdf_obj* ref)
{
    // A loaded object that is no reference itself ends the chain at once.
    if (pdf_is_indirect(ctx, ref)) {
        pdf_obj* loaded = LoadedObject(ctx, ref);
        if (loaded != nullptr && !pdf_is_indirect(ctx, loaded))
            return loaded;
    }
    return __real_pdf_resolve_indirect_chain(ctx, ref);
}

pdf_obj* __real_pdf_new_name(fz_context* ctx, const char* str);

__attribute__((visibility("hidden"))) pdf_obj* __wrap_pdf_new_name(fz_context* ctx, const char* str)
{
    static const KnownNames known(ctx);
    if (str != nullptr) {
        if (const int index = known.Find(str))
            return reinterpret_cast<pdf_obj*>(static_cast<intptr_t>(index));
    }
    return __real_pdf_new_name(ctx, str);
}

fz_stream* __real_fz_open_predict(fz_context* ctx, fz_stream* chain, int predictor, int columns, int colors, int bpc);

// The predictor's stream, read a block at a time: each call hands out what
// one call of the predictor made, asked for as much as it makes at once.
static int NextPredictedBlock(fz_context* ctx, fz_stream* stm, size_t)
{
    constexpr size_t kBlock = 4096;
    auto* predicted = static_cast<fz_stream*>(stm->state);
    if (predicted->rp == predicted->wp) {
        if (predicted->eof)
            return EOF;
        // An error goes to the caller's read, as it did from the predictor.
        if (predicted->next(ctx, predicted, kBlock) == EOF) {
            predicted->eof = 1;
            return EOF;
        }
        --predicted->rp;
    }
    stm->rp = predicted->rp;
    stm->wp = predicted->wp;
    predicted->rp = predicted->wp;
    stm->pos += stm->wp - stm->rp;
    return *stm->rp++;
}

static void DropPredictedBlocks(fz_context* ctx, void* state)
{
    fz_drop_stream(ctx, static_cast<fz_stream*>(state));
}

__attribute__((visibility("hidden"))) fz_stream* __wrap_fz_open_predict(fz_context* ctx, fz_stream* chain,
                                                                        int predictor, int columns, int colors,
                                                                        int bpc)
{
    fz_stream* predicted = __real_fz_open_predict(ctx, chain, predictor, columns, colors, bpc);
    if (predicted == nullptr || predicted == chain || predicted->next == nullptr)
        return predicted;
    // fz_new_stream drops the predictor's stream when it fails.
    return fz_new_stream(ctx, predicted, NextPredictedBlock, DropPredictedBlocks);
}

__attribute__((visibility("hidden"))) int __wrap_compress(Bytef* dest, uLongf* destLen, const Bytef* source,
                                                          uLong sourceLen)
{
    // The smallest window that holds the whole stream (zlib's smallest is
    // 2^9 bytes, its largest 2^15). The hash table is cleared whole, so a
    // stream of 2 kB or less gets a small one, and a block buffer to match;
    // a longer one (a page's content) gets zlib's full table, since in a
    // smaller one more strings share a chain and every match costs more
    // than the clearing saves, and a block buffer that holds it whole, so
    // data that does not compress (an image) goes out as one stored block,
    // not as several each tried and costed in turn.
    int windowBits = 9;
    while (windowBits < 15 && (uLong{1} << windowBits) < sourceLen)
        ++windowBits;
    const int memLevel = windowBits >= 12 ? 8 : std::clamp(windowBits - 7, 1, 8);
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
