// CPageLabelSearchSettings: what CAcrobatDoc::CollectTextInSearchAreas
// looks for on each page and how it turns the first match into the page's
// label. Filled by the page-label command.
#pragma once

#include "TextInAreaRequest.h"
#include "mfc/String.h"

class CPageLabelSearchSettings {
public:
    // The regular expression (the command's alternation of label styles).
    CString m_strPattern;
    bool m_bMatchCase = false;
    bool m_bWholeWord = false;
    // View rectangles (16.16); empty: the whole page (with every annotation
    // text).
    CFixedRectArray m_searchAreas;
    // Put before and after each found label.
    CString m_strPrefix;
    CString m_strSuffix;
    // Every blank is removed from the label.
    bool m_bRemoveSpaces = false;
    // The page's existing label goes in front of the new one.
    bool m_bAppendToExisting = false;
};
