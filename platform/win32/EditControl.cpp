// The "Edit" class: single- and multi-line text fields, read-only, digits
// only and password fields.
#include "internal/WindowRecord.h"

#include <algorithm>

namespace win32 {

namespace {

// The limit a new edit has (the single-line default of the platform).
const int kDefaultLimit = 30000;
// EM_LIMITTEXT stores this for a request of 0 or anything larger, so the limit always fits a
// signed int.
const int kMaxLimit = 0x7FFFFFFE;

// A stored limit of 0 or less means none was set, and the default of 30000 applies.
int Limit(const WindowRecord* r)
{
    return r->limit > 0 ? r->limit : kDefaultLimit;
}

// Line breaks plus one: empty text is one line, and "a\n" is two because the break opens an empty
// last line.
int CountLines(const std::string& text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

LRESULT EditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    switch (message) {
    case WM_CREATE:
        if ((r->style & ES_PASSWORD) != 0)
            r->passwordChar = '*';
        return 0;
    case WM_SETTEXT:
        // Text set by the program: no limit applies and the field counts as
        // unmodified, but the parent hears of the change.
        r->text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        r->modified = false;
        // Collapses the selection to the end of the new text, so no old position can lie beyond a
        // shorter text.
        r->caret = static_cast<int>(r->text.size());
        r->topIndex = r->caret;
        InvalidateRect(hWnd, nullptr, TRUE);
        NotifyParent(hWnd, EN_UPDATE);
        NotifyParent(hWnd, EN_CHANGE);
        return TRUE;
    case EM_LIMITTEXT:
        // The comparison is made at full WPARAM width, before the cast could cut a large value
        // down to a small or negative one.
        r->limit = wParam == 0 || wParam > static_cast<WPARAM>(kMaxLimit) ? kMaxLimit
                                                                           : static_cast<int>(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return Limit(r);
    case EM_GETMODIFY:
        return r->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        r->modified = wParam != 0;
        return 0;
    // Changes the style bit alone. WM_SETTEXT and EM_REPLACESEL here do not look at it, so the
    // program can still change a read-only field.
    case EM_SETREADONLY:
        if (wParam != 0)
            r->style |= ES_READONLY;
        else
            r->style &= ~static_cast<DWORD>(ES_READONLY);
        return TRUE;
    // Keeps the ES_PASSWORD bit in step with the character: 0 clears both, anything else sets
    // both.
    case EM_SETPASSWORDCHAR:
        r->passwordChar = static_cast<char>(wParam);
        if (wParam != 0)
            r->style |= ES_PASSWORD;
        else
            r->style &= ~static_cast<DWORD>(ES_PASSWORD);
        return 0;
    case EM_GETPASSWORDCHAR:
        // Goes through unsigned char so that a character above 0x7F comes back as 128 to 255, not
        // as a negative number.
        return static_cast<unsigned char>(r->passwordChar);
    case EM_GETLINECOUNT:
        return (r->style & ES_MULTILINE) != 0 ? CountLines(r->text) : 1;
    case EM_SETSEL: {
        // Selection start in topIndex, end in caret; -1 start removes it.
        int size = static_cast<int>(r->text.size());
        int start = static_cast<int>(static_cast<LONG_PTR>(wParam));
        int end = static_cast<int>(lParam);
        if (start == -1) {
            r->topIndex = r->caret;
            return 0;
        }
        if (end == -1)
            end = size;
        // Puts the ends in order and inside the text. With 5 characters, start 4 and end 2 give 2
        // to 4; start 0 and end -1 give 0 to 5.
        r->topIndex = std::clamp(std::min(start, end), 0, size);
        r->caret = std::clamp(std::max(start, end), 0, size);
        return 0;
    }
    case EM_GETSEL:
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(r->topIndex);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(r->caret);
        // The packed result has 16 bits for each end; only the two pointers carry positions above
        // 65535 whole.
        return MAKELONG(r->topIndex, r->caret);
    case EM_REPLACESEL: {
        std::string insert = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        int size = static_cast<int>(r->text.size());
        int start = std::clamp(r->topIndex, 0, size);
        // Clamping from start up keeps the replaced length from going negative. Replacing 1 to 3
        // of "hello" with "XY" gives "hXYlo" and an empty selection at 3.
        int end = std::clamp(r->caret, start, size);
        r->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
        r->caret = r->topIndex = start + static_cast<int>(insert.size());
        InvalidateRect(hWnd, nullptr, TRUE);
        NotifyParent(hWnd, EN_UPDATE);
        NotifyParent(hWnd, EN_CHANGE);
        return 0;
    }
    case WM_SETFOCUS:
        NotifyParent(hWnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(hWnd, EN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        PaintStandardControl(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

}  // namespace win32
