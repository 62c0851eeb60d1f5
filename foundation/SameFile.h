// Whether two paths name one file. On this platform names are
// case-sensitive and one file can be reached by several paths (links, "."
// and ".." components, '\' written by Windows settings): two paths name the
// same file when they lead to the same device and inode, or, while either
// does not exist, when their folders resolve to the same real folder and
// their names are equal.
#pragma once

#include "win32/WinTypes.h"

// False when either path is null or empty.
bool IsSameFile(LPCSTR first, LPCSTR second);
