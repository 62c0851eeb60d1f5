// HTML to PDF: the engine's HTML layout on Letter pages (its own page and
// body margins), each laid-out page drawn into a new PDF page.
//
// A plain page (PlainHtmlLayout.h) is laid out by the host itself and
// written as the engine's layout of it would be, below.
//
// A page that is nothing but text in the engine's standard fonts, each
// glyph the font's own for its character and every character in the
// Windows code page, is written with the standard fonts themselves (named,
// not embedded: every reader has them) at the positions the layout gave.
// Any other page goes through the engine's PDF writer, which embeds its
// fonts whole.
#include "internal/Converters.h"

#include "internal/DocumentOpener.h"
#include "internal/PlainHtmlLayout.h"

#include "win32/FileApi.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <vector>

namespace pdfhost {

namespace {

constexpr float kPageWidth = 612;
constexpr float kPageHeight = 792;
constexpr float kFontSize = 11;

// What a page draws, when every mark is such a glyph.
struct StandardTextPage {
    std::vector<StandardGlyph> glyphs;
    fz_font* engineFonts[kHtmlStandardFontCount] = {};  // the engine's font of each standard font used
    bool other = false;  // something else is drawn: the page is not such a page
    // The image drawn that takes the most memory decoded: its pixels and
    // colour components.
    int imageWidth = 0, imageHeight = 0, imageComponents = 0;
};

// The standard font whose program the engine font is, or -1.
int StandardFontOf(fz_context* ctx, fz_font* font)
{
    if (font == nullptr || font->buffer == nullptr)
        return -1;
    unsigned char* data = nullptr;
    fz_buffer_storage(ctx, font->buffer, &data);
    for (int i = 0; i < kHtmlStandardFontCount; ++i) {
        int length = 0;
        if (data != nullptr && fz_lookup_base14_font(ctx, kHtmlStandardFonts[i], &length) == data)
            return i;
    }
    return -1;
}

// The recording device: keeps the glyphs of filled text in standard fonts,
// and marks the page as other at anything else.
struct RecordingDevice {
    fz_device super;
    StandardTextPage* page;
    fz_matrix flip;      // device space to page space
    fz_font* lastFont;   // the last font looked up, and its standard font
    int lastStandard;
};

void MarkOther(fz_device* dev)
{
    reinterpret_cast<RecordingDevice*>(dev)->page->other = true;
}

// Engine callback: only plain reads and arithmetic before the C++ append,
// which catches its own failure.
void RecordText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* colorspace,
                const float* color, float alpha, fz_color_params params)
{
    auto* recorder = reinterpret_cast<RecordingDevice*>(dev);
    StandardTextPage& page = *recorder->page;
    if (page.other)
        return;
    if (alpha != 1.0f || colorspace == nullptr) {
        page.other = true;
        return;
    }
    float rgb[3] = {0, 0, 0};
    if (colorspace == fz_device_rgb(ctx)) {
        rgb[0] = color[0];
        rgb[1] = color[1];
        rgb[2] = color[2];
    } else {
        fz_convert_color(ctx, colorspace, color, fz_device_rgb(ctx), rgb, nullptr, params);
    }
    for (const fz_text_span* span = text->head; span != nullptr; span = span->next) {
        if (span->font != recorder->lastFont) {
            recorder->lastFont = span->font;
            recorder->lastStandard = StandardFontOf(ctx, span->font);
        }
        const int standard = recorder->lastStandard;
        if (standard < 0 || span->wmode != 0) {
            page.other = true;
            return;
        }
        page.engineFonts[standard] = span->font;
        fz_matrix shape = span->trm;
        shape.e = shape.f = 0;
        shape = fz_concat(fz_concat(shape, ctm), recorder->flip);
        shape.e = shape.f = 0;
        const float size = fz_matrix_expansion(shape);
        if (!(size > 0) || !std::isfinite(size)) {
            page.other = true;
            return;
        }
        for (int i = 0; i < span->len;) {
            const fz_text_item& item = span->items[i];
            // The glyph's characters: its own and those of the items after it
            // that have no glyph of their own (a ligature's). A ligature is
            // written as its characters, each with its own glyph.
            int end = i + 1;
            while (end < span->len && span->items[end].gid < 0)
                ++end;
            if (item.gid <= 0) {
                page.other = true;
                return;
            }
            fz_point origin = fz_transform_point(fz_transform_point_xy(item.x, item.y, ctm), recorder->flip);
            for (int k = i; k < end; ++k) {
                const int ucs = span->items[k].ucs;
                const int code = ucs >= 0x20 ? fz_windows_1252_from_unicode(ucs) : -1;
                const int gid = code >= 0x20 && code <= 0xFF ? fz_encode_character(ctx, span->font, ucs) : 0;
                if (gid <= 0 || (end == i + 1 && gid != item.gid)) {
                    page.other = true;
                    return;
                }
                const float advance = fz_advance_glyph(ctx, span->font, gid, 0);
                StandardGlyph glyph{standard, size, shape.a / size, shape.b / size, shape.c / size, shape.d / size,
                                    origin.x, origin.y, advance * shape.a, static_cast<unsigned char>(code),
                                    rgb[0], rgb[1], rgb[2]};
                try {
                    page.glyphs.push_back(glyph);
                } catch (...) {
                    page.other = true;
                    return;
                }
                origin.x += advance * shape.a;
                origin.y += advance * shape.b;
            }
            i = end;
        }
    }
}

void RecordOtherPath(fz_context*, fz_device* dev, const fz_path*, int, fz_matrix, fz_colorspace*, const float*, float,
                     fz_color_params)
{
    MarkOther(dev);
}
void RecordOtherStroke(fz_context*, fz_device* dev, const fz_path*, const fz_stroke_state*, fz_matrix,
                       fz_colorspace*, const float*, float, fz_color_params)
{
    MarkOther(dev);
}
void RecordOtherClipPath(fz_context*, fz_device* dev, const fz_path*, int, fz_matrix, fz_rect)
{
    MarkOther(dev);
}
void RecordOtherClipStroke(fz_context*, fz_device* dev, const fz_path*, const fz_stroke_state*, fz_matrix, fz_rect)
{
    MarkOther(dev);
}
void RecordOtherStrokeText(fz_context*, fz_device* dev, const fz_text*, const fz_stroke_state*, fz_matrix,
                           fz_colorspace*, const float*, float, fz_color_params)
{
    MarkOther(dev);
}
void RecordOtherClipText(fz_context*, fz_device* dev, const fz_text*, fz_matrix, fz_rect)
{
    MarkOther(dev);
}
void RecordOtherClipStrokeText(fz_context*, fz_device* dev, const fz_text*, const fz_stroke_state*, fz_matrix, fz_rect)
{
    MarkOther(dev);
}
void RecordOtherIgnoreText(fz_context*, fz_device* dev, const fz_text*, fz_matrix)
{
    MarkOther(dev);
}
void RecordOtherShade(fz_context*, fz_device* dev, fz_shade*, fz_matrix, float, fz_color_params)
{
    MarkOther(dev);
}
void RecordImage(fz_device* dev, const fz_image* image)
{
    MarkOther(dev);
    StandardTextPage& page = *reinterpret_cast<RecordingDevice*>(dev)->page;
    auto size = [](int width, int height, int components) {
        return static_cast<double>(width) * height * (components + 1);
    };
    if (image != nullptr &&
        size(image->w, image->h, image->n) > size(page.imageWidth, page.imageHeight, page.imageComponents)) {
        page.imageWidth = image->w;
        page.imageHeight = image->h;
        page.imageComponents = image->n;
    }
}
void RecordOtherImage(fz_context*, fz_device* dev, fz_image* image, fz_matrix, float, fz_color_params)
{
    RecordImage(dev, image);
}
void RecordOtherImageMask(fz_context*, fz_device* dev, fz_image* image, fz_matrix, fz_colorspace*, const float*,
                          float, fz_color_params)
{
    RecordImage(dev, image);
}
void RecordOtherClipImageMask(fz_context*, fz_device* dev, fz_image* image, fz_matrix, fz_rect)
{
    RecordImage(dev, image);
}
void RecordOtherPopClip(fz_context*, fz_device* dev)
{
    MarkOther(dev);
}
void RecordOtherBeginMask(fz_context*, fz_device* dev, fz_rect, int, fz_colorspace*, const float*, fz_color_params)
{
    MarkOther(dev);
}
void RecordOtherEndMask(fz_context*, fz_device* dev)
{
    MarkOther(dev);
}
void RecordOtherBeginGroup(fz_context*, fz_device* dev, fz_rect, fz_colorspace*, int, int, int, float)
{
    MarkOther(dev);
}
void RecordOtherEndGroup(fz_context*, fz_device* dev)
{
    MarkOther(dev);
}
int RecordOtherBeginTile(fz_context*, fz_device* dev, fz_rect, fz_rect, float, float, fz_matrix, int)
{
    MarkOther(dev);
    return 1;  // drawn once, not cached
}
void RecordOtherEndTile(fz_context*, fz_device* dev)
{
    MarkOther(dev);
}

// Engine code: a device that records the page into the record.
fz_device* NewRecordingDevice(fz_context* ctx, StandardTextPage& page, fz_rect box)
{
    auto* dev = fz_new_derived_device(ctx, RecordingDevice);
    dev->page = &page;
    dev->flip = fz_make_matrix(1, 0, 0, -1, -box.x0, box.y1);
    dev->lastFont = nullptr;
    dev->lastStandard = -1;
    dev->super.fill_text = RecordText;
    dev->super.fill_path = RecordOtherPath;
    dev->super.stroke_path = RecordOtherStroke;
    dev->super.clip_path = RecordOtherClipPath;
    dev->super.clip_stroke_path = RecordOtherClipStroke;
    dev->super.stroke_text = RecordOtherStrokeText;
    dev->super.clip_text = RecordOtherClipText;
    dev->super.clip_stroke_text = RecordOtherClipStrokeText;
    dev->super.ignore_text = RecordOtherIgnoreText;
    dev->super.fill_shade = RecordOtherShade;
    dev->super.fill_image = RecordOtherImage;
    dev->super.fill_image_mask = RecordOtherImageMask;
    dev->super.clip_image_mask = RecordOtherClipImageMask;
    dev->super.pop_clip = RecordOtherPopClip;
    dev->super.begin_mask = RecordOtherBeginMask;
    dev->super.end_mask = RecordOtherEndMask;
    dev->super.begin_group = RecordOtherBeginGroup;
    dev->super.end_group = RecordOtherEndGroup;
    dev->super.begin_tile = RecordOtherBeginTile;
    dev->super.end_tile = RecordOtherEndTile;
    return &dev->super;
}

// What the engine's font says of itself in a font descriptor.
StandardFontDescriptor DescriptorOf(fz_context* ctx, fz_font* font)
{
    StandardFontDescriptor descriptor{fz_font_bbox(ctx, font), 32};  // nonsymbolic
    if (fz_font_is_monospaced(ctx, font))
        descriptor.flags |= 1;
    if (fz_font_is_serif(ctx, font))
        descriptor.flags |= 2;
    if (fz_font_is_italic(ctx, font))
        descriptor.flags |= 64;
    return descriptor;
}

// The document's font object for the standard font, made on first use
// (fonts[] keeps the references the conversion made). Its descriptor gives
// the engine font's box, ascent and descent, as the engine's writer gives
// them for an embedded font, so that readers place and select the text as
// they would there.
pdf_obj* StandardFontObject(fz_context* ctx, pdf_document* pdf, pdf_obj* fonts[], int standard,
                            const StandardFontDescriptor& values)
{
    if (fonts[standard] == nullptr) {
        pdf_obj* font = pdf_add_new_dict(ctx, pdf, 5);
        fonts[standard] = font;
        pdf_dict_put(ctx, font, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, font, PDF_NAME(Subtype), PDF_NAME(Type1));
        pdf_dict_put_name(ctx, font, PDF_NAME(BaseFont), kHtmlStandardFonts[standard]);
        pdf_dict_put(ctx, font, PDF_NAME(Encoding), PDF_NAME(WinAnsiEncoding));
        const fz_rect bbox = values.box;
        pdf_obj* descriptor = pdf_dict_put_dict(ctx, font, PDF_NAME(FontDescriptor), 8);
        pdf_dict_put(ctx, descriptor, PDF_NAME(Type), PDF_NAME(FontDescriptor));
        pdf_dict_put_name(ctx, descriptor, PDF_NAME(FontName), kHtmlStandardFonts[standard]);
        pdf_dict_put_rect(ctx, descriptor, PDF_NAME(FontBBox),
                          fz_make_rect(bbox.x0 * 1000, bbox.y0 * 1000, bbox.x1 * 1000, bbox.y1 * 1000));
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Flags), values.flags);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(ItalicAngle), 0);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Ascent), static_cast<int64_t>(bbox.y1 * 1000));
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Descent), static_cast<int64_t>(bbox.y0 * 1000));
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(StemV), 80);
    }
    return fonts[standard];
}

bool Near(float a, float b)
{
    return std::fabs(a - b) < 0.001f;
}

// Engine code: the content stream of the recorded glyphs. A run of glyphs
// on one line in one font, size and colour is one TJ, a glyph away from
// where the one before it ends moved by a number.
void WriteStandardText(fz_context* ctx, fz_buffer* contents, const StandardTextPage& page)
{
    fz_append_string(ctx, contents, "BT\n");
    const StandardGlyph* last = nullptr;
    bool inRun = false;
    bool inString = false;
    for (const StandardGlyph& glyph : page.glyphs) {
        const bool sameFont = last != nullptr && last->font == glyph.font && last->size == glyph.size;
        const bool sameColour = last != nullptr && last->red == glyph.red && last->green == glyph.green &&
                                last->blue == glyph.blue;
        float shift = 0;
        bool continues = inRun && sameFont && sameColour && glyph.a == last->a && glyph.b == 0 && glyph.c == 0 && last->b == 0 && last->c == 0 &&
                         glyph.d == last->d && glyph.a > 0 && Near(glyph.y, last->y);
        if (continues) {
            shift = -(glyph.x - (last->x + last->advance)) * 1000 / (glyph.size * glyph.a);
            continues = std::fabs(shift) < 100000;
        }
        if (!continues) {
            if (inString)
                fz_append_byte(ctx, contents, '>');
            if (inRun)
                fz_append_string(ctx, contents, "]TJ\n");
            inRun = inString = false;
            if (!sameColour)
                fz_append_printf(ctx, contents, "%g %g %g rg\n", glyph.red, glyph.green, glyph.blue);
            if (!sameFont)
                fz_append_printf(ctx, contents, "/F%d %g Tf\n", glyph.font, glyph.size);
            fz_append_printf(ctx, contents, "%g %g %g %g %g %g Tm\n[", glyph.a, glyph.b, glyph.c, glyph.d, glyph.x,
                             glyph.y);
            inRun = true;
        } else if (std::fabs(shift) >= 0.01f) {
            if (inString)
                fz_append_byte(ctx, contents, '>');
            inString = false;
            fz_append_printf(ctx, contents, "%g", shift);
        }
        if (!inString)
            fz_append_byte(ctx, contents, '<');
        inString = true;
        fz_append_printf(ctx, contents, "%02x", glyph.code);
        last = &glyph;
    }
    if (inString)
        fz_append_byte(ctx, contents, '>');
    if (inRun)
        fz_append_string(ctx, contents, "]TJ\n");
    fz_append_string(ctx, contents, "ET\n");
}

// Engine code: the recorded page as a new page with the standard fonts.
void AddStandardTextPage(fz_context* ctx, pdf_document* pdf, fz_rect box, const StandardTextPage& page,
                         pdf_obj* fonts[])
{
    pdf_obj* resources = nullptr;
    fz_buffer* contents = nullptr;
    fz_var(resources);
    fz_var(contents);
    fz_try(ctx)
    {
        resources = pdf_new_dict(ctx, pdf, 1);
        pdf_obj* used = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 2);
        for (int i = 0; i < kHtmlStandardFontCount; ++i) {
            for (const StandardGlyph& glyph : page.glyphs) {
                if (glyph.font == i) {
                    // The engine's own font where the engine laid the page
                    // out, its measures otherwise.
                    StandardFontDescriptor descriptor{};
                    if (page.engineFonts[i] != nullptr)
                        descriptor = DescriptorOf(ctx, page.engineFonts[i]);
                    else if (!LayoutFontDescriptor(i, descriptor))
                        fz_throw(ctx, FZ_ERROR_GENERIC, "no measures of %s", kHtmlStandardFonts[i]);
                    char key[8];
                    fz_snprintf(key, sizeof key, "F%d", i);
                    pdf_dict_puts(ctx, used, key, StandardFontObject(ctx, pdf, fonts, i, descriptor));
                    break;
                }
            }
        }
        contents = fz_new_buffer(ctx, 64 + 16 * page.glyphs.size());
        if (!page.glyphs.empty())
            WriteStandardText(ctx, contents, page);
        AppendEnginePage(ctx, pdf, box, resources, contents);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// Engine code: draws the laid-out page into a new page of the document,
// with the standard fonts when the record shows it can be.
void AddLaidOutPage(fz_context* ctx, pdf_document* pdf, fz_page* page, StandardTextPage& recorded, pdf_obj* fonts[])
{
    fz_rect box = fz_bound_page(ctx, page);
    pdf_obj* resources = nullptr;
    fz_buffer* contents = nullptr;
    fz_device* device = nullptr;
    fz_var(resources);
    fz_var(contents);
    fz_var(device);
    fz_try(ctx)
    {
        device = NewRecordingDevice(ctx, recorded, box);
        fz_run_page(ctx, page, device, fz_identity, nullptr);
        fz_close_device(ctx, device);
        fz_drop_device(ctx, device);
        device = nullptr;
        if (!recorded.other) {
            AddStandardTextPage(ctx, pdf, box, recorded, fonts);
        } else {
            CheckImageBudget(ctx, recorded.imageWidth, recorded.imageHeight, recorded.imageComponents);
            device = pdf_page_write(ctx, pdf, box, &resources, &contents);
            fz_run_page(ctx, page, device, fz_identity, nullptr);
            fz_close_device(ctx, device);
            AppendEnginePage(ctx, pdf, box, resources, contents);
        }
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// The file's bytes, when it is an HTML file small enough to be a plain page.
bool ReadPlainCandidate(const std::string& path, std::string& text)
{
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != "htm" && extension != "html")
        return false;
    // Only a page that fits the host's layout is read: a larger file goes to
    // the engine unread.
    constexpr std::size_t kLargest = 256 * 1024;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kLargest)
        return false;
    std::string error;
    return win32::ReadWholeFile(path, text, error) && text.size() <= kLargest;
}

// The page the host laid out, as the engine's layout of it would be written.
std::unique_ptr<Document> WritePlainPage(const std::string& path, std::vector<StandardGlyph>& glyphs,
                                         const CancelCheck& cancelled, std::string& error)
{
    fz_context* ctx = MuCtx();
    std::unique_ptr<Document> doc = CreateNewDocument();
    pdf_document* pdf = doc->Pdf();
    StandardTextPage page;
    page.glyphs.swap(glyphs);
    pdf_obj* fonts[kHtmlStandardFontCount] = {};
    const bool ok = AddConvertedPages(path, 1, cancelled, "nothing to lay out", error, [&](int) {
        AddStandardTextPage(ctx, pdf, fz_make_rect(0, 0, kPageWidth, kPageHeight), page, fonts);
    });
    for (pdf_obj* font : fonts)
        pdf_drop_obj(ctx, font);
    if (!ok)
        return nullptr;
    doc->PageTreeChanged();
    return doc;
}

}  // namespace

std::unique_ptr<Document> ConvertHtmlToPdf(const std::string& path, const CancelCheck& cancelled, std::string& error,
                                           HtmlLayout layout)
{
    if (layout != HtmlLayout::EngineOnly) {
        std::string text;
        std::vector<StandardGlyph> glyphs;
        if (ReadPlainCandidate(path, text) && LayOutPlainHtml(text.data(), text.size(), glyphs))
            return WritePlainPage(path, glyphs, cancelled, error);
        if (layout == HtmlLayout::HostOnly) {
            error = path + ": not a page the host lays out itself";
            return nullptr;
        }
    }
    fz_context* ctx = MuCtx();
    std::unique_ptr<Document> doc = CreateNewDocument();
    fz_document* html = nullptr;
    int count = 0;
    MuFailure failure;
    bool ok = MuTry(ctx, [&] {
        html = fz_open_document(ctx, path.c_str());
        fz_layout_document(ctx, html, kPageWidth, kPageHeight, kFontSize);
        count = fz_count_pages(ctx, html);
    }, failure);
    if (!ok)
        error = path + ": " + failure.message;
    pdf_document* pdf = doc->Pdf();
    StandardTextPage recorded;
    pdf_obj* fonts[kHtmlStandardFontCount] = {};
    ok = ok && AddConvertedPages(path, count, cancelled, "nothing to lay out", error, [&](int i) {
        recorded.glyphs.clear();
        recorded.other = false;
        recorded.imageWidth = recorded.imageHeight = recorded.imageComponents = 0;
        std::fill(std::begin(recorded.engineFonts), std::end(recorded.engineFonts), nullptr);
        fz_page* page = fz_load_page(ctx, html, i);
        fz_try(ctx)
        {
            AddLaidOutPage(ctx, pdf, page, recorded, fonts);
        }
        fz_always(ctx)
        {
            fz_drop_page(ctx, page);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    for (pdf_obj* font : fonts)
        pdf_drop_obj(ctx, font);
    fz_drop_document(ctx, html);
    if (!ok)
        return nullptr;
    doc->PageTreeChanged();
    return doc;
}

}  // namespace pdfhost
