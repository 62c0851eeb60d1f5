// Copies pages of one document into another (or into itself) for PDModel
// DocInsertPages.
//
// A copied page takes its own entries and the inherited ones (resources,
// boxes, rotation); everything it uses is copied once per pair of documents
// (ObjectGrafter). Its annotations come along key by key: references to
// pages go to the copies of those pages, a link whose explicit destination
// page is not among the copies is left out, and named destinations and
// other actions stay as they are. Form fields of copied widgets join the
// target's form. With kInsertBookmarks, the source's bookmarks that lead
// into the copied pages (with their ancestors) are appended to the target's
// bookmarks, their destinations made explicit. The page tree changes only
// after every page is copied, so a failure or a cancel leaves the target's
// pages as they were.
#pragma once

#include "internal/Document.h"
#include "internal/MuObjects.h"
#include "internal/ObjectGrafter.h"
#include "internal/ProgressReport.h"

#include "host/Records.h"

#include <set>
#include <vector>

namespace pdfhost {

class PageInserter {
public:
    PageInserter(Document& target, Document& source);

    // Inserts source pages start .. start + count - 1 so that the first
    // lands at index `at` of the target. Cancel is asked before each page;
    // a cancel raises kErrGeneral and inserts nothing.
    void Insert(int at, int start, int count, uint16_t flags, ProgressReport& progress, host::HostCancelProc cancel,
                void* cancelClient);

private:
    MuObj CopyPageDict(pdf_obj* sourcePage);
    MuObj CopyAnnots(pdf_obj* sourcePage, pdf_obj* newPage, std::vector<pdf_obj*>& widgets);
    void AddFieldsToForm(const std::vector<pdf_obj*>& widgets);
    void CopyBookmarks();
    // Whether a link's explicit destination (or GoTo action's) names a page
    // that is not copied.
    bool LeadsOutside(pdf_obj* link);
    // The object number of the source page an explicit or named destination
    // (or a GoTo action) leads to; 0 for none.
    int DestinationPage(pdf_obj* dest, int depth = 0);
    bool CopyOutlineItem(pdf_obj* item, pdf_obj* parent, std::set<int>& visited, int depth);

    Document& m_target;
    Document& m_source;
    bool m_sameDocument;
    ObjectGrafter m_grafter;
    std::set<int> m_copiedPages;   // source page numbers
    std::vector<MuObj> m_heldWidgets;
};

}  // namespace pdfhost
