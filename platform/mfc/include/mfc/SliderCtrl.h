// CSliderCtrl: a trackbar (slider) with a position in a range.
#pragma once

#include "mfc/Wnd.h"

// A person's moves reach the parent as WM_HSCROLL (WM_VSCROLL for
// TBS_VERT) with the slider as the scroll bar; the program's SetPos does not
// notify.
class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void GetRange(int& nMin, int& nMax) const;
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    // Clamped to the range.
    void SetPos(int nPos);
    int GetPos() const;
    void SetTicFreq(int nFreq);
    int GetNumTics() const;
    int SetPageSize(int nSize);
    int GetPageSize() const;
    int SetLineSize(int nSize);
    int GetLineSize() const;
};
