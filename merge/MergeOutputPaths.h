// Where the batch-style merges (control files, folders, similar names) put
// their outputs, and the test every output passes before its job runs.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"

class MergeCommand;

// The user's documents folder followed by '/': the output folder of a merge
// that names none (empty when the folder cannot be had).
CString DefaultOutputFolder();
// The path made absolute against the process's current folder.
CString AbsolutePath(LPCSTR path);
// True when the folder of the job's output exists or was made; otherwise
// false with the reason added to errors. (The job itself refuses an output
// that is one of its inputs, and its save takes a name the run's account
// gives.)
bool CheckOutputPath(const MergeCommand& job, CStringArray& errors);
