#include "internal/SearchArea.h"

#include "DistanceUnits.h"
#include "HostUi.h"

void ShowSearchArea(CWnd* dialog, int firstId, const host::ASFixedRect& area)
{
    SetDistanceText(dialog, firstId, area.left);
    SetDistanceText(dialog, firstId + 1, area.right);
    SetDistanceText(dialog, firstId + 2, area.top);
    SetDistanceText(dialog, firstId + 3, area.bottom);
}

bool EditSearchArea(CWnd*, CTextSearchQuery&)
{
    return ReportFeatureUnavailable("The page area picker");
}
