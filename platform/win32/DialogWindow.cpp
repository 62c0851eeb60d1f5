// The dialog class, dialog creation from templates and the modal run.
#include "win32/Dialog.h"

#include "internal/WindowRecord.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

namespace win32 {

namespace {

void WriteError(int templateId, const std::string& reason)
{
    Transcript::Instance().Write("ERROR dialog " + std::to_string(templateId) + ": " + reason);
}

// Takes the first direct child that could hold the focus, or nullptr; controls inside child
// dialogs are not searched. The child's own style bits are tested because the dialog is still
// hidden when this runs, and IsWindowVisible would also require a visible parent.
HWND FirstTabStop(HWND dialog)
{
    WindowRecord* r = FindWindowRecord(dialog);
    if (r == nullptr)
        return nullptr;
    for (HWND c : r->children) {
        WindowRecord* cr = FindWindowRecord(c);
        if (cr != nullptr && (cr->style & WS_TABSTOP) != 0 && (cr->style & WS_VISIBLE) != 0 &&
            (cr->style & WS_DISABLED) == 0)
            return c;
    }
    return nullptr;
}

}  // namespace

LRESULT DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(hWnd, message, wParam, lParam);
}

// Builds the window, then its controls, and then sends WM_INITDIALOG, so that the dialog procedure
// finds all its controls present. Returns nullptr if creation fails or the window is destroyed
// along the way. A modal dialog comes back still hidden, for RunModalDialog to show.
HWND CreateDialogWindow(const DialogTemplate& t, HWND owner, DLGPROC dialogProc, LPARAM param,
                        bool modal)
{
    // The dialog stays hidden until its procedure has set it up. The template's own style is
    // consulted later to decide whether a modeless one is shown.
    DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
    HWND hWnd = CreateWindowExA(t.exStyle, WC_DIALOG, t.caption.c_str(), style, t.x, t.y, t.cx, t.cy,
                               owner, nullptr, nullptr, nullptr);
    if (hWnd == nullptr) {
        WriteError(t.id, JsonQuote(t.caption) + ": the dialog window cannot be created");
        return nullptr;
    }
    // DefDlgProcA takes the procedure from the record, so it must be stored before WM_INITDIALOG
    // is sent.
    if (WindowRecord* r = FindWindowRecord(hWnd)) {
        r->dlgProc = dialogProc;
        r->templateId = t.id;
        r->modal = modal;
    }
    // Counts the controls from 1 for the error text, as ids can repeat and may not identify the
    // failing one.
    int n = 0;
    for (const auto& item : t.items) {
        ++n;
        HWND child = CreateWindowExA(item.exStyle, item.className.c_str(), item.text.c_str(),
                                    item.style | WS_CHILD, item.x, item.y, item.cx, item.cy, hWnd,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), nullptr,
                                    nullptr);
        if (child == nullptr) {
            WriteError(t.id, "control " + std::to_string(n) + ": no window class " +
                                 JsonQuote(item.className));
            // One control that cannot be created gives up the whole dialog, so a program does not
            // get a half-built one.
            DestroyWindow(hWnd);
            return nullptr;
        }
        if (WindowRecord* r = FindWindowRecord(child))
            r->label = item.label;
    }
    HWND first = FirstTabStop(hWnd);
    LRESULT init = SendMessageA(hWnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(hWnd))
        return nullptr;
    HWND focus = GetFocus();
    // A nonzero answer to WM_INITDIALOG asks for the default focus. It is still not set if the
    // handler has already put the focus on the dialog or inside it, or has destroyed the first
    // control.
    if (init != FALSE && first != nullptr && IsWindow(first) && focus != hWnd && !IsChild(hWnd, focus))
        SetFocus(first);
    if (!modal) {
        WindowRecord* r = FindWindowRecord(hWnd);
        // The procedure may have called EndDialog during WM_INITDIALOG; such a dialog must not
        // appear.
        if ((t.style & WS_VISIBLE) != 0 && r != nullptr && !r->ended)
            ShowWindow(hWnd, SW_SHOW);
        r = FindWindowRecord(hWnd);
        // A child dialog (a property page) is part of its parent: the
        // driver watches the parent only.
        if (r != nullptr && (r->style & WS_CHILD) == 0) {
            r->watched = true;
            r->ui = std::make_shared<DialogUi>(hWnd);
            // The local copy keeps the object alive during the call even if the record, which
            // holds the other reference, is destroyed meanwhile.
            std::shared_ptr<UiDialog> ui = r->ui;
            UiDriver::Instance().ModelessOpened(ui);
        }
    }
    return IsWindow(hWnd) ? hWnd : nullptr;
}

// Flattens nested dialogs: a child dialog is replaced, in its place, by its own controls, to any
// depth. The result is a list of handles taken at this moment, so callers that run program code in
// between must check each window again.
std::vector<HWND> DialogControls(HWND dialog)
{
    std::vector<HWND> out;
    WindowRecord* r = FindWindowRecord(dialog);
    if (r == nullptr)
        return out;
    for (HWND c : r->children) {
        WindowRecord* cr = FindWindowRecord(c);
        if (cr == nullptr)
            continue;
        if (cr->className == WC_DIALOG) {
            std::vector<HWND> inner = DialogControls(c);
            out.insert(out.end(), inner.begin(), inner.end());
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Several property pages may use the same id. The visible control wins, then the first hidden one,
// so that callers can tell a hidden control from a missing one.
HWND FindDialogControl(HWND dialog, int id)
{
    HWND first = nullptr;
    for (HWND c : DialogControls(dialog)) {
        if (GetDlgCtrlID(c) != id)
            continue;
        if (IsWindowVisible(c))
            return c;
        if (first == nullptr)
            first = c;
    }
    return first;
}

// Runs a dialog that CreateDialogWindow has already built, and returns the driver's result. The
// window is not destroyed here; that is left to the caller. A missing window gives -1.
INT_PTR RunModalDialog(HWND dialog)
{
    WindowRecord* r = FindWindowRecord(dialog);
    if (r == nullptr)
        return -1;
    r->modal = true;
    HWND owner = r->owner;
    // The owner is enabled again afterwards only if this run disabled it. With nested dialogs, an
    // owner that was already disabled stays so.
    bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    // A dialog that ended during WM_INITDIALOG is not shown but still goes through the driver.
    if (!r->ended) {
        ShowWindow(dialog, SW_SHOW);
        SetActiveWindow(dialog);
    }
    DialogUi ui(dialog);
    INT_PTR result = UiDriver::Instance().RunModal(ui);
    // Enabling comes before activation, since a disabled window cannot take input. The owner may
    // have been destroyed during the run, hence the checks.
    if (disableOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(owner))
        SetActiveWindow(owner);
    return result;
}

bool IsDialogEnded(HWND dialog)
{
    WindowRecord* r = FindWindowRecord(dialog);
    return r != nullptr && r->ended;
}

INT_PTR DialogResult(HWND dialog)
{
    WindowRecord* r = FindWindowRecord(dialog);
    // -1 stands for a window that is gone or still running. A program may also end a dialog with
    // -1, so the value alone does not tell these apart.
    return r != nullptr && r->ended ? r->result : -1;
}

}  // namespace win32

using win32::FindWindowRecord;
using win32::WindowRecord;

// Gives the dialog procedure the first look at a message and applies the default behaviour if it
// returns FALSE.
LRESULT DefDlgProcA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    if (DLGPROC proc = r->dlgProc) {
        INT_PTR handled = proc(hWnd, message, wParam, lParam);
        // The answer to WM_INITDIALOG is itself the result, as it decides about the default focus.
        // For other messages a nonzero return just means "handled".
        if (message == WM_INITDIALOG)
            return handled;
        if (handled != FALSE) {
            // The procedure may have destroyed the window, so the record is fetched again before
            // the stored message result is read.
            r = FindWindowRecord(hWnd);
            return r != nullptr ? r->dlgResultValue : 0;
        }
    }
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        // Closing turns into the Cancel command and does nothing more by itself; the procedure has
        // to end the dialog. Without a Cancel button the lParam is null.
        SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(hWnd, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        for (HWND c : r->children) {
            WindowRecord* cr = FindWindowRecord(c);
            if (cr != nullptr && cr->className == WC_BUTTON && (cr->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELONG(cr->id, DC_HASDEFID);
        }
        return 0;
    case DM_SETDEFID:
        for (HWND c : r->children) {
            WindowRecord* cr = FindWindowRecord(c);
            if (cr == nullptr || cr->className != WC_BUTTON)
                continue;
            // One pass moves the default mark: with button 1 as default and 5 wanted, 1 becomes a
            // plain push button and 5 the default. Other button types keep theirs. The type bits
            // are cleared before the new type is put in because they form one number.
            DWORD type = cr->style & BS_TYPEMASK;
            if (cr->id == static_cast<int>(wParam) && type == BS_PUSHBUTTON)
                cr->style = (cr->style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_DEFPUSHBUTTON;
            else if (cr->id != static_cast<int>(wParam) && type == BS_DEFPUSHBUTTON)
                cr->style = (cr->style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_PUSHBUTTON;
        }
        return TRUE;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

HWND CreateDialogIndirectParamA(HINSTANCE, const win32::DialogTemplate& dialogTemplate, HWND owner,
                               DLGPROC dialogProc, LPARAM param)
{
    return win32::CreateDialogWindow(dialogTemplate, owner, dialogProc, param, false);
}

HWND CreateDialogParamA(HINSTANCE instance, int templateId, HWND owner, DLGPROC dialogProc, LPARAM param)
{
    win32::DialogTemplate t;
    std::string error;
    if (!win32::DialogTemplateStore::Find(templateId, t, error)) {
        win32::WriteError(templateId, error);
        return nullptr;
    }
    return CreateDialogIndirectParamA(instance, t, owner, dialogProc, param);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE, const win32::DialogTemplate& dialogTemplate, HWND owner,
                               DLGPROC dialogProc, LPARAM param)
{
    HWND dialog = win32::CreateDialogWindow(dialogTemplate, owner, dialogProc, param, true);
    if (dialog == nullptr)
        return -1;
    INT_PTR result = win32::RunModalDialog(dialog);
    // The window outlives the run so that the result can still be read from its record, and is
    // destroyed only then.
    DestroyWindow(dialog);
    return result;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, int templateId, HWND owner, DLGPROC dialogProc, LPARAM param)
{
    win32::DialogTemplate t;
    std::string error;
    if (!win32::DialogTemplateStore::Find(templateId, t, error)) {
        win32::WriteError(templateId, error);
        return -1;
    }
    return DialogBoxIndirectParamA(instance, t, owner, dialogProc, param);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return win32::AskMessageBox(owner, text, caption, type);
}

// Marks the dialog as ended, stores the result and hides the window, but does not destroy it. The
// dialog procedure can therefore go on using the window after this call. For a modal dialog
// DialogBoxIndirectParamA destroys it later.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    WindowRecord* r = FindWindowRecord(dialog);
    if (r == nullptr)
        return FALSE;
    r->ended = true;
    r->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}
