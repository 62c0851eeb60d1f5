/*
 * Writes failed assertions and trace output to stderr; a failed assertion aborts unless NDEBUG is
 * defined, and tracing needs MORVANTIS_TRACE in the environment.
 */
#include "mfc/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void AfxAssertFailed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "ASSERT failed: %s (%s:%d)\n", expression, file, line);
#ifndef NDEBUG
    std::abort();
#endif
}

void AfxTrace(const char* format, ...)
{
    if (std::getenv("MORVANTIS_TRACE") == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}
