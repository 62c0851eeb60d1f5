// Message-box styles and answers, and the one process-wide hook that answers
// every message box (AfxMessageBox and the window layer's MessageBox).
//
// Nothing waits for a person: the window layer installs its UI driver here
// (SetMessageBoxHook); until then, and whenever the hook is empty, a box takes
// its safe default (SafeDefaultAnswer) and one "DEFAULT" line goes to stderr.
#pragma once

#include <functional>
#include <string>

#include "win32/WinTypes.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

namespace win32 {

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = MB_OK;  // MB_* button, icon and default-button bits
};

// Returns the button pressed (IDOK, IDNO, ...).
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;

// Installs the answering hook for the whole process; an empty hook restores
// the safe defaults. Returns the previous hook.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Asks the installed hook, or takes the safe default. Null texts read as "".
int AskMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The answer that changes nothing: OK for a note, No for a question, Cancel
// for OK/Cancel and Retry/Cancel, Abort for Abort/Retry/Ignore.
int SafeDefaultAnswer(UINT type);

}  // namespace win32
