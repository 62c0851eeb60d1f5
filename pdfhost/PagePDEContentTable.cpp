// PagePDEContent: a page's editable content, acquired, written back and
// released by the plug-in.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/PageContents.h"
#include "internal/TableRegistry.h"

#include "host/PagePDEContent.h"

namespace pdfhost {

namespace {

// Content is tracked by the page's object number, which the release and set calls use to find it
// again.
host::PDEContent PageContentAcquire(host::PDPage handle, host::ExtensionID)
{
    DocumentStore& docs = Documents();
    Page& page = docs.GetPage(handle);
    Document& doc = docs.Get(page.Doc());
    std::shared_ptr<PdeContent> content = PageContents::Acquire(doc, page.ObjectNumber(), page.Object(doc));
    return Pdes().HandleOf(content, false);
}

void PageContentRelease(host::PDPage handle, host::ExtensionID)
{
    DocumentStore& docs = Documents();
    Page& page = docs.GetPage(handle);
    PageContents::Release(docs.Get(page.Doc()), page.ObjectNumber());
}

// Looks content up without acquiring it, so PageContentAcquire must come first and
// PageContentRelease after; otherwise this raises a bad parameter error. Edits made to the
// acquired content get to the page object only through this call.
void PageContentSet(host::PDPage handle, host::ExtensionID)
{
    DocumentStore& docs = Documents();
    Page& page = docs.GetPage(handle);
    Document& doc = docs.Get(page.Doc());
    std::shared_ptr<PdeContent> content = PageContents::Find(doc, page.ObjectNumber());
    if (!content)
        RaiseBadParameter("PageContentSet", "the page's content is not acquired");
    PageContents::Write(doc, page.Object(doc), *content);
}

}  // namespace

// Ties each function to its entry in the host's table; all three take an extension ID but ignore
// it.
PDFHOST_AREA(PagePDEContent)
{
    namespace PC = host::PagePDEContent;
    registry.Register(PC::PageContentAcquire, &PageContentAcquire);
    registry.Register(PC::PageContentRelease, &PageContentRelease);
    registry.Register(PC::PageContentSet, &PageContentSet);
}

}  // namespace pdfhost
