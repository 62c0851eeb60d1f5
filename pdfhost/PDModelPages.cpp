// PDModel: acquiring and releasing pages, and what a page tells of itself.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/TableRegistry.h"

#include "host/PDModel.h"

namespace pdfhost {

namespace {

host::PDPage DocAcquirePage(host::PDDoc handle, int32_t pageIndex)
{
    DocumentStore& docs = Documents();
    return docs.AcquirePage(docs.Get(handle), pageIndex);
}

void PageRelease(host::PDPage page)
{
    Documents().ReleasePage(page);
}

int32_t PageNumber(host::PDPage handle)
{
    DocumentStore& docs = Documents();
    Page& page = docs.GetPage(handle);
    return page.Index(docs.Get(page.Doc()));
}

host::PDDoc PageDoc(host::PDPage handle)
{
    return Documents().GetPage(handle).Doc();
}

host::CosObj PageCosObj(host::PDPage handle)
{
    DocumentStore& docs = Documents();
    Page& page = docs.GetPage(handle);
    Document& doc = docs.Get(page.Doc());
    return doc.CosRef(page.Object(doc));
}

}  // namespace

PDFHOST_AREA(PDModelPages)
{
    namespace PD = host::PDModel;
    registry.Register(PD::DocAcquirePage, &DocAcquirePage);
    registry.Register(PD::PageRelease, &PageRelease);
    registry.Register(PD::PageNumber, &PageNumber);
    registry.Register(PD::PageDoc, &PageDoc);
    registry.Register(PD::PageCosObj, &PageCosObj);
}

}  // namespace pdfhost
