#include "win32/HtmlHelp.h"

#include <sys/stat.h>

#include <string>

#include "win32/FileApi.h"
#include "win32/Shell.h"
#include "win32/WinError.h"

HWND HtmlHelpA(HWND, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData)
{
    if (uCommand == HH_CLOSE_ALL || pszFile == nullptr)
        return nullptr;
    std::string file(pszFile);
    std::string::size_type window = file.find('>');
    if (window != std::string::npos)
        file.erase(window);
    std::string topic;
    std::string::size_type separator = file.find("::");
    if (separator != std::string::npos) {
        topic = file.substr(separator + 2);
        file.erase(separator);
        if (!topic.empty() && (topic[0] == '/' || topic[0] == '\\'))
            topic.erase(0, 1);
    }
    switch (uCommand) {
    case HH_DISPLAY_TOPIC:
        if (dwData != 0)
            topic = reinterpret_cast<const char*>(dwData);
        break;
    case HH_DISPLAY_TOC:
    case HH_DISPLAY_INDEX:
    case HH_DISPLAY_SEARCH:
        break;
    case HH_HELP_CONTEXT:
        topic = "context=" + std::to_string(static_cast<unsigned long>(dwData));
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    file = win32::NativePath(file.c_str());
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (!win32::OpenWithOpener(file, topic)) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return nullptr;
    }
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(1));
}
