/*
 * Wraps a common controls image list handle and decides who destroys it. An ordinary object
 * destroys its handle in the destructor, while wrappers made by FromHandle are marked temporary
 * and leave it alone. Those wrappers live in one shared map keyed by handle, so repeated lookups
 * of a handle give the same object.
 */
#include "mfc/ImageList.h"

#include "mfc/DC.h"

#include <memory>
#include <unordered_map>

namespace {

// Holding the wrappers through unique_ptr keeps their addresses stable when the map rehashes, so
// pointers already given out stay usable until their entry is erased.
std::unordered_map<HIMAGELIST, std::unique_ptr<CImageList>>& Temporaries()
{
    static std::unordered_map<HIMAGELIST, std::unique_ptr<CImageList>> temporaries;
    return temporaries;
}

}  // namespace

CImageList::~CImageList()
{
    if (!m_temporary)
        DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    // An object that already holds a list refuses a new one, since overwriting the handle would
    // leak the old list.
    if (m_hImageList != nullptr)
        return FALSE;
    m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == nullptr)
        return FALSE;
    // Drops the cached wrapper along with the list, because the system may reuse the handle value
    // for a later list.
    Temporaries().erase(m_hImageList);
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (hImageList == nullptr || m_hImageList != nullptr)
        return FALSE;
    m_hImageList = hImageList;
    return TRUE;
}

// Gives up the handle without destroying it; the caller becomes responsible for it.
HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

int CImageList::GetImageCount() const
{
    return ImageList_GetImageCount(m_hImageList);
}

int CImageList::Add(HICON hIcon)
{
    return ImageList_AddIcon(m_hImageList, hIcon);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    if (pbmImage == nullptr)
        return -1;
    return ImageList_Add(m_hImageList, *pbmImage, pbmMask != nullptr ? static_cast<HBITMAP>(*pbmMask) : nullptr);
}

int CImageList::Replace(int nImage, HICON hIcon)
{
    return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
}

BOOL CImageList::Remove(int nImage)
{
    return ImageList_Remove(m_hImageList, nImage);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return pDC != nullptr && ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    if (hImageList == nullptr || ImageList_GetImageCount(hImageList) < 0)
        return nullptr;
    auto& temporaries = Temporaries();
    auto it = temporaries.find(hImageList);
    if (it != temporaries.end())
        return it->second.get();
    auto list = std::make_unique<CImageList>();
    list->m_hImageList = hImageList;
    // Without this mark, erasing the map entry would destroy a list that belongs to someone else.
    list->m_temporary = true;
    CImageList* raw = list.get();
    temporaries[hImageList] = std::move(list);
    return raw;
}
