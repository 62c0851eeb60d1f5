// CNumberingFormat: a running index written as a fixed-width number between
// a prefix and a suffix ("ABC0105_x"), as the litigation export numbers its
// pages and files. A plain value: copy it freely.
#pragma once

#include "mfc/String.h"

class CNumberingFormat {
public:
    CNumberingFormat() = default;

    // prefix + (index + start) zero-padded to the width + suffix. The width
    // is first clamped into 1..10 and stored back. A wider number is written
    // in full; a negative one carries its '-' inside the width ("-00005").
    CString Format(int index);

    int m_nWidth = 6;
    int m_nStart = 1;
    CString m_strPrefix;
    CString m_strSuffix;
};
