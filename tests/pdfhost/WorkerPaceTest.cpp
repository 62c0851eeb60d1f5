// When a pool of workers doing pages ahead takes one more: only while the
// host's thread waits on the workers, and only while each worker added
// makes the calls go faster.
#include "internal/WorkerPace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Stretch {
    int workers;
    int calls;
    double elapsedMs;
    double busyMs;
    bool grows;
};

struct Case {
    const char* name;
    int asked;
    std::vector<Stretch> stretches;
};

TEST(WorkerPaceTest, APoolGrowsWhileItsWorkersAreTheSlowerSideAndEachAddedOneHelps)
{
    const Case cases[] = {
        {"each worker added makes the calls faster: the pool grows to the count asked for",
         6,
         {{3, 24, 10, 8, false},  // the workers' start
          {3, 24, 10, 8, true},
          {4, 32, 10, 8, false},  // the new worker's start
          {4, 32, 10, 8, true},   // 3.2 calls a ms against 2.4
          {5, 40, 10, 8, false},
          {5, 40, 10, 8, true},
          {6, 48, 10, 8, false},
          {6, 48, 10, 8, false}}},  // the count asked for
        {"a worker added that does not make the calls faster (every processor busy) is the last",
         6,
         {{3, 24, 10, 8, false},
          {3, 24, 10, 8, true},
          {4, 32, 10, 8, false},
          {4, 32, 13, 8, false},  // 2.46 calls a ms against 2.4: under a tenth faster
          {4, 32, 10, 8, false},
          {4, 32, 8, 8, false}}},
        {"the host's thread is the slower side: no worker is added",
         6,
         {{3, 24, 10, 2, false}, {3, 24, 10, 5, false}, {3, 24, 10, 4.9, false}, {3, 24, 10, 0, false}}},
        {"the workers' start is not measured: a busy first stretch adds none",
         6,
         {{3, 24, 10, 10, false}, {3, 24, 10, 4, false}, {3, 24, 10, 6, true}}},
        {"fewer workers asked for than a pool starts with: none is added",
         2,
         {{2, 16, 10, 10, false}, {2, 16, 10, 10, false}, {2, 16, 10, 10, false}}},
        {"a stretch of no time changes nothing",
         6,
         {{3, 24, 10, 8, false}, {3, 24, 0, 0, false}, {3, 24, 10, 8, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pdfhost::WorkerPace pace(c.asked);
        for (size_t i = 0; i < c.stretches.size(); ++i) {
            const Stretch& s = c.stretches[i];
            EXPECT_EQ(pace.StretchEnded(s.workers, s.calls, s.elapsedMs, s.busyMs), s.grows) << "stretch " << i;
        }
    }
}

}  // namespace
