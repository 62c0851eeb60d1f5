/*
 * Turns a text into a barcode symbol and draws it on a page as vector shapes. A draw encodes the
 * text first, then rounds the location to whole points and checks that the symbol's far edges
 * still fit a 16.16 coordinate. Only then does it collect the shapes in one container and hand
 * that to the page in a single call, so a refused text or location leaves the page untouched.
 * CanEncode runs the same encoders without a page, and the cabinet calls store and restore the
 * three fields.
 */
#include "Barcode.h"

#include <cmath>

#include "AcrobatPage.h"
#include "LinearBarcodeEncoder.h"
#include "PathContainer.h"
#include "PathLine.h"
#include "PathRectangle.h"
#include "Pdf417Encoder.h"
#include "SettingsCabinet.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

namespace {

// Whole points of a 16.16 value, halves upwards.
long long RoundToPoints(host::ASFixed value)
{
    // The half is added before the floor, so 1.5 points (98304) gives 2 and -1.5 gives -1; a plain
    // cast would cut towards zero instead.
    return static_cast<long long>(std::floor(value / 65536.0 + 0.5));
}

// Largest whole point a 16.16 coordinate holds.
const long long kMaxPoints = 32767;

bool FitsFixed(long long points)
{
    // 32768 points times 65536 is 2 to the power 31, one more than a signed 32-bit value holds.
    // The lower limit simply mirrors the upper one.
    return points >= -kMaxPoints && points <= kMaxPoints;
}

host::ASFixed Points(long long points)
{
    // The product is formed in 64 bits and then narrowed, so the points must have passed FitsFixed
    // first.
    return static_cast<host::ASFixed>(points * host::kFixedOne);
}

// Answers false so that a caller can store the reason and leave in one statement; with a null
// pointer the reason is dropped.
bool Fail(CString* pstrError, const CString& error)
{
    if (pstrError != nullptr)
        *pstrError = error;
    return false;
}

bool EncodePdf417(const CString& text, Pdf417Symbol& symbol, CString& error)
{
    InitPdf417Symbol(symbol);
    // The symbol borrows the text's buffer, so the text must stay alive and unchanged while it is
    // encoded.
    symbol.m_pText = text.GetString();
    symbol.m_nTextLength = text.GetLength();
    EncodePdf417Symbol(symbol);
    if (symbol.m_nError == kPdf417ErrorNone)
        return true;
    error.Format("the PDF417 barcode cannot hold the text of %d bytes (at most %d bytes, %d data codewords)",
                 text.GetLength(), kPdf417MaxTextLength, kPdf417MaxDataCodewords);
    return false;
}

CString OutOfPage()
{
    return "the barcode does not fit within the page coordinates at its location";
}

}  // namespace

CBarcode::CBarcode() : m_strBarcodeText("NO DATA"), m_nType(kPDF417)
{
    // The top is the larger number because page space counts upwards.
    m_rectLocation.left = 10 * host::kFixedOne;
    m_rectLocation.top = 72 * host::kFixedOne;
    m_rectLocation.right = 144 * host::kFixedOne;
    m_rectLocation.bottom = 10 * host::kFixedOne;
}

bool CBarcode::SaveToCab(const char* key, host::ASCab parent) const
{
    host::ASCab cab = AX::CabNew();
    if (host::IsNull(cab))
        return false;
    AX::CabPutInt(cab, "Type", m_nType);
    WriteRectToCab("Location", cab, m_rectLocation);
    PutCabText("BarcodeText", cab, m_strBarcodeText);
    AX::CabPutCab(parent, key, cab);
    return true;
}

bool CBarcode::LoadFromCab(const char* key, host::ASCab parent)
{
    host::ASCab cab = AX::CabGetCab(parent, key);
    if (host::IsNull(cab))
        return false;
    // Any stored number is accepted here; one that names no type is refused later, by the linear
    // encoder.
    m_nType = AX::CabGetInt(cab, "Type", kPDF417);
    m_strBarcodeText = GetCabString("BarcodeText", cab, "");
    ReadRectFromCab("Location", cab, m_rectLocation);
    return true;
}

bool CBarcode::Draw(CAcrobatPage& page, CString* pstrError) const
{
    return m_nType == kPDF417 ? DrawPDF417(page, pstrError) : DrawLinear(page, pstrError);
}

bool CBarcode::CanEncode(CString& strError) const
{
    if (m_strBarcodeText.IsEmpty()) {
        strError = "the barcode text is empty";
        return false;
    }
    if (m_nType == kPDF417) {
        Pdf417Symbol symbol;
        return EncodePdf417(m_strBarcodeText, symbol, strError);
    }
    CBarcodeModules modules;
    return CLinearBarcodeEncoder::Encode(m_nType, m_strBarcodeText, modules, strError);
}

bool CBarcode::DrawLinear(CAcrobatPage& page, CString* pstrError) const
{
    if (m_strBarcodeText.IsEmpty())
        return Fail(pstrError, "the barcode text is empty");
    CBarcodeModules modules;
    CString error;
    if (!CLinearBarcodeEncoder::Encode(m_nType, m_strBarcodeText, modules, error))
        return Fail(pstrError, error);

    const long long left = RoundToPoints(m_rectLocation.left);
    const long long top = RoundToPoints(m_rectLocation.top);
    const long long bottom = RoundToPoints(m_rectLocation.bottom);
    // Both ends of the run of modules are tested, so each x between them converts without
    // overflow: for left 10 and 100 modules, 10 and 110.
    if (!FitsFixed(left) || !FitsFixed(left + modules.GetModuleCount()) || !FitsFixed(top) || !FitsFixed(bottom))
        return Fail(pstrError, OutOfPage());

    CPathContainer container;
    container.m_strName = "BARCODE";
    container.m_cosDoc = page.GetCosDoc();
    long long x = left;
    for (int i = 0; i < modules.GetCount(); ++i) {
        const uint8_t entry = modules.GetAt(i);
        // A light entry draws nothing but still moves x. A wide dark entry at x 10 gives lines at
        // 10, 11 and 12, and the next entry begins at 13.
        const int covered = (entry & CBarcodeModules::kWide) ? 3 : 1;
        for (int m = 0; m < covered; ++m, ++x) {
            if (!(entry & CBarcodeModules::kDark))
                continue;
            auto* line = new CPathLine(Points(x), Points(bottom), Points(x), Points(top));
            line->m_nLineWidth = 1;
            line->m_nFill = 1;
            line->m_cosDoc = container.m_cosDoc;
            container.AddChild(line);
        }
    }
    if (!page.DrawPathObject(container))
        return Fail(pstrError, "the page cannot take the barcode");
    return true;
}

bool CBarcode::DrawPDF417(CAcrobatPage& page, CString* pstrError) const
{
    if (m_strBarcodeText.IsEmpty())
        return Fail(pstrError, "the barcode text is empty");
    Pdf417Symbol symbol;
    CString error;
    if (!EncodePdf417(m_strBarcodeText, symbol, error)) {
        FreePdf417Bitmap(symbol);
        return Fail(pstrError, error);
    }

    const long long x0 = RoundToPoints(m_rectLocation.left);
    const long long y0 = RoundToPoints(m_rectLocation.top);
    const long long moduleHeight = 3;
    if (!FitsFixed(x0) || !FitsFixed(x0 + symbol.m_nBitColumns) || !FitsFixed(y0) ||
        !FitsFixed(y0 - moduleHeight * symbol.m_nCodeRows)) {
        FreePdf417Bitmap(symbol);
        return Fail(pstrError, OutOfPage());
    }

    CPathContainer container;
    container.m_strName = "BARCODE_PDF417";
    container.m_cosDoc = page.GetCosDoc();
    for (int r = 0; r < symbol.m_nCodeRows; ++r) {
        for (int k = 0; k < symbol.m_nBitColumns; ++k) {
            if (!IsPdf417ModuleDark(symbol, r, k))
                continue;
            // The rectangle starts at its lower edge, 3 * (r + 1) below the top: with a top of 72,
            // row 0 fills 69 to 72 and row 1 fills 66 to 69.
            auto* module = new CPathRectangle(Points(x0 + k), Points(y0 - moduleHeight * (r + 1)), Points(1),
                                              Points(moduleHeight));
            module->m_nLineWidth = 0;
            module->m_nFill = 1;
            // An outline would spread a module into its neighbours.
            module->m_nStroke = 0;
            module->m_cosDoc = container.m_cosDoc;
            container.AddChild(module);
        }
    }
    // Released before the page call, because a host error raised there goes to the caller's frame
    // and would pass over a later release.
    FreePdf417Bitmap(symbol);
    if (!page.DrawPathObject(container))
        return Fail(pstrError, "the page cannot take the barcode");
    return true;
}
