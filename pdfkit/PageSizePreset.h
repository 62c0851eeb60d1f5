// The fixed table of paper sizes that inserted blank pages and converted
// pages take their size from, chosen by a stored identifier.
//
// Identifiers are not in row order (Letter is 6, Legal 5). The ANSI and Arch
// rows are stored landscape, Letter, Legal, Executive and Ledger portrait;
// "Custom Size" (identifier 9) has no size.
#pragma once

#include <cstdint>

#include "host/Types.h"

// One row of the table: identifier, size in whole points, display name.
struct CPageSizePreset {
    int32_t nIdentifier;
    int32_t nWidth;
    int32_t nHeight;
    const char* pszName;
};

// 22.
int GetPageSizePresetCount();
// The row at the index; null outside 0 .. count - 1.
const CPageSizePreset* GetPageSizePreset(int nIndex);
// The index of the first row with the identifier; -1 when none.
int FindPageSizePreset(int nIdentifier);
// The row's media box: left 0, bottom 0, right the width, top the height
// (16.16). False, with the rectangle untouched, outside 0 .. count - 1.
bool GetPageSizePresetRect(int nIndex, host::ASFixedRect& rect);
// GetPageSizePresetRect(FindPageSizePreset(identifier)).
bool GetPageSizeRect(int nIdentifier, host::ASFixedRect& rect);
