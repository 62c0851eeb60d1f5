// Copies pages of one document into another (or into itself) for PDModel
// DocInsertPages.
//
// A copied page takes its own entries and the inherited ones (resources,
// boxes, rotation); everything it uses is copied once per pair of documents
// (ObjectGrafter). Its resources, and those of the forms, patterns and Type 3
// fonts it uses, are cut to what their content names (ResourceUse), so pages
// that share one resource dictionary of a whole book carry only their own
// fonts and images; when every page of the source is inserted, no page is left
// to share them and they come whole, their content unread. Its annotations
// come along key by key: references to pages go to the copies of those pages,
// a link whose explicit destination page is not among the copies is left out,
// and named destinations and other actions stay as they are. The source's
// named destinations that lead to copied pages come along, so links that use
// them keep working; the inserted pages keep their page labels. Form fields of
// copied widgets join the target's form. With kInsertBookmarks, the source's
// bookmarks that lead into the copied pages (with their ancestors) are
// appended to the target's bookmarks, their destinations made explicit. The
// page tree changes only after every page is copied, so a failure or a cancel
// leaves the target's pages as they were.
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
    // The inserted run takes the labels its pages have in the source (a
    // source without labels leaves the target's ranges to number them);
    // the target's other pages keep theirs.
    void CarryPageLabels(int at, int start, int count, int oldCount);
    // The page's resources with only what its content and the appearances
    // of its annotations without resources of their own use.
    MuObj CopyPageResources(pdf_obj* sourcePage, pdf_obj* resources);
    MuObj CopyAnnots(pdf_obj* sourcePage, pdf_obj* newPage, std::vector<pdf_obj*>& widgets);
    void AddFieldsToForm(const std::vector<pdf_obj*>& widgets);
    void CopyBookmarks();
    // The source's named destinations (catalog "Dests" and the "Dests" name
    // tree) that lead to a copied page join the target's of the same kind,
    // unless the target has a destination of that name.
    void CarryNamedDestinations();
    // The copy of a named destination's value for the target's tree.
    MuObj CopyDestinationValue(pdf_obj* value);
    bool LeadsIntoCopies(pdf_obj* dest);
    // Whether a link's explicit destination (or GoTo action's) names a page
    // that is not copied.
    bool LeadsOutside(pdf_obj* link);
    // The object number of the source page an explicit or named destination
    // (or a GoTo action) leads to; 0 for none.
    int DestinationPage(pdf_obj* dest, int depth = 0);
    // The destination of an outline item (its /Dest, or a GoTo action's /D);
    // null for none.
    pdf_obj* OutlineItemDestination(pdf_obj* item);
    // A copy of the item (title, colour, style and where it leads) linked as
    // the parent's last child; the copy's object number.
    int CopyOutlineItem(pdf_obj* item, pdf_obj* parent);

    Document& m_target;
    Document& m_source;
    bool m_sameDocument;
    bool m_wholeSource = false;   // every page of another document is inserted
    ObjectGrafter m_grafter;
    std::set<int> m_copiedPages;   // source page numbers
    std::vector<MuObj> m_heldWidgets;
};

}  // namespace pdfhost
