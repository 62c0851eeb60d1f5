/*
 * Runs the open and save file dialogs: both entry points share one loop that turns the caller's
 * structure into a prompt, asks the UI driver for a reply and checks the paths in it. A refused
 * choice is reported to the driver and the prompt is asked again, so the caller sees only a
 * cancel, a filled buffer or a failure. One error value is shared by all calls and reset at the
 * start of each. A cancel leaves it at zero, which is how a caller tells it from a failure.
 */
#include "win32/CommonDialogs.h"

#include "win32/FileApi.h"
#include "win32/JsonValue.h"
#include "win32/MessageBoxHook.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

DWORD g_lastError = 0;

// "Name\0pattern\0...\0\0" back to the class library's "Name|pattern|...||".
std::string FilterText(LPCSTR filter)
{
    if (filter == nullptr || *filter == '\0')
        return std::string();
    std::string out;
    // Each step skips one string and its null, and an empty string ends the list:
    // "Text\0*.txt\0\0" gives "Text|*.txt|", and the return adds the last bar.
    for (const char* p = filter; *p != '\0'; p += std::strlen(p) + 1)
        out += std::string(p) + "|";
    return out + "|";
}

std::string FullPath(const std::string& path)
{
    char buffer[4096];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    // A result as large as the buffer or larger is the size needed, not a length written; the path
    // then stays as given, as it does on failure (0).
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : path;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    // For "/a.txt" the slash is at 0 and cutting there would leave an empty folder, so the root is
    // named instead.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    return path.substr(path.find_last_of('/') + 1);
}

bool IsFile(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    // The failure value has every bit set, the directory bit too, so without the first test a
    // missing path would pass for a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void Refuse(const win32::UiPrompt& prompt, const std::string& reason)
{
    win32::UiDriver::Instance().RefuseAnswer(prompt.kind, win32::JsonQuote(prompt.caption), reason);
}

// Checks a choice as the picker does; the reason of a refusal, or "".
std::string CheckChoice(const win32::UiPrompt& prompt, LPOPENFILENAMEA ofn, std::vector<std::string>& paths)
{
    bool save = prompt.kind == win32::UiKind::SaveFile;
    for (auto& path : paths) {
        // The paths are changed in place, so the overwrite question and the caller's buffer get
        // the final names.
        path = FullPath(path);
        // Only a name without a dot gets the extension: with "txt", "/d/report" becomes
        // "/d/report.txt" while "/d/report.v2" stays. This comes before the tests below, which
        // must see the final name.
        if (save && ofn->lpstrDefExt != nullptr && *ofn->lpstrDefExt != '\0' &&
            NameOf(path).find('.') == std::string::npos)
            path += std::string(".") + ofn->lpstrDefExt;
        if (path.size() > 1 && path.back() == '/')
            return path + " names a folder";
        if (IsFolder(path))
            return path + " is a folder";
        if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) != 0 && !IsFile(path))
            return path + " does not exist";
        // OFN_FILEMUSTEXIST implies an existing folder; for a save it asks for no more than that.
        if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0 && !IsFolder(FolderOf(path)))
            return "the folder of " + path + " does not exist";
    }
    // The buffer's form for several files holds one folder followed by bare names, so the files
    // must share it.
    for (const auto& path : paths) {
        if (FolderOf(path) != FolderOf(paths.front()))
            return "the files of one choice lie in one folder";
    }
    return std::string();
}

// Writes the choice into the caller's buffer as the picker does.
bool FillBuffer(LPOPENFILENAMEA ofn, const std::vector<std::string>& paths)
{
    std::string out;
    WORD fileOffset = 0;
    // One file gives "/d/a.txt\0\0" with the name at 9 - 1 - 5 = 3; several give
    // "/d\0a.txt\0b.txt\0\0" with the first name at 3.
    if (paths.size() == 1) {
        out = paths.front();
        out += '\0';
        fileOffset = static_cast<WORD>(out.size() - 1 - NameOf(paths.front()).size());
    } else {
        out = FolderOf(paths.front());
        out += '\0';
        fileOffset = static_cast<WORD>(out.size());
        for (const auto& path : paths) {
            out += NameOf(path);
            out += '\0';
        }
    }
    out += '\0';
    if (ofn->lpstrFile == nullptr || out.size() > ofn->nMaxFile) {
        g_lastError = FNERR_BUFFERTOOSMALL;
        // The size needed goes into the first two bytes, capped at 65535, so the buffer must hold
        // at least two.
        if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 2) {
            WORD needed = static_cast<WORD>(out.size() > 0xFFFF ? 0xFFFF : out.size());
            std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        }
        return false;
    }
    std::memcpy(ofn->lpstrFile, out.data(), out.size());
    ofn->nFileOffset = fileOffset;
    std::string first = NameOf(paths.front());
    size_t dot = first.find_last_of('.');
    // The extension starts after the last dot: in "/d/a.txt" at 3 + 2 = 5. Without a dot the
    // offset points at the closing null, and for several files it is 0.
    ofn->nFileExtension = static_cast<WORD>(
        paths.size() == 1 ? fileOffset + (dot == std::string::npos ? first.size() : dot + 1) : 0);
    if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
        std::string title = first.substr(0, std::min<size_t>(first.size(), ofn->nMaxFileTitle - 1));
        std::memcpy(ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
    }
    return true;
}

BOOL RunPicker(LPOPENFILENAMEA ofn, bool save)
{
    g_lastError = 0;
    if (ofn == nullptr || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
        g_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    win32::UiPrompt prompt;
    prompt.kind = save ? win32::UiKind::SaveFile : win32::UiKind::OpenFile;
    prompt.caption = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    prompt.filter = FilterText(ofn->lpstrFilter);
    prompt.defaultExt = ofn->lpstrDefExt != nullptr ? ofn->lpstrDefExt : "";
    // The buffer may hold no null at all, so the read is bounded by its stated size.
    if (ofn->lpstrFile != nullptr && ofn->nMaxFile > 0)
        prompt.initialName = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    prompt.initialFolder = ofn->lpstrInitialDir != nullptr ? ofn->lpstrInitialDir : "";
    prompt.flags = ofn->Flags;
    prompt.multiSelect = !save && (ofn->Flags & OFN_ALLOWMULTISELECT) != 0;

    // Each round takes one answer (or the Cancel default), so this ends.
    for (;;) {
        win32::UiReply reply = win32::UiDriver::Instance().Ask(prompt);
        if (reply.button != IDOK)
            return FALSE;
        std::vector<std::string> paths = reply.paths;
        std::string refusal = CheckChoice(prompt, ofn, paths);
        if (!refusal.empty()) {
            Refuse(prompt, refusal);
            continue;
        }
        // Answering anything but Yes goes back to the picker instead of cancelling it.
        if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) != 0 && IsFile(paths.front())) {
            std::string question = NameOf(paths.front()) + " already exists.\nDo you want to replace it?";
            if (win32::AskMessageBox(ofn->hwndOwner, question.c_str(), prompt.caption.c_str(),
                                     MB_YESNO | MB_ICONWARNING) != IDYES)
                continue;
        }
        // A buffer that is too small ends the call with the error set; the user is not asked
        // again.
        return FillBuffer(ofn, paths) ? TRUE : FALSE;
    }
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn)
{
    return RunPicker(lpofn, false);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn)
{
    return RunPicker(lpofn, true);
}

DWORD CommDlgExtendedError()
{
    return g_lastError;
}
