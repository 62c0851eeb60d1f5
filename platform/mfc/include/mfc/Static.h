// CStatic: labels, frames and pictures.
#pragma once

#include "mfc/Wnd.h"

// Adds creation with a text, and set and get calls for an icon and a bitmap, to CWnd.
class CStatic : public CWnd {
public:
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);

    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
};
