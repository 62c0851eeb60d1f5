/*
 * Collects the names that content streams mention and follows them into forms, tiling patterns and
 * Type 3 glyphs that have no Resources of their own and so depend on the resources given to the
 * reader. AddContentNames splits the bytes into tokens; CContentResourceReader feeds it streams
 * from the m_pending stack, and a newly found name can push more streams through Follow. The
 * result gathers in m_used. Once m_bWhole is set there, the names no longer tell the full story
 * and scanning stops.
 */
#include "internal/ContentResourceNames.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "host/Host.h"

namespace splitengine {

namespace {

namespace Cos = host::Cos;

// The resource categories that map names to objects. ProcSet is a plain array and so is not among
// them.
const char* const kNamedCategories[] = {"Font", "XObject", "ExtGState", "ColorSpace", "Pattern", "Shading",
                                        "Properties"};

// Streams are read in blocks of this size.
const int32_t kReadBlock = 65536;

bool IsSpace(unsigned char c)
{
    return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

bool IsDelimiter(unsigned char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

bool IsRegular(unsigned char c)
{
    return !IsSpace(c) && !IsDelimiter(c);
}

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Where the data of an inline image that starts at `from` (just after "ID")
// ends: just past an "EI" standing alone; npos when there is none.
std::size_t InlineImageDataEnd(std::string_view s, std::size_t from)
{
    // One white-space byte after "ID" separates it from the data. The search starts behind it, so
    // empty data directly followed by "EI" is found too.
    const std::size_t start = from < s.size() && IsSpace(static_cast<unsigned char>(s[from])) ? from + 1 : from;
    for (std::size_t p = s.find("EI", start); p != std::string_view::npos; p = s.find("EI", p + 1)) {
        // Image bytes can contain these two letters by chance, so both neighbours are checked:
        // "xEI " fails on the x, " EI Q" passes.
        const bool before = p == start || IsSpace(static_cast<unsigned char>(s[p - 1]));
        const bool after = p + 2 == s.size() || !IsRegular(static_cast<unsigned char>(s[p + 2]));
        if (before && after)
            return p + 2;
    }
    return std::string_view::npos;
}

host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

bool NameIs(host::CosObj object, const char* text)
{
    if (Cos::ObjType(object) != host::kCosName)
        return false;
    const char* name = host::Core::TextOfAtom(Cos::NameAtom(object));
    return name != nullptr && std::strcmp(name, text) == 0;
}


// Joins both parts into one set key: a = 1 and b = 2 give 4294967298. The cast has to come before
// the shift, as shifting a 32-bit value by 32 is undefined.
uint64_t Key(host::CosObj object)
{
    return (static_cast<uint64_t>(object.a) << 32) | object.b;
}

}  // namespace

// Other types give the null object, which EntryOf turns into null again, so lookups can be chained
// without a test at each step.
host::CosObj DictOf(host::CosObj object)
{
    const int32_t type = Cos::ObjType(object);
    if (type == host::kCosStream)
        return Cos::StreamDict(object);
    return type == host::kCosDict ? object : Cos::NullObj();
}

host::CosObj EntryOf(host::CosObj object, host::ASAtom key)
{
    const int32_t type = Cos::ObjType(object);
    if (type == host::kCosStream)
        return Cos::DictGet(Cos::StreamDict(object), key);
    return type == host::kCosDict ? Cos::DictGet(object, key) : Cos::NullObj();
}

// In PDF an entry whose value is null equals an absent one, so a form with a null Resources still
// counts as having none.
bool HasEntry(host::CosObj object, host::ASAtom key)
{
    const host::CosObj value = EntryOf(object, key);
    return !value.IsNull() && Cos::ObjType(value) != host::kCosNull;
}

// Adds the names to the set without clearing it. False means an inline image had no end; the names
// met before it stay in the set.
bool AddContentNames(const char* data, std::size_t length, std::unordered_set<std::string>& names)
{
    const std::string_view s(data, length);
    std::size_t i = 0;
    std::string name;
    while (i < length) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsSpace(c)) {
            ++i;
        } else if (c == '%') {
            while (i < length && s[i] != '\n' && s[i] != '\r')
                ++i;
        } else if (c == '(') {
            int depth = 1;
            for (++i; i < length && depth > 0; ++i) {
                // A backslash takes the next byte with it, so (a\)b) ends at its last bracket. As
                // the final byte it leaves i one past length, which is why the loops compare with
                // < and not with !=.
                if (s[i] == '\\')
                    ++i;
                else if (s[i] == '(')
                    ++depth;
                else if (s[i] == ')')
                    --depth;
            }
        } else if (c == '<' && i + 1 < length && s[i + 1] != '<') {
            const std::size_t end = s.find('>', i);
            i = end == std::string_view::npos ? length : end + 1;
        } else if (c == '/') {
            name.clear();
            for (++i; i < length && IsRegular(static_cast<unsigned char>(s[i]));) {
                // Undoes the #xx escape so that the name matches the dictionary key: /F#31 gives
                // F1. Without two hex digits, as in /A#4, the # stays as an ordinary byte.
                const int high = s[i] == '#' && i + 2 < length ? HexValue(static_cast<unsigned char>(s[i + 1])) : -1;
                const int low = high >= 0 ? HexValue(static_cast<unsigned char>(s[i + 2])) : -1;
                if (low >= 0) {
                    name.push_back(static_cast<char>(high * 16 + low));
                    i += 3;
                } else {
                    name.push_back(s[i++]);
                }
            }
            names.insert(name);
        } else if (IsDelimiter(c)) {
            ++i;
        } else {
            const std::size_t start = i;
            while (i < length && IsRegular(static_cast<unsigned char>(s[i])))
                ++i;
            // Raw image bytes follow "ID", where a stray slash or bracket would be taken for
            // syntax. Without a closing "EI" there is no place to resume.
            if (i - start == 2 && s[start] == 'I' && s[start + 1] == 'D') {
                i = InlineImageDataEnd(s, i);
                if (i == std::string_view::npos)
                    return false;
            }
        }
    }
    return true;
}

// True only for a direct Resources dictionary with no indirect value in it, since an indirect
// object may be shared with other owners. Only the first level is examined: an indirect font
// inside a direct Font dictionary does not change the answer.
bool HasOwnResources(host::CosObj owner)
{
    const host::CosObj resources = EntryOf(DictOf(owner), Atom("Resources"));
    if (Cos::ObjType(resources) != host::kCosDict || Cos::ObjIsIndirect(resources))
        return false;
    bool own = true;
    auto visit = [](host::CosObj, host::CosObj value, void* client) {
        if (Cos::ObjIsIndirect(value)) {
            *static_cast<bool*>(client) = false;
            // One indirect value settles the result, so the enumeration ends here.
            return false;
        }
        return true;
    };
    Cos::DictEnum(resources, visit, &own);
    return own;
}

bool IsNamedResourceCategory(const char* key)
{
    for (const char* category : kNamedCategories)
        if (std::strcmp(category, key) == 0)
            return true;
    return false;
}

// Accepts one stream or an array of streams and works until the stack is empty, including what
// Follow pushes meanwhile. After m_bWhole is set, later calls scan nothing.
void CContentResourceReader::AddContent(host::CosObj contents)
{
    if (Cos::ObjType(contents) == host::kCosArray) {
        // Pushed from last to first, so that the stack hands the parts out in their array order.
        for (int32_t i = Cos::ArrayLength(contents); i-- > 0;)
            m_pending.push_back(Cos::ArrayGet(contents, i));
    } else if (!contents.IsNull()) {
        m_pending.push_back(contents);
    }
    while (!m_pending.empty() && !m_used.m_bWhole) {
        const host::CosObj stream = m_pending.back();
        m_pending.pop_back();
        Scan(stream);
    }
    m_pending.clear();
}

void CContentResourceReader::AddCharProcs(host::CosObj font)
{
    const host::CosObj procs = EntryOf(DictOf(font), Atom("CharProcs"));
    if (Cos::ObjType(procs) != host::kCosDict)
        return;
    // The glyph streams are gathered first, so that none is scanned while the dictionary is still
    // being enumerated.
    std::vector<host::CosObj> streams;
    auto collect = [](host::CosObj, host::CosObj value, void* client) {
        static_cast<std::vector<host::CosObj>*>(client)->push_back(value);
        return true;
    };
    Cos::DictEnum(procs, collect, &streams);
    for (const host::CosObj& stream : streams) {
        if (m_used.m_bWhole)
            break;
        AddContent(stream);
    }
}

// True only on the first visit; a stream reachable under two names is therefore read once.
bool CContentResourceReader::Enter(host::CosObj object)
{
    return m_scanned.insert(Key(object)).second;
}

void CContentResourceReader::Scan(host::CosObj stream)
{
    if (!Enter(stream) || Cos::ObjType(stream) != host::kCosStream)
        return;
    std::string content;
    {
        host::StreamHolder reader(Cos::StreamOpenRead(stream, 2));
        if (reader.IsNull()) {
            // What this stream uses cannot be known, so the collected names are not enough.
            m_used.m_bWhole = true;
            return;
        }
        std::vector<char> block(kReadBlock);
        for (;;) {
            const int32_t count = host::AcroSupport::StreamRead(reader.Get(), block.data(), kReadBlock);
            if (count > 0)
                content.append(block.data(), static_cast<std::size_t>(count));
            // A block that is not full ends the stream. With exactly 65536 bytes a second read
            // returns 0 and ends it.
            if (count < kReadBlock)
                break;
        }
    }
    std::unordered_set<std::string> found;
    if (!AddContentNames(content.data(), content.size(), found)) {
        m_used.m_bWhole = true;
        return;
    }
    // Only names new to m_used are followed, so forms that draw each other do not keep the loop
    // running.
    for (const std::string& name : found)
        if (m_used.m_names.insert(name).second)
            Follow(name);
}

// Only pushes the streams; the loop in AddContent scans them, which avoids recursion through
// nested forms. The lookup ignores the category, so a name shared by a font and a form brings in
// the streams of both.
void CContentResourceReader::Follow(const std::string& name)
{
    if (!m_bBorrowersRead)
        ReadBorrowers();
    auto found = m_borrowers.find(name);
    if (found == m_borrowers.end())
        return;
    for (const host::CosObj& stream : found->second)
        m_pending.push_back(stream);
}

void CContentResourceReader::ReadBorrowers()
{
    // Set at once, so resources in which nothing is found are not searched again for the next
    // name.
    m_bBorrowersRead = true;
    using Entries = std::vector<std::pair<std::string, host::CosObj>>;
    auto entries = [](host::CosObj dict, Entries& out) {
        auto visit = [](host::CosObj key, host::CosObj value, void* client) {
            const char* text = host::Core::TextOfAtom(Cos::NameAtom(key));
            static_cast<Entries*>(client)->emplace_back(text != nullptr ? text : "", value);
            return true;
        };
        if (Cos::ObjType(dict) == host::kCosDict)
            Cos::DictEnum(dict, visit, &out);
    };
    const host::ASAtom resources = Atom("Resources");
    const host::ASAtom subtype = Atom("Subtype");
    Entries named;
    entries(EntryOf(m_resources, Atom("XObject")), named);
    for (const auto& entry : named) {
        const host::CosObj dict = DictOf(entry.second);
        if (Cos::ObjType(entry.second) == host::kCosStream && NameIs(EntryOf(dict, subtype), "Form") &&
            !HasEntry(dict, resources))
            m_borrowers[entry.first].push_back(entry.second);
    }
    // The entries helper appends, so the XObject entries must go before the patterns are read.
    named.clear();
    entries(EntryOf(m_resources, Atom("Pattern")), named);
    for (const auto& entry : named) {
        const host::CosObj dict = DictOf(entry.second);
        const host::CosObj type = EntryOf(dict, Atom("PatternType"));
        // Type 1 is a tiling pattern, which draws with a content stream of its own. The object
        // type is tested before the integer is read.
        if (Cos::ObjType(entry.second) == host::kCosStream && Cos::ObjType(type) == host::kCosInteger &&
            Cos::IntegerValue(type) == 1 && !HasEntry(dict, resources))
            m_borrowers[entry.first].push_back(entry.second);
    }
    named.clear();
    entries(EntryOf(m_resources, Atom("Font")), named);
    for (const auto& entry : named) {
        const host::CosObj dict = DictOf(entry.second);
        if (!NameIs(EntryOf(dict, subtype), "Type3") || HasEntry(dict, resources))
            continue;
        // Content selects the font and not the single glyph, so all its glyph streams are filed
        // under the font's name. Values that are not streams are dropped later by Scan.
        Entries glyphs;
        entries(EntryOf(dict, Atom("CharProcs")), glyphs);
        for (const auto& glyph : glyphs)
            m_borrowers[entry.first].push_back(glyph.second);
    }
}

}  // namespace splitengine
