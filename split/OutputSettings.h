// COutputSettings: what the split does to each output, and the parameters of
// every split mode. Fields are named after their cabinet keys ("DeletFirstPage"
// and "ExecuteWHS" are spelled so in stored settings).
#pragma once

#include "TextSearchQuery.h"

#include "host/Types.h"
#include "mfc/String.h"

// Kinds of separator page of the split at separators, as stored
// ("SeparatorType").
enum SeparatorType : int {
    kSeparatorBlankPage = 0,
    kSeparatorBlankImage = 1,       // blank within the image threshold
    kSeparatorMatchingText = 2,     // the separator query matches
    kSeparatorTextChange = 3,       // the text of the change query's area changes
    kSeparatorPatternChange = 4,    // the change query's match changes
    kSeparatorPageSizeChange = 5,   // the page size changes beyond the tolerance
    kSeparatorStamps = 6,           // stamps in the change query's area
};
// The highest separator type.
const int kMaxSeparatorType = kSeparatorStamps;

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
    int m_nSeparatorType = kSeparatorBlankPage;  // split mode 3, a SeparatorType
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
