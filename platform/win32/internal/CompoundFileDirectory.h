// The shape of a compound file's directory, checked before the reader
// walks it: the reader follows the directory's sibling and child links
// recursively, so a directory of too many entries, links nested too deep
// or links that come back to an entry already reached is refused first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/WinTypes.h"

namespace win32_internal {

struct CompoundFileBounds {
    // Links followed from the root entry, one level per link.
    uint32_t maxDepth = 4096;
    // Entries reached from the root.
    uint32_t maxEntries = 131072;
    // Entries in one storage (its children's sibling tree).
    uint32_t maxChildren = 16384;
};

// A stream whose directory entry declares more bytes than the whole file
// holds (in files of 512-byte sectors only the low half of a size counts).
struct OversizedStream {
    // The names (UTF-8) of the storages below the root that lead to it,
    // then its own.
    std::vector<std::string> path;
    uint64_t declaredSize = 0;
    // Where the entry's size lies in the file, and whether the reader drops
    // the entry, with every entry linked below it, unless that size reads
    // as 0 (its low half is more than the file's size).
    uint64_t sizeOffset = 0;
    bool droppedByReader = false;
};

// S_OK when the directory of the compound file open at the descriptor (its
// header already checked by the caller) stays within the bounds;
// STG_E_DOCFILECORRUPT when it does not or cannot be followed;
// STG_E_READFAULT when the file cannot be read. oversized receives the
// streams that declare more bytes than the file holds.
HRESULT CheckCompoundFileDirectory(int fd, std::vector<OversizedStream>& oversized,
                                   const CompoundFileBounds& bounds = CompoundFileBounds());

}  // namespace win32_internal
