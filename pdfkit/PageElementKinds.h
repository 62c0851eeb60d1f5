// CPageElementKinds: the tally of what one page holds, by kind code, for the
// split's element queries and the page-attribute dialog.
//
// Codes below 32 are the host's content-element types (3 image, 4 form,
// 5 PostScript, 16 shading are the ones meant to be queried); 32 .. 47 are
// the system's own (annotations, link actions and page properties, see
// CAcrobatPage::CollectElementKinds). Each counter is a number of
// occurrences; 35 to 37 count once per page.
#pragma once

#include <cstdint>

#include "mfc/Array.h"

// The system's own kind codes.
enum EPageElementKind : int {
    kElementKindImage = 3,
    kElementKindForm = 4,
    kElementKindPostScript = 5,
    kElementKindShading = 16,
    kElementKindTextAnnotation = 32,
    kElementKindLinkToPage = 33,
    kElementKindExternalLink = 34,
    kElementKindPageTransition = 35,
    kElementKindTransparency = 36,
    kElementKindRotatedPage = 37,
    kElementKindWebLink = 38,
    kElementKindPopupComment = 39,
    kElementKindSubmitForm = 40,
    kElementKindResetForm = 41,
    kElementKindJavaScript = 42,
    kElementKindLaunchAction = 43,
    kElementKindPlaySound = 44,
    kElementKindPlayMovie = 45,
    kElementKindHighlight = 46,
    kElementKindRubberStamp = 47,
};

const int kPageElementKindCount = 48;

class CPageElementKinds {
public:
    // Starts reset (48 counters at 0).
    CPageElementKinds() { Reset(); }

    // 48 counters, all 0.
    void Reset();
    // Adds 1 to the code's counter; a code above 47 (taken unsigned, so a
    // negative one too) is ignored.
    void Add(int nCode);
    // The code's counter; 0 for a code above 47 (taken unsigned).
    uint32_t GetCount(int nCode) const;

private:
    CDWordArray m_counts;
};
