// The shape of a compound file's directory, checked before the reader
// walks it: the reader follows the directory's sibling and child links
// recursively, so a directory of too many entries, links nested too deep
// or links that come back to an entry already reached is refused first.
#pragma once

#include <cstdint>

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

// S_OK when the directory of the compound file open at the descriptor (its
// header already checked by the caller) stays within the bounds;
// STG_E_DOCFILECORRUPT when it does not or cannot be followed;
// STG_E_READFAULT when the file cannot be read.
HRESULT CheckCompoundFileDirectory(int fd, const CompoundFileBounds& bounds = CompoundFileBounds());

}  // namespace win32_internal
