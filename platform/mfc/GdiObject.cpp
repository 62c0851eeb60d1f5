#include "mfc/GdiObject.h"

#include "mfc/DC.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

// The library's temporary objects, one per handle, replaced when the handle
// now names an object of another kind.
struct GdiTemporaries {
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> objects;

    CGdiObject* Get(HGDIOBJ handle)
    {
        DWORD type = GetObjectType(handle);
        if (type == 0)
            return nullptr;
        auto it = objects.find(handle);
        if (it != objects.end() && Matches(it->second.get(), type))
            return it->second.get();
        if (objects.size() >= 256)
            Purge();
        std::unique_ptr<CGdiObject> object;
        switch (type) {
        case OBJ_PEN: object = std::make_unique<CPen>(); break;
        case OBJ_BRUSH: object = std::make_unique<CBrush>(); break;
        case OBJ_FONT: object = std::make_unique<CFont>(); break;
        case OBJ_BITMAP: object = std::make_unique<CBitmap>(); break;
        default: object = std::make_unique<CGdiObject>(); break;
        }
        object->m_hObject = handle;
        object->m_temporary = true;
        CGdiObject* raw = object.get();
        objects[handle] = std::move(object);
        return raw;
    }

    static bool Matches(CGdiObject* object, DWORD type)
    {
        switch (type) {
        case OBJ_PEN: return dynamic_cast<CPen*>(object) != nullptr;
        case OBJ_BRUSH: return dynamic_cast<CBrush*>(object) != nullptr;
        case OBJ_FONT: return dynamic_cast<CFont*>(object) != nullptr;
        case OBJ_BITMAP: return dynamic_cast<CBitmap*>(object) != nullptr;
        default: return true;
        }
    }

    void Purge()
    {
        for (auto it = objects.begin(); it != objects.end();) {
            if (GetObjectType(it->first) == 0)
                it = objects.erase(it);
            else
                ++it;
        }
    }
};

namespace {

GdiTemporaries& Temporaries()
{
    static GdiTemporaries temporaries;
    return temporaries;
}

}  // namespace

CGdiObject::~CGdiObject()
{
    if (!m_temporary)
        DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    return Attach(GetStockObject(nIndex));
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return GetObjectA(m_hObject, nCount, lpObject);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return hObject != nullptr ? Temporaries().Get(hObject) : nullptr;
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return dynamic_cast<CPen*>(CGdiObject::FromHandle(hPen));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    return Attach(GetSysColorBrush(nIndex));
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont)
{
    return Attach(::CreateFontIndirectA(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC*)
{
    LOGFONTA log{};
    // Tenths of a point at 96 pixels an inch, as a character height.
    log.lfHeight = -static_cast<LONG>((nPointSize * 96 + 360) / 720);
    log.lfWeight = FW_NORMAL;
    if (lpszFaceName != nullptr)
        std::strncpy(log.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&log);
}

int CFont::GetLogFont(LOGFONTA* pLogFont) const
{
    return GetObjectA(m_hObject, sizeof(LOGFONTA), pLogFont);
}

CFont* CFont::FromHandle(HFONT hFont)
{
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(hFont));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC != nullptr ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    if (nPlanes != 1 || nBitcount != 32 || nWidth <= 0 || nHeight <= 0)
        return FALSE;
    void* bits = nullptr;
    HBITMAP bitmap = win32::CreateBitmap32(nWidth, nHeight, true, &bits);
    if (bitmap == nullptr)
        return FALSE;
    if (lpBits != nullptr)
        std::memcpy(bits, lpBits, static_cast<size_t>(nWidth) * nHeight * 4);
    return Attach(bitmap);
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return GetObjectA(m_hObject, sizeof(BITMAP), pBitMap);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
}
