// Images to PDF: JPEG and PNG through the engine's image reader, TIFF page by
// page (the engine's reader alone gives only the first page of a TIFF).
#include "internal/Converters.h"

#include "internal/DocumentOpener.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The engine's reader of one TIFF page's header: its library has it, its
// headers do not declare it. The colour space it gives (null for some
// layouts) is the caller's to drop.
extern "C" void fz_load_tiff_info_subimage(fz_context* ctx, const unsigned char* buf, size_t len, int* wp, int* hp,
                                           int* xresp, int* yresp, fz_colorspace** cspacep, int subimage);

namespace pdfhost {

void CheckImageBudget(fz_context* ctx, int width, int height, int components)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(std::max(width, 0)) *
                                static_cast<std::uint64_t>(std::max(height, 0)) *
                                static_cast<std::uint64_t>(std::max(components, 1) + 1);
    if (bytes <= kImageMemoryBudget)
        return;
    char message[160];
    std::snprintf(message, sizeof message,
                  "the image is %d x %d pixels, which take %llu MB decoded, more than the %llu MB a converted image "
                  "may take",
                  width, height, static_cast<unsigned long long>((bytes + (1 << 20) - 1) >> 20),
                  static_cast<unsigned long long>(kImageMemoryBudget >> 20));
    fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
}

void AppendEnginePage(fz_context* ctx, pdf_document* pdf, fz_rect box, pdf_obj* resources, fz_buffer* contents)
{
    pdf_obj* page = pdf_add_page(ctx, pdf, box, 0, resources, contents);
    fz_try(ctx)
    {
        pdf_insert_page(ctx, pdf, -1, page);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, page);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

namespace {

bool IsTiff(fz_buffer* buffer)
{
    return buffer->len >= 4 &&
           (std::memcmp(buffer->data, "II*\0", 4) == 0 || std::memcmp(buffer->data, "MM\0*", 4) == 0);
}

// Engine code: one page showing the image at its resolution.
void AddImagePage(fz_context* ctx, pdf_document* pdf, fz_image* image)
{
    int xres = 0, yres = 0;
    fz_image_resolution(image, &xres, &yres);
    float width = image->w * 72.0f / (xres > 0 ? xres : 72);
    float height = image->h * 72.0f / (yres > 0 ? yres : 72);
    pdf_obj* ref = nullptr;
    pdf_obj* resources = nullptr;
    fz_buffer* contents = nullptr;
    fz_var(ref);
    fz_var(resources);
    fz_var(contents);
    fz_try(ctx)
    {
        ref = pdf_add_image(ctx, pdf, image);
        resources = pdf_new_dict(ctx, pdf, 1);
        pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
        pdf_dict_puts(ctx, xobjects, "Im0", ref);
        contents = fz_new_buffer(ctx, 64);
        fz_append_printf(ctx, contents, "q %g 0 0 %g 0 0 cm /Im0 Do Q\n", width, height);
        AppendEnginePage(ctx, pdf, fz_make_rect(0, 0, width, height), resources, contents);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, ref);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// A PNG file's size and colour components (transparency included, as the
// engine counts them) from its header; false for another file. The engine
// refuses a very large PNG with a reason of its own as it reads the header,
// so the budget looks first and names the size.
bool ReadPngHeader(fz_buffer* buffer, int& width, int& height, int& components)
{
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (buffer->len < 26 || std::memcmp(buffer->data, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(buffer->data + 12, "IHDR", 4) != 0)
        return false;
    auto number = [&](size_t at) {
        const std::uint32_t value = (std::uint32_t(buffer->data[at]) << 24) | (std::uint32_t(buffer->data[at + 1]) << 16) |
                                    (std::uint32_t(buffer->data[at + 2]) << 8) | std::uint32_t(buffer->data[at + 3]);
        return static_cast<int>(std::min<std::uint32_t>(value, 0x7FFFFFFF));
    };
    width = number(16);
    height = number(20);
    switch (buffer->data[25]) {
    case 2:
    case 3:
        components = 3;
        break;
    case 4:
        components = 2;
        break;
    case 6:
        components = 4;
        break;
    default:
        components = 1;
        break;
    }
    return true;
}

}  // namespace

std::unique_ptr<Document> ConvertImageToPdf(const std::string& path, const CancelCheck& cancelled,
                                            std::string& error)
{
    fz_context* ctx = MuCtx();
    std::unique_ptr<Document> doc = CreateNewDocument();
    fz_buffer* buffer = nullptr;
    MuFailure failure;
    if (!MuTry(ctx, [&] { buffer = fz_read_file(ctx, path.c_str()); }, failure)) {
        error = path + ": " + failure.message;
        return nullptr;
    }
    bool tiff = IsTiff(buffer);
    int count = 1;
    bool ok = !tiff || MuTry(ctx, [&] { count = fz_load_tiff_subimage_count(ctx, buffer->data, buffer->len); }, failure);
    pdf_document* pdf = doc->Pdf();
    ok = ok && AddConvertedPages(path, count, cancelled, "no image in the file", error, [&](int i) {
        fz_image* image = nullptr;
        fz_pixmap* pixmap = nullptr;
        fz_var(image);
        fz_var(pixmap);
        fz_try(ctx)
        {
            if (tiff) {
                int width = 0, height = 0, xres = 0, yres = 0;
                fz_colorspace* colorspace = nullptr;
                fz_load_tiff_info_subimage(ctx, buffer->data, buffer->len, &width, &height, &xres, &yres,
                                           &colorspace, i);
                const int components = colorspace != nullptr ? fz_colorspace_n(ctx, colorspace) : 4;
                fz_drop_colorspace(ctx, colorspace);
                CheckImageBudget(ctx, width, height, components);
                pixmap = fz_load_tiff_subimage(ctx, buffer->data, buffer->len, i);
                image = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
            } else {
                int width = 0, height = 0, components = 0;
                if (ReadPngHeader(buffer, width, height, components))
                    CheckImageBudget(ctx, width, height, components);
                // Only the header is read here; the pixels are decoded
                // when the page takes the image.
                image = fz_new_image_from_buffer(ctx, buffer);
                CheckImageBudget(ctx, image->w, image->h, image->n);
            }
            AddImagePage(ctx, pdf, image);
        }
        fz_always(ctx)
        {
            fz_drop_image(ctx, image);
            fz_drop_pixmap(ctx, pixmap);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    fz_drop_buffer(ctx, buffer);
    if (!ok)
        return nullptr;
    doc->PageTreeChanged();
    return doc;
}

}  // namespace pdfhost
