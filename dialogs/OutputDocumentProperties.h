// The "Document Properties" sheet of one planned output document of the
// split: CPropPageFilename ("File Name And Description", template 304) and
// CPropPageEmail ("Email Options", template 305), both editing the same
// COutputDocumentInfo through a pointer the owner sets.
//
//     COutputDocumentInfo info = ...;
//     if (EditOutputDocumentProperties(info, this))
//         ...                         // the pages wrote into info
//
// The sheet has no template of its own: answers files address it as a
// dialog by its caption "Document Properties" and choose the page with the
// tab control (AFX_IDC_TAB_CONTROL).
#pragma once

#include "OutputDocumentInfo.h"

#include "mfc/PropertyPage.h"
#include "mfc/String.h"

class CPropPageFilename : public CPropertyPage {
public:
    static const UINT kTemplateId = 304;
    enum : int {
        IDC_AUTOMATIC_NAME = 1581,
        IDC_CUSTOM_NAME = 1582,
        IDC_FILE_NAME = 1583,
        IDC_BROWSE = 1584,
        IDC_OVERWRITE = 1585,
        IDC_TITLE = 1586,
        IDC_AUTHOR = 1587,
        IDC_SUBJECT = 1588,
        IDC_KEYWORDS = 1589,
    };

    CPropPageFilename();

    COutputDocumentInfo* m_pInfo = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void ApplyEnableStates();
    void OnRefresh();
    void OnBrowse();

    int m_bOverwrite = 0;

    DECLARE_MESSAGE_MAP()
};

class CPropPageEmail : public CPropertyPage {
public:
    static const UINT kTemplateId = 305;
    enum : int {
        IDC_SEND = 1601,
        IDC_TO = 1602,
        IDC_CC = 1603,
        IDC_BCC = 1604,
        IDC_SUBJECT = 1605,
        IDC_MESSAGE = 1606,
        IDC_CONFIRM = 1607,
    };

    CPropPageEmail();

    COutputDocumentInfo* m_pInfo = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void ApplyEnableState();
    void OnRefresh();

    DECLARE_MESSAGE_MAP()
};

// Shows the "Document Properties" sheet (no Apply button) over the
// description; true when it was closed with OK, the pages' edits then in
// the description.
bool EditOutputDocumentProperties(COutputDocumentInfo& info, CWnd* pParent);
