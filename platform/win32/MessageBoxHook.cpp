/*
 * Answers message boxes through a replaceable hook, or with a fixed default when no hook is set.
 * AskMessageBox packs its arguments into a request for the hook; the default answer is also
 * reported on stderr.
 */
#include "win32/MessageBoxHook.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace win32 {

namespace {

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

const char* AnswerName(int answer)
{
    switch (answer) {
    case IDOK: return "IDOK";
    case IDCANCEL: return "IDCANCEL";
    case IDABORT: return "IDABORT";
    case IDRETRY: return "IDRETRY";
    case IDIGNORE: return "IDIGNORE";
    case IDYES: return "IDYES";
    case IDNO: return "IDNO";
    default: return "?";
    }
}

}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    MessageBoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

int SafeDefaultAnswer(UINT type)
{
    // The mask removes icon and button-default bits, so MB_YESNO | MB_ICONQUESTION still gives
    // IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}

int AskMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    MessageBoxRequest request;
    request.owner = owner;
    request.text = text != nullptr ? text : "";
    request.caption = caption != nullptr ? caption : "";
    request.type = type;

    MessageBoxHook hook;
    {
        // The hook is copied under the lock and called after it is released, so it may replace the
        // hook or ask another question without deadlocking on the mutex.
        std::lock_guard<std::mutex> lock(HookMutex());
        hook = Hook();
    }
    if (hook)
        return hook(request);

    int answer = SafeDefaultAnswer(type);
    std::fprintf(stderr, "DEFAULT message box [%s] %s -> %s\n", request.caption.c_str(),
                 request.text.c_str(), AnswerName(answer));
    return answer;
}

}  // namespace win32
