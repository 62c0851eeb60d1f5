/*
 * Walks the files matching a pattern, reading one entry ahead. FindFile puts the first match in
 * m_next; FindNextFile moves it to m_found and fetches the one after. The accessors describe
 * m_found, so after FindFile they return empty results or FALSE until FindNextFile has been
 * called. m_root keeps the folder of the search, from which full paths are built.
 */
#include "mfc/FileFind.h"

#include "win32/FileApi.h"

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    if (m_hContext != INVALID_HANDLE_VALUE)
        FindClose(m_hContext);
    m_hContext = INVALID_HANDLE_VALUE;
    m_hasFound = false;
    m_hasNext = false;
}

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD)
{
    // Ending the previous search first releases its handle and clears its last entry.
    Close();
    std::string pattern = win32::NativePath(pstrName != nullptr ? pstrName : "*.*");
    char full[4096];
    DWORD length = GetFullPathNameA(pattern.c_str(), sizeof full, full, nullptr);
    std::string absolute = length > 0 && length < sizeof full ? std::string(full) : pattern;
    std::string::size_type slash = absolute.find_last_of('/');
    m_root = slash == std::string::npos ? CString() : CString(absolute.substr(0, slash == 0 ? 1 : slash).c_str());

    m_hContext = FindFirstFileA(pattern.c_str(), &m_next);
    m_hasNext = m_hContext != INVALID_HANDLE_VALUE;
    return m_hasNext ? TRUE : FALSE;
}

// Returns whether another match follows, not whether this call found one. With two matches it
// returns TRUE, then FALSE, and the second entry is valid all the same, so a loop must use the
// entry before it acts on the result.
BOOL CFileFind::FindNextFile()
{
    if (!m_hasNext)
        return FALSE;
    // The copy has to come first, because FindNextFileA overwrites m_next.
    m_found = m_next;
    m_hasFound = true;
    m_hasNext = FindNextFileA(m_hContext, &m_next) != FALSE;
    return m_hasNext ? TRUE : FALSE;
}

ULONGLONG CFileFind::GetLength() const
{
    return m_hasFound ? (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow : 0;
}

CString CFileFind::GetFileName() const
{
    return m_hasFound ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    if (!m_hasFound)
        return CString();
    // The root already ends in a slash, and adding another would give "//name".
    if (m_root == "/")
        return m_root + GetFileName();
    return m_root + "/" + GetFileName();
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A name whose only dot comes first, such as ".profile", is returned whole.
    return dot <= 0 ? name : name.Left(dot);
}

CString CFileFind::GetFileURL() const
{
    return m_hasFound ? "file://" + GetFilePath() : CString();
}

CString CFileFind::GetRoot() const
{
    return m_root;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!m_hasFound || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    if (!m_hasFound)
        return FALSE;
    refTime = CTime(m_found.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    if (!m_hasFound)
        return FALSE;
    refTime = CTime(m_found.ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    if (!m_hasFound)
        return FALSE;
    refTime = CTime(m_found.ftCreationTime);
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    // One shared attribute bit is enough; the entry need not have the whole mask.
    return m_hasFound && (m_found.dwFileAttributes & dwMask) != 0 ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const
{
    if (!m_hasFound || !IsDirectory())
        return FALSE;
    CString name = GetFileName();
    // Directory listings can include these two entries, and a recursive walk that followed them
    // would revisit the same folder or climb to its parent.
    return name == "." || name == ".." ? TRUE : FALSE;
}
