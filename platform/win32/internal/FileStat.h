// File times and sizes read with statx, so the birth time serves as the
// creation time where the file system keeps one.
#pragma once

#include <string>

#include "win32/WinTypes.h"

namespace win32_internal {

struct FileTimes {
    FILETIME created{};
    FILETIME accessed{};
    FILETIME written{};
};

struct FileInfo {
    bool exists = false;
    unsigned mode = 0;  // st_mode
    ULONGLONG size = 0;
    FileTimes times;
};

// False with errno set when the file cannot be examined.
bool TimesOfDescriptor(int fd, FileTimes& times);
bool InfoOfPath(const std::string& path, FileInfo& info);

}  // namespace win32_internal
