// COutputDocumentInfo: the split dialog's mirror of one output group's file
// name, e-mail options and document information, copied to and from the
// group's properties.
#pragma once

#include "mfc/String.h"

class CGroupOfPageRanges;

// The "email:" properties of a group.
struct COutputEmailOptions {
    bool m_bEnable = false;
    bool m_bShowMailDialog = true;
    CString m_strSubject;
    CString m_strBody;
    CString m_strTo;
    CString m_strCc;
    CString m_strBcc;
};

// The "docprops:" properties of a group.
struct COutputDocProperties {
    bool m_bOverwrite = false;
    CString m_strTitle;
    CString m_strAuthor;
    CString m_strSubject;
    CString m_strKeywords;
};

class COutputDocumentInfo {
public:
    COutputDocumentInfo() = default;
    virtual ~COutputDocumentInfo() = default;
    COutputDocumentInfo(const COutputDocumentInfo&) = default;
    COutputDocumentInfo& operator=(const COutputDocumentInfo&) = default;

    // Sets the file name and the given flag (the trimmed name is not empty).
    void SetFileName(LPCSTR name);

    // Takes the group's file name and every property the group holds; a
    // field whose property is absent keeps its value (a fresh record: its
    // default). Flags read as set only for the exact text "yes".
    void LoadFromGroup(const CGroupOfPageRanges& group);
    // Writes the file name and every e-mail and document-information field
    // into the group ("yes"/"no" for the flags); other properties stay.
    void StoreToGroup(CGroupOfPageRanges& group) const;

    CString m_strFileName;
    bool m_bFileNameGiven = false;
    COutputEmailOptions m_Email;
    COutputDocProperties m_DocProperties;
};
