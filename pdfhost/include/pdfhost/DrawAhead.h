// How many pages the running host drew ahead of PageDraw calls on worker
// threads, and how many of them a call used (see MORVANTIS_DRAW_THREADS in
// README.md).
#pragma once

#include <cstdint>

namespace pdfhost {

struct DrawAheadCounts {
    uint64_t rendered = 0;
    uint64_t used = 0;
    int workers = 0;  // drawing threads running now
};

// The running host's counts; raises kErrNotSetUp when no host runs.
DrawAheadCounts CurrentDrawAheadCounts();

}  // namespace pdfhost
