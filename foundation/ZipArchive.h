// Expanding a ZIP archive into a folder.
//
// Nothing an archive holds can write outside the folder: entries whose
// names are absolute or climb out with ".." components, symbolic links and
// other special entries are refused (the rest of the archive is expanded),
// and no existing file is ever replaced (a clashing name is numbered). An
// archive whose entries add up to more bytes or entries than the limits
// allow (an archive bomb) is refused as a whole: the files written for it
// are removed again and the result is false.
#pragma once

class CRunFiles;

#include <cstdint>
#include <functional>

#include "mfc/Array.h"
#include "mfc/String.h"

struct CZipExpansionLimits {
    // Far above any real attachment.
    uint64_t maxTotalBytes = uint64_t(4) << 30;
    uint64_t maxEntries = 65536;
    // Asked between entries and between the blocks of an entry (empty:
    // never); when it answers true the expansion stops as a refused one
    // does (what it wrote is removed) and the result says it was
    // cancelled.
    std::function<bool()> isCancelled;
};

// What one expansion wrote, and whether a limit stopped it.
struct CZipExpansionResult {
    uint64_t bytesWritten = 0;
    uint64_t filesWritten = 0;
    // The archive passed the limits: it was refused as a whole.
    bool limitReached = false;
    // Entries refused for safety (names leading outside, links, special
    // files), and entries that could not be read or written; each is
    // described in the problems.
    uint64_t entriesRefused = 0;
    uint64_t entriesFailed = 0;
    // The limits' isCancelled answered true: the expansion stopped.
    bool cancelled = false;
};

// Expands the archive into the folder (created when missing). True when the
// archive was read to its end within the limits; every entry refused or not
// written is described in problems (when given), and so is the reason of a
// false result. The result (when given) tells what was written. Each file
// is a new file of the run (NewFiles.h): an entry named like a file that is
// there is numbered "_1", "_2", ...
bool ExpandZipArchive(CRunFiles& files, LPCSTR archivePath, LPCSTR destinationFolder, CStringArray* problems = nullptr,
                      const CZipExpansionLimits& limits = CZipExpansionLimits(), CZipExpansionResult* result = nullptr);
