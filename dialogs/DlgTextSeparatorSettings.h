// CDlgTextSeparatorSettings: "Separator Page by Text Search" (template 317),
// the text that marks a separator page: the pattern with its flags, an
// optional search area, whether separator pages leave the outputs, whether
// pages matching the same text make one output, and whether the separator
// is the first or the last page of its range.
//
// The caller copies its query into m_Query and takes it back on OK. An empty
// pattern, or a regular expression that does not compile, is refused in the
// host's alert and the dialog stays open.
#pragma once

#include "TextSearchQuery.h"

#include "mfc/Dialog.h"
#include "mfc/String.h"

class CDlgTextSeparatorSettings : public CDialog {
public:
    static const UINT kTemplateId = 317;
    enum : int {
        IDC_PATTERN = 1841,
        IDC_PATTERN_HELP = 1842,
        IDC_REGEX = 1843,
        IDC_WHOLE_WORDS = 1844,
        IDC_MATCH_CASE = 1845,
        IDC_USE_AREA = 1846,
        IDC_EDIT_AREA = 1847,
        IDC_AREA_LEFT = 1848,  // then right, top, bottom
        IDC_AREA_RIGHT = 1849,
        IDC_AREA_TOP = 1850,
        IDC_AREA_BOTTOM = 1851,
        IDC_EXCLUDE = 1852,
        IDC_COMBINE = 1853,
        IDC_FIRST_PAGE = 1854,
        IDC_LAST_PAGE = 1855,
        IDC_HELP_BUTTON = 1856,
    };

    explicit CDlgTextSeparatorSettings(CWnd* pParent = nullptr);

    CTextSearchQuery m_Query;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnUseArea();
    void OnEditArea();
    void OnPatternHelp();
    void OnHelpButton();

    CString m_strPattern;
    int m_bRegex = 0;
    int m_bWholeWords = 0;
    int m_bMatchCase = 0;
    int m_bUseArea = 0;
    int m_bExclude = 0;
    int m_bCombine = 0;

    DECLARE_MESSAGE_MAP()
};
