// CPageLabelOptions: what the page-label dialog edits and the page-label
// command keeps between its runs: the label styles to look for, a custom
// pattern, texts put around each label, two options and the page areas to
// search (view rectangles, 16.16). Its cabinet form is the page-label
// settings file ("*.plabels"):
//   "FindRegularNumbers", "FindRoman", "FindAlpha1", "FindAlphaWithBrackets",
//   "FindAlpha2", "FindCustom", "AppendToExisting", "RemoveSpaces"  booleans
//   "CustomPattern", "Prefix", "Suffix"  texts
//   "NumAreas"  integer; "Area1", "Area2", ...  rectangles (points)
#pragma once

#include "TextInAreaRequest.h"
#include "host/Types.h"
#include "mfc/String.h"

class CPageLabelOptions {
public:
    bool m_bFindRegularNumbers = false;
    bool m_bFindRoman = false;
    bool m_bFindAlpha1 = false;
    bool m_bFindAlphaWithBrackets = false;
    bool m_bFindAlpha2 = false;
    bool m_bFindCustom = false;
    CString m_strCustomPattern;
    CString m_strPrefix;
    CString m_strSuffix;
    bool m_bAppendToExisting = false;
    bool m_bRemoveSpaces = false;
    CFixedRectArray m_arrAreas;

    // Writes every key into the cabinet (not emptied first). Host errors go
    // to the caller's frame.
    void SaveToCab(host::ASCab cab) const;
    // Absent booleans read false, absent texts empty. The areas are emptied,
    // then "Area1" .. "Area<NumAreas>" read, skipping the absent and
    // unreadable ones and never reading past the last "Area" sub-cabinet
    // the cabinet holds, whatever "NumAreas" says. Host errors go to the
    // caller's frame.
    void LoadFromCab(host::ASCab cab);
};
