// HTML to PDF: the engine's HTML layout on Letter pages (its own page and
// body margins), each laid-out page drawn into a new PDF page.
#include "internal/Converters.h"

#include "internal/DocumentOpener.h"

namespace pdfhost {

namespace {

constexpr float kPageWidth = 612;
constexpr float kPageHeight = 792;
constexpr float kFontSize = 11;

// Engine code: draws the laid-out page into a new page of the document.
void AddLaidOutPage(fz_context* ctx, pdf_document* pdf, fz_page* page)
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
        device = pdf_page_write(ctx, pdf, box, &resources, &contents);
        fz_run_page(ctx, page, device, fz_identity, nullptr);
        fz_close_device(ctx, device);
        AppendEnginePage(ctx, pdf, box, resources, contents);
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

}  // namespace

std::unique_ptr<Document> ConvertHtmlToPdf(const std::string& path, const CancelCheck& cancelled, std::string& error)
{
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
    ok = ok && AddConvertedPages(path, count, cancelled, "nothing to lay out", error, [&](int i) {
        fz_page* page = fz_load_page(ctx, html, i);
        fz_try(ctx)
        {
            AddLaidOutPage(ctx, pdf, page);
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
    fz_drop_document(ctx, html);
    if (!ok)
        return nullptr;
    doc->PageTreeChanged();
    return doc;
}

}  // namespace pdfhost
