// Where the batch-style merges (control files, folders, similar names) put
// their outputs, and the test every output passes before its job runs.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"

class CRunFiles;
class MergeCommand;

// The user's documents folder followed by '/': the output folder of a merge
// that names none (empty when the folder cannot be had).
CString DefaultOutputFolder();
// The path made absolute against the process's current folder.
CString AbsolutePath(LPCSTR path);
// True when the folder of the job's output exists or was made; otherwise
// false with the reason added to errors. (The job itself refuses an output
// that is one of its inputs.)
bool CheckOutputPath(const MergeCommand& job, CStringArray& errors);
// Gives the job of a run of many jobs its output name from the run's
// account (RunFiles.h) and lends the job the account: a name of another
// file of the run (another job's input, an earlier job's output, the run's
// report or cover page), or without bReplace of any file, is numbered
// " (1)", " (2)", ...; a name of one of the job's own inputs stays, for the
// job to refuse. False, with the reason added to errors, when no name is
// free.
bool TakeOutputName(MergeCommand& job, CRunFiles& files, bool bReplace, CStringArray& errors);
