// CFileFind: walks the entries a wildcard pattern names (see
// win32/FindFile.h for the matching rules and the sorted order).
//
//     CFileFind finder;
//     for (BOOL more = finder.FindFile(folder + "/*.pdf"); more;) {
//         more = finder.FindNextFile();
//         if (!finder.IsDots()) ... finder.GetFilePath() ...
//     }
//
// FindFile only starts the search; each FindNextFile makes the next entry
// current and returns FALSE when that entry is the last one. Paths are
// absolute: the root is the pattern's folder made full.
#pragma once

#include "mfc/Object.h"
#include "mfc/String.h"
#include "mfc/Time.h"
#include "win32/FindFile.h"
#include "win32/WinTypes.h"

class CFileFind : public CObject {
public:
    CFileFind() = default;
    ~CFileFind() override;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Null pattern: every entry of the current folder. FALSE when nothing
    // matches (GetLastError tells why).
    virtual BOOL FindFile(LPCSTR pstrName = nullptr, DWORD dwUnused = 0);
    virtual BOOL FindNextFile();
    void Close();

    ULONGLONG GetLength() const;
    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;  // the name without its extension
    CString GetFileURL() const;    // "file://" + path
    CString GetRoot() const;

    BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    BOOL GetLastWriteTime(CTime& refTime) const;
    BOOL GetLastAccessTime(CTime& refTime) const;
    BOOL GetCreationTime(CTime& refTime) const;

    BOOL MatchesMask(DWORD dwMask) const;
    BOOL IsDots() const;
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL IsCompressed() const { return FALSE; }

private:
    HANDLE m_hContext = INVALID_HANDLE_VALUE;
    bool m_hasFound = false;
    bool m_hasNext = false;
    WIN32_FIND_DATAA m_found{};
    WIN32_FIND_DATAA m_next{};
    CString m_root;
};
