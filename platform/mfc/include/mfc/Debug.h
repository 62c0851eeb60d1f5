// Programmer-error checks and diagnostics of the class library.
//
// ASSERT(f) reports a failed condition on stderr with file and line; builds
// without NDEBUG then abort, release builds carry on (the caller's own failure
// path decides). VERIFY evaluates its argument in every build. TRACE writes
// to stderr only when the environment variable MORVANTIS_TRACE is set.
#pragma once

void AfxAssertFailed(const char* expression, const char* file, int line);
void AfxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define ASSERT(f) ((f) ? static_cast<void>(0) : AfxAssertFailed(#f, __FILE__, __LINE__))
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define TRACE AfxTrace
