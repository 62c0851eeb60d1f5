// Names made unique on disk and within one run.
//
// A run map (CMapStringToString owned by the caller for one run) remembers
// the names and paths already given, by their lower-case form, so equal
// names in any letter case get numbered.
#pragma once

#include "mfc/Map.h"
#include "mfc/String.h"

// A file of a run takes its name from the run's account
// (CRunFiles::TakeName, or the writers of NewFiles.h), never from the disk
// alone: the disk does not know the run's inputs it has moved, nor the
// names the run writes later.

// False for an empty folder. One trailing separator is dropped; when
// anything of that name exists (a link too), "<folder>_1", "_2", ... until
// nothing does.
// The result ends with '/'.
bool MakeFolderNameUnique(CString& folder);
// The name, or the name followed by 1, 2, ... when the run already gave it
// (compared in lower case, keys cut to 240 bytes). Records the result.
CString MakeNameUniqueInMap(CMapStringToString& runMap, LPCSTR name);
// The path made unique on disk unless overwriting is allowed, then within the
// run: a path the run already gave gets 1, 2, ... before its extension. Unless
// overwriting is allowed, a numbered candidate must also be free on disk, so
// no existing file is ever chosen. Records the result.
CString MakePathUniqueInMap(CMapStringToString& runMap, LPCSTR path, bool overwriteAllowed);
