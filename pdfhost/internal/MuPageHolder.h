// An engine page (pdf_page) loaded for the length of one operation: loaded
// by index when made, dropped when the holder goes. Never keep an engine
// page beyond one host call: page-tree edits forget the engine's cache of
// open pages (Document::PageTreeChanged).
//
//     MuPageHolder page(doc, page.Index(doc));
//     fz_rect box = fz_bound_page(ctx, page.Fz());
#pragma once

#include "internal/Document.h"

namespace pdfhost {

class MuPageHolder {
public:
    // Raises kErrPDFBadPage for an index outside the document and a host
    // error when the engine cannot load the page.
    MuPageHolder(Document& doc, int index);
    ~MuPageHolder();
    MuPageHolder(const MuPageHolder&) = delete;
    MuPageHolder& operator=(const MuPageHolder&) = delete;

    pdf_page* Pdf() const { return m_page; }
    fz_page* Fz() const { return &m_page->super; }

private:
    pdf_page* m_page = nullptr;
};

}  // namespace pdfhost
