// New files that never replace what is at a name and never follow a link:
// written in place under a name nobody had, or written under a temporary
// name beside the target and given the target's name once complete, so an
// interrupted writer never leaves a cut file under the name.
//
// A name counts as taken when anything is there: a file, a folder, a
// device or a symbolic link (a dangling one too). Free names are found as
// "<folder><title>_1<ext>", "_2", ... like MakeNameUniqueOnDisk.
#pragma once

#include "mfc/String.h"

// Anything (file, folder, link, dangling or not) is at the path.
bool PathEntryExists(LPCSTR path);

// Creates a new file at the path, or at the first free numbered form of it
// when the name is taken, and opens it for writing (O_EXCL, no link
// followed). The descriptor, with path set to the name used; -1 with the
// reason in error ("<path>: <system text>").
int CreateNewFileNoFollow(CString& path, CString& error);

// Creates an empty file under a temporary name beside the path
// (".<name>.<random>", a name nobody had). False with the reason.
bool CreateTemporaryBeside(LPCSTR path, CString& temporaryPath, CString& error);

// Gives the temporary file the path's name. Without bReplace nothing at the
// name is replaced: when it is taken, the first free numbered form is used.
// With bReplace a file or link at the name is replaced (the link itself,
// never its target), never a folder. path receives the name used; false
// with the reason, the temporary file left where it is.
bool PublishTemporaryFile(LPCSTR temporaryPath, CString& path, bool bReplace, CString& error);
