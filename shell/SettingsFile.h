// The settings file ("Morvantis.cfs"): one cabinet whose sub-cabinets hold
// the last settings of several features ("SplitSettings",
// "MergeFromFolders", "MergeSimilar", ...). Whoever updates one entry reads
// the whole file, replaces its entry and writes the whole file back, so the
// other entries stay as they were.
//
// The file is never lost: it is written to a temporary file beside it and
// renamed over it only once complete (the host's write mode), and a file
// that exists but cannot be read is first moved aside as a backup
// ("Morvantis.cfs.bak", numbered when that name is taken) before a new one
// replaces it.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

// The settings as read from the file, or a new empty cabinet when there is
// no file, or when the file does not read (it is then kept as a backup; when
// it cannot be moved aside the result is null, so nothing replaces it). Null
// too when the host gives no cabinet. The caller destroys the result
// (ASExtra CabDestroy).
host::ASCab OpenSettingsForUpdate(LPCSTR path);

// Creates the file's folder when missing and writes the cabinet (which stays
// the caller's). False on any failure; the old file is then unchanged.
bool SaveSettings(LPCSTR path, host::ASCab cab);

// The path an unreadable settings file was moved to by the last
// OpenSettingsForUpdate (empty when none was).
CString GetLastSettingsBackupPath();

// Names in the transcript a file of stored settings the run starts from
// and what it took from it: `SETTINGS "PATH" read` when `read`, else
// `SETTINGS "PATH" absent: defaults` or, for a file that is there,
// `SETTINGS "PATH" unreadable: defaults`. Nothing for an empty path.
void NoteSettingsFile(LPCSTR path, bool read);
