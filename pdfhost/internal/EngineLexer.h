// The engine's lexer of PDF syntax (every object parsed, every operator of
// every content stream), with its rules step for step: the same tokens,
// the same bytes in the buffer, the same numbers, the same stream position
// after each token, the same warnings, errors and growth of the buffer.
// What differs is how a byte is read: from the stream's buffer inline,
// where the engine calls a function for every byte (its reader sets up an
// exception frame for the refill, so no compiler inlines it); a refill goes
// to the engine's own reader. Tested against the engine's lexer on random
// and real input (engine_math_tests).
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include "internal/PdfSyntax.h"

#include <cstring>

namespace pdfhost::engine_lexer {

#define PDFHOST_ENGINE_LEXER [[gnu::always_inline]] inline

// The next byte, or EOF; a refill, its errors and its end of file as the
// engine's reader has them.
[[gnu::noinline]] inline int Refill(fz_context* ctx, fz_stream* f)
{
    return fz_read_byte(ctx, f);
}

PDFHOST_ENGINE_LEXER int ReadByte(fz_context* ctx, fz_stream* f)
{
    if (f->rp != f->wp)
        return *f->rp++;
    return Refill(ctx, f);
}

PDFHOST_ENGINE_LEXER void UnreadByte(fz_stream* f)
{
    f->rp--;
}

// Whether the next byte is c: read when it is, else left to be read (an
// end of file stays read, as the engine has it).
PDFHOST_ENGINE_LEXER bool TakeByte(fz_context* ctx, fz_stream* f, int c)
{
    const int next = ReadByte(ctx, f);
    if (next == c)
        return true;
    if (next != EOF)
        UnreadByte(f);
    return false;
}

[[gnu::noinline]] inline int RefillPeek(fz_context* ctx, fz_stream* f)
{
    return fz_peek_byte(ctx, f);
}

PDFHOST_ENGINE_LEXER int PeekByte(fz_context* ctx, fz_stream* f)
{
    if (f->rp != f->wp)
        return *f->rp;
    return RefillPeek(ctx, f);
}

// The classes of the 256 bytes, and of EOF (-1, none), as the engine's
// switches tell them apart.
enum : unsigned char { kWhite = 1, kDelimiter = 2, kDigit = 4 };

struct ByteClasses {
    unsigned char of[257] = {};  // of[c + 1]
    constexpr ByteClasses()
    {
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            of[c + 1] = IsPdfSpace(byte) ? kWhite : IsPdfDelimiter(byte) ? kDelimiter : c >= '0' && c <= '9' ? kDigit : 0;
        }
    }
};

inline constexpr ByteClasses kByteClasses{};

PDFHOST_ENGINE_LEXER unsigned ClassOf(int c)
{
    return kByteClasses.of[c + 1];
}

PDFHOST_ENGINE_LEXER bool IsWhite(int c)
{
    return ClassOf(c) & kWhite;
}

// A hexadecimal digit's value; 0 for any other byte.
PDFHOST_ENGINE_LEXER int Unhex(int c)
{
    const int value = HexDigitValue(static_cast<unsigned char>(c));
    return value < 0 ? 0 : value;
}

inline void SkipWhite(fz_context* ctx, fz_stream* f)
{
    int c;
    do
        c = ReadByte(ctx, f);
    while (c <= 32 && IsWhite(c));
    if (c != EOF)
        UnreadByte(f);
}

inline void SkipComment(fz_context* ctx, fz_stream* f)
{
    int c;
    do
        c = ReadByte(ctx, f);
    while (c != '\n' && c != '\r' && c != EOF);
}

// The signs and the whole digits at the start of a number's text, as the
// engine reads them: minus signs make it negative, plus signs after them
// are skipped, and the digits wrap around in 32 bits as the engine's do.
// Returns where the digits end.
inline const char* ReadWhole(const char* s, bool& neg, unsigned int& whole)
{
    neg = false;
    whole = 0;
    while (*s == '-') {
        neg = true;
        ++s;
    }
    while (*s == '+')
        ++s;
    while (*s >= '0' && *s <= '9') {
        whole = whole * 10u + static_cast<unsigned int>(*s - '0');
        ++s;
    }
    return s;
}

// The engine's reading of a real number whose integer part is long (as
// another reader reads it).
inline float CompatibleAtof(const char* s)
{
    bool neg;
    unsigned int i;
    s = ReadWhole(s, neg, i);
    const int whole = static_cast<int>(i);
    if (*s == '.') {
        float v = static_cast<float>(whole);
        float n = 0;
        float d = 1;
        ++s;
        while (*s >= '0' && *s <= '9') {
            n = 10 * n + static_cast<float>(*s - '0');
            d = 10 * d;
            ++s;
        }
        v += n / d;
        return neg ? -v : v;
    }
    return static_cast<float>(neg ? static_cast<int>(0u - i) : whole);
}

inline int FastAtoi(const char* s)
{
    bool neg;
    unsigned int i;
    ReadWhole(s, neg, i);
    return static_cast<int>(neg ? 0u - i : i);
}

inline pdf_token LexNumber(fz_context* ctx, fz_stream* f, pdf_lexbuf* buf, int c)
{
    char* s = buf->scratch;
    char* e = buf->scratch + buf->size - 1;  // room for the terminating zero
    char* isreal = c == '.' ? s : nullptr;
    int neg = c == '-';
    bool isbad = false;

    *s++ = static_cast<char>(c);
    c = ReadByte(ctx, f);
    // Extra minus signs at the start are skipped.
    if (neg) {
        while (c == '-')
            c = ReadByte(ctx, f);
    }
    while (s < e) {
        const unsigned cls = ClassOf(c);
        if (cls & kDigit) {
            *s++ = static_cast<char>(c);
            c = ReadByte(ctx, f);
            continue;
        }
        if (c == EOF)
            break;
        if (cls & (kWhite | kDelimiter)) {
            UnreadByte(f);
            break;
        }
        if (c == '.') {
            if (isreal)
                isbad = true;
            isreal = s;
            *s++ = static_cast<char>(c);
        } else if (c == '-') {
            // A minus inside a number ends its value; the digits after it
            // are read and left out.
            *s++ = '\0';
        } else {
            isbad = true;
            *s++ = static_cast<char>(c);
        }
        c = ReadByte(ctx, f);
    }
    *s = '\0';
    if (isbad)
        return PDF_TOK_KEYWORD;
    if (isreal) {
        if (neg > 1 || isreal - buf->scratch >= 10)
            buf->f = CompatibleAtof(buf->scratch);
        else
            buf->f = fz_atof(buf->scratch);
        return PDF_TOK_REAL;
    }
    buf->i = FastAtoi(buf->scratch);
    return PDF_TOK_INT;
}

inline void LexName(fz_context* ctx, fz_stream* f, pdf_lexbuf* lb)
{
    char* s = lb->scratch;
    char* e = s + fz_minz(127, lb->size);
    int c;
    for (;;) {
        if (s == e) {
            if (e - lb->scratch < 127) {
                s += pdf_lexbuf_grow(ctx, lb);
                e = lb->scratch + fz_minz(127, lb->size);
            } else {
                // A name too long is cut.
                fz_warn(ctx, "name is too long");
                *s = 0;
                lb->len = static_cast<size_t>(s - lb->scratch);
                s = nullptr;
            }
        }
        c = ReadByte(ctx, f);
        if (ClassOf(c) & (kWhite | kDelimiter)) {
            UnreadByte(f);
            break;
        }
        if (c == EOF)
            break;
        if (c != '#') {
            if (s)
                *s++ = static_cast<char>(c);
            continue;
        }
        int hex[2] = {0, 0};
        int i;
        bool legal = true;
        for (i = 0; i < 2; i++) {
            c = PeekByte(ctx, f);
            if (c >= '0' && c <= '9') {
                if (i == 1 && c == '0' && hex[0] == 0) {
                    legal = false;
                    break;
                }
                hex[i] = ReadByte(ctx, f) - '0';
            } else if (c >= 'a' && c <= 'f') {
                hex[i] = ReadByte(ctx, f) - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                hex[i] = ReadByte(ctx, f) - 'A' + 10;
            } else {
                legal = false;
                break;
            }
        }
        if (legal) {
            if (s)
                *s++ = static_cast<char>((hex[0] << 4) + hex[1]);
            continue;
        }
        if (i == 1)
            UnreadByte(f);
        if (s)
            *s++ = '#';
    }
    if (s) {
        *s = '\0';
        lb->len = static_cast<size_t>(s - lb->scratch);
    }
}

// Room for a byte at s in a string's buffer: a full buffer is doubled, s
// and its end e moving with it.
PDFHOST_ENGINE_LEXER void MakeRoom(fz_context* ctx, pdf_lexbuf* lb, char*& s, char*& e)
{
    if (s == e) {
        s += pdf_lexbuf_grow(ctx, lb);
        e = lb->scratch + lb->size;
    }
}

inline pdf_token LexString(fz_context* ctx, fz_stream* f, pdf_lexbuf* lb)
{
    char* s = lb->scratch;
    char* e = s + lb->size;
    int bal = 1;
    int c;
    for (;;) {
        MakeRoom(ctx, lb, s, e);
        c = ReadByte(ctx, f);
        switch (c) {
        case EOF:
            return PDF_TOK_ERROR;
        case '(':
            bal++;
            *s++ = static_cast<char>(c);
            break;
        case ')':
            bal--;
            if (bal == 0) {
                lb->len = static_cast<size_t>(s - lb->scratch);
                return PDF_TOK_STRING;
            }
            *s++ = static_cast<char>(c);
            break;
        case '\\':
            c = ReadByte(ctx, f);
            switch (c) {
            case EOF:
                return PDF_TOK_ERROR;
            case 'n': *s++ = '\n'; break;
            case 'r': *s++ = '\r'; break;
            case 't': *s++ = '\t'; break;
            case 'b': *s++ = '\b'; break;
            case 'f': *s++ = '\f'; break;
            case '(': *s++ = '('; break;
            case ')': *s++ = ')'; break;
            case '\\': *s++ = '\\'; break;
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
                int oct = c - '0';
                c = ReadByte(ctx, f);
                if (c >= '0' && c <= '7') {
                    oct = oct * 8 + (c - '0');
                    c = ReadByte(ctx, f);
                    if (c >= '0' && c <= '7')
                        oct = oct * 8 + (c - '0');
                    else if (c != EOF)
                        UnreadByte(f);
                } else if (c != EOF) {
                    UnreadByte(f);
                }
                *s++ = static_cast<char>(oct);
                break;
            }
            case '\n':
                break;
            case '\r':
                TakeByte(ctx, f, '\n');
                break;
            default:
                *s++ = static_cast<char>(c);
            }
            break;
        default:
            *s++ = static_cast<char>(c);
            break;
        }
    }
}

inline pdf_token LexHexString(fz_context* ctx, fz_stream* f, pdf_lexbuf* lb)
{
    char* s = lb->scratch;
    char* e = s + lb->size;
    int a = 0;
    bool x = false;
    int c;
    for (;;) {
        MakeRoom(ctx, lb, s, e);
        c = ReadByte(ctx, f);
        if (IsWhite(c))
            continue;
        if (c == '>') {
            // A last digit alone is followed by 0.
            if (x)
                *s++ = static_cast<char>(a * 16);
            lb->len = static_cast<size_t>(s - lb->scratch);
            return PDF_TOK_STRING;
        }
        if (c == EOF)
            return PDF_TOK_ERROR;
        if (HexDigitValue(static_cast<unsigned char>(c)) < 0)
            fz_warn(ctx, "invalid character in hex string");
        if (x)
            *s++ = static_cast<char>(a * 16 + Unhex(c));
        else
            a = Unhex(c);
        x = !x;
    }
}

// The keywords the engine tells apart; any other is a keyword (PDF_TOK_KEYWORD).
struct Keyword {
    const char* text;
    pdf_token token;
};

inline constexpr Keyword kKeywords[] = {
    {"R", PDF_TOK_R},           {"true", PDF_TOK_TRUE},         {"trailer", PDF_TOK_TRAILER},
    {"false", PDF_TOK_FALSE},   {"null", PDF_TOK_NULL},         {"newobj", PDF_TOK_NEWOBJ},
    {"obj", PDF_TOK_OBJ},       {"endobj", PDF_TOK_ENDOBJ},     {"endstream", PDF_TOK_ENDSTREAM},
    {"stream", PDF_TOK_STREAM}, {"startxref", PDF_TOK_STARTXREF}, {"xref", PDF_TOK_XREF},
};

inline pdf_token TokenOfKeyword(const char* key)
{
    for (const Keyword& keyword : kKeywords) {
        if (keyword.text[0] == key[0] && std::strcmp(key, keyword.text) == 0)
            return keyword.token;
    }
    // The engine's test of a printable character, on a char as it is signed.
    for (; *key; ++key) {
        if (!(*key >= ' ' && *key <= '~'))
            return PDF_TOK_ERROR;
    }
    return PDF_TOK_KEYWORD;
}

// The next token: strings read as strings, or (for the engine's reading
// without strings) an opening parenthesis or angle bracket as an error.
inline pdf_token Lex(fz_context* ctx, fz_stream* f, pdf_lexbuf* buf, bool strings)
{
    for (;;) {
        int c = ReadByte(ctx, f);
        switch (c) {
        case EOF:
            return PDF_TOK_EOF;
        case 0: case 9: case 10: case 12: case 13: case 32:
            SkipWhite(ctx, f);
            break;
        case '%':
            SkipComment(ctx, f);
            break;
        case '/':
            LexName(ctx, f, buf);
            return PDF_TOK_NAME;
        case '(':
            if (!strings)
                return PDF_TOK_ERROR;
            return LexString(ctx, f, buf);
        case ')':
            return PDF_TOK_ERROR;
        case '<':
            if (TakeByte(ctx, f, '<'))
                return PDF_TOK_OPEN_DICT;
            if (!strings)
                return PDF_TOK_ERROR;
            return LexHexString(ctx, f, buf);
        case '>':
            return TakeByte(ctx, f, '>') ? PDF_TOK_CLOSE_DICT : PDF_TOK_ERROR;
        case '[':
            return PDF_TOK_OPEN_ARRAY;
        case ']':
            return PDF_TOK_CLOSE_ARRAY;
        case '{':
            return PDF_TOK_OPEN_BRACE;
        case '}':
            return PDF_TOK_CLOSE_BRACE;
        case '+': case '-': case '.': case '0': case '1': case '2': case '3': case '4': case '5': case '6':
        case '7': case '8': case '9':
            return LexNumber(ctx, f, buf, c);
        default:
            // A regular character starts a keyword.
            UnreadByte(f);
            LexName(ctx, f, buf);
            return TokenOfKeyword(buf->scratch);
        }
    }
}

#undef PDFHOST_ENGINE_LEXER

}  // namespace pdfhost::engine_lexer
