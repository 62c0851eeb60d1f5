// The engine functions the host replaces with its own. The library is linked
// with -Wl,--wrap=NAME for each (the list is in cmake/EngineVersion.cmake):
// the engine's own calls of NAME come to __wrap_NAME below, and
// __real_NAME is the engine's function. Several read the engine's internal
// records (a document's block, a cross-reference entry, a stream's buffer, a
// font's metrics), so they are written for the one engine version the
// configure step checks for; each is compared with the engine's own
// function by tests/pdfhost/EngineWrapsTest.cpp, and what each buys on the
// bench rows is in README ("How it is built").
//
// - fz_calloc, fz_new_document_of_size: a large block of zeros (a
//   document's lexing buffer of 64 kB among them) is mapped on its own
//   (EngineHeap::AllocateZeroed), so only the pages written are committed;
//   a document's block taken again is cleared around its lexing buffer,
//   which the lexer fills before it reads (a split makes a document for
//   every output).
// - fz_new_hash_table: an engine context's store starts with a small table
//   that grows as the store fills, where the engine clears one of 4,096
//   entries for every context (the host's and each worker's).
// - compress: a stream compressed on saving gets a window no larger than
//   the stream, and a small one a smaller hash too (the same format).
// - fz_open_predict: a stream decoded through a predictor (the cross-
//   reference stream of nearly every recent file) is read a block at a time
//   where the engine reads it a byte at a time, each byte a call into the
//   predictor.
// - pdf_resolve_indirect_chain: a reference to an object the engine holds
//   loaded resolves straight from its cross-reference entry, without the
//   exception frame the engine sets up to load it.
// - pdf_print_encrypted_obj: an object written into a saved file (the
//   compact form, unencrypted) is printed a token at a time where the engine
//   puts it a character at a time.
// - pdf_parse_ind_obj: an object loaded from the file is read by the host's
//   reader of object syntax (ObjectParser) from the bytes the stream holds,
//   a byte class at a time where the engine makes a call a byte, and a name
//   the engine knows is one look-up; what the reader is not sure of, the
//   engine reads.
// - pdf_tos_make_trm, pdf_tos_move_after_char: the text state's work for
//   every character shown, with each font's widths, glyphs and glyph boxes
//   looked up once a page while a CharMetricsMemo lives.
#include "internal/EngineWraps.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <zlib.h>

#include "internal/EngineAllocator.h"
#include "internal/ObjectParser.h"
#include "internal/PdfSyntax.h"
#include "pdfhost/EngineHeap.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

static_assert(std::string_view(FZ_VERSION) == MORVANTIS_ENGINE_WRAPS_VERSION,
              "the engine wraps read this engine version's records (cmake/EngineVersion.cmake)");

// ---------------------------------------------------------------------------
// Blocks of zeros

namespace {

// The size of the document whose block the engine is about to ask for on
// this thread, or 0.
[[maybe_unused]] thread_local size_t t_newDocumentSize = 0;

}  // namespace

extern "C" {

void* __real_fz_new_document_of_size(fz_context* ctx, int size);
void* __real_fz_calloc(fz_context* ctx, size_t count, size_t size);

#ifndef MORVANTIS_UNWRAPPED_fz_new_document_of_size
__attribute__((visibility("hidden"))) void* __wrap_fz_new_document_of_size(fz_context* ctx, int size)
{
    t_newDocumentSize = size > 0 ? static_cast<size_t>(size) : 0;
    void* document = __real_fz_new_document_of_size(ctx, size);
    t_newDocumentSize = 0;
    return document;
}
#endif

#ifndef MORVANTIS_UNWRAPPED_fz_calloc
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
#endif

}  // extern "C"

// ---------------------------------------------------------------------------
// The store's table

extern "C" {

fz_hash_table* __real_fz_new_hash_table(fz_context* ctx, int initialsize, int keylen, int lock,
                                        fz_hash_table_drop_fn* drop_val);

#ifndef MORVANTIS_UNWRAPPED_fz_new_hash_table
__attribute__((visibility("hidden"))) fz_hash_table* __wrap_fz_new_hash_table(fz_context* ctx, int initialsize,
                                                                             int keylen, int lock,
                                                                             fz_hash_table_drop_fn* drop_val)
{
    // Every engine context makes its store a table of 4,096 entries, some
    // 230 kB cleared whole, however few things it will keep: the host's own
    // context and each drawing and words worker's. Its keys are the store's
    // (fz_store_hash); it starts at kStoreTableStart entries and doubles as
    // the engine fills it, as every table of the engine does.
    if (keylen == static_cast<int>(sizeof(fz_store_hash)) && initialsize > pdfhost::kStoreTableStart)
        initialsize = pdfhost::kStoreTableStart;
    return __real_fz_new_hash_table(ctx, initialsize, keylen, lock, drop_val);
}
#endif

}  // extern "C"

// ---------------------------------------------------------------------------
// Stream compression

extern "C" {

int __real_compress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen);

#ifndef MORVANTIS_UNWRAPPED_compress
__attribute__((visibility("hidden"))) int __wrap_compress(Bytef* dest, uLongf* destLen, const Bytef* source,
                                                          uLong sourceLen)
{
    // zlib's largest window is 2^15 bytes, its smallest 2^9. A stream longer
    // than the largest is compressed as zlib's own compress does it.
    constexpr uLong kLargestWindow = uLong{1} << 15;
    if (sourceLen > kLargestWindow)
        return __real_compress(dest, destLen, source, sourceLen);
    // The smallest window that holds the whole stream. The hash table is
    // cleared whole, so a stream of 2 kB or less gets a small one, and a
    // block buffer to match; a longer one (a page's content) gets zlib's
    // full table, since in a smaller one more strings share a chain and every
    // match costs more than the clearing saves, and a block buffer that holds
    // it whole, so data that does not compress (an image) goes out as one
    // stored block, not as several each tried and costed in turn.
    int windowBits = 9;
    while ((uLong{1} << windowBits) < sourceLen)
        ++windowBits;
    const int memLevel = windowBits >= 12 ? 8 : windowBits - 7;
    // The whole stream goes in at once and comes out in one call: both fit
    // zlib's counts.
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = static_cast<uInt>(sourceLen);
    stream.next_out = dest;
    stream.avail_out = static_cast<uInt>(std::min<uLong>(*destLen, UINT_MAX));
    int status = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, memLevel, Z_DEFAULT_STRATEGY);
    if (status != Z_OK)
        return status;
    status = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (status == Z_STREAM_END) {
        *destLen = written;
        return Z_OK;
    }
    // Data that does not compress can take a little more room in the smaller
    // blocks than the caller gave (zlib's bound for its own sizes): such a
    // stream is compressed as zlib's compress does it. So is any other
    // failure, which zlib then reports.
    return __real_compress(dest, destLen, source, sourceLen);
}
#endif

}  // extern "C"

// ---------------------------------------------------------------------------
// Predicted streams

extern "C" {

fz_stream* __real_fz_open_predict(fz_context* ctx, fz_stream* chain, int predictor, int columns, int colors, int bpc);

#ifndef MORVANTIS_UNWRAPPED_fz_open_predict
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
#endif

}  // extern "C"

// ---------------------------------------------------------------------------
// References

extern "C" {

pdf_obj* __real_pdf_resolve_indirect_chain(fz_context* ctx, pdf_obj* ref);

#ifndef MORVANTIS_UNWRAPPED_pdf_resolve_indirect_chain
__attribute__((visibility("hidden"))) pdf_obj* __wrap_pdf_resolve_indirect_chain(fz_context* ctx, pdf_obj* ref)
{
    // A reference to an object the engine holds loaded, which is no
    // reference itself, ends the chain at once: the object its
    // cross-reference entry holds, as the engine's look-up finds it before
    // it would load anything.
    if (pdf_is_indirect(ctx, ref)) {
        pdf_document* doc = pdf_get_indirect_document(ctx, ref);
        const int num = pdf_to_num(ctx, ref);
        if (doc != nullptr && num > 0 && num < pdf_xref_len(ctx, doc)) {
            const pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
            pdf_obj* loaded = entry != nullptr ? entry->obj : nullptr;
            if (loaded != nullptr && !pdf_is_indirect(ctx, loaded))
                return loaded;
        }
    }
    return __real_pdf_resolve_indirect_chain(ctx, ref);
}
#endif

}  // extern "C"

// ---------------------------------------------------------------------------
// Reading objects

extern "C" {

pdf_obj* __real_pdf_parse_ind_obj(fz_context* ctx, pdf_document* doc, fz_stream* file, int* num, int* gen,
                                  int64_t* stm_ofs, int* try_repair);

#ifndef MORVANTIS_UNWRAPPED_pdf_parse_ind_obj
__attribute__((visibility("hidden"))) pdf_obj* __wrap_pdf_parse_ind_obj(fz_context* ctx, pdf_document* doc,
                                                                        fz_stream* file, int* num, int* gen,
                                                                        int64_t* stm_ofs, int* try_repair)
{
    pdf_obj* obj = nullptr;
    int number = 0;
    int generation = 0;
    int64_t streamOffset = 0;
    if (!pdfhost::ObjectParser::ParseIndirect(ctx, doc, file, &obj, &number, &generation, &streamOffset))
        return __real_pdf_parse_ind_obj(ctx, doc, file, num, gen, stm_ofs, try_repair);
    if (num != nullptr)
        *num = number;
    if (gen != nullptr)
        *gen = generation;
    if (stm_ofs != nullptr)
        *stm_ofs = streamOffset;
    return obj;
}
#endif

}  // extern "C"

// ---------------------------------------------------------------------------
// Printing objects

#ifndef MORVANTIS_UNWRAPPED_pdf_print_encrypted_obj
namespace {

// The thread's buffer for printed objects, kept between objects (a save
// prints thousands); one that grew past kLargestKeptPrintBuffer is let go
// after its object.
struct PrintBuffer {
    std::unique_ptr<char[]> data;
    size_t capacity = 0;
    size_t size = 0;
};

constexpr size_t kLargestKeptPrintBuffer = size_t{1} << 20;

PrintBuffer& ThreadPrintBuffer()
{
    thread_local PrintBuffer buffer;
    return buffer;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// What the printer needs to know of each byte value.
struct ByteClasses {
    // Ends a token by itself: no space is needed next to it.
    bool delimiter[256] = {};
    // Written in a name as # and two hexadecimal digits: the delimiters,
    // white space, the # itself and everything outside printable ASCII.
    bool hexInName[256] = {};
    // In a literal string: written as itself (0), after a backslash as the
    // letter given, or as a backslash and three octal digits ('0').
    char inString[256] = {};
    // Taken as binary data (no text): control characters other than tab,
    // line feed and carriage return, and bytes past ASCII.
    bool binary[256] = {};

    constexpr ByteClasses()
    {
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            delimiter[c] = pdfhost::IsPdfDelimiter(byte);
            hexInName[c] = delimiter[c] || c <= 32 || c == '#' || c >= 127;
            binary[c] = c >= 127 || (c < 32 && c != '\t' && c != '\n' && c != '\r');
            inString[c] = c < 32 || c >= 127 ? '0' : 0;
        }
        // PDF's escape sequences.
        inString[static_cast<unsigned char>('\n')] = 'n';
        inString[static_cast<unsigned char>('\r')] = 'r';
        inString[static_cast<unsigned char>('\t')] = 't';
        inString[static_cast<unsigned char>('\b')] = 'b';
        inString[static_cast<unsigned char>('\f')] = 'f';
        inString[static_cast<unsigned char>('(')] = '(';
        inString[static_cast<unsigned char>(')')] = ')';
        inString[static_cast<unsigned char>('\\')] = '\\';
    }
};
constexpr ByteClasses kBytes;

// Prints objects in the engine's compact form: the same tokens, strings and
// names written as the engine writes them, and a space between two tokens
// exactly where neither the last character written nor the next one is a
// delimiter.
class CompactPrinter {
public:
    CompactPrinter(fz_context* ctx, PrintBuffer& out, bool ascii) : m_ctx(ctx), m_out(out), m_ascii(ascii)
    {
        m_out.size = 0;
    }

    // False for an object the engine prints otherwise (what is written so
    // far is then of no use).
    bool Print(pdf_obj* obj)
    {
        fz_context* ctx = m_ctx;
        if (obj == PDF_NULL) {
            Token("null", 4);
        } else if (obj == PDF_TRUE) {
            Token("true", 4);
        } else if (obj == PDF_FALSE) {
            Token("false", 5);
        } else if (pdf_is_indirect(ctx, obj)) {
            char* p = WordRoom(32);
            p = Decimal(p, pdf_to_num(ctx, obj));
            *p++ = ' ';
            p = Decimal(p, pdf_to_gen(ctx, obj));
            *p++ = ' ';
            *p++ = 'R';
            Done(p);
        } else if (pdf_is_int(ctx, obj)) {
            Done(Decimal(WordRoom(16), pdf_to_int(ctx, obj)));
        } else if (pdf_is_name(ctx, obj)) {
            Name(pdf_to_name(ctx, obj));
        } else if (pdf_is_real(ctx, obj)) {
            Real(pdf_to_real(ctx, obj));
        } else if (pdf_is_string(ctx, obj)) {
            String(obj);
        } else if (pdf_is_array(ctx, obj)) {
            const int length = pdf_array_len(ctx, obj);
            Token("[", 1);
            for (int i = 0; i < length; ++i) {
                if (!Print(pdf_array_get(ctx, obj, i)))
                    return false;
                m_separate = true;
            }
            Token("]", 1);
        } else if (pdf_is_dict(ctx, obj)) {
            const int length = pdf_dict_len(ctx, obj);
            Token("<<", 2);
            for (int i = 0; i < length; ++i) {
                if (!Print(pdf_dict_get_key(ctx, obj, i)))
                    return false;
                m_separate = true;
                if (!Print(pdf_dict_get_val(ctx, obj, i)))
                    return false;
                m_separate = true;
            }
            Token(">>", 2);
        } else {
            return false;
        }
        return true;
    }

private:
    static char* Decimal(char* into, int value) { return std::to_chars(into, into + 12, value).ptr; }

    // Room for length more characters (and the space before them).
    char* Room(size_t length)
    {
        if (m_out.capacity - m_out.size < length + 1)
            Grow(length + 1);
        return m_out.data.get() + m_out.size;
    }

    __attribute__((noinline)) void Grow(size_t more)
    {
        const size_t capacity = std::max({m_out.capacity * 2, m_out.size + more, size_t{4096}});
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (m_out.size != 0)
            std::memcpy(grown.get(), m_out.data.get(), m_out.size);
        m_out.data = std::move(grown);
        m_out.capacity = capacity;
    }

    // Where a token starts whose first character is no delimiter (a number,
    // a reference, a keyword), after the space it needs, with room for
    // length characters.
    char* WordRoom(size_t length)
    {
        char* p = Room(length);
        if (m_separate && !kBytes.delimiter[m_last])
            *p++ = ' ';
        m_separate = false;
        return p;
    }

    // Where a token starts whose first character is first.
    char* TokenRoom(char first, size_t length)
    {
        if (!kBytes.delimiter[static_cast<unsigned char>(first)])
            return WordRoom(length);
        m_separate = false;
        return Room(length);
    }

    // The token written up to end (past its first character).
    void Done(char* end)
    {
        m_out.size = static_cast<size_t>(end - m_out.data.get());
        m_last = static_cast<unsigned char>(end[-1]);
    }

    void Token(const char* text, size_t length)
    {
        char* p = TokenRoom(text[0], length);
        std::memcpy(p, text, length);
        Done(p + length);
    }

    // A real as the engine's formatter writes one: a finite number other
    // than zero in the fewest digits that read back as the same float, laid
    // out with a decimal point and never an exponent (the point left out of
    // a whole number, the zero in front of it left out of a fraction); zero,
    // infinities and NaN by the engine's formatter itself.
    void Real(float value)
    {
        if (!std::isfinite(value) || value == 0) {
            char text[64];
            fz_snprintf(text, sizeof text, "%g", value);
            Token(text, std::strlen(text));
            return;
        }
        char digits[40];
        int exponent = 0;
        const int count = fz_grisu(value, digits, &exponent);
        // The value is 0.DIGITS times ten to the power `point`.
        const int point = exponent + count;
        char* p = WordRoom(static_cast<size_t>(count) + static_cast<size_t>(std::abs(point)) + 3);
        if (std::signbit(value))
            *p++ = '-';
        if (point <= 0) {
            *p++ = '.';
            p = std::fill_n(p, -point, '0');
            p = std::copy_n(digits, count, p);
        } else if (point >= count) {
            p = std::copy_n(digits, count, p);
            p = std::fill_n(p, point - count, '0');
        } else {
            p = std::copy_n(digits, point, p);
            *p++ = '.';
            p = std::copy_n(digits + point, count - point, p);
        }
        Done(p);
    }

    void Name(const char* text)
    {
        const size_t length = std::strlen(text);
        char* p = TokenRoom('/', 1 + 3 * length);
        *p++ = '/';
        for (size_t i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (kBytes.hexInName[c]) {
                *p++ = '#';
                *p++ = kHexDigits[c >> 4];
                *p++ = kHexDigits[c & 15];
            } else {
                *p++ = static_cast<char>(c);
            }
        }
        Done(p);
    }

    // A string in hexadecimal when it is text with a byte order mark, binary
    // in an ASCII file, or would take more room with its escapes than in
    // hexadecimal (every escaped byte counting as its escape's length, an
    // octal one as four); as a literal otherwise. A string's buffer ends with
    // a zero byte past its length.
    void String(pdf_obj* obj)
    {
        const auto* s = reinterpret_cast<const unsigned char*>(pdf_to_str_buf(m_ctx, obj));
        const size_t n = pdf_to_str_len(m_ctx, obj);
        bool binary = false;
        size_t literalLength = 0;
        for (size_t i = 0; i < n; ++i) {
            const char escape = kBytes.inString[s[i]];
            binary = binary || kBytes.binary[s[i]];
            literalLength += escape == 0 ? 1 : escape == '0' ? 4 : 2;
        }
        const bool marked = (s[0] == 0xFE && s[1] == 0xFF) || (s[0] == 0xFF && s[1] == 0xFE);
        if ((m_ascii && binary) || marked || literalLength > 2 * n) {
            char* p = TokenRoom('<', 2 + 2 * n);
            *p++ = '<';
            for (size_t i = 0; i < n; ++i) {
                *p++ = kHexDigits[s[i] >> 4];
                *p++ = kHexDigits[s[i] & 15];
            }
            *p++ = '>';
            Done(p);
            return;
        }
        char* p = TokenRoom('(', 2 + literalLength);
        *p++ = '(';
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = s[i];
            const char escape = kBytes.inString[c];
            if (escape == 0) {
                *p++ = static_cast<char>(c);
            } else if (escape == '0') {
                *p++ = '\\';
                *p++ = static_cast<char>('0' + (c >> 6));
                *p++ = static_cast<char>('0' + ((c >> 3) & 7));
                *p++ = static_cast<char>('0' + (c & 7));
            } else {
                *p++ = '\\';
                *p++ = escape;
            }
        }
        *p++ = ')';
        Done(p);
    }

    fz_context* m_ctx;
    PrintBuffer& m_out;
    bool m_ascii;
    bool m_separate = false;  // a separator goes before the next token
    unsigned char m_last = 0;  // the last character written
};

// The object in the engine's compact form into the buffer; false when the
// engine is to print it (an object of a kind the printer does not know, or
// no memory for the text).
bool PrintCompact(fz_context* ctx, pdf_obj* obj, int ascii, PrintBuffer& buffer) noexcept
{
    try {
        return CompactPrinter(ctx, buffer, ascii != 0).Print(obj);
    } catch (const std::bad_alloc&) {
        // The engine prints it, and raises its own error when memory is short.
        return false;
    }
}

}  // namespace

extern "C" {

void __real_pdf_print_encrypted_obj(fz_context* ctx, fz_output* out, pdf_obj* obj, int tight, int ascii,
                                    pdf_crypt* crypt, int num, int gen);

// Nothing in this frame needs unwinding: the engine's error raised while
// writing passes through it to the caller's frame.
__attribute__((visibility("hidden"))) void __wrap_pdf_print_encrypted_obj(fz_context* ctx, fz_output* out,
                                                                          pdf_obj* obj, int tight, int ascii,
                                                                          pdf_crypt* crypt, int num, int gen)
{
    PrintBuffer& text = ThreadPrintBuffer();
    if (tight == 0 || crypt != nullptr || !PrintCompact(ctx, obj, ascii, text)) {
        __real_pdf_print_encrypted_obj(ctx, out, obj, tight, ascii, crypt, num, gen);
        return;
    }
    fz_write_data(ctx, out, text.data.get(), text.size);
    if (text.capacity > kLargestKeptPrintBuffer) {
        text.data.reset();
        text.capacity = 0;
    }
}

}  // extern "C"
#endif

// ---------------------------------------------------------------------------
// The text state
//
// For every character shown, the engine's text state works out, by the
// rules of PDF's text space:
//   the glyph's matrix         Trm = [Tfs * Th, 0, 0, Tfs, 0, Trise] x Tm
//   the pen's advance          tx = (w0 * Tfs + Tc) * Th
//                              (w0 the width in thousandths of text space)
//   the glyph of the character id, and the character's box: the glyph's
//   box under Trm, a unit larger all round (the engine's allowance for its
//   glyph cache), which the text's box takes in as the pen moves on (then
//   Tm = [1, 0, 0, 1, tx, 0] x Tm).
// The engine looks the width, the glyph and the glyph's box up again for
// every character. While a CharMetricsMemo lives, each character id of a
// font is looked up once: its width and glyph, and the glyph's box under
// the last matrix it was shown with, taken without the matrix's
// translation. A character shown at the same size and angle as last time
// (nearly all of a page's) then only moves that box to where it stands; an
// addition that gives the floats the engine's arithmetic gives, since the
// engine adds the translation last, to every corner alike. Vertical
// writing goes to the engine.

namespace {

// The product of two matrices (the first applied first).
[[maybe_unused]] fz_matrix Product(const fz_matrix& first, const fz_matrix& then)
{
    return {first.a * then.a + first.b * then.c, first.a * then.b + first.b * then.d,
            first.c * then.a + first.d * then.c, first.c * then.b + first.d * then.d,
            first.e * then.a + first.f * then.c + then.e, first.e * then.b + first.f * then.d + then.f};
}

// The engine's boxes: x0 > x1 or y0 > y1 is no box at all; the box of the
// largest coordinates the engine uses is everything.
[[maybe_unused]] bool IsBox(const fz_rect& r)
{
    return r.x0 <= r.x1 && r.y0 <= r.y1;
}

[[maybe_unused]] bool IsEverything(const fz_rect& r)
{
    return r.x0 == FZ_MIN_INF_RECT && r.y0 == FZ_MIN_INF_RECT && r.x1 == FZ_MAX_INF_RECT && r.y1 == FZ_MAX_INF_RECT;
}

// Grows a box by the amount on every side (no box and everything stay as
// they are).
[[maybe_unused]] void Grow(fz_rect& r, float amount)
{
    if (IsBox(r) && !IsEverything(r)) {
        r.x0 -= amount;
        r.y0 -= amount;
        r.x1 += amount;
        r.y1 += amount;
    }
}

// Grows `into` to take in `box`.
[[maybe_unused]] void TakeIn(fz_rect& into, const fz_rect& box)
{
    if (!IsBox(box) || IsEverything(into))
        return;
    if (!IsBox(into) || IsEverything(box)) {
        into = box;
        return;
    }
    into.x0 = std::min(into.x0, box.x0);
    into.y0 = std::min(into.y0, box.y0);
    into.x1 = std::max(into.x1, box.x1);
    into.y1 = std::max(into.y1, box.y1);
}

[[maybe_unused]] bool SameBits(const float* a, const float* b, size_t count)
{
    return std::memcmp(a, b, count * sizeof(float)) == 0;
}

}  // namespace

struct pdfhost::CharMetricsMemo::Fonts {
    // A character id's metrics (cid kNoId: none yet).
    struct Char {
        int cid;
        int gid;
        int width;         // the metrics' width, in thousandths of the size
        bool boxKnown;     // box holds the glyph's box under `linear`
        float linear[4];   // a, b, c, d of the matrix the box is for
        fz_rect box;       // without the matrix's translation
    };
    static constexpr int kNoId = INT_MIN;
    static constexpr int kFonts = 8;
    // A font's characters by the low byte of their id.
    struct Font {
        pdf_font_desc* desc = nullptr;
        bool outlines = false;  // glyph boxes the font measured stay measured
        Char chars[256];
    };

    // The font's entries; a font not held yet takes the place of the one
    // held longest, which is let go. Nothing here raises.
    Font& Of(fz_context* ctx, pdf_font_desc* desc)
    {
        if (fonts[last].desc == desc)
            return fonts[last];
        for (int i = 0; i < kFonts; ++i) {
            if (fonts[i].desc == desc) {
                last = i;
                return fonts[i];
            }
        }
        Font& font = fonts[next];
        last = next;
        next = (next + 1) % kFonts;
        if (font.desc != nullptr)
            pdf_drop_font(ctx, font.desc);
        font.desc = pdf_keep_font(ctx, desc);
        // A Type 3 glyph's box is measured by running the glyph, which may
        // come out otherwise later (a glyph measured while another runs).
        font.outlines = fz_font_ft_face(ctx, desc->font) != nullptr;
        for (Char& ch : font.chars)
            ch.cid = kNoId;
        return font;
    }

    void LetGo(fz_context* ctx)
    {
        for (Font& font : fonts) {
            if (font.desc != nullptr)
                pdf_drop_font(ctx, font.desc);
            font.desc = nullptr;
        }
        last = 0;
        next = 0;
    }

    Font fonts[kFonts];
    int last = 0;
    int next = 0;
};

namespace {

// The thread's memo while one serves, and its storage, made once a thread.
__attribute__((tls_model("initial-exec"))) thread_local pdfhost::CharMetricsMemo::Fonts* t_charMetrics = nullptr;
thread_local std::unique_ptr<pdfhost::CharMetricsMemo::Fonts> t_charMetricsStorage;

}  // namespace

pdfhost::CharMetricsMemo::CharMetricsMemo(fz_context* ctx) noexcept : m_ctx(ctx), m_fonts(nullptr)
{
    if (t_charMetrics != nullptr)
        return;
    if (!t_charMetricsStorage)
        t_charMetricsStorage.reset(new (std::nothrow) Fonts);
    m_fonts = t_charMetricsStorage.get();
    t_charMetrics = m_fonts;
}

pdfhost::CharMetricsMemo::~CharMetricsMemo()
{
    if (m_fonts == nullptr)
        return;
    t_charMetrics = nullptr;
    m_fonts->LetGo(m_ctx);
}

extern "C" {

int __real_pdf_tos_make_trm(fz_context* ctx, pdf_text_object_state* tos, pdf_text_state* text,
                            pdf_font_desc* fontdesc, int cid, fz_matrix* trm);

#ifndef MORVANTIS_UNWRAPPED_pdf_tos_make_trm
__attribute__((visibility("hidden"))) int __wrap_pdf_tos_make_trm(fz_context* ctx, pdf_text_object_state* tos,
                                                                  pdf_text_state* text, pdf_font_desc* fontdesc,
                                                                  int cid, fz_matrix* trm)
{
    if (fontdesc->wmode != 0)
        return __real_pdf_tos_make_trm(ctx, tos, text, fontdesc, cid, trm);
    pdfhost::CharMetricsMemo::Fonts::Font* font = nullptr;
    pdfhost::CharMetricsMemo::Fonts::Char* ch = nullptr;
    int width;
    int gid;
    if (pdfhost::CharMetricsMemo::Fonts* memo = t_charMetrics) {
        font = &memo->Of(ctx, fontdesc);
        ch = &font->chars[cid & 255];
        if (ch->cid != cid) {
            ch->width = pdf_lookup_hmtx(ctx, fontdesc, cid).w;
            ch->gid = pdf_font_cid_to_gid(ctx, fontdesc, cid);
            ch->boxKnown = false;
            ch->cid = cid;
        }
        width = ch->width;
        gid = ch->gid;
    } else {
        width = pdf_lookup_hmtx(ctx, fontdesc, cid).w;
        gid = pdf_font_cid_to_gid(ctx, fontdesc, cid);
    }

    const fz_matrix textSpace = {text->size * text->scale, 0, 0, text->size, 0, text->rise};
    *trm = Product(textSpace, tos->tm);
    tos->char_tx = (width * 0.001f * text->size + text->char_space) * text->scale;
    tos->char_ty = 0;
    tos->cid = cid;
    tos->gid = gid;
    tos->fontdesc = fontdesc;

    fz_rect box;
    const bool placeable = font != nullptr && font->outlines && std::isfinite(trm->e) && std::isfinite(trm->f);
    if (placeable && ch->boxKnown && SameBits(ch->linear, &trm->a, 4)) {
        box = ch->box;
    } else if (placeable) {
        // The box under the matrix without its translation: adding -0 to
        // a coordinate changes nothing, so the box is exactly the sums the
        // engine forms before it adds the translation.
        const fz_matrix linear = {trm->a, trm->b, trm->c, trm->d, -0.0f, -0.0f};
        box = fz_bound_glyph(ctx, fontdesc->font, gid, linear);
        std::memcpy(ch->linear, &trm->a, sizeof ch->linear);
        ch->box = box;
        ch->boxKnown = true;
    } else {
        box = fz_bound_glyph(ctx, fontdesc->font, gid, *trm);
    }
    if (placeable && !IsEverything(box)) {
        box.x0 += trm->e;
        box.y0 += trm->f;
        box.x1 += trm->e;
        box.y1 += trm->f;
    }
    Grow(box, 1);
    tos->char_bbox = box;
    return gid;
}
#endif

#ifndef MORVANTIS_UNWRAPPED_pdf_tos_move_after_char
__attribute__((visibility("hidden"))) void __wrap_pdf_tos_move_after_char(fz_context*, pdf_text_object_state* tos)
{
    TakeIn(tos->text_bbox, tos->char_bbox);
    // Tm = [1, 0, 0, 1, tx, ty] x Tm
    fz_matrix& tm = tos->tm;
    tm.e += tos->char_tx * tm.a + tos->char_ty * tm.c;
    tm.f += tos->char_tx * tm.b + tos->char_ty * tm.d;
}
#endif

}  // extern "C"
