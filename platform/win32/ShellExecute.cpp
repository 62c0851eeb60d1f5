// Opening files through the configurable opener.
#include "win32/Shell.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "internal/KernelObjects.h"
#include "internal/Spawn.h"
#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace {

// A function-local static is built at first use, so it is ready even for callers that run during
// static initialization.
std::mutex& OpenerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Empty until SetShellOpener installs one. Touch it only with OpenerMutex held.
win32::ShellOpener& InstalledOpener()
{
    static win32::ShellOpener opener;
    return opener;
}

// Appends one line per opening: the target, then a tab and the parameters if there are any.
bool AppendToRecorder(const char* recorder, const std::string& target, const std::string& parameters)
{
    std::FILE* file = std::fopen(recorder, "ab");
    if (file == nullptr)
        return false;
    std::string line = target;
    if (!parameters.empty())
        line += "\t" + parameters;
    line += "\n";
    bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // Buffered data may fail to reach the disk as late as fclose, so its result counts. It stands
    // first in the condition so that the file is closed even after a failed write.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// "http://...", "mailto:...", but not a one-letter drive such as "C:".
bool IsUrl(const std::string& target)
{
    // "C:\a" has its colon at index 1 and is taken for a path. "dir/a:b" passes this test but
    // fails below on the slash.
    std::string::size_type colon = target.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    for (std::string::size_type i = 0; i < colon; ++i) {
        auto ch = static_cast<unsigned char>(target[i]);
        if (!std::isalnum(ch) && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    return true;
}

// Callers of ShellExecute read the handle as a number, where values up to 32 are errors.
HINSTANCE ShellResult(int code)
{
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(code));
}

}  // namespace

namespace win32 {

// Returns the previous opener so that the caller can put it back. Installing an empty one returns
// to the environment settings.
ShellOpener SetShellOpener(ShellOpener opener)
{
    std::lock_guard<std::mutex> lock(OpenerMutex());
    ShellOpener previous = std::move(InstalledOpener());
    InstalledOpener() = std::move(opener);
    return previous;
}

// Tries the installed opener, then the log file, then a program. The first one that is set decides
// alone: its failure does not lead on to the next.
bool OpenWithOpener(const std::string& target, const std::string& parameters)
{
    ShellOpener opener;
    {
        // The opener is copied and called after the lock is released, so it may itself call
        // SetShellOpener without a deadlock.
        std::lock_guard<std::mutex> lock(OpenerMutex());
        opener = InstalledOpener();
    }
    if (opener)
        return opener(target, parameters);
    const char* recorder = std::getenv("MORVANTIS_OPENER_LOG");
    if (recorder != nullptr && *recorder != 0)
        return AppendToRecorder(recorder, target, parameters);
    const char* configured = std::getenv("MORVANTIS_OPENER");
    std::string program = win32_internal::FindProgram(configured != nullptr && *configured != 0 ? configured
                                                                                                  : "xdg-open");
    if (program.empty())
        return false;
    // The program is given the target alone; the parameters go to an installed opener or the log.
    return win32_internal::SpawnDetached(program, {target});
}

}  // namespace win32

HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory, INT)
{
    std::string verb = lpOperation != nullptr ? lpOperation : "";
    if (!verb.empty() && verb != "open" && verb != "explore" && verb != "edit") {
        SetLastError(ERROR_NO_ASSOCIATION);
        return ShellResult(SE_ERR_NOASSOC);
    }
    std::string target = lpFile != nullptr ? lpFile : "";
    // Strips one matching pair of quotes. The length test keeps a lone quote from counting as both
    // ends.
    if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
        target = target.substr(1, target.size() - 2);
    if (target.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return ShellResult(SE_ERR_FNF);
    }
    if (!IsUrl(target)) {
        target = win32::NativePath(target.c_str());
        std::string folder = win32::NativePath(lpDirectory);
        // A relative target is taken from the given folder: "docs/a.txt" with "/home/u" becomes
        // "/home/u/docs/a.txt".
        if (target[0] != '/' && !folder.empty())
            target = folder + "/" + target;
        struct stat info {};
        // Paths are checked here so that a missing file and a missing folder get their own codes.
        // URLs go to the opener unchecked.
        if (stat(target.c_str(), &info) != 0) {
            DWORD error = win32_internal::MissingPathError(target);
            SetLastError(error);
            return ShellResult(error == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF);
        }
    }
    if (!win32::OpenWithOpener(target, lpParameters != nullptr ? lpParameters : "")) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return ShellResult(SE_ERR_NOASSOC);
    }
    // A value above 32 tells the caller that the opening succeeded.
    return ShellResult(42);
}
