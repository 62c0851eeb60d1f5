#include "DistanceUnits.h"

#include "NumericHelpers.h"

double ConvertPointsToDistanceUnits(double points, int unit)
{
    switch (unit) {
    case kDistanceInches:
        return RoundToDecimals(points / 72.0, 2);
    case kDistanceCentimeters:
        return RoundToDecimals(points * 0.0352777778, 2);
    case kDistanceMillimeters:
        return RoundToDecimals(points * 0.352777778, 1);
    case kDistancePoints:
        return RoundToDecimals(points, 1);
    default:
        return 0.0;
    }
}

void SetDistanceText(CWnd* dialog, int item, host::ASFixed coordinate)
{
    if (dialog == nullptr || dialog->GetDlgItem(item) == nullptr)
        return;
    const double points = ASFixedToDouble(coordinate);
    CString text;
    text.Format("%d pt / %d mm / %4.2f in", static_cast<int>(ConvertPointsToDistanceUnits(points, kDistancePoints)),
                static_cast<int>(ConvertPointsToDistanceUnits(points, kDistanceMillimeters)),
                ConvertPointsToDistanceUnits(points, kDistanceInches));
    dialog->SetDlgItemText(item, text);
}
