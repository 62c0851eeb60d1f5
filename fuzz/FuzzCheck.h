// A harness's check of a promise the code under test makes.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

// Prints what was broken and aborts, which the fuzzer reports as a finding
// and the replay test as a failure.
inline void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

}  // namespace fuzzsupport
