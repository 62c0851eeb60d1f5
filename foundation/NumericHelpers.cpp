#include "NumericHelpers.h"

double RoundToDecimals(double value, int decimals)
{
    if (decimals < 0)
        return 0.0;
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    double scaled = value * scale;
    scaled += scaled >= 0.0 ? 0.5 : -0.5;
    return static_cast<int32_t>(scaled) / scale;
}

int32_t DoubleToASFixed(const double* value)
{
    return DoubleToASFixed(*value);
}

int32_t DoubleToASFixed(double value)
{
    double scaled = value * 65536.0;
    scaled += value >= 0.0 ? 0.5 : -0.5;
    return static_cast<int32_t>(scaled);
}

int ClampToRange(int value, int low, int high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}
