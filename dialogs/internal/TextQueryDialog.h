// CTextQueryDialog: what the two dialogs that edit a text rule share: the
// working copies of the rule's pattern and flags, the area check box that
// enables "Edit Area ...", the four texts that show the area, and the
// pattern's help. The templates give these controls the same ids.
#pragma once

#include "TextSearchQuery.h"

#include "mfc/Dialog.h"
#include "mfc/String.h"

class CTextQueryDialog : public CDialog {
public:
    enum : int {
        IDC_PATTERN = 1863,
        IDC_PATTERN_HELP = 1864,
        IDC_REGEX = 1866,
        IDC_WHOLE_WORDS = 1867,
        IDC_MATCH_CASE = 1868,
        IDC_USE_AREA = 1869,
        IDC_EDIT_AREA = 1870,
        IDC_AREA_LEFT = 1871,  // then right, top, bottom
        IDC_AREA_RIGHT = 1872,
        IDC_AREA_TOP = 1873,
        IDC_AREA_BOTTOM = 1874,
        IDC_COMBINE = 1875,
        IDC_HELP_BUTTON = 1876,
    };

    // In, and out on OK.
    CTextSearchQuery m_Query;

protected:
    CTextQueryDialog(UINT nTemplateId, CWnd* pParent);

    // The working copies from m_Query (before the controls are filled).
    void LoadWorkingCopies();
    // Pattern, regular expression, whole words, match case, area use and
    // combining into m_Query.
    void StoreWorkingCopies();
    // "Edit Area ..." enabled by its check box; the area's four texts.
    void ShowAreaControls();

    void DoDataExchange(CDataExchange* pDX) override;
    void OnUseArea();
    void OnEditArea();
    void OnPatternHelp();

    CString m_strPattern;
    int m_bRegex = 0;
    int m_bWholeWords = 0;
    int m_bMatchCase = 0;
    int m_bUseArea = 0;
    int m_bCombine = 0;

    DECLARE_MESSAGE_MAP()
};
