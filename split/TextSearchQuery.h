// CTextSearchQuery: one text rule of the split: a pattern with its search
// flags and an optional page area. Page-selection rules, separator settings
// and file-name parts each hold one.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

class CTextSearchQuery {
public:
    CTextSearchQuery() = default;
    virtual ~CTextSearchQuery() = default;
    CTextSearchQuery(const CTextSearchQuery&) = default;
    CTextSearchQuery& operator=(const CTextSearchQuery&) = default;
    CTextSearchQuery(CTextSearchQuery&&) noexcept = default;
    CTextSearchQuery& operator=(CTextSearchQuery&&) noexcept = default;

    // Empties the cabinet, then writes "CombineIntoOneDocumentBasedOnText",
    // "ExcludeSeparatorPages", "PrevBreakPage", "UseRegExp", "MatchCase",
    // "WholeWords", "Pattern", "UseAreaFilter" and the area as the doubles
    // "AreaLeft", "AreaRight", "AreaTop", "AreaBottom" in points. True.
    bool SaveToCab(host::ASCab cab) const;
    // Absent flags read false, absent coordinates 0; "Pattern" is emptied,
    // then read when present. True.
    bool LoadFromCab(host::ASCab cab);

    CString m_strPattern;
    bool m_bUseRegExp = false;
    bool m_bWholeWords = false;
    bool m_bMatchCase = false;
    bool m_bPrevBreakPage = false;
    bool m_bUseAreaFilter = false;
    // View space of the page (origin top-left, y downwards), 16.16 fixed.
    host::ASFixedRect m_rectArea;
    bool m_bExcludeSeparatorPages = false;
    bool m_bCombineIntoOneDocumentBasedOnText = false;
};
