// The requests of CAcrobatPage::GetTextInArea and GetTextInAreas: which
// words of a page to gather and where the text goes.
//
// Areas are view rectangles (the page as displayed: origin at its top-left
// corner, y downwards, 16.16 points); the page maps them to page space
// itself. The word finder belongs to the caller, who makes it for the page's
// document (CWordFinder) and destroys it after the requests.
#pragma once

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

using CFixedRectArray = CArray<host::ASFixedRect, const host::ASFixedRect&>;

// One area.
struct CTextInAreaRequest {
    host::PDWordFinder wordFinder{};
    host::ASFixedRect area;
    // Clear: every word of the page is taken, in the host's word order.
    bool bUseArea = false;
    // Emptied first, then filled with the words taken and, with
    // bAnnotations, the texts of the annotations in the area.
    CString text;
    bool bAnnotations = false;
};

// Several areas tested in one enumeration of the page's words.
struct CTextInAreasRequest {
    host::PDWordFinder wordFinder{};
    CFixedRectArray areas;
    bool bUseArea = false;
    CString text;
    bool bAnnotations = false;
};
