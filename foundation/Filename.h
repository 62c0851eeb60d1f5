// CFilename: one path value with its parts. The parts follow the path
// splitter of PathText.h (POSIX paths, '/' or '\' separating, no drive).
#pragma once

#include "mfc/String.h"

class CFilename {
public:
    CFilename() = default;
    CFilename(LPCSTR path) : m_strPath(path) {}
    virtual ~CFilename() = default;
    CFilename(const CFilename&) = default;
    CFilename& operator=(const CFilename&) = default;
    CFilename& operator=(LPCSTR path);

    const CString& GetPath() const { return m_strPath; }
    operator LPCSTR() const { return m_strPath.GetString(); }

    // Always empty: POSIX paths have no drive.
    CString GetDrive() const;
    // The folder with its trailing separator.
    CString GetDirectory() const;
    // The name without its extension.
    CString GetFileTitle() const;
    // The extension with its dot.
    CString GetExtension() const;
    void SplitPath(CString& drive, CString& directory, CString& title, CString& extension) const;
    // The number of separators ('/' and '\').
    int CountSeparators() const;
    // Strips white space from both ends of the stored path (which keeps the
    // change); then true for a path that begins with a separator (a UNC path
    // included).
    bool IsAbsolute();
    // Not empty and an existing folder.
    bool IsExistingFolder() const;
    // MakeValidFileName on the whole stored path: separators are replaced
    // too, so it serves bare names.
    bool MakeValid();

private:
    CString m_strPath;
};
