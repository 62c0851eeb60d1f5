// The keys the batch commands read from their parameters, record by record,
// as the records' readers take them (LoadFromCab). A key missing here that
// a reader takes would be named as unread: a reader that takes a new key
// lists it here as well.
#pragma once

#include "CabinetKeys.h"

namespace batchkeys {

// A split command cabinet: "SplitMode", "Settings" (security, file names,
// output), "NumOutputFiles" and the output documents "Doc0", "Doc1", ...
CCabinetKeys SplitCommand();
// A merge job cabinet: its options, the inputs "Doc0", "Doc1", ... with
// their bookmarks, cover pages and barcodes, "Properties" and "Security".
CCabinetKeys MergeJob();
// A merge-by-name settings cabinet.
CCabinetKeys MergeByName();

// The records shared by several of them.
CCabinetKeys SecuritySettings();
CCabinetKeys FilenameSettings();

}  // namespace batchkeys
