// CIndexFileRecordInfo: one output of a split as the index files and the
// post-processing batch file describe it, in the order of the groups.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"

class CIndexFileRecordInfo {
public:
    CIndexFileRecordInfo() = default;
    virtual ~CIndexFileRecordInfo() = default;
    CIndexFileRecordInfo(const CIndexFileRecordInfo&) = default;
    CIndexFileRecordInfo& operator=(const CIndexFileRecordInfo&) = default;

    // The output's file name with its extension, without a folder.
    CString m_strPath;
    CString m_strTitle;
    // Nesting depth in the tree index (0: top).
    int m_nLevel = 0;
};

typedef CArray<CIndexFileRecordInfo> CIndexFileRecordArray;
