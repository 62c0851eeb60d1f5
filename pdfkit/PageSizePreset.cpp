/*
 * Looks up paper sizes in a constant table and turns them into media boxes. An identifier is first
 * translated to a row index, and the index is checked in GetPageSizePreset, on which the rectangle
 * functions rely.
 */
#include "PageSizePreset.h"

namespace {

// Row order and identifier differ: identifier 6 is found at index 17. Reordering rows changes
// indexes, while changing an identifier breaks stored choices.
const CPageSizePreset kPresets[] = {
    {0, 2384, 3370, "A0 (841 x 1189 mm)"},
    {1, 1684, 2384, "A1 (594 x 841 mm)"},
    {2, 1191, 1684, "A2 (420 x 594 mm)"},
    {3, 842, 1191, "A3 (297 x 420 mm)"},
    {4, 595, 842, "A4 (210 x 297 mm)"},
    {10, 420, 595, "A5 (148 x 210 mm)"},
    {11, 298, 420, "A6 (105 x 148 mm)"},
    {12, 210, 298, "A7 (74 x 105 mm)"},
    {13, 147, 210, "A8 (52 x 74 mm)"},
    {14, 1585, 1225, "ANSI C (17 x 22 in)"},
    {15, 2449, 1585, "ANSI D (22 x 34 in)"},
    {16, 3169, 2449, "ANSI E (34 x 44 in)"},
    {17, 864, 648, "Arch A (12 x 9 in)"},
    {18, 1296, 864, "Arch B (18 x 12 in)"},
    {19, 1728, 1296, "Arch C (24 x 18 in)"},
    {20, 2592, 1728, "Arch D (36 x 24 in)"},
    {21, 3456, 2592, "Arch E (48 x 36 in)"},
    {6, 612, 792, "Letter (8.5 x 11 in)"},
    {5, 612, 1008, "Legal (8.5 x 14 in)"},
    {7, 540, 720, "Executive (7.5 x 10 in)"},
    {8, 792, 1224, "Ledger (11 x 17 in)"},
    {9, 0, 0, "Custom Size"},
};

const int kPresetCount = static_cast<int>(sizeof kPresets / sizeof kPresets[0]);

}  // namespace

int GetPageSizePresetCount()
{
    return kPresetCount;
}

const CPageSizePreset* GetPageSizePreset(int nIndex)
{
    if (nIndex < 0 || nIndex >= kPresetCount)
        return nullptr;
    return &kPresets[nIndex];
}

int FindPageSizePreset(int nIdentifier)
{
    for (int i = 0; i < kPresetCount; ++i)
        if (kPresets[i].nIdentifier == nIdentifier)
            return i;
    return -1;
}

bool GetPageSizePresetRect(int nIndex, host::ASFixedRect& rect)
{
    const CPageSizePreset* preset = GetPageSizePreset(nIndex);
    if (preset == nullptr)
        return false;
    rect.left = 0;
    rect.bottom = 0;
    // For A4, 595 points become 595 * 65536 = 38993920. The largest side, 3456, still fits in 32
    // bits; 32768 points would not.
    rect.right = preset->nWidth * host::kFixedOne;
    rect.top = preset->nHeight * host::kFixedOne;
    return true;
}

bool GetPageSizeRect(int nIdentifier, host::ASFixedRect& rect)
{
    // An unknown identifier arrives as index -1 and is rejected there. Identifier 9 gives true
    // with an empty rectangle.
    return GetPageSizePresetRect(FindPageSizePreset(nIdentifier), rect);
}
