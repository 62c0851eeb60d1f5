// The file operations of the message-file reader, on wide paths through the
// long-path file interface ("\\?\" followed by the full path).
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"
#include "mfc/StringW.h"
#include "win32/FileApi.h"

class CRunFiles;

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

// Writes the bytes as a new file of the run (NewFiles.h) under the name its
// account gives for the path, numbered as MakeUniqueFileNameW numbers when
// taken (never replacing a file; the path receives the name used). False
// with the reason in error when the name or extension is longer than 255
// characters, no name is free, or the file could not be written whole;
// nothing is left behind.
bool WriteNewFile(CRunFiles& files, CStringW& path, const BYTE* data, std::size_t size, CString& error);
