/*
 * Shows a help page through HTML Help and turns a failure into one reason, used for both the
 * host's alert and the failed command. The two public functions differ only in the command and
 * topic they pass to Show, whose result they return.
 */
#include "HelpFile.h"

#include "CommandOutcome.h"
#include "HostUi.h"

#include "mfc/WinApp.h"
#include "win32/HtmlHelp.h"
#include "win32/WinError.h"

namespace {

// Why the page was not shown, from HTML Help's last error.
CString Reason(DWORD error, const CString& helpFile)
{
    switch (error) {
    case ERROR_PATH_NOT_FOUND:
        return "the help folder " + helpFile + " is missing";
    case ERROR_FILE_NOT_FOUND:
        return "it is not in the help folder " + helpFile;
    case ERROR_NO_ASSOCIATION:
        return "no program took its page to show it";
    default:
        return "the help cannot show it";
    }
}

bool Show(UINT command, LPCSTR topic)
{
    CWinApp* app = AfxGetApp();
    const CString helpFile = app != nullptr && app->m_pszHelpFilePath != nullptr ? app->m_pszHelpFilePath : "";
    // For the contents the topic is null, and the start page's name serves only the message; the
    // call below still gets the null.
    const CString name = topic != nullptr ? topic : HH_START_PAGE;
    CString reason;
    if (helpFile.IsEmpty()) {
        reason = "the plug-in has no help file";
    } else {
        // Cleared so that a code left by an earlier call is not taken for this one's reason.
        SetLastError(ERROR_SUCCESS);
        if (::HtmlHelpA(nullptr, helpFile, command, reinterpret_cast<DWORD_PTR>(topic)) != nullptr)
            return true;
        // The error is read at once, before another system call can replace it.
        reason = Reason(GetLastError(), helpFile);
    }
    const CString failure = "the help topic \"" + name + "\" cannot be shown: " + reason;
    AlertHostNote("The help topic \"" + name + "\" cannot be shown: " + reason + ".");
    ReportCommandFailed(failure);
    return false;
}

}  // namespace

bool ShowHelpTopic(LPCSTR topic)
{
    return Show(HH_DISPLAY_TOPIC, topic);
}

bool ShowHelpContents()
{
    return Show(HH_DISPLAY_TOC, nullptr);
}
