/*
 * Works out which resource names a piece of page content uses, including the content it draws in
 * turn. AddContent and AddCharProcs put streams on a stack; Scan takes one, collects its names and
 * lets Follow push the forms, patterns and glyph procedures that rely on the same resources. The
 * results gather in m_used, whose whole flag means that the names could not all be found out and
 * the list must not be relied on. Once that flag is set the scanning stops.
 */
#include "internal/ResourceUse.h"

#include "internal/Document.h"
#include "internal/MuContext.h"
#include "internal/PdfSyntax.h"
#include "internal/RawStreamCache.h"

namespace pdfhost {

namespace {

// ProcSet is not listed: it is an array, without entries that content could name.
pdf_obj* const kNamedCategories[] = {PDF_NAME(Font),    PDF_NAME(XObject), PDF_NAME(ExtGState),
                                     PDF_NAME(ColorSpace), PDF_NAME(Pattern), PDF_NAME(Shading),
                                     PDF_NAME(Properties)};

}  // namespace

// Notes names without looking at the operator that takes them, so the set can hold more than the
// resources used. False means the end of an inline image was not found, and names holds just what
// came before it.
bool CollectContentNames(std::string_view s, std::unordered_set<std::string>& names)
{
    const size_t n = s.size();
    size_t i = 0;
    std::string name;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsPdfSpace(c)) {
            ++i;
        } else if (c == '%') {
            while (i < n && s[i] != '\n' && s[i] != '\r')
                ++i;
        } else if (c == '(') {
            int depth = 1;
            // Parentheses nest, so in (a(b)c) the depth goes 1, 2, 1, 0 and the string ends at the
            // last one. A backslash takes the next character with it, which keeps an escaped
            // parenthesis out of the count.
            for (++i; i < n && depth > 0; ++i) {
                if (s[i] == '\\')
                    ++i;
                else if (s[i] == '(')
                    ++depth;
                else if (s[i] == ')')
                    --depth;
            }
        } else if (c == '<' && i + 1 < n && s[i + 1] != '<') {
            while (i < n && s[i] != '>')
                ++i;
            ++i;
        } else if (c == '/') {
            name.clear();
            for (++i; i < n && IsPdfRegular(static_cast<unsigned char>(s[i]));) {
                // Names are stored decoded, to match the keys of the resource dictionary: /A#42
                // becomes AB, as 4 * 16 + 2 is 66. A # without two hex digits after it stays as
                // written.
                if (s[i] == '#' && i + 2 < n && HexDigitValue(s[i + 1]) >= 0 && HexDigitValue(s[i + 2]) >= 0) {
                    name.push_back(static_cast<char>(HexDigitValue(s[i + 1]) * 16 + HexDigitValue(s[i + 2])));
                    i += 3;
                } else {
                    name.push_back(s[i++]);
                }
            }
            names.insert(name);
        } else if (IsPdfDelimiter(c)) {
            ++i;
        } else {
            const size_t start = i;
            while (i < n && IsPdfRegular(static_cast<unsigned char>(s[i])))
                ++i;
            // Image data follows ID and may hold any byte, a slash or a parenthesis too, so it is
            // skipped as a block instead of being read as syntax.
            if (i - start == 2 && s[start] == 'I' && s[start + 1] == 'D') {
                i = InlineImageEnd(s, i);
                if (i == std::string_view::npos)
                    return false;
            }
        }
    }
    return true;
}

// True only if the dictionary and each category in it are direct objects. Anything indirect can be
// referred to from elsewhere as well, so it does not belong to this owner alone.
bool ResourceUse::HasOwnResources(pdf_obj* owner)
{
    fz_context* ctx = MuCtx();
    pdf_obj* resources = pdf_dict_get(ctx, owner, PDF_NAME(Resources));
    if (resources == nullptr || pdf_is_indirect(ctx, resources) || !pdf_is_dict(ctx, resources))
        return false;
    for (int i = 0; i < pdf_dict_len(ctx, resources); ++i)
        if (pdf_is_indirect(ctx, pdf_dict_get_val(ctx, resources, i)))
            return false;
    return true;
}

bool ResourceUse::IsNamedCategory(pdf_obj* key)
{
    fz_context* ctx = MuCtx();
    for (pdf_obj* category : kNamedCategories)
        if (pdf_name_eq(ctx, key, category))
            return true;
    return false;
}

void ResourceUse::AddContent(pdf_obj* contents)
{
    fz_context* ctx = MuCtx();
    if (pdf_is_array(ctx, contents)) {
        // Pushed last to first, so that the first stream is on top of the stack and is scanned
        // first.
        for (int i = pdf_array_len(ctx, contents); i-- > 0;)
            m_pending.push_back(pdf_array_get(ctx, contents, i));
    } else if (contents != nullptr) {
        m_pending.push_back(contents);
    }
    while (!m_pending.empty() && !m_used.whole) {
        pdf_obj* stream = m_pending.back();
        m_pending.pop_back();
        Scan(stream);
    }
    m_pending.clear();
}

void ResourceUse::AddCharProcs(pdf_obj* font)
{
    fz_context* ctx = MuCtx();
    pdf_obj* procs = pdf_dict_get(ctx, font, PDF_NAME(CharProcs));
    for (int i = 0; i < pdf_dict_len(ctx, procs) && !m_used.whole; ++i)
        AddContent(pdf_dict_get_val(ctx, procs, i));
}

// True on the first visit only, which ends the scan of a form that draws itself. Two references to
// one object can be separate pointers, so indirect objects go by number and direct ones by
// address.
bool ResourceUse::Enter(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    if (pdf_is_indirect(ctx, obj))
        return m_scannedNumbers.insert(pdf_to_num(ctx, obj)).second;
    return m_scannedDirect.insert(obj).second;
}

void ResourceUse::Scan(pdf_obj* stream)
{
    if (!Enter(stream))
        return;
    fz_context* ctx = MuCtx();
    bool isStream = false;
    fz_buffer* buffer = nullptr;
    MuFailure failure;
    bool loaded = MuTry(ctx, [&] { isStream = pdf_is_stream(ctx, stream) != 0; }, failure);
    if (loaded && isStream) {
        buffer = LoadThroughCache(stream);
        if (buffer == nullptr)
            loaded = MuTry(ctx, [&] { buffer = pdf_load_stream(ctx, stream); }, failure);
    }
    // A stream that cannot be read might use any resource, so the answer falls back to all of
    // them.
    if (!loaded) {
        m_used.whole = true;
        return;
    }
    if (!isStream)
        return;
    unsigned char* bytes = nullptr;
    size_t length = fz_buffer_storage(ctx, buffer, &bytes);
    std::unordered_set<std::string> found;
    bool complete = false;
    // Growing the set can throw, and the buffer has no destructor to release it.
    try {
        complete = CollectContentNames(std::string_view(reinterpret_cast<const char*>(bytes), length), found);
    } catch (...) {
        fz_drop_buffer(ctx, buffer);
        throw;
    }
    fz_drop_buffer(ctx, buffer);
    if (!complete) {
        m_used.whole = true;
        return;
    }
    for (const std::string& name : found)
        if (m_used.names.insert(name).second)
            Follow(name);
}

// Gives the decoded bytes, owned by the caller, or null, upon which Scan asks the engine to load
// the stream. Peek leaves the raw bytes in the source's cache, so a copy made later need not read
// them again.
fz_buffer* ResourceUse::LoadThroughCache(pdf_obj* stream)
{
    fz_context* ctx = MuCtx();
    if (m_source == nullptr || !pdf_is_indirect(ctx, stream))
        return nullptr;
    // Streams in an external file, and filters that take more than the
    // stream's own parameters, are read the engine's usual way.
    if (pdf_dict_get(ctx, stream, PDF_NAME(F)) != nullptr)
        return nullptr;
    pdf_obj* filter = pdf_dict_get(ctx, stream, PDF_NAME(Filter));
    const int filters = pdf_is_array(ctx, filter) ? pdf_array_len(ctx, filter) : filter != nullptr ? 1 : 0;
    for (int i = 0; i < filters; ++i) {
        pdf_obj* name = pdf_is_array(ctx, filter) ? pdf_array_get(ctx, filter, i) : filter;
        if (!pdf_name_eq(ctx, name, PDF_NAME(FlateDecode)) && !pdf_name_eq(ctx, name, PDF_NAME(LZWDecode)) &&
            !pdf_name_eq(ctx, name, PDF_NAME(ASCII85Decode)) && !pdf_name_eq(ctx, name, PDF_NAME(ASCIIHexDecode)) &&
            !pdf_name_eq(ctx, name, PDF_NAME(RunLengthDecode)))
            return nullptr;
    }
    if (filters == 0 && pdf_dict_get(ctx, stream, PDF_NAME(DecodeParms)) != nullptr)
        return nullptr;
    fz_buffer* raw = RawStreamCache::Peek(*m_source, pdf_to_num(ctx, stream));
    if (raw == nullptr || filters == 0)
        return raw;
    // The encoded bytes, which the copy takes, decoded here.
    pdf_document* pdf = m_source->Pdf();
    fz_buffer* decoded = nullptr;
    fz_stream* input = nullptr;
    fz_stream* decoder = nullptr;
    MuFailure failure;
    MuTry(ctx, [&] {
        fz_try(ctx)
        {
            input = fz_open_buffer(ctx, raw);
            decoder = pdf_open_inline_stream(ctx, pdf, pdf_resolve_indirect(ctx, stream),
                                             static_cast<int>(raw->len), input, nullptr);
            int truncated = 0;
            decoded = fz_read_best(ctx, decoder, raw->len * 2, &truncated, 0);
        }
        fz_always(ctx)
        {
            fz_drop_stream(ctx, decoder);
            fz_drop_stream(ctx, input);
        }
        fz_catch(ctx)
        {
            // Hands the error on to MuTry after the streams are dropped; decoded is then still
            // null and the caller takes the other way.
            fz_rethrow(ctx);
        }
    }, failure);
    fz_drop_buffer(ctx, raw);
    return decoded;
}

// The operator that used the name is not known, so it is looked up as a form, a pattern and a font
// alike. An object with Resources of its own finds its names there and is left alone. A name
// missing from a category comes back null, which fails the tests below.
void ResourceUse::Follow(const std::string& name)
{
    fz_context* ctx = MuCtx();
    auto named = [&](pdf_obj* category) {
        return pdf_dict_gets(ctx, pdf_dict_get(ctx, m_resources, category), name.c_str());
    };
    auto ownResources = [&](pdf_obj* obj) { return pdf_dict_get(ctx, obj, PDF_NAME(Resources)) != nullptr; };

    pdf_obj* xobject = named(PDF_NAME(XObject));
    if (pdf_name_eq(ctx, pdf_dict_get(ctx, xobject, PDF_NAME(Subtype)), PDF_NAME(Form)) && !ownResources(xobject))
        m_pending.push_back(xobject);
    pdf_obj* pattern = named(PDF_NAME(Pattern));
    // Type 1 is a tiling pattern, which is painted by a content stream; a shading pattern has
    // none.
    if (pdf_to_int(ctx, pdf_dict_get(ctx, pattern, PDF_NAME(PatternType))) == 1 && !ownResources(pattern))
        m_pending.push_back(pattern);
    pdf_obj* font = named(PDF_NAME(Font));
    if (pdf_name_eq(ctx, pdf_dict_get(ctx, font, PDF_NAME(Subtype)), PDF_NAME(Type3)) && !ownResources(font)) {
        pdf_obj* procs = pdf_dict_get(ctx, font, PDF_NAME(CharProcs));
        for (int i = 0; i < pdf_dict_len(ctx, procs); ++i)
            m_pending.push_back(pdf_dict_get_val(ctx, procs, i));
    }
}

}  // namespace pdfhost
