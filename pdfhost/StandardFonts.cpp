/*
 * Looks up the fourteen standard PDF fonts by name or index and measures text set in them. A name
 * becomes an index into one fixed table, and the other calls take that index, so the order of the
 * table matters to callers. Text widths come not from the table but from font descriptors, which
 * the engine loads from small font dictionaries built here. Each descriptor is cached by font and
 * encoding, so only the first request for a pair pays for the load.
 */
#include "internal/StandardFonts.h"

#include "internal/Errors.h"

#include <map>

namespace pdfhost {

namespace {

// Flags: 1 fixed pitch, 2 serif, 4 symbolic, 32 non-symbolic, 64 italic.
const StandardFontMetrics kFonts[kStandardFontCount] = {
    {"Times-Roman", 683, -217, 662, 450, 0, 84, {-168, -218, 1000, 898}, 34, false},
    {"Times-Bold", 683, -217, 676, 461, 0, 139, {-168, -218, 1000, 935}, 34, false},
    {"Times-Italic", 683, -217, 653, 441, -15, 76, {-169, -217, 1010, 883}, 98, false},
    {"Times-BoldItalic", 683, -217, 669, 462, -15, 121, {-200, -218, 996, 921}, 98, false},
    {"Helvetica", 718, -207, 718, 523, 0, 88, {-166, -225, 1000, 931}, 32, false},
    {"Helvetica-Bold", 718, -207, 718, 532, 0, 140, {-170, -228, 1003, 962}, 32, false},
    {"Helvetica-Oblique", 718, -207, 718, 523, -12, 88, {-170, -225, 1116, 931}, 96, false},
    {"Helvetica-BoldOblique", 718, -207, 718, 532, -12, 140, {-174, -228, 1114, 962}, 96, false},
    {"Courier", 629, -157, 562, 426, 0, 51, {-23, -250, 715, 805}, 35, false},
    {"Courier-Bold", 629, -157, 562, 439, 0, 106, {-113, -250, 749, 801}, 35, false},
    {"Courier-Oblique", 629, -157, 562, 426, -12, 51, {-27, -250, 849, 805}, 99, false},
    {"Courier-BoldOblique", 629, -157, 562, 439, -12, 106, {-57, -250, 869, 801}, 99, false},
    {"Symbol", 1010, -293, 1010, 0, 0, 85, {-180, -293, 1090, 1010}, 4, true},
    {"ZapfDingbats", 820, -143, 820, 0, 0, 28, {-1, -143, 981, 820}, 4, true},
};

// A document of the engine's own that holds the font dictionaries the
// descriptors are loaded from; it lives as long as the process.
struct DescriptorCache {
    pdf_document* doc = nullptr;
    // Keyed by font name, a slash and the encoding, as in "Helvetica/WinAnsiEncoding". No entry is
    // dropped here, so a descriptor handed out is borrowed and must not be dropped by the caller.
    std::map<std::string, pdf_font_desc*> descs;
};

DescriptorCache& Cache()
{
    static DescriptorCache cache;
    return cache;
}

}  // namespace

// The engine first maps known aliases to their standard name, so "ArialMT" gives 4, the index of
// Helvetica. The comparison after that is exact, and a name that matches no entry gives -1.
int StandardFontIndex(const std::string& name)
{
    if (name.empty())
        return -1;
    std::string clean = pdf_clean_font_name(name.c_str());
    for (int i = 0; i < kStandardFontCount; ++i)
        if (clean == kFonts[i].name)
            return i;
    return -1;
}

const StandardFontMetrics& StandardFont(int index)
{
    // An index outside the table, such as the -1 of StandardFontIndex, falls back to Helvetica.
    if (index < 0 || index >= kStandardFontCount)
        index = 4;
    return kFonts[index];
}

pdf_font_desc* StandardFontDesc(int index, const std::string& encoding)
{
    const StandardFontMetrics& metrics = StandardFont(index);
    // A symbolic font ignores the encoding asked for: every request for Symbol shares the key
    // "Symbol/", and its dictionary gets no Encoding entry.
    std::string useEncoding = metrics.symbolic ? std::string() : encoding;
    std::string key = std::string(metrics.name) + "/" + useEncoding;
    DescriptorCache& cache = Cache();
    auto found = cache.descs.find(key);
    if (found != cache.descs.end())
        return found->second;

    fz_context* ctx = MuCtx();
    if (cache.doc == nullptr) {
        pdf_document* doc = nullptr;
        Mu(ctx, "making the standard fonts", [&] { doc = pdf_create_document(ctx); });
        cache.doc = doc;
    }
    pdf_document* doc = cache.doc;
    pdf_font_desc* desc = nullptr;
    const char* name = metrics.name;
    const char* encodingName = useEncoding.empty() ? nullptr : useEncoding.c_str();
    Mu(ctx, "loading a standard font", [&] {
        pdf_obj* dict = pdf_new_dict(ctx, doc, 4);
        pdf_obj* ref = nullptr;
        fz_try(ctx)
        {
            pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Font));
            pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Type1));
            pdf_dict_put_name(ctx, dict, PDF_NAME(BaseFont), name);
            if (encodingName != nullptr)
                pdf_dict_put_name(ctx, dict, PDF_NAME(Encoding), encodingName);
            // The document holds the dictionary from here, so the drops below give up only the
            // references taken in this function.
            ref = pdf_add_object(ctx, doc, dict);
            desc = pdf_load_font(ctx, doc, nullptr, ref);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, ref);
            pdf_drop_obj(ctx, dict);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    cache.descs.emplace(key, desc);
    return desc;
}

// Adds up advances in thousandths of the font size, one byte to a character: three codes in
// Courier at 600 each give 1800, which is 18 points at size 10.
double StandardTextWidth(int index, const std::string& encoding, const std::string& codes)
{
    pdf_font_desc* desc = StandardFontDesc(index, encoding);
    fz_context* ctx = MuCtx();
    double width = 0;
    // Read as unsigned, so that codes from 128 up do not turn negative.
    for (unsigned char code : codes)
        width += pdf_lookup_hmtx(ctx, desc, code).w;
    return width;
}

}  // namespace pdfhost
