// The host's documents and pages, and how every area reaches the engine
// objects behind the plug-in's handles and references.
//
// Documents (PDDoc) and acquired pages (PDPage) live in the running host's
// DocumentStore (an area state). From inside a table procedure:
//
//     Document& doc = Documents().Get(pdDoc);          // raises on a bad handle
//     pdf_document* pdf = doc.Pdf();
//     fz_context* ctx = MuCtx();                       // see MuContext.h
//
//     Page& page = Documents().GetPage(pdPage);        // raises on a bad handle
//     Document& owner = Documents().Get(page.Doc());
//     pdf_obj* pageDict = page.Object(owner);          // borrowed indirect ref
//
//     Document& target = Documents().GetCosDoc(cosDoc);
//
// 8-byte references (Cos objects, annotations, actions, bookmarks, ...):
//
//     CosTarget t = ResolveRef(annot);   // any host::Ref64 kind
//     // t.doc: its document (null for the null reference)
//     // t.obj: borrowed pdf_obj* (an indirect reference for an indirect
//     //        object; null for the null reference)
//     host::PDAnnot back = MakeRef<host::PDAnnot>(*t.doc, t.obj);
//
// MakeRef gives (document, number) for an indirect object and a direct slot
// otherwise (the slot keeps the object alive with the document); the same
// object always gives the same reference. Objects handed back by ResolveRef
// stay valid until the document closes.
//
// Pages: DocAcquirePage gives one handle per page object with a use count;
// a page handle follows its page object, so its number is found again after
// the page tree changes (Page::Index). Engine pages (fz_page) are loaded for
// the length of one operation (MuPageHolder) and never kept: every page-tree
// edit calls Document::PageTreeChanged, which forgets the engine's cache of
// open pages.
//
// Per-document state of another area: Document::State<T>() (destroyed with
// the document). To forget state kept elsewhere about a document that closes:
// Documents().OnClose(listener).
#pragma once

#include "internal/Document.h"
#include "internal/HandleTable.h"
#include "internal/HostImpl.h"

#include <functional>
#include <memory>
#include <vector>

namespace pdfhost {

// One acquired page: its document and page object, and how many times it is
// acquired.
class Page {
public:
    Page(host::PDDoc doc, int objectNumber) : m_doc(doc), m_number(objectNumber) {}

    host::PDDoc Doc() const { return m_doc; }
    int ObjectNumber() const { return m_number; }
    // The page dictionary (borrowed indirect reference).
    pdf_obj* Object(Document& doc) const { return doc.IndirectRef(m_number); }
    // The page's current index; raises kErrPDFBadPage when the page is no
    // longer in its document's page tree.
    int Index(Document& doc) const;

    int Uses() const { return m_uses; }
    void AddUse() { ++m_uses; }
    // True when the last use went.
    bool DropUse() { return --m_uses <= 0; }

private:
    host::PDDoc m_doc;
    int m_number;
    int m_uses = 1;
};

class DocumentStore : public AreaState {
public:
    DocumentStore() = default;
    // Closes every document still open.
    ~DocumentStore() override;

    // Takes the document over and gives it its handle.
    host::PDDoc Add(std::unique_ptr<Document> document);
    // Raises kErrInvalidHandle for a handle that is not a live document.
    Document& Get(host::PDDoc doc);
    Document* Find(host::PDDoc doc);
    Document& GetCosDoc(host::CosDoc cosDoc);
    Document* FindByPdf(pdf_document* pdf);
    // Runs the close listeners, invalidates the document's pages and
    // destroys it. Freeing a large document, object by object, is a good
    // part of a short run, so a document closed while every other open one
    // is slight (kSlightObjects objects at most) keeps its memory, not its
    // file, until another document is opened or made, or the store goes: a
    // process that ends next leaves it to the system
    // (LeaveClosedToTheSystem). At most one document is kept so, and never
    // one closed beside a document of weight (an input closed while the
    // merge's result grows), so what the host holds does not grow with the
    // documents closed.
    void Close(host::PDDoc doc);
    static const int kSlightObjects = 100;
    // The process ends next: the memory the last document closed kept is
    // not freed (it stays reachable, so a leak checker does not count it).
    void LeaveClosedToTheSystem();
    void OnClose(std::function<void(Document&)> listener);
    size_t Count() const { return m_docs.Size(); }
    // Calls f(Document&) for every open document.
    template <class F>
    void ForEach(F&& f)
    {
        m_docs.ForEach([&](host::PDDoc, Document& doc) { f(doc); });
    }

    // The page at index acquired (a page already acquired gets another use
    // and keeps its handle). Raises kErrPDFBadPage for a bad index.
    host::PDPage AcquirePage(Document& doc, int index);
    // The same for a page dictionary already found.
    host::PDPage AcquirePageObject(Document& doc, pdf_obj* page);
    Page& GetPage(host::PDPage page);
    // Drops one use; the handle goes with the last.
    void ReleasePage(host::PDPage page);

private:
    HandleTable<Document, host::PDDoc> m_docs{host::HandleKind::Document, "document"};
    HandleTable<Page, host::PDPage> m_pages{host::HandleKind::Page, "page"};
    static bool IsSlight(Document& doc);

    std::vector<std::function<void(Document&)>> m_closeListeners;
    // A document closed while no other of weight was open (see Close).
    std::unique_ptr<Document> m_closed;
};

// The running host's documents.
inline DocumentStore& Documents()
{
    return Area<DocumentStore>();
}

// An object named by a reference: its document and the borrowed engine
// object (both null for the null reference).
struct CosTarget {
    Document* doc = nullptr;
    pdf_obj* obj = nullptr;
};

// Raises kErrInvalidHandle when the reference's document is closed and
// kErrBadParameter for an object the document does not have.
CosTarget ResolveCos(host::CosObj ref);
// The same without raising: false for the null reference, a closed
// document or an object the document does not have.
bool FindCos(host::CosObj ref, CosTarget& target);

template <class Ref>
CosTarget ResolveRef(Ref ref)
{
    return ResolveCos(host::RefCast<host::CosObj>(ref));
}

template <class Ref>
bool FindRef(Ref ref, CosTarget& target)
{
    return FindCos(host::RefCast<host::CosObj>(ref), target);
}

template <class Ref>
Ref MakeRef(Document& doc, pdf_obj* obj)
{
    return host::RefCast<Ref>(doc.CosRef(obj));
}

}  // namespace pdfhost
