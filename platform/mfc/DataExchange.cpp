/*
 * Moves values between dialog controls and variables, in the direction m_bSaveAndValidate gives:
 * set means read and check, clear means fill the controls. The DDX_ functions note the control
 * they work on in the CDataExchange. When a text cannot be parsed or a DDV_ check fails, a message
 * is shown, the noted control gets the focus and an exception ends the exchange. A DDV_ call must
 * therefore come straight after the DDX_ call for the same control.
 */
#include "mfc/DataExchange.h"

#include "mfc/Debug.h"
#include "mfc/MessageBox.h"
#include "mfc/UserException.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The class library's own refusal texts.
const char kParseInt[] = "Please enter an integer.";
const char kParseUInt[] = "Please enter a positive integer.";
const char kParseReal[] = "Please enter a number.";
const char kIntRange[] = "Please enter an integer between %1 and %2.";
const char kRealRange[] = "Please enter a number between %1 and %2.";
const char kStringSize[] = "Please enter no more than %1 characters.";

// Replaces %1 and %2 in the text.
std::string FormatPrompt(const char* text, const std::string& one, const std::string& two = "")
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        // Reading p[1] is fine at the end of the text, where it is the closing null. With "1" and
        // "10", "between %1 and %2" becomes "between 1 and 10"; any other '%' is copied as it is,
        // and inserted text is not scanned again.
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            out += p[1] == '1' ? one : two;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Callers rely on this never returning: they use the parsed value right after it. The message box
// comes before Fail so that the focus is set once the box has closed.
[[noreturn]] void Refuse(CDataExchange* pDX, const std::string& prompt)
{
    AfxMessageBox(prompt.c_str(), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

std::string ControlText(HWND hWnd)
{
    return win32::WindowText(hWnd);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text without surrounding blanks; the number must fill the rest.
std::string Trimmed(const std::string& text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

// Writes value only on success. The limits are inclusive.
bool ParseSigned(const std::string& raw, long long low, long long high, long long& value)
{
    std::string text = Trimmed(raw);
    if (text.empty())
        return false;
    // strtoll reports overflow through errno but never clears it, so an old error would otherwise
    // look like a new one.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // "12abc" fails because the parse stops before the end; 3000000000 parses but exceeds high
    // when the target is an int.
    if (*end != '\0' || errno != 0 || v < low || v > high)
        return false;
    value = v;
    return true;
}

bool ParseUnsigned(const std::string& raw, unsigned long long high, unsigned long long& value)
{
    std::string text = Trimmed(raw);
    // strtoull accepts a minus sign and wraps the value, so "-1" would turn into a huge positive
    // number; it is refused beforehand.
    if (text.empty() || text[0] == '-')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v > high)
        return false;
    value = v;
    return true;
}

std::string FormatDouble(double value)
{
    char buf[64];
    // DBL_DIG is 15 significant digits, so 0.1 shows as 0.1 and not as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.*g", DBL_DIG, value);
    return buf;
}

void SetText(HWND hWnd, const std::string& text)
{
    SetWindowTextA(hWnd, text.c_str());
}

bool IsDropDownList(HWND combo)
{
    // The low two bits are a number, not flags: 1 simple, 2 drop-down, 3 drop-down list. Testing
    // for a single bit would confuse the kinds.
    return (GetWindowLongPtrA(combo, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
}

std::string ComboSelectionText(HWND combo)
{
    int index = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    // No selection reads as an empty text.
    if (index < 0)
        return std::string();
    int length = static_cast<int>(SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
    // One character more than the length, for the null the control writes; the resize cuts it off
    // again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string ListSelectionText(HWND list)
{
    int index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    // As with the combo box, no selection gives an empty text.
    if (index < 0)
        return std::string();
    int length = static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

bool IsRadio(HWND hWnd)
{
    if (win32::WindowClassName(hWnd) != WC_BUTTON)
        return false;
    // The button type is a number within the masked bits, so it is compared for equality instead
    // of being tested bit by bit.
    DWORD type = static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

}  // namespace

void AfxThrowUserException()
{
    // Thrown as a pointer in the MFC manner, so the code that catches it must delete it.
    throw new CUserException();
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    ASSERT(control != nullptr);
    // Remembered for Fail and DDV_MaxChars, which act on the latest control prepared.
    m_idLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND control = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate) {
        // Loading fails only by a programmer's error; the message says so.
        AfxTrace("data exchange failed while filling the controls\n");
    } else if (m_idLastControl != nullptr && IsWindow(m_idLastControl)) {
        ::SetFocus(m_idLastControl);
        // Selects the whole text, so that typing replaces the refused entry.
        if (m_bEditLastControl)
            SendMessageA(m_idLastControl, EM_SETSEL, 0, -1);
    }
    // Reached in both directions, so Fail never returns to its caller.
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    // Any text is accepted; a length limit is the task of DDV_MaxChars.
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(control).c_str();
    else
        SetText(control, value.GetString());
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        // On a bad entry Refuse throws, so value keeps what it held before.
        if (!ParseSigned(ControlText(control), INT_MIN, INT_MAX, v))
            Refuse(pDX, kParseInt);
        value = static_cast<int>(v);
    } else {
        SetText(control, std::to_string(value));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseSigned(ControlText(control), LONG_MIN, LONG_MAX, v))
            Refuse(pDX, kParseInt);
        value = static_cast<long>(v);
    } else {
        SetText(control, std::to_string(value));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        // The prompt says positive, but 0 is accepted as well.
        if (!ParseUnsigned(ControlText(control), UINT_MAX, v))
            Refuse(pDX, kParseUInt);
        value = static_cast<UINT>(v);
    } else {
        SetText(control, std::to_string(value));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        std::string text = Trimmed(ControlText(control));
        char* end = nullptr;
        errno = 0;
        // For an empty text end stays null, so the test below must check for empty text before it
        // reads *end. ERANGE catches numbers too large for a double, such as 1e400.
        double v = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
        // strtod also reads "nan" and "inf", which are no numbers a person means.
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
            Refuse(pDX, kParseReal);
        value = v;
    } else {
        SetText(control, FormatDouble(value));
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // The states are 0 unchecked, 1 checked and 2 indeterminate.
        value = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
    } else {
        ASSERT(value >= 0 && value <= 2);
        SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    // nIDC must name the first button of the group, the one with WS_GROUP. The walk follows the
    // window order from there to the next control with that style.
    ASSERT((GetWindowLongPtrA(control, GWL_STYLE) & WS_GROUP) != 0);
    // Stays -1 if no button of the group is checked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (HWND button = control; button != nullptr; button = GetWindow(button, GW_HWNDNEXT)) {
        if (button != control && (GetWindowLongPtrA(button, GWL_STYLE) & WS_GROUP) != 0)
            break;
        // Other controls between the buttons are passed over without being counted: in radio,
        // label, radio, the second radio has index 1.
        if (!IsRadio(button))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            // Every button is set, not just the chosen one, so an earlier choice is cleared; a
            // value of -1 leaves them all unchecked.
            SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    // An index of -1 stands for no selection in both directions.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // A drop-down list has no edit field, so its text is read from the selected item; the
        // other kinds give whatever stands in the edit field, typed or chosen.
        value = (IsDropDownList(control) ? ComboSelectionText(control) : ControlText(control)).c_str();
    } else if (SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR &&
               !IsDropDownList(control)) {
        // Reached when no item begins with the text and there is an edit field to hold it. The
        // search matches beginnings, so "Item" can select "Item 1"; DDX_CBStringExact avoids that.
        SetText(control, value.GetString());
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Reading needs no search, so both versions share it.
        DDX_CBString(pDX, nIDC, value);
        return;
    }
    // Starting at -1 searches the whole list, and only a complete match counts, apart from case.
    LRESULT at = SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(value.GetString()));
    if (at != CB_ERR)
        SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    else if (!IsDropDownList(control))
        SetText(control, value.GetString());
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    // LB_ERR (-1) is stored when nothing is selected.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
    else
        SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ListSelectionText(control).c_str();
    else
        SendMessageA(control, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(value.GetString()));
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ListSelectionText(control).c_str();
        return;
    }
    LRESULT at = SendMessageA(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(value.GetString()));
    // Without an exact match, the present selection is left as it is.
    if (at != LB_ERR)
        SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The exchange runs again on each load and save, but a control is attached once only. An
    // attached one is skipped without becoming the noted control.
    if (rControl.m_hWnd != nullptr)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    // VERIFY, unlike ASSERT, still evaluates its argument in release builds, so the attaching is
    // not lost there.
    VERIFY(rControl.SubclassWindow(control));
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Checks apply on saving only; both limits are allowed values.
    if (pDX->m_bSaveAndValidate && !(value >= minVal && value <= maxVal))
        Refuse(pDX, FormatPrompt(kIntRange, std::to_string(minVal), std::to_string(maxVal)));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (pDX->m_bSaveAndValidate && !(value >= minVal && value <= maxVal))
        Refuse(pDX, FormatPrompt(kIntRange, std::to_string(minVal), std::to_string(maxVal)));
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    if (pDX->m_bSaveAndValidate && !(value >= minVal && value <= maxVal))
        Refuse(pDX, FormatPrompt(kIntRange, std::to_string(minVal), std::to_string(maxVal)));
}

void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    if (pDX->m_bSaveAndValidate && !(value >= minVal && value <= maxVal))
        Refuse(pDX, FormatPrompt(kIntRange, std::to_string(minVal), std::to_string(maxVal)));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    // Written as a negated range test, so a NaN, for which every comparison is false, is refused
    // as well.
    if (pDX->m_bSaveAndValidate && !(value >= minVal && value <= maxVal))
        Refuse(pDX, FormatPrompt(kRealRange, FormatDouble(minVal), FormatDouble(maxVal)));
}

void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    // Works in both directions: saving refuses a text that is too long, while loading sets a
    // typing limit on the control so that this seldom arises.
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars)
            Refuse(pDX, FormatPrompt(kStringSize, std::to_string(nChars)));
        return;
    }
    HWND last = pDX->m_idLastControl;
    if (last == nullptr)
        return;
    // Combo boxes are prepared without the edit flag, so they are recognised by window class and
    // get their own message. Other controls have no limit to set.
    if (pDX->m_bEditLastControl)
        SendMessageA(last, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    else if (win32::WindowClassName(last) == WC_COMBOBOX)
        SendMessageA(last, CB_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
