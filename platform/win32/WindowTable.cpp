/*
 * Keeps the windows of the process in one table and builds the Win32 window calls on it, with
 * handles as lookup keys and not pointers. CreateWindowExA copies the class's procedure into a new
 * record, links it to its parent and sends the creation messages; from then on SendMessageA calls
 * that procedure directly, and DefWindowProcA supplies the common answers for text, font and
 * closing. Focus, the active window and the creation hook are shared through the same table. A
 * handler can destroy its own window, so creation and destruction look the handle up again after
 * sending messages.
 */
#include "win32/Window.h"

#include "internal/WindowRecord.h"
#include "win32/CommonControls.h"
#include "win32/Gdi.h"
#include "win32/Menu.h"
#include "win32/UiDriver.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

namespace win32 {

namespace {

struct ClassEntry {
    std::string name;
    WNDPROC proc;
};

// Declared ahead because the idle hook set up in the constructor calls Table().
struct WindowTable;
WindowTable& Table();

// The process-wide window state.
struct WindowTable {
    // The table owns the records. Pointers from FindWindowRecord stay good until DestroyWindow
    // erases the entry.
    std::unordered_map<uintptr_t, std::unique_ptr<WindowRecord>> records;
    std::vector<ClassEntry> classes;
    // Grows by 4 for each window and is not wound back, so a stale handle finds nothing instead of
    // a newer window.
    uintptr_t nextHandle = 0x10000;
    HWND focus = nullptr;
    HWND active = nullptr;
    WindowCreateHook createHook = nullptr;
    int quietPumps = 0;  // the driver's own pumps count no update

    WindowTable()
    {
        // These names are taken from the start, so RegisterWindowClass refuses them in whatever
        // case they are written.
        classes = {{WC_BUTTON, ButtonProc},     {WC_EDIT, EditProc},
                   {WC_STATIC, StaticProc},     {WC_COMBOBOX, ComboBoxProc},
                   {WC_LISTBOX, ListBoxProc},   {PROGRESS_CLASS, ProgressProc},
                   {WC_DIALOG, DialogProc},     {"MorvantisWindow", DefWindowProcA},
                   {WC_LISTVIEW, ListViewProc}, {WC_TREEVIEW, TreeViewProc},
                   {UPDOWN_CLASS, UpDownProc},  {TRACKBAR_CLASS, TrackbarProc},
                   {WC_TABCONTROL, TabControlProc}, {TOOLTIPS_CLASS, ToolTipProc}};
        // Queued messages go to their window's procedure.
        SetMessageDispatcher([](const MSG& msg) -> LRESULT {
            return SendMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        });
        // Every pump that empties the queue is one update for the driver.
        SetMessageIdleHook([] {
            // DispatchPosted holds the counter above zero while it runs, which keeps its own
            // emptying of the queue from calling Pump.
            if (Table().quietPumps == 0)
                UiDriver::Instance().Pump();
        });
    }
};

WindowTable& Table()
{
    // Built on first use, which is also when the dispatcher and the idle hook get installed.
    static WindowTable table;
    return table;
}

// Ignores case, so "Edit" and "EDIT" are one class. The cast to unsigned char is needed because
// std::tolower is undefined for negative values, which bytes of UTF-8 text can be where char is
// signed.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The pointer leads into the classes vector, so a later RegisterWindowClass may invalidate it.
// CreateWindowExA is done with it before the hook or a handler runs.
const ClassEntry* FindClass(const std::string& name)
{
    for (const auto& c : Table().classes) {
        if (SameName(c.name, name))
            return &c;
    }
    return nullptr;
}

// Starts at the window itself, so a window counts as its own descendant here. The walk follows
// parents and not owners.
bool IsDescendant(HWND ancestor, HWND hWnd)
{
    for (WindowRecord* r = FindWindowRecord(hWnd); r != nullptr; r = FindWindowRecord(r->parent)) {
        if (r->handle == ancestor)
            return true;
    }
    return false;
}

}  // namespace

// An unknown or null handle gives null, which ends the loops that climb the parent chain: a
// top-level window has a null parent.
WindowRecord* FindWindowRecord(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    auto& records = Table().records;
    auto it = records.find(reinterpret_cast<uintptr_t>(hWnd));
    return it == records.end() ? nullptr : it->second.get();
}

void NotifyParent(HWND control, UINT code)
{
    WindowRecord* r = FindWindowRecord(control);
    if (r == nullptr || r->parent == nullptr)
        return;
    // The id goes in the low word and the code in the high word: id 5 with code 1 gives
    // 0x00010005. An owner gets no such message, just a parent.
    SendMessageA(r->parent, WM_COMMAND, MAKEWPARAM(r->id, code), reinterpret_cast<LPARAM>(control));
}

// The record must begin with an NMHDR, as the cast relies on it. The sender's handle and id are
// filled in here, while the notification code is left to the caller. The result is the parent's
// answer, or 0 without a parent.
LRESULT NotifyParentRecord(HWND control, void* record)
{
    WindowRecord* r = FindWindowRecord(control);
    if (r == nullptr || r->parent == nullptr || record == nullptr)
        return 0;
    auto* hdr = static_cast<NMHDR*>(record);
    hdr->hwndFrom = control;
    hdr->idFrom = static_cast<UINT_PTR>(r->id);
    return SendMessageA(r->parent, WM_NOTIFY, static_cast<WPARAM>(r->id), reinterpret_cast<LPARAM>(record));
}

// The surface is made on first use and kept until the window's size changes, so drawing lasts
// between paints. A size change brings a fresh bitmap filled with the background; the old pixels
// are not carried over.
HDC WindowSurface(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return nullptr;
    // An empty window still gets a surface of 1 by 1, as a bitmap needs a size above zero.
    int width = std::max<LONG>(1, r->rect.right - r->rect.left);
    int height = std::max<LONG>(1, r->rect.bottom - r->rect.top);
    if (r->surface != nullptr) {
        BITMAP bm{};
        if (GetObjectA(r->surfaceBitmap, sizeof bm, &bm) != 0 && bm.bmWidth == width && bm.bmHeight == height)
            return r->surface;
    }
    // A resize keeps the same DC and swaps just the bitmap, so a DC handed out earlier by GetDC
    // stays usable.
    HDC dc = r->surface != nullptr ? r->surface : CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    SelectObject(dc, bitmap);
    // A new surface shows the background of the window's class.
    bool white = r->className == WC_EDIT || r->className == WC_LISTBOX || r->className == WC_LISTVIEW ||
                 r->className == WC_TREEVIEW;
    RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(white ? COLOR_WINDOW : COLOR_BTNFACE));
    // The old bitmap can go now that the new one is selected in its place; GDI does not delete a
    // bitmap that is still selected into a DC.
    if (r->surfaceBitmap != nullptr)
        DeleteObject(r->surfaceBitmap);
    r->surface = dc;
    r->surfaceBitmap = bitmap;
    return dc;
}

std::string CutUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // Since the text is longer than maxBytes, text[n] is the first byte cut off. For the bytes 61
    // C3 A9 and a limit of 2, text[2] is A9, a continuation byte, so n drops to 1 and just 61 is
    // kept, not half a character.
    size_t n = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

// maxCount includes the terminator, the result does not: "hello" with maxCount 4 stores "hel" and
// returns 3. Without a buffer or room for the terminator nothing is written.
int CopyTextOut(const std::string& text, LPSTR buffer, int maxCount)
{
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    std::string cut = CutUtf8(text, static_cast<size_t>(maxCount - 1));
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
    return static_cast<int>(cut.size());
}

std::string WindowText(HWND hWnd)
{
    int length = GetWindowTextLengthA(hWnd);
    if (length <= 0)
        return std::string();
    // One byte more than the length makes room for the terminator. The resize then trims the
    // string to what was really copied, which may be less than the length announced.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(hWnd, &text[0], length + 1);
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::string WindowClassName(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    return r != nullptr ? r->className : std::string();
}

std::string ControlLabel(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    return r != nullptr ? r->label : std::string();
}

void SetControlLabel(HWND hWnd, const std::string& label)
{
    if (WindowRecord* r = FindWindowRecord(hWnd))
        r->label = label;
}

bool RegisterWindowClass(const std::string& name, WNDPROC proc)
{
    // A second registration under the same name is refused and not replaced, so windows created
    // later keep getting the first procedure.
    if (name.empty() || proc == nullptr || FindClass(name) != nullptr)
        return false;
    Table().classes.push_back({name, proc});
    return true;
}

// Returns the hook it replaces so that the caller can put it back. Null turns the hook off.
WindowCreateHook SetWindowCreateHook(WindowCreateHook hook)
{
    WindowCreateHook previous = Table().createHook;
    Table().createHook = hook;
    return previous;
}

int DispatchPosted(HWND hWnd, int limit)
{
    // A counter and not a flag, so a nested call that returns does not switch updates back on for
    // the outer one.
    ++Table().quietPumps;
    int dispatched = DispatchPostedMessages(hWnd, limit);
    --Table().quietPumps;
    return dispatched;
}

// A negative limit runs until no message is left, including those that handlers post meanwhile.
// With a limit of 2 and three messages queued, two are dispatched and one stays.
int DispatchPostedMessages(HWND hWnd, int limit)
{
    // Called for its side effect: the table's constructor installs the dispatcher that
    // DispatchMessageA needs below.
    Table();
    int dispatched = 0;
    MSG msg;
    while ((limit < 0 || dispatched < limit) && PeekMessageA(&msg, hWnd, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
        ++dispatched;
    }
    return dispatched;
}

std::vector<HWND> AllWindowsOfClass(const char* className)
{
    std::vector<HWND> out;
    for (const auto& entry : Table().records) {
        if (className == nullptr || SameName(entry.second->className, className))
            out.push_back(entry.second->handle);
    }
    // The hash map has no useful order. Sorting by handle gives creation order, which makes
    // results repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

int WindowCount()
{
    return static_cast<int>(Table().records.size());
}

}  // namespace win32

using win32::FindWindowRecord;
using win32::WindowRecord;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    const win32::ClassEntry* cls = win32::FindClass(className != nullptr ? className : "");
    if (cls == nullptr)
        return nullptr;
    bool child = (style & WS_CHILD) != 0;
    // A child without a living parent is refused before a record exists, so there is nothing to
    // undo.
    if (child && FindWindowRecord(parent) == nullptr)
        return nullptr;

    auto& table = win32::Table();
    auto record = std::make_unique<WindowRecord>();
    WindowRecord* r = record.get();
    r->handle = reinterpret_cast<HWND>(table.nextHandle);
    table.nextHandle += 4;
    // Takes the registered spelling and not the caller's, which lets WindowSurface compare class
    // names exactly.
    r->className = cls->name;
    r->text = windowName != nullptr ? windowName : "";
    r->style = style;
    r->exStyle = exStyle;
    r->rect = RECT{x, y, x + width, y + height};
    r->proc = cls->proc;
    if (child) {
        r->parent = parent;
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // searches for.
        r->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
    } else if (FindWindowRecord(parent) != nullptr) {
        // A window that is not a child is owned instead: it keeps screen coordinates, but
        // DestroyWindow takes it down with its owner.
        r->owner = parent;
    }
    HWND hWnd = r->handle;
    // The record must be in the table before the first message, or SendMessageA would not find it.
    // Moving the unique_ptr leaves the record itself where it is.
    table.records.emplace(reinterpret_cast<uintptr_t>(hWnd), std::move(record));
    if (child)
        FindWindowRecord(parent)->children.push_back(hWnd);

    // Runs ahead of WM_NCCREATE, so the hook can change the window before its procedure sees a
    // message.
    if (table.createHook != nullptr)
        table.createHook(hWnd);

    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                    windowName, className, exStyle};
    LPARAM lp = reinterpret_cast<LPARAM>(&cs);
    // FALSE from WM_NCCREATE or -1 from WM_CREATE cancels the creation. After a refused
    // WM_NCCREATE, WM_CREATE is not sent at all.
    if (SendMessageA(hWnd, WM_NCCREATE, 0, lp) == FALSE || SendMessageA(hWnd, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(hWnd);
        return nullptr;
    }
    // A handler may have destroyed the window and still reported success.
    return IsWindow(hWnd) ? hWnd : nullptr;
}

// Takes a window down in a fixed order: WM_DESTROY while its children still exist, then owned
// windows, then children, then WM_NCDESTROY, and last the resources and the record. Handlers run
// in between, so the record is looked up again before it is used.
BOOL DestroyWindow(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr || r->destroying)
        return FALSE;
    // Set before the first message, so a handler that calls DestroyWindow on the same window gets
    // FALSE and does not recurse.
    r->destroying = true;
    if (r->watched && r->ui) {
        // Lowered before the call so that the driver is not told twice about one closing.
        r->watched = false;
        win32::UiDriver::Instance().ModelessClosing(*r->ui);
    }
    SendMessageA(hWnd, WM_DESTROY, 0, 0);

    auto& table = win32::Table();
    // Collected first, because destroying a window erases its entry and would upset a running loop
    // over the map.
    std::vector<HWND> owned;
    for (const auto& entry : table.records) {
        if (entry.second->owner == hWnd)
            owned.push_back(entry.second->handle);
    }
    for (HWND w : owned)
        DestroyWindow(w);
    r = FindWindowRecord(hWnd);
    // A copy, since each child removes itself from its parent's list as it goes.
    std::vector<HWND> children = r != nullptr ? r->children : std::vector<HWND>();
    for (HWND c : children)
        DestroyWindow(c);

    if (table.focus == hWnd)
        table.focus = nullptr;
    if (table.active == hWnd)
        table.active = nullptr;
    SendMessageA(hWnd, WM_NCDESTROY, 0, 0);

    r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return TRUE;
    // The DC goes first because the bitmap is still selected into it.
    if (r->surface != nullptr) {
        DeleteDC(r->surface);
        DeleteObject(r->surfaceBitmap);
    }
    if (r->menu != nullptr)
        DestroyMenu(r->menu);
    if (WindowRecord* p = FindWindowRecord(r->parent)) {
        auto& siblings = p->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hWnd), siblings.end());
    }
    table.records.erase(reinterpret_cast<uintptr_t>(hWnd));
    return TRUE;
}

// Stays true during destruction, WM_NCDESTROY included, until the record is erased.
BOOL IsWindow(HWND hWnd)
{
    return FindWindowRecord(hWnd) != nullptr;
}

int GetClassNameA(HWND hWnd, LPSTR buffer, int maxCount)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    return r != nullptr ? win32::CopyTextOut(r->className, buffer, maxCount) : 0;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR text)
{
    if (!IsWindow(hWnd))
        return FALSE;
    // Goes through the window's procedure and not straight to the record, so a control can react
    // to its new text.
    return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")) != 0;
}

int GetWindowTextA(HWND hWnd, LPSTR buffer, int maxCount)
{
    // Terminated up front, so the caller reads an empty string if the window is unknown or its
    // procedure ignores WM_GETTEXT.
    if (buffer != nullptr && maxCount > 0)
        buffer[0] = '\0';
    if (!IsWindow(hWnd))
        return 0;
    return static_cast<int>(
        SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hWnd)
{
    return IsWindow(hWnd) ? static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL EnableWindow(HWND hWnd, BOOL enable)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return FALSE;
    BOOL wasDisabled = (r->style & WS_DISABLED) != 0;
    if (enable)
        r->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
        r->style |= WS_DISABLED;
    // True just when the state changes: a disabled window (1) being enabled (1), or an enabled one
    // (0) being disabled (0). Repeated calls send nothing.
    if (wasDisabled == (enable != 0)) {
        // SetFocus refuses disabled windows, so focus already inside one, or on one of its
        // descendants, has to be given up too.
        if (!enable && (win32::Table().focus == hWnd || IsChild(hWnd, win32::Table().focus)))
            SetFocus(nullptr);
        SendMessageA(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
        InvalidateRect(hWnd, nullptr, TRUE);
    }
    return wasDisabled;
}

// Looks at the window's own style alone; a disabled parent does not count.
BOOL IsWindowEnabled(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    return r != nullptr && (r->style & WS_DISABLED) == 0;
}

BOOL ShowWindow(HWND hWnd, int command)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return FALSE;
    BOOL wasVisible = (r->style & WS_VISIBLE) != 0;
    // Commands other than SW_HIDE all just show the window. The result is the earlier visibility,
    // not success.
    bool show = command != SW_HIDE;
    if (show && !r->modal)
        r->ended = false;  // a modeless dialog hidden by EndDialog is back
    if (show)
        r->style |= WS_VISIBLE;
    else
        r->style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (show != (wasVisible != 0)) {
        SendMessageA(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!show && (win32::Table().focus == hWnd || IsChild(hWnd, win32::Table().focus)))
            SetFocus(nullptr);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return FALSE;
    // A window is visible when it and its whole parent chain are, so a shown control in a hidden
    // dialog gives FALSE.
    for (; r != nullptr; r = FindWindowRecord(r->parent)) {
        if ((r->style & WS_VISIBLE) == 0)
            return FALSE;
    }
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    WindowRecord* r = FindWindowRecord(dialog);
    if (r == nullptr)
        return nullptr;
    // Searches direct children alone, and with duplicate ids the first in z order wins.
    for (HWND c : r->children) {
        WindowRecord* cr = FindWindowRecord(c);
        if (cr != nullptr && cr->id == id)
            return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    return r != nullptr ? r->id : 0;
}

HWND GetParent(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return nullptr;
    // A child reports its parent; an owned top-level window reports its owner.
    return r->parent != nullptr ? r->parent : r->owner;
}

HWND SetParent(HWND child, HWND newParent)
{
    WindowRecord* r = FindWindowRecord(child);
    if (r == nullptr)
        return nullptr;
    HWND previous = r->parent;
    if (WindowRecord* p = FindWindowRecord(previous)) {
        p->children.erase(std::remove(p->children.begin(), p->children.end(), child), p->children.end());
    }
    // An unknown or null new parent leaves the window at top level. The rect is unchanged, so the
    // same offsets now count from the new parent's origin.
    r->parent = nullptr;
    if (WindowRecord* np = FindWindowRecord(newParent)) {
        r->parent = newParent;
        np->children.push_back(child);
    }
    return previous;
}

HWND GetWindow(HWND hWnd, UINT relation)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return nullptr;
    switch (relation) {
    case GW_OWNER:
        return r->owner;
    case GW_CHILD:
        return r->children.empty() ? nullptr : r->children.front();
    default:
        break;
    }
    // The remaining relations need a parent's list, so top-level windows get null for them.
    WindowRecord* p = FindWindowRecord(r->parent);
    if (p == nullptr)
        return nullptr;
    const auto& siblings = p->children;
    // The search succeeds because creation, SetParent and DestroyWindow keep a window's parent and
    // that parent's list in step.
    auto it = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 != siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != siblings.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    // Starting at the parent keeps a window from being its own child.
    return r != nullptr && r->parent != nullptr && win32::IsDescendant(parent, r->parent);
}

HWND SetFocus(HWND hWnd)
{
    auto& table = win32::Table();
    HWND previous = table.focus;
    // Null is allowed and drops the focus. An unknown or disabled window is refused with null, and
    // the focus stays where it was.
    if (hWnd != nullptr && (!IsWindow(hWnd) || !IsWindowEnabled(hWnd)))
        return nullptr;
    if (hWnd == previous)
        return previous;
    // Stored before the messages, so both handlers see the new focus through GetFocus.
    table.focus = hWnd;
    if (IsWindow(previous))
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // The WM_KILLFOCUS handler may have destroyed this window or moved the focus elsewhere; then
    // WM_SETFOCUS would be untrue and is left out.
    if (IsWindow(hWnd) && table.focus == hWnd)
        SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    return win32::Table().focus;
}

HWND GetActiveWindow()
{
    return win32::Table().active;
}

HWND SetActiveWindow(HWND hWnd)
{
    HWND previous = win32::Table().active;
    if (hWnd == nullptr || IsWindow(hWnd))
        win32::Table().active = hWnd;
    return previous;
}

// Runs the procedure at once on the caller's stack, past the queue. An unknown window answers 0,
// which callers can't tell from a real 0. The procedure is read from the record per call, so a
// replacement set with GWLP_WNDPROC gets the next message.
LRESULT SendMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr || r->proc == nullptr)
        return 0;
    return r->proc(hWnd, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc != nullptr ? proc(hWnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        // CreateWindowExA takes FALSE as a refusal, so the default must agree.
        return TRUE;
    case WM_SETTEXT:
        r->text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    case WM_GETTEXT:
        // wParam is the buffer size with the terminator, while WM_GETTEXTLENGTH below counts bytes
        // without it.
        return win32::CopyTextOut(r->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(r->text.size());
    case WM_SETFONT:
        r->font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam asks for a redraw.
        if (LOWORD(lParam) != 0)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(r->font);
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_CONTEXTMENU:
        // A child passes the request for a context menu to its parent.
        if (r->parent != nullptr)
            return SendMessageA(r->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int index)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(r->proc);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(r->parent != nullptr ? r->parent : r->owner);
    case GWLP_ID: return r->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(r->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(r->exStyle);
    case GWLP_USERDATA: return r->userData;
    case DWLP_MSGRESULT: return r->dlgResultValue;
    case DWLP_DLGPROC: return reinterpret_cast<LONG_PTR>(r->dlgProc);
    case DWLP_USER: return r->dlgUser;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    // Read before the switch overwrites it. A result of 0 may mean a failure or a former value of
    // 0.
    LONG_PTR previous = GetWindowLongPtrA(hWnd, index);
    switch (index) {
    case GWLP_WNDPROC: r->proc = reinterpret_cast<WNDPROC>(value); break;
    // Changes the owner alone; the parent link and the list of children belong to SetParent.
    case GWLP_HWNDPARENT: r->owner = reinterpret_cast<HWND>(value); break;
    case GWLP_ID: r->id = static_cast<int>(value); break;
    // Writes the bits without a message, so setting WS_VISIBLE this way sends no WM_SHOWWINDOW as
    // ShowWindow would.
    case GWL_STYLE: r->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: r->exStyle = static_cast<DWORD>(value); break;
    case GWLP_USERDATA: r->userData = value; break;
    case DWLP_MSGRESULT: r->dlgResultValue = value; break;
    case DWLP_DLGPROC: r->dlgProc = reinterpret_cast<DLGPROC>(value); break;
    case DWLP_USER: r->dlgUser = value; break;
    default: return 0;
    }
    return previous;
}

LONG GetWindowLongA(HWND hWnd, int index)
{
    return static_cast<LONG>(GetWindowLongPtrA(hWnd, index));
}

LONG SetWindowLongA(HWND hWnd, int index, LONG value)
{
    // Styles pass through DWORD so that one with the top bit set, such as 0x80000000, is not
    // sign-extended when LONG_PTR is 64 bits wide.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtrA(hWnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    return static_cast<LONG>(SetWindowLongPtrA(hWnd, index, value));
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return FALSE;
    r->rect = RECT{x, y, x + width, y + height};
    SendMessageA(hWnd, WM_SIZE, 0, MAKELPARAM(width, height));
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr || rect == nullptr)
        return FALSE;
    *rect = r->rect;
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rect)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr || rect == nullptr)
        return FALSE;
    *rect = RECT{0, 0, r->rect.right - r->rect.left, r->rect.bottom - r->rect.top};
    return TRUE;
}

// Just marks the window as a whole, whatever rectangle is given. Painting waits for UpdateWindow,
// so several calls in a row cost one WM_PAINT.
BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return FALSE;
    r->invalid = true;
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return FALSE;
    if (r->invalid) {
        // Cleared first, so a paint handler that invalidates the window again leaves it marked for
        // the next update.
        r->invalid = false;
        SendMessageA(hWnd, WM_PAINT, 0, 0);
    }
    std::vector<HWND> children = r->children;
    // Walks a copy because paint handlers may add or remove children. A handle that has vanished
    // meanwhile just returns FALSE.
    for (HWND c : children)
        UpdateWindow(c);
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* rect, void*, UINT)
{
    return InvalidateRect(hWnd, rect, TRUE) && UpdateWindow(hWnd);
}

HDC GetDC(HWND hWnd)
{
    return win32::WindowSurface(hWnd);
}

int ReleaseDC(HWND hWnd, HDC hDC)
{
    // Frees nothing, as the DC is the window's lasting surface; the result says whether the DC
    // belongs to this window.
    return hDC != nullptr && hDC == win32::WindowSurface(hWnd) ? 1 : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    return SetWindowTextA(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int maxCount)
{
    return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), buffer, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The bits 0xFFFFFFFF become "-1" when signed and "4294967295" when not.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    // A result of 0 is ambiguous, so this flag tells a real zero from a failure. It turns TRUE
    // after the last check has passed.
    if (translated != nullptr)
        *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr)
        return 0;
    std::string text = win32::WindowText(item);
    size_t start = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    // Trims spaces and tabs: for "  42 " start is 2 and end is 3, so two characters are kept.
    // Blank text has already left above.
    text = text.substr(start, end - start + 1);
    if (text.empty() || (!isSigned && text[0] == '-'))
        return 0;
    // strtoll sets errno on overflow but does not reset it, so an old error would spoil the test
    // below.
    errno = 0;
    char* stop = nullptr;
    long long value = std::strtoll(text.c_str(), &stop, 10);
    // The whole text must be a number: "12a" stops at the a and fails.
    if (*stop != '\0' || errno != 0)
        return 0;
    // long long holds both ranges, so 4294967295 passes as unsigned and fails as signed.
    if (isSigned ? (value < INT_MIN || value > INT_MAX) : (value < 0 || value > UINT_MAX))
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr)
        return FALSE;
    SendMessageA(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    // A missing button has a null handle, to which SendMessageA answers 0, the value of
    // BST_UNCHECKED.
    return static_cast<UINT>(SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    WindowRecord* r = FindWindowRecord(dialog);
    if (r == nullptr)
        return FALSE;
    std::vector<HWND> children = r->children;
    for (HWND c : children) {
        int id = GetDlgCtrlID(c);
        // Both ends of the range count. With ids 10 to 12 and check 11, button 11 is set and 10
        // and 12 are cleared; a check outside the range clears them all.
        if (id >= first && id <= last)
            SendMessageA(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(GetDlgItem(dialog, id), message, wParam, lParam);
}
