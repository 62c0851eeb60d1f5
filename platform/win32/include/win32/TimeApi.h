// Clock and time conversions. FILETIME counts 100-nanosecond intervals since
// 1601-01-01; "local" values are shifted by the offset of the local time
// zone at that instant (as the TZ environment variable says).
#pragma once

#include <ctime>

#include "win32/WinTypes.h"

void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
// FALSE with ERROR_INVALID_PARAMETER for values outside 1601..30827.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
// FALSE with ERROR_INVALID_PARAMETER for an impossible date or time.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

// Milliseconds since an arbitrary start (a monotonic clock).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD dwMilliseconds);

namespace win32 {

FILETIME FileTimeFromUnix(std::time_t seconds, long nanoseconds = 0);
// Whole seconds since 1970 (rounded down).
std::time_t UnixFromFileTime(const FILETIME& fileTime);

}  // namespace win32
