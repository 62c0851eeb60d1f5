/*
 * Turns byte or 0..1 colour channels into fixed-point RGB: COLORREF 0x0000FF has red 255, so 255 /
 * 255.0 = 1.0 is stored as 65536.
 */
#include "ColorValue.h"

#include "NumericHelpers.h"

void CColorValue::SetFromCOLORREF(COLORREF color)
{
    SetRGB((color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
}

void CColorValue::SetRGB(double red, double green, double blue)
{
    m_nColorSpace = kColorSpaceRGB;
    m_nValue[0] = DoubleToASFixed(red);
    m_nValue[1] = DoubleToASFixed(green);
    m_nValue[2] = DoubleToASFixed(blue);
    m_nValue[3] = 0;
}
