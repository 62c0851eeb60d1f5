#include "internal/PdeResources.h"

#include "internal/Document.h"
#include "internal/Errors.h"
#include "internal/HostImpl.h"
#include "internal/StandardFonts.h"
#include "internal/TextEncoding.h"
#include "win32/Utf8.h"

#include <map>

namespace pdfhost {

namespace {

// Fonts already read from a document, by font dictionary.
struct PdeFontCache : AreaState {
    // Weak, so a font goes when its last user does and the cache only saves loading it twice at
    // the same time.
    std::map<uintptr_t, std::weak_ptr<PdeFont>> fonts;
};

// Font dictionaries written for standard fonts, by "name/encoding".
struct StandardFontDicts : AreaState {
    // Holds object numbers rather than pointers, so no reference has to be dropped later.
    std::map<std::string, int> numbers;
};

uintptr_t ObjectKey(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    // References to one object can be different pointers, so the object number is the key: object
    // 12 gives 25. The low bit is set for numbers and clear for pointers to aligned memory, which
    // keeps the two kinds of key apart.
    if (pdf_is_indirect(ctx, obj))
        return (static_cast<uintptr_t>(pdf_to_num(ctx, obj)) << 1) | 1;
    return reinterpret_cast<uintptr_t>(obj);
}

host::ASAtom AtomOf(const std::string& text)
{
    if (text.empty())
        return host::kNullAtom;
    return CurrentHost().atoms.FromText(text);
}

int16_t ClampShort(double value)
{
    // Limits come before the cast because converting an out-of-range double is undefined.
    // Fractions are cut, so -12.5 becomes -12.
    if (value > 32767)
        return 32767;
    if (value < -32768)
        return -32768;
    return static_cast<int16_t>(value);
}

}  // namespace

// --- Resource scope -------------------------------------------------------------

ResourceScope::ResourceScope(std::shared_ptr<PdeDocLink> link, pdf_obj* resources)
    : m_link(std::move(link)), m_resources(m_link->Keep(resources))
{
}

pdf_obj* ResourceScope::Lookup(const char* category, const std::string& name) const
{
    pdf_obj* resources = Resources();
    if (resources == nullptr || name.empty())
        return nullptr;
    fz_context* ctx = MuCtx();
    pdf_obj* dict = pdf_dict_gets(ctx, resources, category);
    if (!pdf_is_dict(ctx, dict))
        return nullptr;
    pdf_obj* value = pdf_dict_gets(ctx, dict, name.c_str());
    // An entry that is null, directly or through a reference, counts as absent. A reference is
    // returned unresolved, which lets ObjectKey use its number.
    return pdf_is_null(ctx, value) ? nullptr : value;
}

// --- Fonts --------------------------------------------------------------------------

std::shared_ptr<PdeFont> PdeFont::FromDocument(const std::shared_ptr<PdeDocLink>& link, pdf_obj* dict,
                                               pdf_obj* resources)
{
    Document& doc = link->Doc();
    PdeFontCache& cache = doc.State<PdeFontCache>();
    uintptr_t key = ObjectKey(dict);
    auto found = cache.fonts.find(key);
    // An expired entry falls through to a fresh load, which overwrites it below.
    if (found != cache.fonts.end())
        if (std::shared_ptr<PdeFont> font = found->second.lock())
            return font;

    std::shared_ptr<PdeFont> font(new PdeFont());
    font->m_link = link;
    // Holding the dictionary keeps this pointer usable until the document closes.
    font->m_dict = link->Keep(dict);
    fz_context* ctx = MuCtx();
    font->m_baseName = pdf_to_name(ctx, pdf_dict_get(ctx, dict, PDF_NAME(BaseFont)));
    font->m_subtype = pdf_to_name(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Subtype)));
    pdf_obj* encoding = pdf_dict_get(ctx, dict, PDF_NAME(Encoding));
    // The encoding is either a name or a dictionary with a base name. Only that name is recorded
    // here; it stays empty when the dictionary gives none.
    if (pdf_is_name(ctx, encoding))
        font->m_encoding = pdf_to_name(ctx, encoding);
    else if (pdf_is_dict(ctx, encoding))
        font->m_encoding = pdf_to_name(ctx, pdf_dict_get(ctx, encoding, PDF_NAME(BaseEncoding)));
    // Without a descriptor the file brings no metrics of its own, so a known base name switches to
    // the built-in table. Composite fonts are left out.
    if (!pdf_is_dict(ctx, pdf_dict_get(ctx, dict, PDF_NAME(FontDescriptor))) && font->m_subtype != "Type0")
        font->m_standard = StandardFontIndex(font->m_baseName);

    pdf_document* pdf = doc.Pdf();
    pdf_font_desc* desc = nullptr;
    MuFailure failure;
    // A font that fails to load is not an error: the descriptor stays null, and Decode then reads
    // single bytes with a fixed width.
    if (MuTry(ctx, [&] { desc = pdf_load_font(ctx, pdf, resources, dict); }, failure))
        font->m_desc = desc;
    cache.fonts[key] = font;
    return font;
}

std::shared_ptr<PdeFont> PdeFont::Standard(int index, const std::string& encoding)
{
    const StandardFontMetrics& metrics = StandardFont(index);
    std::shared_ptr<PdeFont> font(new PdeFont());
    font->m_standard = index;
    font->m_baseName = metrics.name;
    font->m_subtype = "Type1";
    // A symbolic font keeps its built-in encoding: the requested one is ignored, m_encoding stays
    // empty and DictIn writes no Encoding entry.
    if (!metrics.symbolic)
        font->m_encoding = encoding.empty() ? "WinAnsiEncoding" : encoding;
    // Takes a reference of its own, which the destructor drops.
    font->m_desc = pdf_keep_font(MuCtx(), StandardFontDesc(index, font->m_encoding));
    return font;
}

std::shared_ptr<PdeFont> PdeFont::Missing(const std::string& resourceName)
{
    std::shared_ptr<PdeFont> font(new PdeFont());
    // With no descriptor or dictionary, text in this font can still be measured and read by the
    // single-byte fallback, but it has nothing to write into a document.
    font->m_baseName = resourceName;
    return font;
}

PdeFont::~PdeFont()
{
    if (m_desc != nullptr)
        pdf_drop_font(MuCtx(), m_desc);
}

std::vector<FontCode> PdeFont::Decode(const std::string& bytes) const
{
    std::vector<FontCode> codes;
    fz_context* ctx = MuCtx();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* e = s + bytes.size();
    // Each round consumes at least one byte, so the loop ends even on malformed text.
    while (s < e) {
        FontCode code;
        // Without an encoding map each byte is its own code and 500, half the font size, serves as
        // its width.
        if (m_desc == nullptr || m_desc->encoding == nullptr) {
            code.code = *s;
            code.cid = *s;
            code.length = 1;
            code.width = 500;
        } else {
            unsigned int cpt = 0;
            int length = pdf_decode_cmap(m_desc->encoding, const_cast<unsigned char*>(s),
                                         const_cast<unsigned char*>(e), &cpt);
            // If the map matches nothing or claims bytes past the end, a single byte is taken as
            // the code and reading goes on from the next.
            if (length <= 0 || s + length > e) {
                length = 1;
                cpt = *s;
            }
            code.code = cpt;
            code.length = length;
            code.cid = pdf_lookup_cmap(m_desc->encoding, cpt);
            // A code the map doesn't know is drawn with glyph 0, the missing-glyph shape, and
            // takes that glyph's width.
            if (code.cid < 0)
                code.cid = 0;
            code.width = pdf_lookup_hmtx(ctx, m_desc, code.cid).w;
        }
        s += code.length;
        codes.push_back(code);
    }
    return codes;
}

double PdeFont::Ascent() const
{
    // The standard table wins over the loaded descriptor.
    if (m_standard >= 0)
        return StandardFont(m_standard).ascent;
    // Zero and implausibly large values count as not given and fall back to 800.
    if (m_desc != nullptr && m_desc->ascent > 0 && m_desc->ascent < 3000)
        return m_desc->ascent;
    return 800;
}

double PdeFont::Descent() const
{
    if (m_standard >= 0)
        return StandardFont(m_standard).descent;
    // A descent lies below the baseline, so a file that states 200 instead of -200 gets the
    // default.
    if (m_desc != nullptr && m_desc->descent < 0 && m_desc->descent > -3000)
        return m_desc->descent;
    return -200;
}

std::string PdeFont::ToUtf8(const std::string& bytes) const
{
    std::string text;
    for (const FontCode& code : Decode(bytes)) {
        int ucs[8];
        int n = 0;
        if (m_desc != nullptr) {
            // Sources are tried in order of trustworthiness to the text: the font's own Unicode
            // map first, then the table by CID, then the Windows code page. One code may give
            // several characters, as a ligature does.
            if (m_desc->to_unicode != nullptr)
                n = pdf_lookup_cmap_full(m_desc->to_unicode, static_cast<unsigned>(code.cid), ucs);
            // The length test comes first because a CID can lie beyond the table.
            if (n <= 0 && m_desc->cid_to_ucs != nullptr && static_cast<size_t>(code.cid) < m_desc->cid_to_ucs_len &&
                m_desc->cid_to_ucs[code.cid] != 0) {
                ucs[0] = m_desc->cid_to_ucs[code.cid];
                n = 1;
            }
        } else if (code.code < 0x80) {
            ucs[0] = static_cast<int>(code.code);
            n = 1;
        }
        // A one-byte code the font tells nothing about reads as WinAnsi.
        if (n <= 0 && code.length == 1 && code.code >= 32 && code.code < 256 &&
            fz_unicode_from_windows_1252[code.code] != 0) {
            ucs[0] = fz_unicode_from_windows_1252[code.code];
            n = 1;
        }
        if (n <= 0) {
            // A code without meaning still leaves a replacement character, so gaps remain visible
            // in the text.
            win32::AppendUtf8(text, 0xFFFD);
            continue;
        }
        for (int i = 0; i < n && i < 8; ++i)
            win32::AppendUtf8(text, ucs[i] > 0 ? static_cast<char32_t>(ucs[i]) : 0xFFFD);
    }
    return text;
}

bool PdeFont::TakesWinAnsi() const
{
    // Symbolic standard fonts are refused even if their dictionary names this encoding.
    return m_encoding == "WinAnsiEncoding" && !(m_standard >= 0 && StandardFont(m_standard).symbolic);
}

pdf_obj* PdeFont::DictIn(Document& target)
{
    // A dictionary read from a document is usable only in that same open document; for another
    // target the answer is null and nothing is copied.
    if (m_dict != nullptr)
        return m_link->IsAlive() && &m_link->Doc() == &target ? m_dict : nullptr;
    if (m_standard < 0)
        return nullptr;
    StandardFontDicts& dicts = target.State<StandardFontDicts>();
    // One dictionary per document serves each pair, such as Helvetica/WinAnsiEncoding.
    std::string key = m_baseName + "/" + m_encoding;
    auto found = dicts.numbers.find(key);
    int num = found != dicts.numbers.end() ? found->second : 0;
    if (num == 0) {
        fz_context* ctx = MuCtx();
        pdf_document* pdf = target.Pdf();
        const char* name = m_baseName.c_str();
        const char* encoding = m_encoding.empty() ? nullptr : m_encoding.c_str();
        Mu(ctx, "writing a font", [&] {
            pdf_obj* dict = pdf_new_dict(ctx, pdf, 4);
            // MuPDF errors jump past normal cleanup, so the dictionary is dropped in the always
            // block and the error is then passed on.
            fz_try(ctx)
            {
                pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Font));
                pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Type1));
                pdf_dict_put_name(ctx, dict, PDF_NAME(BaseFont), name);
                if (encoding != nullptr)
                    pdf_dict_put_name(ctx, dict, PDF_NAME(Encoding), encoding);
                pdf_obj* ref = pdf_add_object(ctx, pdf, dict);
                num = pdf_to_num(ctx, ref);
                // The document's object table keeps the object alive; the number is enough to
                // refer to it again.
                pdf_drop_obj(ctx, ref);
            }
            fz_always(ctx)
            {
                pdf_drop_obj(ctx, dict);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        });
        dicts.numbers[key] = num;
    }
    // CosObj needs both the document and the number. Writing into a second document replaces them,
    // so CosObj then names the latest one.
    m_writtenLink = PdeDocLink::Of(target);
    m_writtenNum = num;
    return target.IndirectRef(num);
}

host::CosObj PdeFont::CosObj() const
{
    if (m_dict != nullptr)
        return m_link->IsAlive() ? m_link->Doc().CosRef(m_dict) : host::CosObj{};
    std::shared_ptr<PdeDocLink> written = m_writtenLink.lock();
    // A standard font has no object until DictIn has written it, nor after that document closes;
    // both cases give an empty value.
    if (!written || !written->IsAlive() || m_writtenNum == 0)
        return host::CosObj{};
    Document& doc = written->Doc();
    return doc.CosRef(doc.IndirectRef(m_writtenNum));
}

host::PDEFontAttrs PdeFont::Attributes() const
{
    host::PDEFontAttrs attrs;
    attrs.name = AtomOf(m_baseName);
    attrs.type = AtomOf(m_subtype);
    attrs.encoding = AtomOf(m_encoding);
    if (m_standard >= 0) {
        const StandardFontMetrics& metrics = StandardFont(m_standard);
        attrs.flags = static_cast<uint16_t>(metrics.flags);
        // Whole units become 16.16 fixed point, so 750 turns into 49152000.
        attrs.fontBBox.left = metrics.bbox[0] * 65536;
        attrs.fontBBox.bottom = metrics.bbox[1] * 65536;
        attrs.fontBBox.right = metrics.bbox[2] * 65536;
        attrs.fontBBox.top = metrics.bbox[3] * 65536;
        attrs.capHeight = ClampShort(metrics.capHeight);
        attrs.xHeight = ClampShort(metrics.xHeight);
        attrs.stemV = ClampShort(metrics.stemV);
        attrs.italicAngle = ClampShort(metrics.italicAngle);
    } else if (m_desc != nullptr) {
        // The loaded descriptor fills fewer fields than the table: the box and stem width keep
        // their defaults.
        attrs.flags = static_cast<uint16_t>(m_desc->flags);
        attrs.capHeight = ClampShort(m_desc->cap_height);
        attrs.xHeight = ClampShort(m_desc->x_height);
        attrs.italicAngle = ClampShort(m_desc->italic_angle);
        attrs.missingWidth = ClampShort(m_desc->missing_width);
    }
    // Set outside both branches because these methods supply fallbacks, even for a font with no
    // metrics.
    attrs.ascent = ClampShort(Ascent());
    attrs.descent = ClampShort(Descent());
    return attrs;
}

// --- Colour spaces and graphics states -------------------------------------------

PdeColorSpace::PdeColorSpace(const std::string& name) : m_name(name)
{
    // Only these exact names are accepted. The component count set here later selects the colour
    // operator.
    if (name == "DeviceGray")
        m_components = 1;
    else if (name == "DeviceRGB")
        m_components = 3;
    else if (name == "DeviceCMYK")
        m_components = 4;
    else
        RaiseBadParameter("ColourSpaceByName", "no device colour space is named \"" + name + "\"");
}

const char* PdeColorSpace::Operator(bool stroke) const
{
    if (m_components == 1)
        return stroke ? "G" : "g";
    if (m_components == 4)
        return stroke ? "K" : "k";
    // The constructor allows only 1, 3 or 4 components, so what remains is RGB.
    return stroke ? "RG" : "rg";
}

void PdeExtGState::SetFillOpacity(double value)
{
    // Held within 0 to 1, so 1.5 is stored as 1.
    m_fill = value < 0 ? 0 : (value > 1 ? 1 : value);
    Touch();
}

void PdeExtGState::SetStrokeOpacity(double value)
{
    m_stroke = value < 0 ? 0 : (value > 1 ? 1 : value);
    Touch();
}

pdf_obj* PdeExtGState::DictIn(Document& target) const
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = target.Pdf();
    double fill = m_fill;
    double stroke = m_stroke;
    // Each call adds a new object, unlike fonts, which are looked up first; callers that want one
    // object must keep the result.
    int num = 0;
    Mu(ctx, "writing a graphics state", [&] {
        pdf_obj* dict = pdf_new_dict(ctx, pdf, 3);
        fz_try(ctx)
        {
            pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(ExtGState));
            // Case matters: ca is the fill opacity and CA the stroke opacity.
            pdf_dict_put_real(ctx, dict, PDF_NAME(ca), fill);
            pdf_dict_put_real(ctx, dict, PDF_NAME(CA), stroke);
            pdf_obj* ref = pdf_add_object(ctx, pdf, dict);
            num = pdf_to_num(ctx, ref);
            pdf_drop_obj(ctx, ref);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, dict);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    return target.IndirectRef(num);
}

}  // namespace pdfhost
