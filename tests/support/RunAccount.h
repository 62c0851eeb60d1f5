// The account of a run's files (RunFiles.h) for a run a test starts itself.
#pragma once

#include <deque>

#include "RunFiles.h"

namespace testsupport {

// A new account, for one run; it lasts as long as the test program, so a
// test may look into it after the run.
inline CRunFiles& NewRun()
{
    static std::deque<CRunFiles> runs;
    return runs.emplace_back();
}

}  // namespace testsupport
