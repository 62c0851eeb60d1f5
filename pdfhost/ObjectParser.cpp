// The host's reader of PDF object syntax (see the header). An object is read
// in two steps: the bytes are checked and turned into a list of items in
// the order of the text (containers before what they hold), with no engine
// object made, so that giving the object back to the engine costs nothing;
// then the list is made into engine objects, each container put into its
// parent as soon as it is made, so that one object, the outermost, owns all
// that is made when an allocation fails.
#include "internal/ObjectParser.h"

#include "internal/PdfSyntax.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace pdfhost {
namespace {

// Containers nested deeper than this go to the engine.
constexpr int kDeepest = 64;
// Numbers longer than this go to the engine.
constexpr size_t kLongestNumber = 32;
// The engine cuts a name this long or longer short, with a warning.
constexpr size_t kNameLimit = 127;
// A thread's working lists, once grown past this, are let go after the object.
constexpr size_t kLargestKept = size_t{1} << 20;

enum : uint8_t { kRegular = 0, kSpace = 1, kDelimiter = 2 };

struct ByteTable {
    uint8_t kind[256] = {};
    int8_t hex[256] = {};

    constexpr ByteTable()
    {
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            kind[c] = IsPdfSpace(byte) ? kSpace : IsPdfDelimiter(byte) ? kDelimiter : kRegular;
            hex[c] = static_cast<int8_t>(HexDigitValue(byte));
        }
    }
};
constexpr ByteTable kBytes;

constexpr uint32_t kHashStart = 2166136261u;
constexpr uint32_t kHashFactor = 16777619u;

uint32_t HashOf(const char* text, size_t length)
{
    uint32_t hash = kHashStart;
    for (size_t k = 0; k < length; ++k)
        hash = (hash ^ static_cast<unsigned char>(text[k])) * kHashFactor;
    return hash;
}

// The engine's own object for the name, or null when it makes a new one
// (or cannot: the name is then simply not remembered).
pdf_obj* EnginesName(fz_context* ctx, const char* text)
{
    pdf_obj* obj = nullptr;
    fz_var(obj);
    fz_try(ctx)
    {
        obj = pdf_new_name(ctx, text);
    }
    fz_catch(ctx)
    {
        obj = nullptr;
    }
    if (obj >= PDF_LIMIT) {
        pdf_drop_obj(ctx, obj);
        return nullptr;
    }
    return obj;
}

// The names the engine makes its own objects, by their bytes: such a name is
// one look-up here where the engine searches its sorted list with a string
// comparison a step. A name of the engine's list is asked of the engine the
// first time it is met, since its search does not find every one (the list
// is not quite in the search's order); one it does not find is made as the
// engine makes it.
class KnownNameTable {
public:
    explicit KnownNameTable(fz_context* ctx)
    {
        for (intptr_t i = PDF_ENUM_FALSE + 1; i < PDF_ENUM_LIMIT; ++i) {
            const char* text = pdf_to_name(ctx, reinterpret_cast<pdf_obj*>(i));
            const size_t length = std::strlen(text);
            uint32_t at = HashOf(text, length) & (kSlots - 1);
            while (m_slots[at].text != nullptr)
                at = (at + 1) & (kSlots - 1);
            m_slots[at].text = text;
            m_slots[at].length = static_cast<uint32_t>(length);
            m_slots[at].index = static_cast<uint16_t>(i);
        }
    }

    pdf_obj* Find(fz_context* ctx, const char* text, size_t length, uint32_t hash) const
    {
        for (uint32_t at = hash & (kSlots - 1);; at = (at + 1) & (kSlots - 1)) {
            Slot& slot = m_slots[at];
            if (slot.text == nullptr)
                return nullptr;
            if (slot.length != length || std::memcmp(slot.text, text, length) != 0)
                continue;
            auto* obj = reinterpret_cast<pdf_obj*>(static_cast<intptr_t>(slot.index));
            // Threads that meet a name at once both ask; the answer is the same.
            uint8_t state = slot.state.load(std::memory_order_relaxed);
            if (state == kUnasked) {
                state = EnginesName(ctx, slot.text) == obj ? kEngines : kMade;
                slot.state.store(state, std::memory_order_relaxed);
            }
            return state == kEngines ? obj : nullptr;
        }
    }

private:
    enum : uint8_t { kUnasked, kEngines, kMade };
    struct Slot {
        const char* text = nullptr;
        uint32_t length = 0;
        uint16_t index = 0;
        std::atomic<uint8_t> state{kUnasked};
    };
    static constexpr uint32_t kSlots = 1024;
    static_assert(kSlots >= 2 * PDF_ENUM_LIMIT, "the table of names keeps half its slots free");
    mutable Slot m_slots[kSlots];
};

const KnownNameTable& KnownNames(fz_context* ctx)
{
    static const KnownNameTable table(ctx);
    return table;
}

enum class Tok : uint8_t {
    Unsure,  // anything the reader leaves to the engine, and the end of the bytes
    Int,
    Real,
    Name,
    String,
    OpenArray,
    CloseArray,
    OpenDict,
    CloseDict,
    True,
    False,
    Null,
    R,
    Obj,
    EndObj,
    Stream,
};

struct Token {
    Tok kind = Tok::Unsure;
    int value = 0;             // Int
    float real = 0;            // Real
    uint32_t at = 0;           // Name, String: the bytes in the scratch
    uint32_t length = 0;
    pdf_obj* known = nullptr;  // Name: the engine's own object, or null
};

// One object to make: a container's count is of the items it holds (a
// dictionary's, of its entries: a key item and a value item each).
struct Item {
    enum Kind : uint8_t { Null, True, False, Int, Real, Name, String, Ref, Array, Dict };
    Kind kind;
    int a;  // Int: the value; Ref: the number; Array, Dict: the count
    int b;  // Ref: the generation
    float real;
    uint32_t at;
    uint32_t length;
    pdf_obj* known;
};

struct Work {
    std::vector<char> bytes;  // names (each with a zero after it) and strings
    std::vector<Item> items;

    void Reset()
    {
        if (bytes.capacity() > kLargestKept)
            std::vector<char>().swap(bytes);
        if (items.capacity() * sizeof(Item) > kLargestKept)
            std::vector<Item>().swap(items);
        bytes.clear();
        items.clear();
    }
};

Work& ThreadWork()
{
    thread_local Work work;
    return work;
}

// Reads the bytes from `begin` to `end` into the work's items. Every
// function returns false (or a Tok::Unsure token) for what the engine is to
// read; the bytes past `end` are never looked at, so whatever needs them is
// left to the engine too.
class Reader {
public:
    Reader(fz_context* ctx, const unsigned char* begin, const unsigned char* end, Work& work)
        : m_ctx(ctx), m_names(KnownNames(ctx)), m_p(begin), m_end(end), m_work(work)
    {
    }

    const unsigned char* Position() const { return m_p; }

    bool Indirect(int& num, int& gen, bool& stream)
    {
        const Token number = Lex();
        if (number.kind != Tok::Int || number.value < 0 || number.value > PDF_MAX_OBJECT_NUMBER)
            return false;
        const Token generation = Lex();
        if (generation.kind != Tok::Int || generation.value < 0 || generation.value > PDF_MAX_GEN_NUMBER)
            return false;
        if (Lex().kind != Tok::Obj)
            return false;
        num = number.value;
        gen = generation.value;

        const Token first = Lex();
        Token after;
        if (first.kind == Tok::Int) {
            // A number alone, or a reference.
            const Token second = Lex();
            if (second.kind == Tok::Stream || second.kind == Tok::EndObj) {
                AddInt(first);
                after = second;
            } else if (second.kind == Tok::Int && Lex().kind == Tok::R) {
                if (!AddRef(first, second))
                    return false;
                after = Lex();
            } else {
                return false;
            }
        } else if (first.kind == Tok::EndObj) {
            Add(Item::Null);
            after = first;
        } else {
            if (!Value(first, 0))
                return false;
            after = Lex();
        }
        if (m_backCount != 0)
            return false;
        if (after.kind == Tok::EndObj) {
            stream = false;
            return true;
        }
        if (after.kind != Tok::Stream)
            return false;
        // The stream's data starts after the end of line that follows the
        // keyword (spaces before it allowed).
        const unsigned char* p = m_p;
        while (p != m_end && *p == ' ')
            ++p;
        if (p != m_end && *p == '\n') {
            ++p;
        } else if (m_end - p >= 2 && p[0] == '\r' && p[1] == '\n') {
            p += 2;
        } else {
            return false;
        }
        m_p = p;
        stream = true;
        return true;
    }

private:
    // A value other than a number (whose meaning depends on what follows it).
    bool Value(const Token& token, int depth)
    {
        switch (token.kind) {
        case Tok::Name:
            AddBytes(Item::Name, token);
            return true;
        case Tok::String:
            AddBytes(Item::String, token);
            return true;
        case Tok::Real: {
            Item& item = Add(Item::Real);
            item.real = token.real;
            return true;
        }
        case Tok::True:
            Add(Item::True);
            return true;
        case Tok::False:
            Add(Item::False);
            return true;
        case Tok::Null:
            Add(Item::Null);
            return true;
        case Tok::OpenArray:
            return Container(Item::Array, depth + 1);
        case Tok::OpenDict:
            return Container(Item::Dict, depth + 1);
        default:
            return false;
        }
    }

    // An array or a dictionary, up to its end; its item holds the count of
    // what it holds.
    bool Container(Item::Kind kind, int depth)
    {
        if (depth > kDeepest)
            return false;
        const size_t self = m_work.items.size();
        Add(kind);
        const Tok close = kind == Item::Array ? Tok::CloseArray : Tok::CloseDict;
        int count = 0;
        for (;; ++count) {
            const Token token = Lex();
            if (token.kind == close)
                break;
            if (!(kind == Item::Array ? ArrayItem(token, depth) : DictEntry(token, depth)))
                return false;
        }
        m_work.items[self].a = count;
        return true;
    }

    // Numbers in an array are references where two are followed by R.
    bool ArrayItem(const Token& token, int depth)
    {
        if (token.kind != Tok::Int)
            return Value(token, depth);
        const Token second = Lex();
        if (second.kind == Tok::Int) {
            const Token third = Lex();
            if (third.kind == Tok::R)
                return AddRef(token, second);
            Unread(third);
        }
        Unread(second);
        AddInt(token);
        return true;
    }

    // A number in a dictionary stands alone before the next key or the end
    // of the dictionary, or starts a reference.
    bool DictEntry(const Token& key, int depth)
    {
        if (key.kind != Tok::Name)
            return false;
        AddBytes(Item::Name, key);
        const Token value = Lex();
        if (value.kind != Tok::Int)
            return Value(value, depth);
        const Token second = Lex();
        if (second.kind == Tok::CloseDict || second.kind == Tok::Name) {
            Unread(second);
            AddInt(value);
            return true;
        }
        return second.kind == Tok::Int && Lex().kind == Tok::R && AddRef(value, second);
    }

    Item& Add(Item::Kind kind)
    {
        m_work.items.push_back(Item{kind, 0, 0, 0, 0, 0, nullptr});
        return m_work.items.back();
    }

    void AddInt(const Token& token) { Add(Item::Int).a = token.value; }

    void AddBytes(Item::Kind kind, const Token& token)
    {
        Item& item = Add(kind);
        item.at = token.at;
        item.length = token.length;
        item.known = token.known;
    }

    // The engine makes a reference out of range a null, with a warning.
    bool AddRef(const Token& num, const Token& gen)
    {
        if (num.value < 0 || num.value > PDF_MAX_OBJECT_NUMBER || gen.value < 0 || gen.value > PDF_MAX_GEN_NUMBER)
            return false;
        Item& item = Add(Item::Ref);
        item.a = num.value;
        item.b = gen.value;
        return true;
    }

    void Unread(const Token& token) { m_back[m_backCount++] = token; }

    // White space and comments from p: the first character past them, or
    // null at the end of the bytes.
    const unsigned char* SkipBlank(const unsigned char* p) const
    {
        for (;;) {
            if (p == m_end)
                return nullptr;
            if (kBytes.kind[*p] == kSpace) {
                ++p;
                continue;
            }
            if (*p != '%')
                return p;
            // A comment runs to the end of its line, that character included.
            while (++p != m_end && *p != '\n' && *p != '\r') {
            }
            if (p == m_end)
                return nullptr;
            ++p;
        }
    }

    Token Lex()
    {
        if (m_backCount > 0)
            return m_back[--m_backCount];
        const unsigned char* p = SkipBlank(m_p);
        if (p == nullptr)
            return {};
        Token token;
        const unsigned char c = *p;
        switch (c) {
        case '/':
            p = LexName(p + 1, token);
            break;
        case '(':
            p = LexString(p + 1, token);
            break;
        case '<':
            if (m_end - p < 2)
                return {};
            if (p[1] == '<') {
                token.kind = Tok::OpenDict;
                p += 2;
            } else {
                p = LexHexString(p + 1, token);
            }
            break;
        case '>':
            if (m_end - p < 2 || p[1] != '>')
                return {};
            token.kind = Tok::CloseDict;
            p += 2;
            break;
        case '[':
            token.kind = Tok::OpenArray;
            ++p;
            break;
        case ']':
            token.kind = Tok::CloseArray;
            ++p;
            break;
        case '+':
        case '-':
        case '.':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            p = LexNumber(p, token);
            break;
        default:
            if (kBytes.kind[c] != kRegular)
                return {};
            p = LexKeyword(p, token);
            break;
        }
        if (token.kind == Tok::Unsure)
            return {};
        m_p = p;
        return token;
    }

    // The run of regular characters from p, or null when it reaches the end
    // of the bytes (where it may go on).
    const unsigned char* RunEnd(const unsigned char* p) const
    {
        while (p != m_end && kBytes.kind[*p] == kRegular)
            ++p;
        return p == m_end ? nullptr : p;
    }

    const unsigned char* LexKeyword(const unsigned char* p, Token& token) const
    {
        const unsigned char* end = RunEnd(p);
        if (end == nullptr)
            return p;
        const std::string_view word(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
        // The keywords of objects; any other the engine reads its own way.
        static constexpr std::pair<std::string_view, Tok> kKeywords[] = {
            {"R", Tok::R},       {"obj", Tok::Obj},     {"endobj", Tok::EndObj}, {"null", Tok::Null},
            {"true", Tok::True}, {"false", Tok::False}, {"stream", Tok::Stream}};
        for (const auto& [text, kind] : kKeywords) {
            if (word == text) {
                token.kind = kind;
                break;
            }
        }
        return end;
    }

    // [+-] digits [. digits], or [+-] . digits; nothing else.
    const unsigned char* LexNumber(const unsigned char* p, Token& token) const
    {
        const unsigned char* q = p;
        const bool negative = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        const unsigned char* digits = q;
        while (q != m_end && *q == '0')
            ++q;
        const unsigned char* significant = q;
        uint64_t whole = 0;
        while (q != m_end && static_cast<unsigned>(*q - '0') < 10) {
            whole = whole * 10 + static_cast<unsigned>(*q - '0');
            ++q;
        }
        const unsigned char* point = nullptr;
        if (q != m_end && *q == '.') {
            point = q++;
            while (q != m_end && static_cast<unsigned>(*q - '0') < 10)
                ++q;
        }
        // A number ends at white space or a delimiter; anything else in it
        // (a second point, a sign, a letter) the engine reads its own way.
        if (q == m_end || kBytes.kind[*q] == kRegular)
            return p;
        const size_t length = static_cast<size_t>(q - p);
        if (length > kLongestNumber || length == static_cast<size_t>(digits - p) + (point != nullptr ? 1 : 0))
            return p;
        if (point == nullptr) {
            if (q - significant > 10 || whole > static_cast<uint64_t>(INT_MAX))
                return p;
            token.kind = Tok::Int;
            token.value = negative ? -static_cast<int>(whole) : static_cast<int>(whole);
            return q;
        }
        // With ten characters or more before the point the engine reads the
        // number its own way.
        if (point - p >= 10)
            return p;
        char text[kLongestNumber + 1];
        std::memcpy(text, p, length);
        text[length] = 0;
        token.kind = Tok::Real;
        token.real = fz_atof(text);
        return q;
    }

    const unsigned char* LexName(const unsigned char* p, Token& token)
    {
        // A name the engine keeps whole is shorter than kNameLimit: room for
        // that and its zero, then cut back to what it holds.
        std::vector<char>& bytes = m_work.bytes;
        const size_t at = bytes.size();
        bytes.resize(at + kNameLimit + 1);
        char* const first = bytes.data() + at;
        char* out = first;
        char* const limit = first + kNameLimit;
        uint32_t hash = kHashStart;
        for (;;) {
            if (p == m_end || out == limit)
                return p;
            unsigned char c = *p;
            if (kBytes.kind[c] != kRegular)
                break;
            if (c == '#') {
                // Two hexadecimal digits; "#00" and a '#' without two digits
                // the engine reads otherwise.
                if (m_end - p < 3)
                    return p;
                const int high = kBytes.hex[p[1]];
                const int low = kBytes.hex[p[2]];
                if (high < 0 || low < 0 || (high == 0 && low == 0))
                    return p;
                c = static_cast<unsigned char>(high * 16 + low);
                p += 3;
            } else {
                ++p;
            }
            *out++ = static_cast<char>(c);
            hash = (hash ^ c) * kHashFactor;
        }
        const size_t length = static_cast<size_t>(out - first);
        *out = 0;
        bytes.resize(at + length + 1);
        token.kind = Tok::Name;
        token.at = static_cast<uint32_t>(at);
        token.length = static_cast<uint32_t>(length);
        token.known = m_names.Find(m_ctx, bytes.data() + at, length, hash);
        return p;
    }

    // A literal string: parentheses balanced, the escapes of PDF strings
    // (a backslash before an end of line joins the lines; before any other
    // character it is dropped), and ends of lines kept as they are.
    const unsigned char* LexString(const unsigned char* p, Token& token)
    {
        std::vector<char>& bytes = m_work.bytes;
        const size_t at = bytes.size();
        int open = 1;
        for (;;) {
            if (p == m_end)
                return p;
            unsigned char c = *p++;
            if (c == '(') {
                ++open;
            } else if (c == ')') {
                if (--open == 0)
                    break;
            } else if (c == '\\') {
                if (p == m_end)
                    return p;
                c = *p++;
                switch (c) {
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case '\n':
                    continue;
                case '\r':
                    if (p == m_end)
                        return p;
                    if (*p == '\n')
                        ++p;
                    continue;
                default:
                    if (c >= '0' && c <= '7') {
                        // Up to three octal digits; the byte is the value's
                        // low eight bits.
                        unsigned value = c - '0';
                        for (int more = 0; more < 2; ++more) {
                            if (p == m_end)
                                return p;
                            if (*p < '0' || *p > '7')
                                break;
                            value = value * 8 + (*p++ - '0');
                        }
                        c = static_cast<unsigned char>(value & 0xFF);
                    }
                    break;
                }
            }
            bytes.push_back(static_cast<char>(c));
        }
        token.kind = Tok::String;
        token.at = static_cast<uint32_t>(at);
        token.length = static_cast<uint32_t>(bytes.size() - at);
        return p;
    }

    // Hexadecimal digits and white space; an odd last digit is the high
    // half of a byte.
    const unsigned char* LexHexString(const unsigned char* p, Token& token)
    {
        std::vector<char>& bytes = m_work.bytes;
        const size_t at = bytes.size();
        HexBytes hex(bytes);
        for (;;) {
            if (p == m_end)
                return p;
            const unsigned char c = *p++;
            if (c == '>')
                break;
            if (kBytes.kind[c] == kSpace)
                continue;
            const int digit = kBytes.hex[c];
            if (digit < 0)
                return p;
            hex.AddDigit(digit);
        }
        hex.Finish();
        token.kind = Tok::String;
        token.at = static_cast<uint32_t>(at);
        token.length = static_cast<uint32_t>(bytes.size() - at);
        return p;
    }

    fz_context* m_ctx;
    const KnownNameTable& m_names;
    const unsigned char* m_p;
    const unsigned char* const m_end;
    Work& m_work;
    Token m_back[2];
    int m_backCount = 0;
};

// What is made so far and not yet held by the outermost object.
struct Making {
    pdf_obj* root;
    pdf_obj* loose;
    pdf_obj* key;
};

pdf_obj* Make(fz_context* ctx, pdf_document* doc, const Item& item, const char* bytes)
{
    switch (item.kind) {
    case Item::Null:
        return PDF_NULL;
    case Item::True:
        return PDF_TRUE;
    case Item::False:
        return PDF_FALSE;
    case Item::Int:
        return pdf_new_int(ctx, item.a);
    case Item::Real:
        return pdf_new_real(ctx, item.real);
    case Item::Name:
        return item.known != nullptr ? item.known : pdf_new_name(ctx, bytes + item.at);
    case Item::String:
        return pdf_new_string(ctx, bytes + item.at, item.length);
    case Item::Ref:
        return pdf_new_indirect(ctx, doc, item.a, item.b);
    case Item::Array:
        return pdf_new_array(ctx, doc, item.a);
    case Item::Dict:
        return pdf_new_dict(ctx, doc, item.a);
    }
    return PDF_NULL;
}

// Raises the engine's error of a failed allocation, with `making` holding
// what the caller is to drop.
void MakeAll(fz_context* ctx, pdf_document* doc, const Work& work, Making& making)
{
    struct Open {
        pdf_obj* container;
        int left;  // items (a dictionary's entries) still to come
        bool dict;
        bool keyNext;
    };
    Open open[kDeepest + 2];
    int depth = 0;
    const char* bytes = work.bytes.data();
    for (const Item& item : work.items) {
        pdf_obj* obj = Make(ctx, doc, item, bytes);
        if (depth == 0) {
            making.root = obj;
        } else {
            Open& in = open[depth - 1];
            if (in.dict && in.keyNext) {
                making.key = obj;
                in.keyNext = false;
                continue;
            }
            making.loose = obj;
            if (in.dict) {
                pdf_dict_put(ctx, in.container, making.key, obj);
                pdf_drop_obj(ctx, making.key);
                making.key = nullptr;
                in.keyNext = true;
            } else {
                pdf_array_push(ctx, in.container, obj);
            }
            making.loose = nullptr;
            // The container holds it from here.
            pdf_drop_obj(ctx, obj);
            --in.left;
        }
        if ((item.kind == Item::Array || item.kind == Item::Dict) && item.a > 0)
            open[depth++] = {obj, item.a, item.kind == Item::Dict, true};
        while (depth > 0 && open[depth - 1].left == 0)
            --depth;
    }
}

pdf_obj* MakeObject(fz_context* ctx, pdf_document* doc, const Work& work)
{
    Making making = {nullptr, nullptr, nullptr};
    fz_var(making);
    fz_try(ctx)
    {
        MakeAll(ctx, doc, work, making);
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, making.key);
        pdf_drop_obj(ctx, making.loose);
        pdf_drop_obj(ctx, making.root);
        fz_rethrow(ctx);
    }
    return making.root;
}

}  // namespace

bool ObjectParser::ParseIndirect(fz_context* ctx, pdf_document* doc, fz_stream* file, pdf_obj** obj, int* num,
                                 int* gen, int64_t* streamOffset)
{
    // The engine's first read, as it makes it; what it raises passes on.
    if (fz_available(ctx, file, 1) == 0)
        return false;
    Work& work = ThreadWork();
    const unsigned char* end = nullptr;
    bool stream = false;
    try {
        work.Reset();
        Reader reader(ctx, file->rp, file->wp, work);
        if (!reader.Indirect(*num, *gen, stream))
            return false;
        end = reader.Position();
    } catch (const std::bad_alloc&) {
        return false;
    }
    *obj = MakeObject(ctx, doc, work);
    file->rp = const_cast<unsigned char*>(end);
    *streamOffset = stream ? fz_tell(ctx, file) : 0;
    return true;
}

pdf_obj* ObjectParser::KnownName(fz_context* ctx, const char* text, size_t length)
{
    return KnownNames(ctx).Find(ctx, text, length, HashOf(text, length));
}

}  // namespace pdfhost
