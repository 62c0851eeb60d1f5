/*
 * Keeps one page handle and brackets the use of its editable content: acquire, work, write back
 * when modified, release. The content handle and its two flags are shared by all operations and
 * not counted, so a release inside one operation also ends the hold of a caller who acquired
 * earlier. The calls for boxes, rotation, transition and documents need only a page and leave the
 * content alone. The destructor stops host errors; the other methods let them through.
 */
#include "AcrobatPage.h"

#include "host/Host.h"

CAcrobatPage::~CAcrobatPage()
{
    // A destructor must not let a host error out.
    try {
        Detach();
    } catch (const host::HostError&) {  // a destructor must not throw; the page is forgotten
        m_pdPage = host::PDPage{};
        m_bContentAcquired = false;
    }
}

void CAcrobatPage::Attach(host::PDPage page, PageOwnership ownership)
{
    // If this throws, the new handle has not been stored yet, so the wrapper has not taken over
    // the page passed in.
    Detach();
    m_pdPage = page;
    m_bBorrowed = ownership == PageOwnership::Borrow;
}

void CAcrobatPage::Detach()
{
    // The content has to go back while m_pdPage is still set, since ReleaseContent does nothing
    // without a page.
    if (m_bContentAcquired)
        ReleaseContent();
    // Handle and ownership are copied out and the members cleared before the host call, so an
    // error from PageRelease leaves an empty wrapper and a later Detach cannot release the page
    // twice.
    host::PDPage page = m_pdPage;
    const bool borrowed = m_bBorrowed;
    m_pdPage = host::PDPage{};
    m_bBorrowed = false;
    m_bContentAcquired = false;
    m_bContentModified = false;
    m_pdeContent = host::PDEContent{};
    // Released by hand: the page goes after its content, and only when adopted.
    if (!host::IsNull(page) && !borrowed)
        host::PDModel::PageRelease(page);
}

bool CAcrobatPage::AcquireContent()
{
    if (!HasPage())
        return false;
    // Acquiring is not counted: after two calls one ReleaseContent gives the content back, and a
    // second one returns false. The flag is set only once the host call has returned, so an error
    // leaves the content marked as not held.
    if (!m_bContentAcquired) {
        m_pdeContent = host::PagePDEContent::PageContentAcquire(m_pdPage, host::GetExtensionId());
        m_bContentAcquired = true;
    }
    return true;
}

bool CAcrobatPage::ReleaseContent()
{
    if (!HasPage() || !m_bContentAcquired)
        return false;
    // The flags are cleared first, so a host error while writing back does
    // not leave the wrapper claiming content it no longer holds.
    const bool modified = m_bContentModified;
    m_bContentAcquired = false;
    m_bContentModified = false;
    m_pdeContent = host::PDEContent{};
    if (modified) {
        try {
            host::PagePDEContent::PageContentSet(m_pdPage, host::GetExtensionId());
            host::PDModel::PageContentsChanged(m_pdPage);
        } catch (const host::HostError&) {  // the content goes back also when writing it raised; the error goes on
            host::PagePDEContent::PageContentRelease(m_pdPage, host::GetExtensionId());
            throw;
        }
    }
    // Reached only when nothing was thrown above. The catch block does its own release, so the
    // content goes back once on either path.
    host::PagePDEContent::PageContentRelease(m_pdPage, host::GetExtensionId());
    return true;
}

bool CAcrobatPage::CommitContent()
{
    if (!AcquireContent())
        return false;
    // Written whether or not the content was marked modified. An error here or in the next call
    // leaves the content held, and a later ReleaseContent or Detach gives it back.
    host::PagePDEContent::PageContentSet(m_pdPage, host::GetExtensionId());
    host::PDModel::PageContentsChanged(m_pdPage);
    // Cleared before the release, which would otherwise write the content a second time after
    // SetContentModified.
    m_bContentModified = false;
    ReleaseContent();
    return true;
}

int CAcrobatPage::GetNumContentElements()
{
    if (!AcquireContent())
        return -1;
    int count = host::PDFEditRead::ContentCount(m_pdeContent);
    // Also gives back content that was held before the call, written first when marked modified,
    // so GetContent is null afterwards.
    ReleaseContent();
    return count;
}

// Without a page rect is left untouched, so test the result before reading it; the crop and
// bounding box getters behave alike.
bool CAcrobatPage::GetMediaBox(host::ASFixedRect& rect)
{
    if (!HasPage())
        return false;
    host::PDModel::PageMediaBox(m_pdPage, &rect);
    return true;
}

bool CAcrobatPage::GetCropBox(host::ASFixedRect& rect)
{
    if (!HasPage())
        return false;
    host::PDModel::PageCropBox(m_pdPage, &rect);
    return true;
}

bool CAcrobatPage::SetCropBox(const host::ASFixedRect& rect)
{
    if (!HasPage())
        return false;
    host::PDModel::PageSetCropBox(m_pdPage, &rect);
    return true;
}

bool CAcrobatPage::GetBoundingBox(host::ASFixedRect& rect)
{
    if (!HasPage())
        return false;
    host::PDModel::PageBBox(m_pdPage, &rect);
    return true;
}

int CAcrobatPage::GetRotation()
{
    // An unrotated page gives 0 as well; HasPage tells the two cases apart.
    if (!HasPage())
        return 0;
    return host::PDModel::PageRotation(m_pdPage);
}

bool CAcrobatPage::SetRotation(int nDegrees)
{
    if (!HasPage())
        return false;
    host::PDModel::PageSetRotation(m_pdPage, nDegrees);
    return true;
}

host::PDDoc CAcrobatPage::GetDocument()
{
    if (!HasPage())
        return host::PDDoc{};
    return host::PDModel::PageDoc(m_pdPage);
}

int CAcrobatPage::GetPageNumber()
{
    if (!HasPage())
        return -1;
    return host::PDModel::PageNumber(m_pdPage);
}

host::CosDoc CAcrobatPage::GetCosDoc()
{
    if (!HasPage())
        return host::CosDoc{};
    return host::Cos::ObjCosDoc(host::PDModel::PageCosObj(m_pdPage));
}

host::PDTransition CAcrobatPage::GetTransition()
{
    if (!HasPage())
        return host::PDTransition{};
    return host::PDModel::PageTransition(m_pdPage);
}

bool CAcrobatPage::SetTransition(host::PDTransition transition)
{
    if (!HasPage())
        return false;
    host::PDModel::PageSetTransition(m_pdPage, transition);
    return true;
}

bool CAcrobatPage::HasTransition()
{
    if (!HasPage())
        return false;
    // The default is asked of the page's own document, and the host compares the two transitions,
    // so one that equals the default counts as none.
    host::PDTransition defaultTransition = host::PDModel::TransitionDefault(GetDocument());
    return !host::PDModel::TransitionEqual(host::PDModel::PageTransition(m_pdPage), defaultTransition);
}

int CAcrobatPage::GetPageProperty()
{
    if (!HasPage())
        return 0;
    return host::PDModel::PageGetIntProp(m_pdPage);
}

bool CAcrobatPage::SetPageProperty(int nValue)
{
    if (!HasPage())
        return false;
    host::PDModel::PageSetIntProp(m_pdPage, nValue);
    return true;
}
