// The page-range list of the split's import: the first byte picks the
// separator, the rest is the list. Whatever parses is then resolved and
// described as the split does with it.
#include "FuzzCheck.h"

#include "GroupOfPageRanges.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char separator[2] = {static_cast<char>(data[0]), '\0'};
    std::string list(reinterpret_cast<const char*>(data) + 1, size - 1);
    list = list.c_str();  // the list is a C string
    CGroupOfPageRanges group;
    CStringArray errors;
    if (!group.ParseRangeList(list.c_str(), separator, errors))
        return 0;
    Check(errors.IsEmpty(), "a list that parses reports no error");
    const int count = group.GetRequestedPageCount();
    for (int position = 0; position < 64 && position < count; ++position) {
        const int page = group.GetPageAt(position);
        if (page >= 0)
            group.GetPositionOfPage(page);
    }
    group.GetPageRangeText();
    CGroupOfPageRanges sorted = group;
    sorted.SortRangesAndRemoveDuplicates();
    sorted.MergeAdjacentRanges();
    sorted.GetPageRangeText();
    return 0;
}
