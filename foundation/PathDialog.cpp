/*
 * Runs the shell's folder browser and decides itself whether OK may close it. DoModal blocks in
 * the shell while BrowseCallback passes messages on to the CPathDialog given as callback data:
 * initialization sets the caption, the subclassing and the start folder, and selection changes
 * store the path in m_szPath. OK reaches CPathDialogSub::OnOK, which ends the dialog when
 * CheckFolder agrees. CheckFolder uses CreateFolderPath first to test the path's form and then,
 * after a yes from the user, to create the folder.
 */
#include "PathDialog.h"

#include <cstring>
#include <string>

#include "PathText.h"

namespace {

// The longest path the picker works on (the shell yields no longer ones).
const std::size_t kMaxFolderPathLength = 259;

bool IsFolder(const std::string& path)
{
    // A file of that name has attributes too, so the directory bit must be tested as well.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void ShowFolderMessage(int result, LPCSTR folder)
{
    CString text;
    if (result == kFolderPathInvalid)
        text.Format("The folder:\n\n%s\n\nis invalid. Please reenter.", folder);
    else
        text.Format("The folder:\n\n%s\n\ncan not be created. Please double check.", folder);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPathDialogSub, CWnd)
    ON_COMMAND(IDOK, &CPathDialogSub::OnOK)
END_MESSAGE_MAP()

void CPathDialogSub::OnOK()
{
    if (m_pPathDialog != nullptr && m_pPathDialog->CheckFolder())
        ::EndDialog(m_hWnd, IDOK);
}

int CreateFolderPath(LPCSTR path, bool testOnly)
{
    if (path == nullptr || *path == '\0')
        return kFolderPathInvalid;
    std::string copy(path);
    if (copy.size() > kMaxFolderPathLength)
        return kFolderPathInvalid;
    // The root alone plays the drive root.
    if (copy.find_first_not_of("/\\") == std::string::npos)
        return !testOnly && !IsFolder("/") ? kFolderPathNotCreated : kFolderPathReady;
    // A folder that is there already is ready: every folder above it is.
    if (!testOnly && !IsPathSeparator(copy.back()) && IsFolder(copy))
        return kFolderPathReady;
    // Each round extends the prefix by one component: "/a//b" tries "/a", then "/a//b". With "/a/"
    // the loop handles "/a" and then ends, as nothing follows the last separator.
    std::size_t position = copy.find_first_not_of("/\\");
    while (position < copy.size()) {
        std::size_t end = position;
        while (end < copy.size() && !IsPathSeparator(copy[end]))
            ++end;
        if (!testOnly) {
            std::string prefix = copy.substr(0, end);
            if (!IsFolder(prefix)) {
                CreateDirectoryA(prefix.c_str(), nullptr);
                // The folder is looked up again instead of using the call's result, so one that
                // something else created meanwhile counts as present.
                if (!IsFolder(prefix))
                    return kFolderPathNotCreated;
            }
        }
        if (end == copy.size())
            return kFolderPathReady;
        position = end + 1;
        while (position < copy.size() && IsPathSeparator(copy[position]))
            ++position;
    }
    // The path ends with a separator.
    return kFolderPathInvalid;
}

CPathDialog::CPathDialog(LPCSTR caption, LPCSTR prompt, LPCSTR startFolder, CWnd* parent)
    : m_strCaption(caption),
      m_bHasCaption(caption != nullptr),
      m_strPrompt(prompt),
      m_strStartFolder(startFolder),
      m_bHasStartFolder(startFolder != nullptr),
      m_browseInfo{},
      m_szPath{},
      m_bAccepted(false),
      m_hOwner(nullptr)
{
    CWnd* owner = CWnd::GetSafeOwner(parent);
    m_hOwner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    // m_sub and m_browseInfo hold this object's address, so it must stay in place; the deleted
    // copy operations help to ensure that.
    m_sub.m_pPathDialog = this;
    m_browseInfo.hwndOwner = m_hOwner;
    // Points into m_strPrompt, which must stay unchanged as long as m_browseInfo is used.
    m_browseInfo.lpszTitle = m_strPrompt.GetString();
    m_browseInfo.ulFlags = BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE | BIF_NOTRANSLATETARGETS | BIF_SHAREABLE;
    m_browseInfo.lpfn = &CPathDialog::BrowseCallback;
    m_browseInfo.lParam = reinterpret_cast<LPARAM>(this);
}

int CPathDialog::DoModal()
{
    LPMALLOC allocator = nullptr;
    if (SHGetMalloc(&allocator) != S_OK || allocator == nullptr)
        return -1;
    OleInitialize(nullptr);
    // Cleared so that an earlier run's acceptance does not count for this one.
    m_bAccepted = false;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&m_browseInfo);
    // The returned item list belongs to the caller and is just freed; the path was already stored
    // by the selection callback.
    if (item != nullptr)
        allocator->Free(item);
    allocator->Release();
    OleUninitialize();
    return m_bAccepted ? 1 : -1;
}

int CPathDialog::BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data)
{
    auto* picker = reinterpret_cast<CPathDialog*>(data);
    if (picker == nullptr)
        return 0;
    if (message == BFFM_INITIALIZED)
        picker->OnInitialized(hwnd);
    else if (message == BFFM_SELCHANGED)
        picker->OnSelectionChanged(hwnd, reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
    return 0;
}

void CPathDialog::OnInitialized(HWND hwnd)
{
    if (m_bHasCaption)
        ::SetWindowTextA(hwnd, m_strCaption);
    m_sub.SubclassWindow(hwnd);
    CString start = m_strStartFolder;
    if (!m_bHasStartFolder) {
        char current[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, current);
        start = current;
    }
    ::SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start.GetString()));
}

void CPathDialog::OnSelectionChanged(HWND hwnd, PCIDLIST_ABSOLUTE item)
{
    char path[MAX_PATH] = "";
    bool hasPath = SHGetPathFromIDListA(item, path) != FALSE;
    // strncpy adds no terminator when it fills the count, hence the next line. An item without a
    // path clears the earlier choice.
    std::strncpy(m_szPath, hasPath ? path : "", sizeof m_szPath - 1);
    m_szPath[sizeof m_szPath - 1] = '\0';
    ::SendMessageA(hwnd, BFFM_ENABLEOK, 0, hasPath ? TRUE : FALSE);
}

bool CPathDialog::CheckFolder()
{
    // The form test creates nothing, so a malformed path is refused before the user is asked about
    // creating it.
    int result = CreateFolderPath(m_szPath, true);
    if (result != kFolderPathReady) {
        ShowFolderMessage(result, m_szPath);
        return false;
    }
    if (!IsFolder(m_szPath)) {
        CString question;
        question.Format("The folder:\n\n%s\n\ndoes not exist. Do you want the folder to be created?", m_szPath);
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        result = CreateFolderPath(m_szPath, false);
        if (result != kFolderPathReady) {
            ShowFolderMessage(result, m_szPath);
            return false;
        }
    }
    // Set last, since DoModal derives its result from this flag.
    m_bAccepted = true;
    return true;
}
