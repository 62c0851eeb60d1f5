// The page-label ranges of a document: the catalog's "PageLabels" number
// tree read by hand (the engine has no page labels), label texts made from
// them, and the tree written back flat.
//
// A walk keeps a visited set and a depth cap; keys that are not
// non-negative integers and values that are not dictionaries are skipped,
// and of two ranges with the same first page the first found counts.
#pragma once

#include "internal/Document.h"
#include "internal/MuObjects.h"

#include <map>
#include <string>
#include <vector>

namespace pdfhost {

class PageLabelRanges {
public:
    // Reads the document's ranges.
    explicit PageLabelRanges(Document& doc);

    // The range in force at the page (its dictionary, borrowed, and first
    // page), or null when no range starts at or before it.
    pdf_obj* RangeAt(int pageIndex, int* firstPage = nullptr) const;
    // The page's label as host text; empty for a page no range covers.
    std::string LabelText(int pageIndex) const;
    // Every range by its first page.
    const std::map<int, MuObj>& Ranges() const { return m_ranges; }

    // The range starting at the page becomes the label (a copy when it is
    // direct); Remove takes the range starting there away. Write() puts the
    // ranges back as one flat "Nums" array (no "PageLabels" when none is
    // left).
    void Set(int pageIndex, pdf_obj* label);
    bool Remove(int pageIndex);
    void Write();

    // The ranges follow the pages when the page tree changes (the caller
    // writes them afterwards); false when nothing changed.
    //
    // count pages went in at index `at` of a document of oldCount pages.
    // runLabels (dictionaries of this document, keyed by the offset in the
    // run where they start; the first at 0) label the new pages. Without
    // runLabels the new pages take up the range in force before them (at
    // the front they are numbered from 1). Either way the pages after them
    // keep their labels: a range the new pages split goes on after them.
    // The ranges always begin at page 0.
    bool PagesInserted(int at, int count, int oldCount, std::map<int, MuObj> runLabels);
    // count pages from index `first` of a document of oldCount pages went;
    // the pages after them keep their labels (a range they shared with
    // pages before the deleted ones is split).
    bool PagesDeleted(int first, int count, int oldCount);
    // The page at index `from` went to index `to` (indexes of the document
    // of count pages before and after the move): it takes its label along
    // (a page no range covers, its page number) and the other pages keep
    // theirs. The ranges it sets, and the one after each, are dropped when
    // they only go on from the one before them.
    bool PageMoved(int from, int to, int count);
    // A copy (in this document) of the label dictionary with its first
    // number moved on by delta pages; the source may be of another
    // document when its values are direct.
    MuObj Continued(pdf_obj* label, long long delta) const;
    // A decimal range whose first number is `first`.
    MuObj Decimal(long long first) const;

    static constexpr int kMaxDepth = 32;

    // The label text of a number in a style ("D", "R", "r", "A", "a"; any
    // other style gives no number).
    static std::string FormatNumber(const std::string& style, long long number);

private:
    // Whether the label at `key` only continues the range in force before it.
    bool Continues(int key, pdf_obj* label) const;
    // The label the page shows, as a range starting there (a page no range
    // covers: its page number).
    MuObj Shown(int pageIndex) const;
    // Keys first .. last move by delta (+1 or -1) into places left free.
    void ShiftKeys(int first, int last, int delta);
    void Collect(pdf_obj* node, int depth, std::vector<int>& visited);

    Document& m_doc;
    std::map<int, MuObj> m_ranges;
};

}  // namespace pdfhost
