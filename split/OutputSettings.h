// COutputSettings: what the split does to each output, and the parameters of
// every split mode. Fields are named after their cabinet keys ("DeletFirstPage"
// and "ExecuteWHS" are spelled so in stored settings).
#pragma once

#include "TextSearchQuery.h"

#include "host/Types.h"
#include "mfc/String.h"

class COutputSettings {
public:
    COutputSettings() = default;
    virtual ~COutputSettings() = default;
    COutputSettings(const COutputSettings&) = default;
    COutputSettings& operator=(const COutputSettings&) = default;

    // Empties the cabinet and writes every field, the two queries as the
    // sub-cabinets "SeparatorQuery" and "TextChangeQuery". True.
    bool SaveToCab(host::ASCab cab) const;
    // An absent key reads as the constructor's value; a query whose
    // sub-cabinet is absent keeps its value. True.
    bool LoadFromCab(host::ASCab cab);

    bool m_bLinearize = false;
    bool m_bRemovePageLabels = false;
    bool m_bTransferBookmarks = false;
    bool m_bUpdateLinks = false;
    bool m_bCreateHTMLIndex = false;
    bool m_bCreateCoverPage = false;
    bool m_bPreserveFileVersion = false;
    int m_nHTMLIndexNaming = 0;  // 1: index titles from group titles
    bool m_bOpenOutputDocumentsInViewer = false;
    int m_nEqualPagesNumber = 1;  // split mode 0
    int m_nStartBookmarkLevel = 1;  // split mode 1
    int m_nEndBookmarkLevel = 1;
    int m_nSeparatorType = 0;  // split mode 3, 0..6
    CTextSearchQuery m_SeparatorQuery;
    CTextSearchQuery m_TextChangeQuery;
    // Blank-image tolerance in ten-thousandths; also the page-size tolerance
    // in millimetres.
    int m_nBlankImageThreshold = 40;
    int m_nMaxAllowedFileSize = 2000000;  // bytes, split mode 4
    bool m_bExtractNPagesPerDocument = false;
    int m_nMaxPagesPerDocument = 1;
    bool m_bPadToEvenNumberOfPages = false;
    bool m_bDeletFirstPage = false;
    bool m_bDeleteLastPage = false;
    bool m_bDeleteNonLocalBookmarks = true;
    CString m_strJavaScriptCode;
    bool m_bExecuteCode = false;
    CString m_strWSHCode;  // post-processing batch text
    CString m_strWSHLanguage = "VBScript";
    bool m_bExecuteWHS = false;
    CString m_strCoverDocumentPath;
    bool m_bInsertCoverDocument = false;
    CString m_strAppendDocumentPath;
    bool m_bAppendDocument = false;
};
