// CFileNamePart: one component of an output file name: a running number, a
// letter sequence, the page range, a page label, the text in a page area, a
// search hit, a custom text with placeholders or the input file name. The
// split names its outputs from a list of parts (CSplitCommand::
// BuildFileNameParts) and the auto-rename its inputs (BuildFileNameFromParts).
#pragma once

#include "TextSearchQuery.h"

#include "host/Types.h"
#include "mfc/String.h"

// Kinds.
const int kPartNumber = 0;
const int kPartLetters = 1;
const int kPartPageRange = 2;
const int kPartPageLabel = 3;
const int kPartAreaText = 4;
const int kPartSearchText = 5;
const int kPartCustomText = 6;
const int kPartInputName = 7;
const int kPartLastKind = 7;

// The most zeroes a number part pads to.
const int kMaxNumberPadding = 40;

class CFileNamePart {
public:
    // Kind 0 from 1 by 1; the search rule is an empty regular expression.
    CFileNamePart();
    virtual ~CFileNamePart() = default;
    CFileNamePart(const CFileNamePart&) = default;
    CFileNamePart& operator=(const CFileNamePart&) = default;

    // "Add incrementing number from 1", "Add text from page (l,r,t,b)" (the
    // area in the host's page units, listed left, right, top, bottom), ...;
    // "Unknown" for a kind beyond 7.
    CString GetDescription() const;
    // "Add number from 1", "Add text from page", ...
    CString GetShortDescription() const;

    // Writes the part's keys into the cabinet without emptying it, then the
    // search rule as the sub-cabinet "SearchQuery". True.
    bool SaveToCab(host::ASCab cab) const;
    // Absent keys take the defaults; a kind beyond 7 reads as 0; without a
    // "SearchQuery" sub-cabinet the rule's pattern is emptied and its regular
    // expression switched on, its other fields kept. True.
    bool LoadFromCab(host::ASCab cab);

    int m_nFileConstructionMode = kPartNumber;  // kind
    // View space of the page, 16.16 fixed.
    host::ASFixedRect m_rectPage;
    int m_nStartingNumber = 1;
    int m_nIncrementBy = 1;
    int m_nNumPadWithZeroes = 0;  // 0: none
    bool m_bAddSpaceInFront = false;
    CTextSearchQuery m_SearchQuery;
    CString m_strCustomText;  // may hold <placeholders>
    int m_nPageNumber = 0;  // stored only
};
