/*
 * Maps handles and Cos references to open documents and their acquired pages. Acquiring the same
 * page object again adds a use to one shared Page, and the release of its last use takes it out of
 * both the document's own map and the page table, which have to agree. Close runs the listeners
 * first, then drops the pages, then the document, which may be parked in m_closed instead of being
 * freed.
 */
#include "internal/DocumentStore.h"

#include "internal/Errors.h"
#include "internal/MuContext.h"

#include <cstdio>

#include <unistd.h>

namespace pdfhost {

int Page::Index(Document& doc) const
{
    // Looked up afresh on each call, since inserting, moving or deleting pages shifts the index
    // while the object number stays.
    int index = doc.PageIndex(Object(doc));
    if (index < 0)
        Raise(host::kErrPDFBadPage, "the page is no longer in its document");
    return index;
}

DocumentStore::~DocumentStore()
{
    // Areas made after this one are gone already: their listeners stay out.
    m_closeListeners.clear();
    for (host::PDDoc doc : m_docs.Handles())
        Close(doc);
}

host::PDDoc DocumentStore::Add(std::unique_ptr<Document> document)
{
    // A document parked by Close lasts until here at the latest; the next one added frees it.
    m_closed.reset();
    Document* kept = document.get();
    host::PDDoc handle = m_docs.Add(std::move(document));
    // The handle exists only after Add. The pointer taken before the move stays valid, because
    // only ownership moves, not the document.
    kept->SetHandle(handle);
    return handle;
}

Document& DocumentStore::Get(host::PDDoc doc)
{
    return m_docs.Get(doc);
}

Document* DocumentStore::Find(host::PDDoc doc)
{
    return m_docs.Find(doc);
}

Document& DocumentStore::GetCosDoc(host::CosDoc cosDoc)
{
    Document* doc = m_docs.Find(Document::DocumentOfCosDoc(cosDoc));
    if (doc == nullptr) {
        char text[64];
        std::snprintf(text, sizeof text, "invalid Cos document handle 0x%08X", static_cast<unsigned>(cosDoc));
        Raise(host::kErrInvalidHandle, text);
    }
    return *doc;
}

Document* DocumentStore::FindByPdf(pdf_document* pdf)
{
    // A parked document is no longer in the table, so it is not found here; the result is then
    // null.
    Document* result = nullptr;
    m_docs.ForEach([&](host::PDDoc, Document& doc) {
        if (doc.Pdf() == pdf)
            result = &doc;
    });
    return result;
}

void DocumentStore::Close(host::PDDoc handle)
{
    Document& doc = m_docs.Get(handle);
    // Listeners run while the handle, the document and its pages are all still in place.
    for (auto& listener : m_closeListeners)
        listener(doc);
    // Pages go whatever their use counts, so closing ends page handles that were never released.
    for (auto& entry : doc.AcquiredPages())
        m_pages.Take(entry.second);
    doc.AcquiredPages().clear();
    // A document marked delete-on-close takes its file with it.
    std::string removeAfter = (doc.Flags() & host::kDocDeleteOnClose) != 0 ? doc.Path() : std::string();
    // Taken out before the loop below, so that only the other documents are measured. With none
    // left, othersSlight stays true and a document that is not slight is parked.
    std::unique_ptr<Document> gone = m_docs.Take(handle);
    bool othersSlight = true;
    m_docs.ForEach([&](host::PDDoc, Document& other) { othersSlight = othersSlight && IsSlight(other); });
    if (othersSlight && !IsSlight(*gone)) {
        gone->ReleaseFile();
        m_closed = std::move(gone);
    }
    // Does nothing if the document was parked. Otherwise it is destroyed before its file is
    // unlinked, which is why the path was copied earlier.
    gone.reset();
    if (!removeAfter.empty())
        ::unlink(removeAfter.c_str());
}

bool DocumentStore::IsSlight(Document& doc)
{
    return doc.Pdf() == nullptr || pdf_xref_len(MuCtx(), doc.Pdf()) <= kSlightObjects;
}

void DocumentStore::LeaveClosedToTheSystem()
{
    // Gives up ownership of the parked document without destroying it, while the static pointer
    // still refers to it. Once one has been left this way, later calls do nothing.
    static Document* leftToTheSystem = nullptr;
    if (leftToTheSystem == nullptr)
        leftToTheSystem = m_closed.release();
}

void DocumentStore::OnClose(std::function<void(Document&)> listener)
{
    m_closeListeners.push_back(std::move(listener));
}

host::PDPage DocumentStore::AcquirePage(Document& doc, int index)
{
    return AcquirePageObject(doc, doc.PageObject(index));
}

host::PDPage DocumentStore::AcquirePageObject(Document& doc, pdf_obj* page)
{
    fz_context* ctx = MuCtx();
    // The object number is the key in the document's map, so a direct dictionary, which has none,
    // cannot be acquired.
    if (!pdf_is_indirect(ctx, page) || !pdf_is_dict(ctx, page))
        Raise(host::kErrPDFBadPage, "not a page dictionary");
    int number = pdf_to_num(ctx, page);
    auto& acquired = doc.AcquiredPages();
    auto found = acquired.find(number);
    if (found != acquired.end()) {
        m_pages.Get(found->second).AddUse();
        return found->second;
    }
    host::PDPage handle = m_pages.Add(std::make_unique<Page>(doc.Handle(), number));
    acquired.emplace(number, handle);
    return handle;
}

Page& DocumentStore::GetPage(host::PDPage page)
{
    return m_pages.Get(page);
}

void DocumentStore::ReleasePage(host::PDPage handle)
{
    Page& page = m_pages.Get(handle);
    if (!page.DropUse())
        return;
    // Without this erase the map would hand out a dead handle at the next acquire. After two
    // acquires, the first release returns above and the second gets here.
    if (Document* doc = m_docs.Find(page.Doc()))
        doc->AcquiredPages().erase(page.ObjectNumber());
    m_pages.Take(handle);
}

CosTarget ResolveCos(host::CosObj ref)
{
    // A null reference gives an empty target and no error, so callers have to check; a closed
    // document raises.
    CosTarget target;
    if (ref.IsNull())
        return target;
    host::PDDoc handle = static_cast<host::PDDoc>(RefDocument(ref));
    Document* doc = Documents().Find(handle);
    if (doc == nullptr) {
        char text[80];
        std::snprintf(text, sizeof text, "Cos object (0x%08X, %u) of a document that is not open",
                      static_cast<unsigned>(ref.a), static_cast<unsigned>(ref.b));
        Raise(host::kErrInvalidHandle, text);
    }
    target.doc = doc;
    target.obj = doc->Resolve(ref);
    return target;
}

bool FindCos(host::CosObj ref, CosTarget& target)
{
    // Reset first, so a failed lookup never leaves an earlier result behind; both fields are set
    // only once the object is found.
    target = CosTarget();
    if (ref.IsNull())
        return false;
    Document* doc = Documents().Find(static_cast<host::PDDoc>(RefDocument(ref)));
    if (doc == nullptr)
        return false;
    pdf_obj* obj = doc->Find(ref);
    if (obj == nullptr)
        return false;
    target.doc = doc;
    target.obj = obj;
    return true;
}

}  // namespace pdfhost
