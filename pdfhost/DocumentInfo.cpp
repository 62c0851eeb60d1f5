/*
 * Reads and writes the text entries of the information dictionary that the trailer names. A change
 * first lets the engine repair a damaged file, then sets the entry and reads the entries back to
 * see that it arrived. GetInfoText converts to UTF-8, while InfoEntries returns the PDF's own
 * bytes, which is what the read-back compares.
 */
#include "internal/DocumentInfo.h"

#include "internal/Document.h"
#include "internal/Errors.h"
#include "internal/MuContext.h"
#include "internal/PdfTextString.h"
#include "internal/TextEncoding.h"

namespace pdfhost {

// An empty result can mean a missing entry, a value that is no string, or an empty string.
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
    // A repair rebuilds the object table from the file, so one started after the change could lose
    // it.
    RepairBeforeChanges(doc);
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    Mu(ctx, "setting an information entry", [&] {
        pdf_obj* info = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Info));
        if (!pdf_is_dict(ctx, info)) {
            // The trailer takes over this reference and keeps the dictionary alive for the put
            // below.
            info = pdf_add_new_dict(ctx, pdf, 8);
            // A new object may start the document's section of changes with
            // a trailer of its own: the trailer is looked up afterwards.
            pdf_dict_put_drop(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Info), info);
        }
        pdf_dict_puts_drop(ctx, info, key, pdf_new_string(ctx, bytes.data(), bytes.size()));
    });
    // The trailer is looked up anew, so a value it does not lead to is noticed. An empty key
    // raises too, as InfoEntries leaves it out.
    const auto entries = InfoEntries(doc);
    const auto written = entries.find(key);
    if (written == entries.end() || written->second != bytes)
        Raise(host::kErrPDFEngine, std::string("the document information entry \"") + key +
                                       "\" cannot be written into the document's trailer");
}

std::map<std::string, std::string> InfoEntries(Document& doc)
{
    fz_context* ctx = MuCtx();
    std::map<std::string, std::string> entries;
    pdf_obj* info = pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Info));
    const int count = pdf_dict_len(ctx, info);
    for (int i = 0; i < count; ++i) {
        pdf_obj* value = pdf_dict_get_val(ctx, info, i);
        const char* key = pdf_to_name(ctx, pdf_dict_get_key(ctx, info, i));
        // pdf_to_name gives an empty string for a key that is no name.
        if (!pdf_is_string(ctx, value) || *key == '\0')
            continue;
        size_t length = 0;
        const char* bytes = pdf_to_string(ctx, value, &length);
        entries[key] = std::string(bytes, length);
    }
    return entries;
}

void RepairBeforeChanges(Document& doc)
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    if (pdf->file == nullptr || pdf->repair_attempted)
        return;
    int changed = 1;
    int count = 0;
    MuFailure failure;
    // With unsaved changes a repair would come too late; returning here also spares later edits
    // the walk over the objects.
    if (!MuTry(ctx, [&] {
            changed = pdf_has_unsaved_changes(ctx, pdf);
            count = pdf_xref_len(ctx, pdf);
        }, failure) || changed != 0)
        return;
    // Object 0 only heads the free list. A table length of 5 loads objects 1 to 4, stopping early
    // once a repair was attempted.
    for (int num = 1; num < count && !pdf->repair_attempted; ++num) {
        // Only the repair a failed read starts matters here: an object that
        // cannot be read at all is the save's to write as it writes one.
        MuTry(ctx, [&] { pdf_drop_obj(ctx, pdf_load_object(ctx, pdf, num)); }, failure);
    }
}

}  // namespace pdfhost
