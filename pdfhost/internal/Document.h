// One PDF document of the host: the engine's document with its handle, its
// file, its flags and security, and the tables through which its objects and
// pages reach the plug-in. Made and owned by the DocumentStore; see
// DocumentStore.h for how an area reaches documents, pages and objects.
#pragma once

#include "internal/AreaStore.h"
#include "internal/DocumentSecurity.h"
#include "internal/FileIdentity.h"
#include "internal/HandleTable.h"
#include "internal/MuContext.h"

#include "host/Types.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdfhost {

class Document {
public:
    // Takes the engine document over (dropped with this object). path is
    // the file it was read from, empty for a new document.
    Document(pdf_document* pdf, std::string path);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    pdf_document* Pdf() const { return m_pdf; }
    fz_context* Ctx() const { return MuCtx(); }

    host::PDDoc Handle() const { return m_handle; }
    void SetHandle(host::PDDoc handle) { m_handle = handle; }
    // The document's Cos document: the same serial with the CosDoc kind.
    host::CosDoc CosDocHandle() const;
    static host::PDDoc DocumentOfCosDoc(host::CosDoc cosDoc);

    // The file the document was opened from or last saved to fully; empty
    // for a new document never saved.
    const std::string& Path() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }

    // --- Cos references (8-byte values, see HandleTable.h) ---
    // The reference of an object of this document: (handle, number) for an
    // indirect object, (handle | 0x80000000, slot) for a direct one (the
    // slot keeps the object alive until the document closes), (0, 0) for
    // null, a missing object or a reference to a free object.
    host::CosObj CosRef(pdf_obj* obj);
    // The same for an object the caller knows is not null (a dictionary it
    // has just looked at): it is not resolved once more to find out.
    host::CosObj CosRefOfLive(pdf_obj* obj);
    // The object a reference of this document names, borrowed for the
    // document's life: the engine's indirect reference (resolved by every
    // engine reader) for an indirect object, the object itself for a direct
    // one. Null for the null reference. Raises kErrBadParameter for a slot
    // never given or an object number outside the document.
    pdf_obj* Resolve(host::CosObj ref);
    // The same without raising: null for anything Resolve refuses.
    pdf_obj* Find(host::CosObj ref);
    // A borrowed indirect reference to object number num (generation from
    // the cross-reference table).
    pdf_obj* IndirectRef(int num);

    // --- Page tree ---
    // Raises kErrFileIO ("FILE: the file changed since it was opened, so its
    // pages cannot be read") when the document is read from a file changed in
    // place since it was opened (FileStreamChanged); returns otherwise.
    void CheckFileUnchanged();
    // Raises kErrPDFBadPage with the detail, or CheckFileUnchanged's error
    // when the file changed: a file cut short reads as a document of fewer
    // pages, or of none, and a page missing from it says nothing of why.
    [[noreturn]] void RaiseBadPage(const std::string& detail);
    // The engine's page count (the page tree root's /Count); does not raise.
    int PageCount();
    // The indirect reference of the page dictionary at index (borrowed);
    // raises kErrPDFBadPage for an index outside 0 .. count - 1.
    pdf_obj* PageObject(int index);
    // The page's index, or -1 when the object is no longer in the tree.
    int PageIndex(pdf_obj* page);
    // The object number of every page in order, as PageObject finds them
    // (built if need be); null when the tree is not one the engine's
    // look-up and a walk in order agree on (see BuildPageMap). Lent until
    // the next call that may change the tree.
    const std::vector<int>* PageObjectNumbers();
    // Puts the page (an indirect reference to a page dictionary of this
    // document that is in no tree) before the page at the index, or after
    // the last page for an index at or past the count. Appending goes down
    // the last kids of the tree to the last page's parent and keeps the page
    // map, so a document built page by page costs no walk of its tree per
    // page; other places are the engine's, and then PageTreeChanged.
    void InsertPage(int at, pdf_obj* page);
    // The pages, in order, as InsertPage puts them one after the other from
    // the index. Before a page of the document they go into its node of the
    // tree at once, without a walk of the tree per page (a tree whose node
    // cannot be told is left to InsertPage).
    void InsertPages(int at, const std::vector<pdf_obj*>& pages);
    // Every page-tree edit calls this afterwards: the engine caches open
    // pages by number and does not renumber them, so they are forgotten
    // (pages still held elsewhere keep working, but are never found again
    // by number). The page map below is dropped too.
    void PageTreeChanged();
    // Cos-level edits of the document's objects call these first. The page
    // map is dropped only when the edit may reach the page tree: an entry the
    // tree's walk reads (Kids, Count, Type, the catalog's Pages, the
    // trailer's Root), or an array that holds or is given a page-tree node
    // and holds no name (a /Kids array, not a destination). Edits of
    // bookmarks, annotations and the like keep the map, so a document edited
    // between page lookups is not walked again for each lookup.
    void DictEdited(const char* key);
    void ArrayEdited(pdf_obj* array, pdf_obj* value);
    void DropPageMap()
    {
        ClearPageMap();
        m_pageMapRefused = false;
    }
    // Walks the page tree with a visited set and mends what the engine
    // relies on: /Count of every node set to the pages really below it,
    // kids that are not dictionaries or were met before (loops, shared
    // nodes) taken out. True when something was mended. Raises
    // kErrCancelled when the user's cancel comes during the walk of a large
    // tree.
    bool MendPageTree();
    // The pages the mend left out because the engine could not read them
    // (each its 1-based place among the pages of the file, these included,
    // and its object number).
    const std::vector<std::pair<int, int>>& UnreadablePages() const { return m_unreadablePages; }

    // --- Flags (PDModel DocFlags / DocSetFlags) ---
    uint32_t Flags() const { return m_flags; }
    void AddFlags(uint32_t flags) { m_flags |= flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }

    // The engine cannot forget changes once saved: the needs-save flag
    // follows its changes only until the first save, then DocSetFlags and
    // CosDocSetChanged alone.
    void MarkSaved() { m_saved = true; }
    bool WasSaved() const { return m_saved; }

    DocumentSecurity& Security() { return m_security; }

    // The identity of the file when it was opened, set only when the
    // document in memory is that file's plain parse (no password, nothing
    // repaired or mended); null otherwise. With the document unchanged
    // since (never saved, no unsaved change) and the file still of this
    // identity, another parse of the file gives the same pages.
    const FileIdentity* OpenedFile() const { return m_hasOpenedFile ? &m_openedFile : nullptr; }
    const std::string& OpenedPath() const { return m_openedPath; }
    void SetOpenedFile(const FileIdentity& identity)
    {
        m_openedFile = identity;
        m_openedPath = m_path;
        m_hasOpenedFile = true;
    }

    // The host file of DocFile, opened on first use (null when the document
    // has no file); closed with the document or when its path changes.
    host::ASFile File();
    void CloseFile();
    // Closes the host file and the engine's stream of the document's file:
    // what is still to be read of it can no longer be.
    void ReleaseFile();

    // Acquired pages by page object number (kept by the DocumentStore).
    std::map<int, host::PDPage>& AcquiredPages() { return m_pages; }

    // Per-document state of other areas, made on first use and destroyed
    // with the document (before the engine document):
    //     struct WordCache : pdfhost::AreaState { ... };
    //     WordCache& cache = doc.State<WordCache>();
    template <class T>
    T& State()
    {
        return m_states.Get<T>();
    }

private:
    host::CosObj CosRefOf(pdf_obj* obj, bool mayBeNull);
    pdf_document* m_pdf;
    std::string m_path;
    host::PDDoc m_handle{};
    uint32_t m_flags = 0;
    bool m_saved = false;
    FileIdentity m_openedFile;
    std::string m_openedPath;
    bool m_hasOpenedFile = false;
    DocumentSecurity m_security;
    host::ASFile m_file{};
    DirectSlotTable<pdf_obj*> m_direct;
    // The references IndirectRef made, by object number, in blocks of
    // kRefsPerBlock numbers made as a number of theirs is first asked for: a
    // document of tens of thousands of objects of which a merge reads a few
    // thousand fills only their blocks. Numbers beyond the cross reference
    // are kept in a map of their own.
    static constexpr int kRefsPerBlock = 512;
    std::vector<std::unique_ptr<pdf_obj*[]>> m_indirect;
    std::unordered_map<int, pdf_obj*> m_indirectFar;
    std::map<int, host::PDPage> m_pages;
    // Object number of every page in order, built on the first lookup of a
    // well-formed tree (see BuildPageMap) and dropped by any edit that may
    // reach the tree; empty when unknown.
    std::vector<std::pair<int, int>> m_unreadablePages;
    std::vector<int> m_pageMap;
    int m_pageMapRepairs = 0;
    bool m_pageMapRefused = false;  // the tree was not mappable; not tried again until an edit
    bool BuildPageMap(int count);
    // Empties the map and its reverse index (the map only grows at its end
    // otherwise, and the index follows it there).
    void ClearPageMap()
    {
        m_pageMap.clear();
        m_pageIndex.clear();
        m_pageIndexed = 0;
    }
    // True when m_pageMap holds the document's pages now (built if need be).
    bool PageMapReady(int count);
    // The page's index by the map, from its object number; -1 when the map
    // does not know it (no map, not a page of it, or a page the tree holds
    // twice).
    int MappedPageIndex(int num);
    // The page's index by a walk of the tree, for pages the engine's
    // look-up refuses; -1 when the tree does not hold it.
    int WalkedPageIndex(int num);
    // Index + 1 of each page of the map by object number, -1 for a page met
    // twice, 0 for none: of the first m_pageIndexed pages of the map.
    std::vector<int> m_pageIndex;
    size_t m_pageIndexed = 0;
    AreaStore m_states;
};

}  // namespace pdfhost
