// The file operations of the message-file reader, on wide paths through the
// long-path file interface ("\\?\" followed by the full path).
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"
#include "mfc/StringW.h"
#include "win32/FileApi.h"

// The long-path form of a path: "\\?\" and the full path (a relative path is
// taken from the current folder).
CStringW ToLongPathW(const CStringW& path);

// CreateFileW on the long-path form of the path. INVALID_HANDLE_VALUE on
// failure, with GetLastError set.
HANDLE CreateFileLongPath(const CStringW& path, DWORD access, DWORD sharing, DWORD disposition, DWORD attributes);

// Whether anything (file or folder) exists at the path.
bool PathExistsLongPath(const CStringW& path);

// When something exists at the path, the first free "<folder><name><n><ext>"
// for n = 1, 2, ... (Report.txt, Report1.txt, Report2.txt). False, with the
// path unchanged, when the name or extension is longer than 255 characters
// or no free number is found.
bool MakeUniqueFileNameW(CStringW& path);

// Creates a new file at a unique form of the path (never replacing an
// existing file; the path receives the name used) and writes the bytes to
// it. False with the system text of the failure in error when no name could
// be made or the file could not be created or written whole; a partly
// written file is removed.
bool WriteNewFile(CStringW& path, const BYTE* data, std::size_t size, CString& error);
