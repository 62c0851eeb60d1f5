// CIntegerFormat: the integer cell format of the update instructions grid,
// for its page-count cells: the input mask that lets a person type one to
// five digits ("09999"), the text a number is shown as ("%d"), and the
// number a cell's text reads as (decimal; a text that is not a number reads
// as 0). Two such objects, one for each page-count column, live from module
// load to unload (GetDestPageCountFormat, GetSourcePageCountFormat).
#pragma once

#include "mfc/String.h"

class CUGCtrl;

class CIntegerFormat {
public:
    // The mask of one to five digits.
    CIntegerFormat();

    // Gives the cell the format's input mask.
    void Apply(CUGCtrl& grid, int col, long row) const;
    // The number as the cell shows it.
    CString Format(int value) const;
    // The number the text reads as: its leading decimal digits (with a
    // sign), 0 when it starts with none.
    int Read(LPCSTR text) const;
    LPCSTR GetMask() const { return m_strMask; }

private:
    CString m_strMask;
};

// The formats of the destination and the source page counts.
const CIntegerFormat& GetDestPageCountFormat();
const CIntegerFormat& GetSourcePageCountFormat();
