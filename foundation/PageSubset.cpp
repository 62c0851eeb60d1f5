/*
 * Filters pages by the parity of their one-based number, so index 0 is odd.
 */
#include "PageSubset.h"

bool IsPageInSubset(int pageIndex, int subset)
{
    int pageNumber = pageIndex + 1;
    switch (subset) {
    case kPageSubsetOdd:
        return pageNumber % 2 != 0;
    case kPageSubsetEven:
        return pageNumber % 2 == 0;
    default:
        return true;
    }
}
