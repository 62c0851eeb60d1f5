/*
 * Shows the system's open or save picker and takes its answer apart. The constructor points m_ofn
 * at buffers owned by the object, DoModal runs the picker, and the accessors read what it left in
 * the file buffer. ChosenPaths is the shared parser: the name, folder and iteration methods call
 * it afresh, while GetPathName returns the first string in the buffer as it is.
 */
#include "mfc/FileDialog.h"

#include <cstring>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CDialog(0, pParentWnd), m_ofn(), m_bOpenFileDialog(bOpenFileDialog), m_fileBuffer(MAX_PATH, '\0')
{
    if (lpszFilter != nullptr) {
        // The class library's '|' separators become the picker's nulls.
        m_filter = lpszFilter;
        for (char& c : m_filter) {
            if (c == '|')
                c = '\0';
        }
        // The picker's list ends with two nulls. This one and the one c_str() supplies close it
        // even for "Text|*.txt", which has no final separators.
        m_filter += '\0';
    }
    if (lpszDefExt != nullptr)
        m_defExt = lpszDefExt;
    // The buffer starts filled with nulls, so copying at most size - 1 characters leaves a
    // terminator.
    if (lpszFileName != nullptr)
        std::strncpy(m_fileBuffer.data(), lpszFileName, m_fileBuffer.size() - 1);
    // The structure keeps raw pointers into m_fileBuffer, m_filter and m_defExt, so those must not
    // be resized or reassigned afterwards.
    m_ofn.lStructSize = sizeof(OPENFILENAMEA);
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.lpstrDefExt = lpszDefExt != nullptr ? m_defExt.c_str() : nullptr;
}

INT_PTR CFileDialog::DoModal()
{
    CWnd* owner = GetSafeOwner(m_pParentWnd);
    m_ofn.hwndOwner = owner != nullptr ? owner->m_hWnd : nullptr;
    BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

// Handles both result layouts: one full path, or a folder followed by names, each ending in a
// null, with an empty name last. "/home", "a.txt", "b.txt" becomes "/home/a.txt" and
// "/home/b.txt".
std::vector<std::string> CFileDialog::ChosenPaths() const
{
    std::vector<std::string> paths;
    const char* buffer = m_ofn.lpstrFile;
    if (buffer == nullptr || *buffer == '\0')
        return paths;
    std::string first(buffer);
    const char* next = buffer + first.size() + 1;
    // For the single path "/home/a.txt" the offset 6 lies within its 11 characters; for the folder
    // "/home" it lies past the 5. The offset thus keeps leftover bytes after a single path from
    // being read as names.
    if (*next == '\0' || m_ofn.nFileOffset <= first.size()) {
        paths.push_back(first);
        return paths;
    }
    // An empty folder for the root avoids "//a.txt" in the joined path.
    std::string folder = first == "/" ? std::string() : first;
    for (; *next != '\0'; next += std::strlen(next) + 1)
        paths.push_back(folder + "/" + next);
    return paths;
}

CString CFileDialog::GetPathName() const
{
    return CString(m_ofn.lpstrFile != nullptr ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const
{
    std::vector<std::string> paths = ChosenPaths();
    if (paths.empty())
        return CString();
    // Without a slash, npos + 1 wraps to 0 and the whole string is kept.
    return CString(paths.front().substr(paths.front().find_last_of('/') + 1).c_str());
}

CString CFileDialog::GetFileExt() const
{
    std::string name = GetFileName().GetString();
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? CString() : CString(name.substr(dot + 1).c_str());
}

CString CFileDialog::GetFileTitle() const
{
    std::string name = GetFileName().GetString();
    return CString(name.substr(0, name.find_last_of('.')).c_str());
}

CString CFileDialog::GetFolderPath() const
{
    std::vector<std::string> paths = ChosenPaths();
    if (paths.empty())
        return CString();
    size_t slash = paths.front().find_last_of('/');
    // A file directly under the root has its slash at 0, which would otherwise give an empty
    // folder.
    return CString(slash == 0 ? "/" : paths.front().substr(0, slash).c_str());
}

POSITION CFileDialog::GetStartPosition() const
{
    // Null means the end of the walk, so numbering has to start at 1.
    return ChosenPaths().empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    // The position is the 1-based number of the next path.
    std::vector<std::string> paths = ChosenPaths();
    size_t index = reinterpret_cast<uintptr_t>(pos);
    // With two paths the position goes 1, 2, null; a null or out-of-range position returns an
    // empty string and ends the walk.
    if (index == 0 || index > paths.size()) {
        pos = nullptr;
        return CString();
    }
    pos = index < paths.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1)) : nullptr;
    return CString(paths[index - 1].c_str());
}
