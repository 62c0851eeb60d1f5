#include "NumericHelpers.h"

#include <cmath>

double RoundToDecimals(double value, int decimals)
{
    if (decimals < 0)
        return 0.0;
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    if (std::isinf(scale))
        return value;  // more decimals than a double holds: nothing to round
    double scaled = value * scale;
    // A value that is no number, or too large to go through a 32-bit
    // integer, is rounded in floating point (the same result where both
    // work); a NaN stays a NaN for the caller's validation to refuse.
    if (!(std::fabs(scaled) < 2147483647.0))
        return std::isnan(scaled) ? scaled : std::round(scaled) / scale;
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
    if (std::isnan(scaled))
        return 0;
    scaled += value >= 0.0 ? 0.5 : -0.5;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

double ASFixedToDouble(int32_t value)
{
    return value / 65536.0;
}

int ClampToRange(int value, int low, int high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

int ClampSettingNumber(long long value)
{
    if (value < -kMaxSettingNumber)
        return -kMaxSettingNumber;
    if (value > kMaxSettingNumber)
        return kMaxSettingNumber;
    return static_cast<int>(value);
}
