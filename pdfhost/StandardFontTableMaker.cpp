// Build tool: writes the metrics of the standard fonts as the engine's HTML
// layout uses them (StandardFontMetrics.inc, read by PlainHtmlLayout.cpp),
// so that a page laid out by the host measures and describes its text as
// the engine would, without loading a font at run time.
//
// It lays out a page of HTML in each standard font with the engine, takes
// the fonts the page is drawn with, and writes for each: the advance of
// every character of the Windows code page that the font has a glyph for
// (as the engine measures it), and the values of its font descriptor (its
// box, and whether it is fixed-pitch, serif or italic), and the advance the
// layout gives the letter sequences it may draw as one glyph.
#include <mupdf/fitz.h>

#include <cstdio>
#include <cstring>

namespace {

// The order of the host's standard fonts (HtmlToPdf.cpp).
const char* const kStandardFonts[] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
};
constexpr int kFontCount = sizeof kStandardFonts / sizeof kStandardFonts[0];

// The letter sequences the layout may draw as one glyph (a ligature), in
// the order PlainHtmlLayout.cpp reads them.
const char* const kSequences[] = {"ffi", "ffl", "ff", "fi", "fl"};
constexpr int kSequenceCount = sizeof kSequences / sizeof kSequences[0];

// Every style of every family, each sequence between two n.
#define SEQUENCES "nffin nffln nffn nfin nfln"
const char kPage[] =
    "<html><body>"
    "<p style=\"font-family: arial\">" SEQUENCES " <b>" SEQUENCES "</b> <i>" SEQUENCES "</i> <b><i>" SEQUENCES "</i></b></p>"
    "<p style=\"font-family: times\">" SEQUENCES " <b>" SEQUENCES "</b> <i>" SEQUENCES "</i> <b><i>" SEQUENCES "</i></b></p>"
    "<p style=\"font-family: courier\">" SEQUENCES " <b>" SEQUENCES "</b> <i>" SEQUENCES "</i> <b><i>" SEQUENCES "</i></b></p>"
    "</body></html>";

// One character as laid out: its font, size and pen position.
struct Placed {
    int font;
    float size;
    int ucs;
    float x;
};

struct FontDevice {
    fz_device super;
    fz_font* fonts[kFontCount];
    Placed placed[1024];
    int placedCount;
};

int StandardFontOf(fz_context* ctx, fz_font* font)
{
    if (font == nullptr || font->buffer == nullptr)
        return -1;
    unsigned char* data = nullptr;
    fz_buffer_storage(ctx, font->buffer, &data);
    for (int i = 0; i < kFontCount; ++i) {
        int length = 0;
        if (data != nullptr && fz_lookup_base14_font(ctx, kStandardFonts[i], &length) == data)
            return i;
    }
    return -1;
}

void KeepFonts(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix, fz_colorspace*, const float*, float,
               fz_color_params)
{
    auto* device = reinterpret_cast<FontDevice*>(dev);
    for (const fz_text_span* span = text->head; span != nullptr; span = span->next) {
        const int standard = StandardFontOf(ctx, span->font);
        if (standard >= 0 && device->fonts[standard] == nullptr)
            device->fonts[standard] = fz_keep_font(ctx, span->font);
        const float size = fz_matrix_expansion(span->trm);
        for (int i = 0; i < span->len && device->placedCount < 1024; ++i)
            device->placed[device->placedCount++] = {standard, size, span->items[i].ucs, span->items[i].x};
    }
}

// The advance (em) the layout gives each sequence in the font, -1 where
// the page shows none: from the n before it to the n after it, less an n.
void MeasureSequences(fz_context* ctx, const FontDevice& device, int standard, float advances[kSequenceCount])
{
    for (int k = 0; k < kSequenceCount; ++k)
        advances[k] = -1;
    fz_font* font = device.fonts[standard];
    const float n = fz_advance_glyph(ctx, font, fz_encode_character(ctx, font, 'n'), 0);
    for (int i = 0; i < device.placedCount; ++i) {
        const Placed& start = device.placed[i];
        if (start.font != standard || start.ucs != 'n')
            continue;
        char letters[8] = {};
        int j = i + 1;
        while (j < device.placedCount && device.placed[j].font == standard && device.placed[j].ucs != 'n' &&
               j - i <= 4) {
            letters[j - i - 1] = static_cast<char>(device.placed[j].ucs);
            ++j;
        }
        if (j == device.placedCount || device.placed[j].font != standard || device.placed[j].ucs != 'n')
            continue;
        for (int k = 0; k < kSequenceCount; ++k) {
            if (std::strcmp(letters, kSequences[k]) == 0)
                advances[k] = (device.placed[j].x - start.x) / start.size - n;
        }
        i = j;
    }
}

void WriteFont(fz_context* ctx, const FontDevice& device, int standard)
{
    fz_font* font = device.fonts[standard];
    const fz_rect box = fz_font_bbox(ctx, font);
    int flags = 32;  // nonsymbolic
    if (fz_font_is_monospaced(ctx, font))
        flags |= 1;
    if (fz_font_is_serif(ctx, font))
        flags |= 2;
    if (fz_font_is_italic(ctx, font))
        flags |= 64;
    std::printf("    {true, {%.9ef, %.9ef, %.9ef, %.9ef}, %d, {", box.x0, box.y0, box.x1, box.y1, flags);
    for (int code = 0x20; code <= 0xFF; ++code) {
        const int ucs = fz_unicode_from_windows_1252[code];
        const int gid = ucs > 0 ? fz_encode_character(ctx, font, ucs) : 0;
        const float advance = gid > 0 ? fz_advance_glyph(ctx, font, gid, 0) : -1;
        std::printf("%s%.9ef", code == 0x20 ? "" : ", ", advance);
    }
    float sequences[kSequenceCount];
    MeasureSequences(ctx, device, standard, sequences);
    std::printf("}, {");
    for (int k = 0; k < kSequenceCount; ++k)
        std::printf("%s%.9ef", k == 0 ? "" : ", ", sequences[k]);
    std::printf("}},  // %s\n", kStandardFonts[standard]);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::freopen(argv[1], "w", stdout) == nullptr) {
        std::fprintf(stderr, "usage: StandardFontTableMaker OUTPUT\n");
        return 2;
    }
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (ctx == nullptr)
        return 1;
    int status = 0;
    FontDevice* device = nullptr;
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_stream* stream = nullptr;
    fz_var(device);
    fz_var(doc);
    fz_var(page);
    fz_var(stream);
    fz_try(ctx)
    {
        fz_register_document_handlers(ctx);
        stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(kPage), std::strlen(kPage));
        doc = fz_open_document_with_stream(ctx, "text/html", stream);
        fz_layout_document(ctx, doc, 612, 792, 11);
        page = fz_load_page(ctx, doc, 0);
        device = fz_new_derived_device(ctx, FontDevice);
        device->placedCount = 0;
        device->super.fill_text = KeepFonts;
        fz_run_page(ctx, page, &device->super, fz_identity, nullptr);
        fz_close_device(ctx, &device->super);
        std::printf("// Written by StandardFontTableMaker: the standard fonts as the engine's HTML\n"
                    "// layout uses them, in the order of kStandardFonts. Each: whether the layout\n"
                    "// gave it, its box (in em), its descriptor flags, and the advance (in em) of\n"
                    "// each Windows code page character from 0x20 to 0xFF, -1 for one it lacks,\n"
                    "// then the advance (in em) it gives ffi, ffl, ff, fi and fl, -1 if unknown.\n");
        for (int i = 0; i < kFontCount; ++i) {
            if (device->fonts[i] != nullptr)
                WriteFont(ctx, *device, i);
            else
                std::printf("    {false, {0, 0, 0, 0}, 0, {}, {}},  // %s\n", kStandardFonts[i]);
        }
    }
    fz_always(ctx)
    {
        if (device != nullptr) {
            for (fz_font* font : device->fonts)
                fz_drop_font(ctx, font);
            fz_drop_device(ctx, &device->super);
        }
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx)
    {
        std::fprintf(stderr, "StandardFontTableMaker: %s\n", fz_caught_message(ctx));
        status = 1;
    }
    fz_drop_context(ctx);
    if (std::fclose(stdout) != 0)
        status = 1;
    if (status != 0)
        std::remove(argv[1]);
    return status;
}
