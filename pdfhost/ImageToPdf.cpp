// Images to PDF: JPEG and PNG through the engine's image reader, TIFF page by
// page (the engine's reader alone gives only the first page of a TIFF).
#include "internal/Converters.h"

#include "internal/DocumentOpener.h"

#include <cstring>

namespace pdfhost {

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
                pixmap = fz_load_tiff_subimage(ctx, buffer->data, buffer->len, i);
                image = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
            } else {
                image = fz_new_image_from_buffer(ctx, buffer);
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
