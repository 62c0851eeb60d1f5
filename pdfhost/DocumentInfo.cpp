#include "internal/DocumentInfo.h"

#include "internal/Document.h"
#include "internal/MuContext.h"
#include "internal/PdfTextString.h"
#include "internal/TextEncoding.h"

namespace pdfhost {

std::string GetInfoText(Document& doc, const char* key)
{
    fz_context* ctx = MuCtx();
    std::string text;
    Mu(ctx, "reading an information entry", [&] {
        pdf_obj* info = pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Info));
        pdf_obj* value = pdf_dict_gets(ctx, info, key);
        if (!pdf_is_string(ctx, value))
            return;
        size_t length = 0;
        const char* bytes = pdf_to_string(ctx, value, &length);
        text = PDFTextToUtf8(std::string_view(bytes, length));
    });
    return text;
}

void SetInfoText(Document& doc, const char* key, std::string_view utf8)
{
    const std::string bytes = PdfTextBytes(utf8);
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    Mu(ctx, "setting an information entry", [&] {
        pdf_obj* info = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Info));
        if (!pdf_is_dict(ctx, info)) {
            info = pdf_add_new_dict(ctx, pdf, 8);
            // A new object may start the document's section of changes with
            // a trailer of its own: the trailer is looked up afterwards.
            pdf_dict_put_drop(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Info), info);
        }
        pdf_dict_puts_drop(ctx, info, key, pdf_new_string(ctx, bytes.data(), bytes.size()));
    });
}

}  // namespace pdfhost
