/*
 * Wraps the trackbar control. Create makes the window, and the other methods send TBM messages to
 * it, so range, position and step sizes are kept by the control and not by the object.
 */
#include "mfc/SliderCtrl.h"

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, TRACKBAR_CLASS, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // The first limit is set without a redraw, so the control is drawn at most once, with both
    // limits in place.
    SetRangeMin(nMin, FALSE);
    SetRangeMax(nMax, bRedraw);
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw)
{
    SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(bRedraw), nMin);
}

void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw)
{
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax);
}

int CSliderCtrl::GetRangeMin() const
{
    return static_cast<int>(SendMessage(TBM_GETRANGEMIN));
}

int CSliderCtrl::GetRangeMax() const
{
    return static_cast<int>(SendMessage(TBM_GETRANGEMAX));
}

void CSliderCtrl::SetPos(int nPos)
{
    // TRUE asks the control to redraw the thumb at its new position.
    SendMessage(TBM_SETPOS, TRUE, nPos);
}

int CSliderCtrl::GetPos() const
{
    return static_cast<int>(SendMessage(TBM_GETPOS));
}

// A frequency of 5 over 0 to 100 marks every fifth value; the control needs the TBS_AUTOTICKS
// style for this.
void CSliderCtrl::SetTicFreq(int nFreq)
{
    SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq));
}

int CSliderCtrl::GetNumTics() const
{
    return static_cast<int>(SendMessage(TBM_GETNUMTICS));
}

// Returns the page size that was set before, as SetLineSize does for the line size.
int CSliderCtrl::SetPageSize(int nSize)
{
    return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize));
}

int CSliderCtrl::GetPageSize() const
{
    return static_cast<int>(SendMessage(TBM_GETPAGESIZE));
}

int CSliderCtrl::SetLineSize(int nSize)
{
    return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize));
}

int CSliderCtrl::GetLineSize() const
{
    return static_cast<int>(SendMessage(TBM_GETLINESIZE));
}
