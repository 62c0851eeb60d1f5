#include "DistanceUnits.h"

#include <cmath>

#include "ComboHelpers.h"
#include "NumericHelpers.h"
#include "mfc/ComboBox.h"
#include "mfc/Wnd.h"

namespace distance {

namespace {

struct Unit {
    const char* name;
    double toUnit;    // points times this give the unit
    double toPoints;  // the unit times this gives points
    int decimals;
};

const Unit kUnits[] = {
    {"Inches", 1.0 / 72.0, 72.0, 2},
    {"Centimeters", 0.0352777778, 28.3464567, 2},
    {"Millimeters", 0.352777778, 2.83464567, 1},
    {"Points", 1.0, 1.0, 1},
};

const Unit* Find(int unit)
{
    return unit >= kInches && unit <= kPoints ? &kUnits[unit] : nullptr;
}

}  // namespace

double ConvertUnitsToPoints(double distance, int unit)
{
    const Unit* found = Find(unit);
    return found != nullptr ? RoundToDecimals(distance * found->toPoints, 1) : 0.0;
}

double ConvertPointsToUnits(double points, int unit)
{
    const Unit* found = Find(unit);
    if (found == nullptr)
        return 0.0;
    // Inches divide, as the table has it, so that 72 points give exactly 1.
    const double value = unit == kInches ? points / 72.0 : points * found->toUnit;
    return RoundToDecimals(value, found->decimals);
}

int DecimalsOf(int unit)
{
    const Unit* found = Find(unit);
    return found != nullptr ? found->decimals : 1;
}

CString FormatDistance(double distance, int unit)
{
    CString text;
    if (Find(unit) == nullptr)
        text = "0";
    else
        text.Format(DecimalsOf(unit) == 2 ? "%.2f" : "%.1f", distance);
    return text;
}

double MaxDistance(int unit)
{
    const Unit* found = Find(unit);
    if (found == nullptr)
        return 0.0;
    double scale = 1.0;
    for (int i = 0; i < found->decimals; ++i)
        scale *= 10.0;
    double value = std::floor(kMaxPoints / found->toPoints * scale) / scale;
    while (value > 0 && ConvertUnitsToPoints(value, unit) > kMaxPoints)
        value -= 1.0 / scale;
    return RoundToDecimals(value, found->decimals);
}

void FillUnitsCombo(CComboBox& combo)
{
    combo.ResetContent();
    for (int unit = kInches; unit <= kPoints; ++unit)
        AddComboStringWithData(combo, kUnits[unit].name, static_cast<DWORD_PTR>(unit));
}

}  // namespace distance

void SetDistanceText(CWnd* dialog, int item, host::ASFixed coordinate)
{
    if (dialog == nullptr || dialog->GetDlgItem(item) == nullptr)
        return;
    const double points = coordinate / 65536.0;
    CString text;
    text.Format("%d pt / %d mm / %4.2f in", static_cast<int>(distance::ConvertPointsToUnits(points, distance::kPoints)),
                static_cast<int>(distance::ConvertPointsToUnits(points, distance::kMillimeters)),
                distance::ConvertPointsToUnits(points, distance::kInches));
    dialog->SetDlgItemText(item, text);
}
