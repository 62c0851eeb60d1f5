// The page-range list import's measurement, run by bench/range-list (not a
// test: ctest does not run it). A list of one line of
// MORVANTIS_RANGE_LIST_ITEMS items (default 2,000,000) is imported into the
// split settings dialog and confirmed with OK; the seconds that took are
// printed, and the whole process is timed from outside.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "SplitImportFixture.h"

namespace {

class RangeListImportBench : public SplitImportFixture {};

}  // namespace

TEST_F(RangeListImportBench, ALongLineThroughTheDialogToOk)
{
    const char* items = std::getenv("MORVANTIS_RANGE_LIST_ITEMS");
    const int count = items != nullptr ? std::atoi(items) : 2000000;
    ASSERT_GT(count, 0);
    const std::string list = LongList(count);
    const auto started = std::chrono::steady_clock::now();
    const CGroupOfPageRangesArray& groups = ImportAndConfirm(list);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
    std::printf("range-list import of %d items through the dialog to OK: %.3f s\n", count, taken.count());
    ExpectLongList(groups, count, true);
}
