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

namespace pdfhost {

class PageLabelRanges {
public:
    // Reads the document's ranges.
    explicit PageLabelRanges(Document& doc);

    // The range in force at the page (its dictionary, borrowed, and first
    // page), or null when no range starts at or before it.
    pdf_obj* RangeAt(int pageIndex, int* firstPage = nullptr) const;
    // The page's label as host text; a page no range covers gets its number
    // (index + 1).
    std::string LabelText(int pageIndex) const;

    // The range starting at the page becomes the label (a copy when it is
    // direct); Remove takes the range starting there away. Write() puts the
    // ranges back as one flat "Nums" array (no "PageLabels" when none is
    // left).
    void Set(int pageIndex, pdf_obj* label);
    bool Remove(int pageIndex);
    void Write();

    static constexpr int kMaxDepth = 32;

    // The label text of a number in a style ("D", "R", "r", "A", "a"; any
    // other style gives no number).
    static std::string FormatNumber(const std::string& style, long long number);

private:
    void Collect(pdf_obj* node, int depth, std::vector<int>& visited);

    Document& m_doc;
    std::map<int, MuObj> m_ranges;
};

}  // namespace pdfhost
