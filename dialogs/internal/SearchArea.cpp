/*
 * Shows a text rule's search area in four consecutive dialog items and lets the user change it
 * through a modal page picker.
 */
#include "internal/SearchArea.h"

#include "DistanceUnits.h"
#include "DlgTextFromPage.h"
#include "HostUi.h"

void ShowSearchArea(CWnd* dialog, int firstId, const host::ASFixedRect& area)
{
    // The ids run left, right, top, bottom: with firstId 1871, the top goes to 1873.
    SetDistanceText(dialog, firstId, area.left);
    SetDistanceText(dialog, firstId + 1, area.right);
    SetDistanceText(dialog, firstId + 2, area.top);
    SetDistanceText(dialog, firstId + 3, area.bottom);
}

bool EditSearchArea(CWnd* dialog, CTextSearchQuery& query)
{
    CDlgTextFromPage picker(dialog);
    picker.m_strCaption = "Text Search Area";
    picker.m_strMessage =
        "This dialog provides a way to define location of the text that will be searched for matching text patterns.";
    picker.m_rectArea = query.m_rectArea;
    // Leaving without OK keeps the query's area as it was.
    if (picker.DoModal() != IDOK)
        return false;
    query.m_rectArea = picker.m_rectArea;
    return true;
}
