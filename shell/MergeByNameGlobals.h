// The two process-wide merge-by-name settings (merging from folders and by
// similar names): built with their defaults at module load, read from the
// settings file's sub-cabinets "MergeFromFolders" and "MergeSimilar" at
// init, written back into them at unload.
#pragma once

#include "host/Types.h"

class CMergeByNameSettings;

CMergeByNameSettings& TheMergeFromFoldersSettings();
CMergeByNameSettings& TheMergeSimilarSettings();

// Loads each global from its sub-cabinet of the settings cabinet, when
// present; one that does not read keeps what it had read before.
void LoadMergeByNameSettings(host::ASCab settings);
// Replaces both sub-cabinets of the settings cabinet with the globals.
void SaveMergeByNameSettings(host::ASCab settings);
// Whether SaveMergeByNameSettings would leave the settings cabinet as it is:
// both sub-cabinets hold what the globals would write.
bool MergeByNameSettingsAsIn(host::ASCab settings);
