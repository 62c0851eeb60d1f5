// File operations on the machine's file system: creating and deleting files,
// the shell's copy, move and delete, moves with long-path forms, folder
// listings and file times. Paths are POSIX paths ('\' also separates).
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"
#include "mfc/Time.h"
#include "win32/WinTypes.h"

// Creates the file empty (an existing file is emptied) and closes it; false
// for null or when that fails.
bool CanCreateFile(LPCSTR path);
// Deletes the file; false when the file system refuses. Nothing is reported.
bool DeleteFileQuietly(LPCSTR path);

// The shell's file operation on one source, silently and without asking:
// copy and move take files only (a copy replaces an existing target, a move
// never does); delete removes for good (no recycle bin), a folder with its
// contents. True when the shell reports success.
bool CopyFilesWithShell(LPCSTR source, LPCSTR target);
bool MoveFilesWithShell(LPCSTR source, LPCSTR target);
bool DeleteFilesWithShell(LPCSTR source);

// Moves a file (never replacing one) through the wide file functions; on
// failure false with the system error code in errorCode.
bool MoveFileLongPath(LPCSTR source, LPCSTR target, DWORD& errorCode);

// Appends the full paths of the folder's entries that match "*.<extension>"
// (letters ignoring case; "*" matches everything, folders included), skipping
// hidden entries and names beginning with '.', and anything the list already
// holds (compared exactly), in the order the listing gives them. With recurse
// it descends into every such subfolder, each real folder once (a link back
// to a folder above ends there) and at most 64 levels deep. Lists nothing for a null folder or
// one that does not exist or cannot be read.
void ListFilesInFolder(LPCSTR folder, LPCSTR extension, CStringArray& list, bool recurse);

// The file's creation, last access and last write times as local times;
// false when the file cannot be opened for reading or its times read.
bool GetFileTimes(LPCSTR path, CTime& created, CTime& lastAccess, CTime& lastWrite);
