/*
 * Loads one page for the life of the holder, after checking that its zero-based index is in range,
 * and drops it in the destructor.
 */
#include "internal/MuPageHolder.h"

#include "internal/Errors.h"

namespace pdfhost {

MuPageHolder::MuPageHolder(Document& doc, int index)
{
    int count = doc.PageCount();
    if (index < 0 || index >= count)
        doc.RaiseBadPage("page index " + std::to_string(index) + " of a document of " + std::to_string(count) +
                         " pages");
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    pdf_page* page = nullptr;
    Mu(ctx, host::kErrPDFBadPage, "loading a page", [&] { page = pdf_load_page(ctx, pdf, index); });
    m_page = page;
}

MuPageHolder::~MuPageHolder()
{
    // super is the generic page inside pdf_page, which is what the engine drops.
    fz_drop_page(MuCtx(), &m_page->super);
}

}  // namespace pdfhost
