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
// True when the job may write its output: the output is not one of its
// inputs (an output equal to an input would replace it), and its folder
// exists or was made. Otherwise false with the reason added to errors.
bool CheckOutputPath(const MergeCommand& job, CStringArray& errors);
