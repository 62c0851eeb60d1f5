// Dialog data exchange: moving values between controls and members (DDX)
// and checking them (DDV), inside DoDataExchange.
#pragma once

#include "mfc/String.h"
#include "mfc/Wnd.h"

// One exchange run by CWnd::UpdateData. Saving (m_bSaveAndValidate TRUE)
// reads the controls into the members and validates them; loading fills the
// controls. A DDX or DDV that refuses a value shows the class library's
// message box (through AfxMessageBox, so the UI driver answers it) and calls
// Fail, which gives the focus back to the control and throws
// CUserException; UpdateData catches it and returns FALSE.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control of the id, remembered for Fail and the DDV that follows;
    // a missing control is a programmer error (ASSERT) and gives null.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail();

    HWND m_idLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Edits. Numbers may have blanks around them and nothing else; a text that
// is not a number of the type (or overflows it) is refused with the class
// library's message ("Please enter an integer.", "Please enter a positive
// integer.", "Please enter a number."). UINT is also DWORD here.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// A check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The radio group that starts at nIDC (a WS_GROUP button): the 0-based
// index of the checked button, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Combo and list boxes: the selected index (-1 none), or the selected text.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
// Attaches the control object to the dialog's control (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Range checks of the value the DDX before them saved; nothing when loading.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
// At most nChars bytes (the code page's units, as GetLength counts); when
// loading it limits what a user can type into the edit before it.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
