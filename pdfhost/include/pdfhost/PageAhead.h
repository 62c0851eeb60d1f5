// How many pages the running host did ahead of the calls that asked for
// them on worker threads, and how many of them a call used: pages drawn
// ahead of PageDraw, and pages whose words were found ahead of the word
// finder (see MORVANTIS_DRAW_THREADS in README.md).
#pragma once

#include <cstdint>

namespace pdfhost {

struct PageAheadCounts {
    uint64_t done = 0;
    uint64_t used = 0;
    int workers = 0;  // worker threads running now
};

// The running host's counts; each raises kErrNotSetUp when no host runs.
PageAheadCounts CurrentDrawAheadCounts();
PageAheadCounts CurrentWordsAheadCounts();

}  // namespace pdfhost
