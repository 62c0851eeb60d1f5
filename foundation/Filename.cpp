/*
 * Keeps one path string and answers questions about it. The part getters split the string afresh
 * through the global SplitPath at each call, with null for the parts they don't want, so nothing
 * is cached to go stale. Apart from assignment, only IsAbsolute and MakeValid change the stored
 * text.
 */
#include "Filename.h"

#include "HostFileSystem.h"
#include "PathText.h"

CFilename& CFilename::operator=(LPCSTR path)
{
    m_strPath = path;
    return *this;
}

CString CFilename::GetDrive() const
{
    return CString();
}

CString CFilename::GetDirectory() const
{
    CString directory;
    ::SplitPath(m_strPath, nullptr, &directory, nullptr, nullptr);
    return directory;
}

CString CFilename::GetFileTitle() const
{
    CString title;
    ::SplitPath(m_strPath, nullptr, nullptr, &title, nullptr);
    return title;
}

CString CFilename::GetExtension() const
{
    CString extension;
    ::SplitPath(m_strPath, nullptr, nullptr, nullptr, &extension);
    return extension;
}

void CFilename::SplitPath(CString& drive, CString& directory, CString& title, CString& extension) const
{
    ::SplitPath(m_strPath, &drive, &directory, &title, &extension);
}

int CFilename::CountSeparators() const
{
    int count = 0;
    // Doubled and trailing separators count too: "/a//b/" gives 4.
    for (int i = 0; i < m_strPath.GetLength(); ++i) {
        if (IsPathSeparator(m_strPath[i]))
            ++count;
    }
    return count;
}

bool CFilename::IsAbsolute()
{
    m_strPath.Trim();
    return !m_strPath.IsEmpty() && IsPathSeparator(m_strPath[0]);
}

bool CFilename::IsExistingFolder() const
{
    return !m_strPath.IsEmpty() && FolderExists(m_strPath);
}

bool CFilename::MakeValid()
{
    return MakeValidFileName(m_strPath);
}
