// The search area of a text rule as the text dialogs show and edit it.
#pragma once

#include "TextSearchQuery.h"

#include "mfc/Wnd.h"

// The area's left, right, top and bottom in the four items from firstId
// on, each as SetDistanceText writes it.
void ShowSearchArea(CWnd* dialog, int firstId, const host::ASFixedRect& area);

// "Edit Area ..." of the text dialogs: the page-area picker over the
// query's area with the message "This dialog provides a way to define
// location of the text that will be searched for matching text patterns."
// and the caption "Text Search Area" (combine disabled, the active view's
// document as the sample); true when a new area was taken.
bool EditSearchArea(CWnd* dialog, CTextSearchQuery& query);
