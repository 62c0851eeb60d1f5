// The split by file size estimates, from the PDF objects a page needs, how
// many bytes each page adds to an output, counting an object several pages
// share once per output (the seen set).
//
// The estimate counts what an output really carries: a page's resources as
// the copy keeps them (only the fonts, images and other named resources its
// content and its annotations' appearances name, unless the resources are
// the page's own; forms, tiling patterns and Type 3 fonts likewise), its
// other entries and inherited attributes, its annotations (each page copies
// its own), and the named destinations that lead to it. The walk follows
// references, but a reference to a page or to the page tree ("Parent", "P",
// a link's destination page) counts as a reference only. It stops at
// kMaxEstimateDepth levels of nesting, counting a deeper object as a
// reference.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "host/Types.h"

class CAcrobatDoc;
class CSplitSettings;

// Object numbers already counted for the output being estimated.
using CEstimateSeenSet = std::unordered_set<int32_t>;

const int kMaxEstimateDepth = 32;
// Fixed costs, bytes.
const int64_t kOutputBaseCost = 4000;
const int64_t kPageBaseCost = 400;

// Estimates the pages of one document for one split: what the pages' content
// names and where named destinations lead is read once and kept.
class CPageSizeEstimator {
public:
    explicit CPageSizeEstimator(CAcrobatDoc& document);
    ~CPageSizeEstimator();
    CPageSizeEstimator(const CPageSizeEstimator&) = delete;
    CPageSizeEstimator& operator=(const CPageSizeEstimator&) = delete;

    // The bytes every output carries whatever its pages: 4000, the
    // document-wide catalog entries and document information it copies,
    // and what the settings add (whole bookmark trees, cover pages, inserted
    // documents, security, linearization). Null settings add nothing.
    int64_t OutputBaseSize(const CSplitSettings* pSettings);
    // The bytes the page adds to an output: 400 plus what it carries (see
    // above), not yet in the seen set (which receives them), and what the
    // settings add per page. A page that cannot be had counts 400.
    int64_t PageSize(int nPageIndex, CEstimateSeenSet& seen, const CSplitSettings* pSettings = nullptr);

private:
    class CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

// The bytes of the document-wide objects every output copies: the catalog
// entries an output takes and the document information.
int64_t EstimateDocumentBaseSize(CAcrobatDoc& document);
// CPageSizeEstimator::PageSize with an estimator of its own.
int64_t EstimatePageSize(CAcrobatDoc& document, int nPageIndex, CEstimateSeenSet& seen);
// The bytes of one object and of everything it refers to that is not yet
// in the seen set.
int64_t EstimateObjectSize(host::CosObj object, CEstimateSeenSet& seen);
// Decimal digits of the number (a negative number counts 2); at least 1.
int CountDecimalDigits(int64_t value);
