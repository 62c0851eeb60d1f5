/*
 * Shows a help page by treating the help file's name as a folder of pages and handing the chosen
 * page to an opener. HtmlHelpA splits its file argument into folder and topic, checks both on
 * disk, and writes the page to the transcript only after the opener has accepted it. Refuse sets
 * the last error for the failures found along the way.
 */
#include "win32/HtmlHelp.h"

#include <sys/stat.h>

#include <string>

#include "win32/FileApi.h"
#include "win32/JsonValue.h"
#include "win32/Shell.h"
#include "win32/Transcript.h"
#include "win32/WinError.h"

namespace {

HWND Refuse(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

HWND HtmlHelpA(HWND, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData)
{
    if (uCommand == HH_CLOSE_ALL || pszFile == nullptr)
        return nullptr;
    std::string file(pszFile);
    // The window name goes first, or it would stay in the topic: "a.chm::/b.htm>main" gives file
    // "a.chm" and topic "/b.htm".
    std::string::size_type window = file.find('>');
    if (window != std::string::npos)
        file.erase(window);
    std::string topic;
    std::string::size_type separator = file.find("::");
    if (separator != std::string::npos) {
        topic = file.substr(separator + 2);
        file.erase(separator);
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
    default:
        return Refuse(ERROR_INVALID_PARAMETER);
    }
    topic = win32::NativePath(topic.c_str());
    while (!topic.empty() && topic[0] == '/')
        topic.erase(0, 1);
    // A topic of nothing but slashes also ends up here.
    if (topic.empty())
        topic = HH_START_PAGE;
    const std::string folder = win32::NativePath(file.c_str());
    if (!IsFolder(folder))
        return Refuse(ERROR_PATH_NOT_FOUND);
    const std::string page = folder + "/" + topic;
    if (!IsFile(page))
        return Refuse(ERROR_FILE_NOT_FOUND);
    if (!win32::OpenWithOpener(page, ""))
        return Refuse(ERROR_NO_ASSOCIATION);
    win32::Transcript::Instance().Write("HELP " + win32::JsonQuote(page));
    // Not a real window, just a non-null value that signals success.
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(1));
}
