/*
 * Reads times, mode and size with a single statx call, by descriptor or by path, and converts the
 * stamps to FILETIME. On failure both functions return false and leave errno for the caller to
 * translate.
 */
#include "internal/FileStat.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "win32/TimeApi.h"

namespace win32_internal {

namespace {

FILETIME FromStatx(const struct statx_timestamp& stamp)
{
    return win32::FileTimeFromUnix(static_cast<std::time_t>(stamp.tv_sec), static_cast<long>(stamp.tv_nsec));
}

void Fill(const struct statx& sx, FileTimes& times)
{
    times.accessed = FromStatx(sx.stx_atime);
    times.written = FromStatx(sx.stx_mtime);
    // Not every file system records a birth time; the time of the last status change then takes
    // its place.
    times.created = (sx.stx_mask & STATX_BTIME) != 0 ? FromStatx(sx.stx_btime) : FromStatx(sx.stx_ctime);
}

}  // namespace

bool TimesOfDescriptor(int fd, FileTimes& times)
{
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    Fill(sx, times);
    return true;
}

bool InfoOfPath(const std::string& path, FileInfo& info)
{
    struct statx sx {};
    info = FileInfo();
    // Follows links, so a dangling link fails here.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    info.exists = true;
    info.mode = sx.stx_mode;
    info.size = sx.stx_size;
    Fill(sx, info.times);
    return true;
}

}  // namespace win32_internal
