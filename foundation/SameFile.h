// Whether two paths name one file. On this platform names are
// case-sensitive and one file can be reached by several paths (links, "."
// and ".." components, '\' written by Windows settings, hard links): two
// paths name the same file when they lead to the same device and inode, or
// when they resolve to the same path, the part of it that does not exist
// yet read by its text (so "out/../a.pdf" names "a.pdf" even before "out"
// is made, as a save would make it).
#pragma once

#include "win32/WinTypes.h"

// False when either path is null or empty.
bool IsSameFile(LPCSTR first, LPCSTR second);
