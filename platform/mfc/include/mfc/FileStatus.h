// CFileStatus: what CFile::GetStatus reports of a file or folder.
#pragma once

#include "mfc/Time.h"
#include "win32/WinTypes.h"

struct CFileStatus {
    CTime m_ctime;            // creation
    CTime m_mtime;            // last write
    CTime m_atime;            // last access
    ULONGLONG m_size = 0;     // 0 for a folder
    BYTE m_attribute = 0;     // CFile::Attribute bits
    char m_szFullName[MAX_PATH] = {};  // absolute path (cut to fit)
};
