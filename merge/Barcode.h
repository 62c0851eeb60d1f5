// CBarcode: a barcode drawn as vector shapes on a PDF page: its text, its
// symbology and where it goes.
//
// A plain value (copying copies the three fields), held by every merge input
// for its cover page and stored in a settings cabinet as a sub-cabinet of
// "Type" (integer), "Location" (rectangle) and "BarcodeText" (text).
//
// The linear symbols (Code 39, Code 93, Code 128, EAN-13) are drawn as 1-point
// black lines, one per dark module, from the bottom to the top of Location,
// starting at its left edge (right edge unused). PDF417 is drawn as black
// 1 x 3 point rectangles, one per dark module, hanging down from the top-left
// corner of Location. Edges are rounded to whole points, halves upwards;
// there is no quiet zone.
//
// A text that cannot be encoded is not drawn; the drawing calls answer
// false and, when asked, say why. Host errors while the shapes are written
// into the page reach the caller's frame.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

class CAcrobatPage;

class CBarcode {
public:
    // Values of Type.
    static constexpr int kCode39 = 0;
    static constexpr int kCode93 = 1;
    static constexpr int kCode128 = 2;
    static constexpr int kEAN13 = 3;
    static constexpr int kPDF417 = 4;

    // "NO DATA", PDF417, left 10, top 72, right 144, bottom 10.
    CBarcode();

    // Puts a new sub-cabinet under the key into the parent; false when the
    // host gives no cabinet.
    bool SaveToCab(const char* key, host::ASCab parent) const;
    // False, the barcode unchanged, when the parent holds no sub-cabinet
    // under the key. Otherwise an absent "Type" reads as PDF417, an absent
    // "BarcodeText" as empty text and an absent "Location" leaves the
    // location as it was.
    bool LoadFromCab(const char* key, host::ASCab parent);

    // PDF417 for Type 4, a linear symbol otherwise; false when nothing is
    // drawn, with the reason in *pstrError when given.
    bool Draw(CAcrobatPage& page, CString* pstrError = nullptr) const;
    // Types 0 to 3; false for an empty text, a text the type cannot encode
    // or any other type.
    bool DrawLinear(CAcrobatPage& page, CString* pstrError = nullptr) const;
    // False for an empty text or one beyond the symbol's capacity.
    bool DrawPDF417(CAcrobatPage& page, CString* pstrError = nullptr) const;
    // Whether Draw would draw the text (the page aside); false with the
    // reason otherwise.
    bool CanEncode(CString& strError) const;

    CString m_strBarcodeText;
    // Page space, 16.16 points.
    host::ASFixedRect m_rectLocation;
    int m_nType;
};
