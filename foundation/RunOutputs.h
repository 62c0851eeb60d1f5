// The outputs a batch run has written so far, kept in a cabinet of the
// batch command under kRunOutputsKey ("0", "1", ...: one path each). A
// command that names its outputs from settings numbers an output named like
// one of them apart instead of replacing it. A batch run over several files
// keeps one command for all of them; a batch sequence makes its commands
// anew for each input file and hands each the cabinet the commands before
// it filled (CBatchSequenceRunner), so the outputs of one run stay apart in
// every mode.
#pragma once

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

extern const char kRunOutputsKey[];

// The paths the cabinet holds, in the order they were added, into the
// emptied array; none without a cabinet.
void ReadRunOutputs(host::ASCab written, CStringArray& paths);
// Adds the paths after those the cabinet holds.
void AddRunOutputs(host::ASCab written, const CStringArray& paths);
