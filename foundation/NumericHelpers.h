// Rounding helpers shared by unit conversions and page geometry.
#pragma once

#include <cstdint>

// The value rounded half away from zero to the number of decimals (35.2777778
// with 2 gives 35.28, -0.125 gives -0.13); 0.0 for a negative count.
// Defined for every value: one whose scaled value passes the 32-bit range
// is rounded the same way in floating point, an infinity stays itself and a
// NaN stays a NaN.
double RoundToDecimals(double value, int decimals);
// The value as a 16.16 fixed-point number, rounded half away from zero
// (0.9 gives 0xE666, -0.5 gives -32768); beyond the range the nearest limit,
// a NaN 0 (values read from files may be anything).
int32_t DoubleToASFixed(const double* value);
int32_t DoubleToASFixed(double value);
// A 16.16 fixed-point number as a double.
double ASFixedToDouble(int32_t value);
// low when the value is below low, high when it is above high, else the
// value.
int ClampToRange(int value, int low, int high);

// The largest page number, page count, level or length that the system takes
// from parameters, settings files and lists: beyond the pages of any
// document, and small enough that the sum or difference of two such numbers
// stays within int.
const int kMaxSettingNumber = 1000000000;
// The value within -kMaxSettingNumber to kMaxSettingNumber; beyond them the
// nearer of the two.
int ClampSettingNumber(long long value);
