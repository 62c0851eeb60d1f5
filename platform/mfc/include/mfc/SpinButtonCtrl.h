// CSpinButtonCtrl: an up-down (spin) control, usually with a buddy edit
// that shows its number.
#pragma once

#include "mfc/Wnd.h"

// With UDS_SETBUDDYINT the buddy shows the position, and GetPos reads back
// what a person typed there (an error flag when that is no number in the
// range). The range may run backwards (SetRange(10, 1)).
class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const;
    // Clamped to the range; returns the previous position.
    int SetPos(int nPos);
    int SetPos32(int nPos);
    // The position in the low word, non-zero in the high word on error.
    int GetPos() const;
    int GetPos32(LPBOOL lpbError = nullptr) const;
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    int SetBase(int nBase);
    UINT GetBase() const;
};
