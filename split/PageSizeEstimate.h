// The split by file size estimates, from the PDF objects a page needs, how
// many bytes each page adds to an output, counting an object several pages
// share once per output (the seen set).
//
// The walk follows references, but a reference to a page or to the page
// tree ("Parent", "P", a link's destination page) counts as a reference
// only: the page's own resources are counted as that page's, and the page
// tree is not copied with a page. It also stops at kMaxEstimateDepth levels
// of nesting, counting a deeper object as a reference.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "host/Types.h"

class CAcrobatDoc;

// Object numbers already counted for the output being estimated.
using CEstimateSeenSet = std::unordered_set<int32_t>;

const int kMaxEstimateDepth = 32;
// Fixed costs, bytes.
const int64_t kOutputBaseCost = 4000;
const int64_t kPageBaseCost = 400;

// The bytes of the document-wide objects every output copies: the catalog's
// "Metadata", "OutputIntents", "OpenAction" and "AA".
int64_t EstimateDocumentBaseSize(CAcrobatDoc& document);
// The bytes the page adds to an output: 400 plus its content, resources,
// annotations and the other entries a copied page keeps, not yet in the
// seen set (which receives them). A page that cannot be had counts 400.
int64_t EstimatePageSize(CAcrobatDoc& document, int nPageIndex, CEstimateSeenSet& seen);
// The bytes of one object and of everything it refers to that is not yet
// in the seen set.
int64_t EstimateObjectSize(host::CosObj object, CEstimateSeenSet& seen);
// Decimal digits of the number (a negative number counts 2); at least 1.
int CountDecimalDigits(int64_t value);
