// Three of the engine's allocations, sized for the work at hand, its
// measuring of glyphs, its reading of predicted streams, its finding of
// the names it knows, its resolving of references to objects it holds, its
// printing of objects into a saved file and its text state's placing of
// characters.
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
// - An object written into a file in the compact form every save uses
//   (without encryption) is printed into a buffer a token at a time, where
//   the engine puts it a character at a time, each put checking whether a
//   space must go first and whether the buffer is full, and formats every
//   number and reference with its general formatter. The bytes are the
//   engine's: the same tokens, the same escapes, a space between two tokens
//   exactly where the engine puts one, and real numbers laid out from the
//   engine's own shortest digits as its formatter lays them out (compared
//   with it on a third of a billion floats). Any other object or form is
//   printed by the engine.
// - The text state's work for every character shown (its matrix, its
//   width, the box it covers and the box of the text so far) is done here
//   with the engine's own arithmetic in the engine's order, where the
//   engine calls a function for each small step; the widths are found by
//   the engine's search. A vertical font, and a glyph whose box the font
//   has not measured yet, go to the engine. While a CharMetricsMemo lives
//   (a page's words being read), the width, the glyph and the measured
//   box of a font's character id are looked up once and remembered.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <zlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "internal/EngineMath.h"
#include "internal/EngineTuning.h"
#include "internal/MuContext.h"
#include "internal/PdfSyntax.h"
#include "pdfhost/EngineHeap.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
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

// The characters that end a token by themselves (no space is needed next
// to them), and those a name writes as # and two hexadecimal digits: the
// delimiters, white space, the # itself and every byte outside printable
// ASCII.
struct CharacterClasses {
    bool delimiter[256] = {};
    bool escapedInName[256] = {};
    constexpr CharacterClasses()
    {
        for (int c = 0; c < 256; ++c) {
            delimiter[c] = pdfhost::IsPdfDelimiter(static_cast<unsigned char>(c));
            escapedInName[c] = delimiter[c] || c <= 32 || c == '#' || c >= 127;
        }
    }
};
constexpr CharacterClasses kCharacters;

bool IsDelimiter(int c)
{
    return kCharacters.delimiter[static_cast<unsigned char>(c)];
}

// Prints objects in the engine's compact form (see the file's comment):
// between two tokens a space goes where the engine's printer puts one, when
// neither the last character written nor the next one is a delimiter.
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
            char* p = NumberRoom(32);
            p = Decimal(p, pdf_to_num(ctx, obj));
            *p++ = ' ';
            p = Decimal(p, pdf_to_gen(ctx, obj));
            *p++ = ' ';
            *p++ = 'R';
            Done(p);
        } else if (pdf_is_int(ctx, obj)) {
            Done(Decimal(NumberRoom(16), pdf_to_int(ctx, obj)));
        } else if (pdf_is_name(ctx, obj)) {
            Name(pdf_to_name(ctx, obj));
        } else if (pdf_is_real(ctx, obj)) {
            const float value = pdf_to_real(ctx, obj);
            if (std::isfinite(value) && value != 0) {
                Done(Real(NumberRoom(kLongestReal), value));
            } else {
                char text[256];
                fz_snprintf(text, sizeof text, "%g", value);
                Token(text, std::strlen(text));
            }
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
    // Its longest: a sign, a point, the 44 zeros before the digits of the
    // smallest float and its nine digits.
    static constexpr size_t kLongestReal = 64;

    // A finite number other than zero as the engine's general formatting
    // writes a real: the shortest digits that read back as the same float,
    // with a point among them, before them (no zero in front) or zeros
    // after them, never an exponent.
    static char* Real(char* into, float value)
    {
        char digits[40];
        int exponent = 0;
        if (std::signbit(value))
            *into++ = '-';
        int count = fz_grisu(value, digits, &exponent);
        int point = exponent + count;
        const char* digit = digits;
        if (point <= 0) {
            *into++ = '.';
            while (point++ < 0)
                *into++ = '0';
            while (count-- > 0)
                *into++ = *digit++;
            return into;
        }
        while (count-- > 0) {
            *into++ = *digit++;
            if (--point == 0 && count > 0)
                *into++ = '.';
        }
        while (point-- > 0)
            *into++ = '0';
        return into;
    }

    static char* Decimal(char* into, int value) { return std::to_chars(into, into + 12, value).ptr; }

    static char HexDigit(int value) { return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10); }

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

    // Where a token starts whose first character is no delimiter, with the
    // space the engine puts before it, and room for length characters.
    char* NumberRoom(size_t length)
    {
        char* p = Room(length);
        if (m_separate && !IsDelimiter(m_last))
            *p++ = ' ';
        m_separate = false;
        return p;
    }

    // Where a token starts whose first character is first.
    char* TokenRoom(char first, size_t length)
    {
        char* p = Room(length);
        if (m_separate && !IsDelimiter(m_last) && !IsDelimiter(first))
            *p++ = ' ';
        m_separate = false;
        return p;
    }

    // The token written up to end (past its first character).
    void Done(char* end)
    {
        m_out.size = static_cast<size_t>(end - m_out.data.get());
        m_last = end[-1];
    }

    // The token's characters (at least one).
    void Token(const char* text, size_t length)
    {
        char* p = TokenRoom(text[0], length);
        std::memcpy(p, text, length);
        Done(p + length);
    }

    void Name(const char* text)
    {
        const size_t length = std::strlen(text);
        char* p = TokenRoom('/', 1 + 3 * length);
        *p++ = '/';
        for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s != 0; ++s) {
            const int c = *s;
            if (kCharacters.escapedInName[c]) {
                *p++ = '#';
                *p++ = HexDigit((c >> 4) & 15);
                *p++ = HexDigit(c & 15);
            } else {
                *p++ = static_cast<char>(c);
            }
        }
        Done(p);
    }

    void String(pdf_obj* obj)
    {
        const auto* s = reinterpret_cast<const unsigned char*>(pdf_to_str_buf(m_ctx, obj));
        const size_t n = pdf_to_str_len(m_ctx, obj);
        // The engine's choice: hexadecimal for a text with a byte order
        // mark, for binary bytes in an ASCII file, and for a text whose
        // escapes would take more room than its hexadecimal digits. A
        // string's buffer ends with a zero byte past its length.
        bool binary = false;
        size_t escapedLength = 0;
        for (size_t i = 0; i < n; ++i) {
            const int c = s[i];
            if (c > 126 || (c < 32 && c != '\t' && c != '\n' && c != '\r'))
                binary = true;
            if (c > 126 || c == 0)
                escapedLength += 4;
            else if (c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\f' || c == '(' || c == ')' ||
                     c == '\\')
                escapedLength += 2;
            else if (c < 32)
                escapedLength += 4;
            else
                escapedLength += 1;
        }
        const bool hex = (m_ascii && binary) || (s[0] == 0xff && s[1] == 0xfe) || (s[0] == 0xfe && s[1] == 0xff) ||
                         escapedLength > n * 2;
        if (hex) {
            char* p = TokenRoom('<', 2 + 2 * n);
            *p++ = '<';
            for (size_t i = 0; i < n; ++i) {
                *p++ = HexDigit((s[i] >> 4) & 15);
                *p++ = HexDigit(s[i] & 15);
            }
            *p++ = '>';
            Done(p);
            return;
        }
        char* p = TokenRoom('(', 2 + 4 * n);
        *p++ = '(';
        for (size_t i = 0; i < n; ++i) {
            const int c = s[i];
            char escaped = 0;
            switch (c) {
            case '\n': escaped = 'n'; break;
            case '\r': escaped = 'r'; break;
            case '\t': escaped = 't'; break;
            case '\b': escaped = 'b'; break;
            case '\f': escaped = 'f'; break;
            case '(': escaped = '('; break;
            case ')': escaped = ')'; break;
            case '\\': escaped = '\\'; break;
            default: break;
            }
            if (escaped != 0) {
                *p++ = '\\';
                *p++ = escaped;
            } else if (c < 32 || c >= 127) {
                *p++ = '\\';
                *p++ = static_cast<char>('0' + ((c / 64) & 7));
                *p++ = static_cast<char>('0' + ((c / 8) & 7));
                *p++ = static_cast<char>('0' + (c & 7));
            } else {
                *p++ = static_cast<char>(c);
            }
        }
        *p++ = ')';
        Done(p);
    }

    fz_context* m_ctx;
    PrintBuffer& m_out;
    bool m_ascii;
    bool m_separate = false;
    int m_last = 0;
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

void __real_pdf_print_encrypted_obj(fz_context* ctx, fz_output* out, pdf_obj* obj, int tight, int ascii,
                                    pdf_crypt* crypt, int num, int gen);
void __real_pdf_print_obj(fz_context* ctx, fz_output* out, pdf_obj* obj, int tight, int ascii);

// Nothing in these two frames needs unwinding: the engine's error raised
// while writing passes through them to the caller's frame.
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

__attribute__((visibility("hidden"))) void __wrap_pdf_print_obj(fz_context* ctx, fz_output* out, pdf_obj* obj,
                                                                int tight, int ascii)
{
    __wrap_pdf_print_encrypted_obj(ctx, out, obj, tight, ascii, nullptr, 0, 0);
}


// A character's place on a page, as the engine's text state works it out
// for every character it shows, with the engine's arithmetic (EngineMath.h).
namespace engine_math = pdfhost::engine_math;

// The engine's search of a font's horizontal metrics (sorted ranges of
// character ids, possibly overlapping), step for step, so that an id
// covered twice gets the same range.
static inline pdf_hmtx LookUpHmtxLikeEngine(const pdf_font_desc* font, int cid)
{
    if (font->hmtx != nullptr) {
        int l = 0;
        int r = font->hmtx_len - 1;
        while (l <= r) {
            const int m = (l + r) >> 1;
            if (cid < font->hmtx[m].lo)
                r = m - 1;
            else if (cid > font->hmtx[m].hi)
                l = m + 1;
            else
                return font->hmtx[m];
        }
    }
    return font->dhmtx;
}

}  // extern "C"

struct pdfhost::CharMetricsMemo::Fonts {
    // What the text state finds for a character id of a font. An entry
    // holds the id it is for (kNoId: none yet).
    struct Char {
        int cid;
        int gid;
        short width;    // the metrics' width, in thousandths of the size
        bool boxKnown;  // box holds the glyph's box as the font measured it
        fz_rect box;
    };
    static constexpr int kNoId = INT_MIN;
    static constexpr int kFonts = 8;
    // A font's characters by the low byte of their id.
    struct Font {
        pdf_font_desc* desc = nullptr;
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

// The glyph's box as the font measured it, when it has: its table of boxes
// holds one that is neither the infinite box (not measured yet) nor empty.
static inline bool MeasuredBox(const fz_font* font, int gid, fz_rect& box)
{
    if (gid >= 0 && gid < font->glyph_count && font->use_glyph_bbox && font->bbox_table != nullptr &&
        font->bbox_table[gid >> 8] != nullptr) {
        box = font->bbox_table[gid >> 8][gid & 255];
        return !engine_math::IsInfinite(box) && !fz_is_empty_rect(box);
    }
    return false;
}

__attribute__((visibility("hidden"))) int __wrap_pdf_tos_make_trm(fz_context* ctx, pdf_text_object_state* tos,
                                                                  pdf_text_state* text, pdf_font_desc* fontdesc,
                                                                  int cid, fz_matrix* trm)
{
    if (fontdesc->wmode != 0)
        return __real_pdf_tos_make_trm(ctx, tos, text, fontdesc, cid, trm);
    fz_font* font = fontdesc->font;
    short width;
    int gid;
    fz_rect box;
    bool measured;
    if (pdfhost::CharMetricsMemo::Fonts* memo = t_charMetrics; memo != nullptr) {
        pdfhost::CharMetricsMemo::Fonts::Char& ch = memo->Of(ctx, fontdesc).chars[cid & 255];
        if (ch.cid != cid) {
            ch.cid = cid;
            ch.width = LookUpHmtxLikeEngine(fontdesc, cid).w;
            ch.gid = pdf_font_cid_to_gid(ctx, fontdesc, cid);
            ch.boxKnown = false;
        }
        width = ch.width;
        gid = ch.gid;
        if (ch.boxKnown) {
            box = ch.box;
            measured = true;
        } else {
            measured = MeasuredBox(font, gid, box);
            // The box a font with outlines measured is never measured
            // again; a Type 3 font's is looked at each time.
            if (measured && font->ft_face != nullptr) {
                ch.box = box;
                ch.boxKnown = true;
            }
        }
    } else {
        width = LookUpHmtxLikeEngine(fontdesc, cid).w;
        gid = pdf_font_cid_to_gid(ctx, fontdesc, cid);
        measured = MeasuredBox(font, gid, box);
    }
    fz_matrix tsm;
    tsm.a = text->size * text->scale;
    tsm.b = 0;
    tsm.c = 0;
    tsm.d = text->size;
    tsm.e = 0;
    tsm.f = text->rise;
    const float w0 = width * 0.001f;
    tos->char_tx = (w0 * text->size + text->char_space) * text->scale;
    tos->char_ty = 0;
    *trm = engine_math::Concat(tsm, tos->tm);
    tos->cid = cid;
    tos->gid = gid;
    tos->fontdesc = fontdesc;
    if (measured)
        box = engine_math::TransformRect(box, *trm);
    else
        box = fz_bound_glyph(ctx, font, gid, *trm);
    // The engine's expansion by one unit, for its glyph cache's precision.
    engine_math::Expand(box, 1);
    tos->char_bbox = box;
    return gid;
}

__attribute__((visibility("hidden"))) void __wrap_pdf_tos_move_after_char(fz_context*, pdf_text_object_state* tos)
{
    engine_math::Unite(tos->text_bbox, tos->char_bbox);
    engine_math::PreTranslate(tos->tm, tos->char_tx, tos->char_ty);
}

}  // extern "C"
