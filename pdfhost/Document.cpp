#include "internal/Document.h"

#include "internal/DocumentOpener.h"
#include "internal/Errors.h"
#include "internal/HostImpl.h"
#include "internal/SharedSourceFiles.h"
#include "internal/Viewer.h"

#include "pdfhost/Cancel.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace pdfhost {

namespace {

void DropObject(pdf_obj* obj)
{
    pdf_drop_obj(MuCtx(), obj);
}

}  // namespace

Document::Document(pdf_document* pdf, std::string path)
    : m_pdf(pdf), m_path(std::move(path)), m_direct(&DropObject)
{
}

Document::~Document()
{
    m_states.Clear();
    CloseFile();
    m_direct.Clear();
    fz_context* ctx = MuCtx();
    for (const auto& block : m_indirect) {
        if (block == nullptr)
            continue;
        for (int i = 0; i < kRefsPerBlock; ++i)
            pdf_drop_obj(ctx, block[i]);
    }
    m_indirect.clear();
    for (auto& entry : m_indirectFar)
        pdf_drop_obj(ctx, entry.second);
    m_indirectFar.clear();
    pdf_drop_document(ctx, m_pdf);
}

host::CosDoc Document::CosDocHandle() const
{
    uint32_t serial = static_cast<uint32_t>(m_handle) & 0x00FFFFFFu;
    return static_cast<host::CosDoc>((static_cast<uint32_t>(host::HandleKind::CosDoc) << 24) | serial);
}

host::PDDoc Document::DocumentOfCosDoc(host::CosDoc cosDoc)
{
    uint32_t value = static_cast<uint32_t>(cosDoc);
    if ((value >> 24) != static_cast<uint32_t>(host::HandleKind::CosDoc) || (value & 0x00FFFFFFu) == 0)
        return host::PDDoc{};
    return static_cast<host::PDDoc>((static_cast<uint32_t>(host::HandleKind::Document) << 24) |
                                    (value & 0x00FFFFFFu));
}

// --- Cos references --------------------------------------------------------

host::CosObj Document::CosRef(pdf_obj* obj)
{
    return CosRefOf(obj, true);
}

host::CosObj Document::CosRefOfLive(pdf_obj* obj)
{
    return CosRefOf(obj, false);
}

host::CosObj Document::CosRefOf(pdf_obj* obj, bool mayBeNull)
{
    if (obj == nullptr)
        return host::CosObj{};
    fz_context* ctx = MuCtx();
    if (pdf_is_indirect(ctx, obj)) {
        int num = pdf_to_num(ctx, obj);
        if (pdf_get_indirect_document(ctx, obj) != m_pdf)
            Raise(host::kErrPDFBadObject, "an object of another document");
        // A reference to a free or missing object stands for null.
        if (num <= 0 || num >= pdf_xref_len(ctx, m_pdf) || (mayBeNull && pdf_is_null(ctx, obj)))
            return host::CosObj{};
        return MakeIndirectRef<host::CosObj>(static_cast<uint32_t>(m_handle), static_cast<uint32_t>(num));
    }
    if (mayBeNull && pdf_is_null(ctx, obj))
        return host::CosObj{};
    bool isNew = false;
    uint32_t slot = m_direct.SlotOf(obj, &isNew);
    if (isNew)
        pdf_keep_obj(ctx, obj);
    return MakeDirectRef<host::CosObj>(static_cast<uint32_t>(m_handle), slot);
}

pdf_obj* Document::Resolve(host::CosObj ref)
{
    if (ref.IsNull())
        return nullptr;
    if (IsDirectRef(ref)) {
        pdf_obj* obj = nullptr;
        if (!m_direct.KeyOf(ref.b, obj))
            Raise(host::kErrBadParameter, "no direct Cos object " + std::to_string(ref.b) + " in the document");
        return obj;
    }
    fz_context* ctx = MuCtx();
    int num = static_cast<int>(ref.b);
    if (ref.b == 0 || ref.b > 0x7FFFFFFFu || num >= pdf_xref_len(ctx, m_pdf))
        Raise(host::kErrBadParameter, "no Cos object number " + std::to_string(ref.b) + " in the document");
    return IndirectRef(num);
}

pdf_obj* Document::Find(host::CosObj ref)
{
    if (ref.IsNull())
        return nullptr;
    if (IsDirectRef(ref)) {
        pdf_obj* obj = nullptr;
        return m_direct.KeyOf(ref.b, obj) ? obj : nullptr;
    }
    if (ref.b == 0 || ref.b > 0x7FFFFFFFu || static_cast<int>(ref.b) >= pdf_xref_len(MuCtx(), m_pdf))
        return nullptr;
    return IndirectRef(static_cast<int>(ref.b));
}

pdf_obj* Document::IndirectRef(int num)
{
    if (num < 0)
        Raise(host::kErrPDFBadObject, "object number " + std::to_string(num));
    const size_t block = static_cast<size_t>(num / kRefsPerBlock);
    const int place = num % kRefsPerBlock;
    if (block < m_indirect.size() && m_indirect[block] != nullptr && m_indirect[block][place] != nullptr)
        return m_indirect[block][place];
    auto far = m_indirectFar.find(num);
    if (far != m_indirectFar.end())
        return far->second;
    fz_context* ctx = MuCtx();
    pdf_obj* ref = nullptr;
    Mu(ctx, "referring to an object", [&] {
        pdf_xref_entry* entry = pdf_get_xref_entry(ctx, m_pdf, num);
        ref = pdf_new_indirect(ctx, m_pdf, num, entry != nullptr ? entry->gen : 0);
    });
    try {
        // The table grows with the cross reference; a number beyond it
        // (the engine answers for any) does not stretch the table.
        if (num < pdf_xref_len(ctx, m_pdf)) {
            if (block >= m_indirect.size())
                m_indirect.resize(block + 1);
            if (m_indirect[block] == nullptr)
                m_indirect[block].reset(new pdf_obj*[kRefsPerBlock]());
            m_indirect[block][place] = ref;
        } else {
            m_indirectFar.emplace(num, ref);
        }
    } catch (...) {
        pdf_drop_obj(ctx, ref);
        throw;
    }
    return ref;
}

// --- Page tree ---------------------------------------------------------------

void Document::CheckFileUnchanged()
{
    fz_stream* file = ChangedFileOf(m_pdf->file);
    if (file != nullptr)
        Raise(host::kErrFileIO,
              FileStreamPath(file) + ": the file changed since it was opened, so its pages cannot be read");
}

void Document::RaiseBadPage(const std::string& detail)
{
    CheckFileUnchanged();
    Raise(host::kErrPDFBadPage, detail);
}

int Document::PageCount()
{
    // What the engine's count reads (the linearisation's count while a file
    // is read as it loads, else the root's /Count), looked up by the names'
    // constants rather than by a path spelt out; the readers do not throw.
    if (m_pdf->linear_page_count != 0)
        return m_pdf->linear_page_count;
    fz_context* ctx = MuCtx();
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, m_pdf), PDF_NAME(Root));
    return pdf_to_int(ctx, pdf_dict_get(ctx, pdf_dict_get(ctx, root, PDF_NAME(Pages)), PDF_NAME(Count)));
}

pdf_obj* Document::PageObject(int index)
{
    int count = PageCount();
    if (index < 0 || index >= count)
        RaiseBadPage("page index " + std::to_string(index) + " of a document of " + std::to_string(count) + " pages");
    // The engine walks the tree from its root on every lookup; a document of
    // thousands of pages looked up once per page would pay that each time.
    if (PageMapReady(count))
        return IndirectRef(m_pageMap[static_cast<size_t>(index)]);
    fz_context* ctx = MuCtx();
    pdf_obj* page = nullptr;
    Mu(ctx, host::kErrPDFBadPage, "finding a page", [&] { page = pdf_lookup_page_obj(ctx, m_pdf, index); });
    if (!pdf_is_indirect(ctx, page))
        Raise(host::kErrPDFBadPage, "page " + std::to_string(index) + " is not an indirect object");
    return IndirectRef(pdf_to_num(ctx, page));
}

const std::vector<int>* Document::PageObjectNumbers()
{
    const int count = PageCount();
    return count >= 0 && PageMapReady(count) ? &m_pageMap : nullptr;
}

bool Document::PageMapReady(int count)
{
    if (m_pdf->repair_attempted != m_pageMapRepairs)
        ClearPageMap();
    if (m_pageMap.size() != static_cast<size_t>(count) && !m_pageMapRefused)
        m_pageMapRefused = !BuildPageMap(count);
    return m_pageMap.size() == static_cast<size_t>(count);
}

int Document::MappedPageIndex(int num)
{
    if (num <= 0)
        return -1;
    // As the engine's look-up, this answers -1 rather than raise.
    const int count = PageCount();
    if (count < 0 || !PageMapReady(count))
        return -1;
    for (; m_pageIndexed < m_pageMap.size(); ++m_pageIndexed) {
        const size_t slot = static_cast<size_t>(m_pageMap[m_pageIndexed]);
        if (slot >= m_pageIndex.size())
            m_pageIndex.resize(slot + 1, 0);
        int& entry = m_pageIndex[slot];
        entry = entry == 0 ? static_cast<int>(m_pageIndexed) + 1 : -1;
    }
    const size_t slot = static_cast<size_t>(num);
    return slot < m_pageIndex.size() && m_pageIndex[slot] > 0 ? m_pageIndex[slot] - 1 : -1;
}

bool Document::BuildPageMap(int count)
{
    // Only a tree on which the engine's lookup and a walk in order agree is
    // mapped: every node typed /Pages with a /Count equal to the pages below
    // it, every leaf an indirect object typed /Page, no node inside itself.
    // Anything else keeps the engine's own lookup. Plain readers only: they
    // do not throw.
    ClearPageMap();
    m_pageMapRepairs = m_pdf->repair_attempted;
    fz_context* ctx = MuCtx();
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, m_pdf), "Root/Pages");
    if (!pdf_is_dict(ctx, root))
        return false;
    struct Frame {
        pdf_obj* node;
        pdf_obj* kids;
        int nextKid;
        size_t firstPage;
    };
    std::vector<int> pages;
    pages.reserve(static_cast<size_t>(count));
    std::vector<Frame> path{Frame{root, pdf_dict_get(ctx, root, PDF_NAME(Kids)), 0, 0}};
    // Shared subtrees are walked once per place; the bound keeps a crafted
    // tree from costing more than a real one.
    long visits = 0;
    const long maxVisits = 2L * count + 1024;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.nextKid >= pdf_array_len(ctx, frame.kids)) {
            const size_t below = pages.size() - frame.firstPage;
            if (path.size() > 1 && pdf_dict_get_int(ctx, frame.node, PDF_NAME(Count)) != static_cast<int>(below))
                return false;
            path.pop_back();
            continue;
        }
        pdf_obj* kid = pdf_array_get(ctx, frame.kids, frame.nextKid++);
        if (++visits > maxVisits || pages.size() > static_cast<size_t>(count))
            return false;
        pdf_obj* type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
        if (pdf_name_eq(ctx, type, PDF_NAME(Page))) {
            if (!pdf_is_indirect(ctx, kid))
                return false;
            pages.push_back(pdf_to_num(ctx, kid));
            continue;
        }
        if (!pdf_name_eq(ctx, type, PDF_NAME(Pages)) || path.size() >= 256)
            return false;
        pdf_obj* node = pdf_resolve_indirect(ctx, kid);
        for (const Frame& above : path)
            if (pdf_resolve_indirect(ctx, above.node) == node)
                return false;
        path.push_back(Frame{kid, pdf_dict_get(ctx, kid, PDF_NAME(Kids)), 0, pages.size()});
    }
    if (pages.size() != static_cast<size_t>(count))
        return false;
    m_pageMap = std::move(pages);
    return true;
}

void Document::DictEdited(const char* key)
{
    static const char* const kTreeKeys[] = {"Kids", "Count", "Type", "Pages", "Root"};
    for (const char* treeKey : kTreeKeys)
        if (std::strcmp(key, treeKey) == 0) {
            DropPageMap();
            return;
        }
}

void Document::ArrayEdited(pdf_obj* array, pdf_obj* value)
{
    // Plain readers only, as in BuildPageMap.
    fz_context* ctx = MuCtx();
    auto isTreeNode = [ctx](pdf_obj* obj) {
        pdf_obj* type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
        return pdf_name_eq(ctx, type, PDF_NAME(Page)) || pdf_name_eq(ctx, type, PDF_NAME(Pages));
    };
    // A name (a destination's fit) settles it before any item is looked up:
    // a destination's page is a tree node.
    const int length = pdf_array_len(ctx, array);
    for (int i = 0; i < length; ++i) {
        if (pdf_is_name(ctx, pdf_array_get(ctx, array, i)))
            return;
    }
    bool holdsNode = value != nullptr && isTreeNode(value);
    for (int i = 0; i < length && !holdsNode; ++i)
        holdsNode = isTreeNode(pdf_array_get(ctx, array, i));
    if (holdsNode)
        DropPageMap();
}

int Document::PageIndex(pdf_obj* page)
{
    fz_context* ctx = MuCtx();
    // The engine walks up from the page and counts the kids before it at
    // every level: a flat tree of many pages costs a walk along it for each
    // look-up. The map answers as PageObject does.
    if (pdf_is_indirect(ctx, page)) {
        const int mapped = MappedPageIndex(pdf_to_num(ctx, page));
        if (mapped >= 0)
            return mapped;
    }
    int index = -1;
    MuFailure failure;
    if (MuTry(ctx, [&] { index = pdf_lookup_page_number(ctx, m_pdf, page); }, failure) && index >= 0)
        return index;
    // The engine's look-up wants /Type /Page, which its look-up by index
    // does without: a page lacking it is found in its place by a walk.
    return pdf_is_indirect(ctx, page) ? WalkedPageIndex(pdf_to_num(ctx, page)) : -1;
}

int Document::WalkedPageIndex(int num)
{
    // In order, with the engine's rule for telling nodes from pages (a kid
    // without /Type is a node when it has /Kids and no /MediaBox); every
    // node once. Plain readers only: they do not throw.
    fz_context* ctx = MuCtx();
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, m_pdf), "Root/Pages");
    if (num <= 0 || !pdf_is_dict(ctx, root))
        return -1;
    struct Frame {
        pdf_obj* kids;
        int next;
    };
    std::vector<Frame> path{Frame{pdf_dict_get(ctx, root, PDF_NAME(Kids)), 0}};
    std::set<int> visited{pdf_to_num(ctx, root)};
    int index = 0;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next >= pdf_array_len(ctx, frame.kids)) {
            path.pop_back();
            continue;
        }
        pdf_obj* kid = pdf_array_get(ctx, frame.kids, frame.next++);
        pdf_obj* type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
        const bool node = type != nullptr ? pdf_name_eq(ctx, type, PDF_NAME(Pages))
                                          : pdf_dict_get(ctx, kid, PDF_NAME(Kids)) != nullptr &&
                                                pdf_dict_get(ctx, kid, PDF_NAME(MediaBox)) == nullptr;
        if (!node) {
            if (pdf_is_indirect(ctx, kid) && pdf_to_num(ctx, kid) == num)
                return index;
            ++index;
            continue;
        }
        if (path.size() < 256 && (!pdf_is_indirect(ctx, kid) || visited.insert(pdf_to_num(ctx, kid)).second))
            path.push_back(Frame{pdf_dict_get(ctx, kid, PDF_NAME(Kids)), 0});
    }
    return -1;
}

void Document::InsertPage(int at, pdf_obj* page)
{
    fz_context* ctx = MuCtx();
    const int count = PageCount();
    pdf_document* pdf = m_pdf;
    auto engineInsert = [&] {
        Mu(ctx, "inserting a page", [&] { pdf_insert_page(ctx, pdf, at >= count ? -1 : at, page); });
        PageTreeChanged();
    };
    if (at < count || !pdf_is_indirect(ctx, page))
        return engineInsert();
    // The last page's parent: down the last kid of every node. A tree that
    // ends in an empty node (or loops) is left to the engine.
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Pages");
    if (!pdf_is_dict(ctx, root) || !pdf_is_array(ctx, pdf_dict_get(ctx, root, PDF_NAME(Kids))))
        return engineInsert();
    std::vector<pdf_obj*> path{root};
    for (;;) {
        pdf_obj* kids = pdf_dict_get(ctx, path.back(), PDF_NAME(Kids));
        const int length = pdf_array_len(ctx, kids);
        if (length == 0) {
            if (path.size() > 1 || count != 0)
                return engineInsert();
            break;
        }
        pdf_obj* last = pdf_array_get(ctx, kids, length - 1);
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, last, PDF_NAME(Type)), PDF_NAME(Pages)))
            break;
        if (path.size() >= 256 || !pdf_is_array(ctx, pdf_dict_get(ctx, last, PDF_NAME(Kids))))
            return engineInsert();
        for (pdf_obj* above : path)
            if (pdf_resolve_indirect(ctx, above) == pdf_resolve_indirect(ctx, last))
                return engineInsert();
        path.push_back(last);
    }
    const bool mapped = m_pageMap.size() == static_cast<size_t>(count);
    pdf_obj* parent = path.back();
    Mu(ctx, "inserting a page", [&] {
        pdf_array_push(ctx, pdf_dict_get(ctx, parent, PDF_NAME(Kids)), page);
        pdf_dict_put(ctx, page, PDF_NAME(Parent), parent);
        for (pdf_obj* node : path)
            pdf_dict_put_int(ctx, node, PDF_NAME(Count), pdf_dict_get_int(ctx, node, PDF_NAME(Count)) + 1);
    });
    // The pages before keep their numbers: open pages and the map stay.
    if (mapped)
        m_pageMap.push_back(pdf_to_num(ctx, page));
}

void Document::InsertPages(int at, const std::vector<pdf_obj*>& pages)
{
    fz_context* ctx = MuCtx();
    const int count = PageCount();
    pdf_obj* before = at >= 0 && at < count && pages.size() > 1 ? PageObject(at) : nullptr;
    pdf_obj* parent = pdf_dict_get(ctx, before, PDF_NAME(Parent));
    pdf_obj* kids = pdf_dict_get(ctx, parent, PDF_NAME(Kids));
    // The page's place among its parent's kids, and the nodes above it,
    // each met once.
    int slot = -1;
    const int number = pdf_to_num(ctx, before);
    const int length = pdf_is_indirect(ctx, parent) && pdf_is_array(ctx, kids) ? pdf_array_len(ctx, kids) : 0;
    for (int i = 0; i < length && slot < 0 && number > 0; ++i)
        if (pdf_to_num(ctx, pdf_array_get(ctx, kids, i)) == number)
            slot = i;
    std::vector<pdf_obj*> nodes;
    for (pdf_obj* node = parent; slot >= 0 && node != nullptr; node = pdf_dict_get(ctx, node, PDF_NAME(Parent))) {
        if (!pdf_is_dict(ctx, node) || nodes.size() >= 256 ||
            std::find_if(nodes.begin(), nodes.end(), [&](pdf_obj* seen) {
                return pdf_resolve_indirect(ctx, seen) == pdf_resolve_indirect(ctx, node);
            }) != nodes.end())
            slot = -1;
        else
            nodes.push_back(node);
    }
    if (slot < 0) {
        for (size_t i = 0; i < pages.size(); ++i)
            InsertPage(at + static_cast<int>(i), pages[i]);
        return;
    }
    const int added = static_cast<int>(pages.size());
    Mu(ctx, "inserting pages", [&] {
        for (int i = 0; i < added; ++i) {
            pdf_array_insert(ctx, kids, pages[static_cast<size_t>(i)], slot + i);
            pdf_dict_put(ctx, pages[static_cast<size_t>(i)], PDF_NAME(Parent), parent);
        }
        for (pdf_obj* node : nodes)
            pdf_dict_put_int(ctx, node, PDF_NAME(Count), pdf_dict_get_int(ctx, node, PDF_NAME(Count)) + added);
    });
    PageTreeChanged();
}

void Document::PageTreeChanged()
{
    // Unlink every open page from the engine's list; a page still held is
    // dropped normally later and no longer touches the list.
    fz_document* base = &m_pdf->super;
    fz_page* page = base->open;
    while (page != nullptr) {
        fz_page* next = page->next;
        page->prev = nullptr;
        page->next = nullptr;
        page = next;
    }
    base->open = nullptr;
    ClearPageMap();
    m_pageMapRefused = false;
}

bool Document::MendPageTree()
{
    fz_context* ctx = MuCtx();
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, m_pdf), "Root/Pages");
    if (!pdf_is_dict(ctx, root))
        return false;

    // Depth-first with an explicit stack; each node's count is written once
    // all its kids are counted.
    struct Frame {
        pdf_obj* node;
        int nextKid;
        int count;
    };
    std::set<pdf_obj*> visitedDirect;
    // Indirect nodes by object number: a tree of many pages makes as many
    // look-ups.
    std::vector<bool> visited(static_cast<size_t>(std::max(pdf_xref_len(ctx, m_pdf), 0)));
    auto firstVisit = [&](pdf_obj* obj) {
        if (!pdf_is_indirect(ctx, obj))
            return visitedDirect.insert(obj).second;
        const int num = pdf_to_num(ctx, obj);
        if (num < 0)
            return true;
        if (static_cast<size_t>(num) >= visited.size())
            visited.resize(static_cast<size_t>(num) + 1);
        if (visited[static_cast<size_t>(num)])
            return false;
        visited[static_cast<size_t>(num)] = true;
        return true;
    };
    firstVisit(root);
    bool mended = false;
    int pagesBefore = 0;
    m_unreadablePages.clear();
    std::vector<Frame> stack{Frame{root, 0, 0}};
    // Each kid is read from the file: a tree of tens of thousands of pages
    // takes seconds, so the user's cancel is asked every so many kids.
    constexpr unsigned kKidsBetweenCancelChecks = 1024;
    unsigned kidsRead = 0;
    while (!stack.empty()) {
        if (++kidsRead % kKidsBetweenCancelChecks == 0 && IsCancelRequested() && CheckCancel())
            Raise(host::kErrCancelled, "opening the document was cancelled");
        Frame& frame = stack.back();
        pdf_obj* kids = pdf_dict_get(ctx, frame.node, PDF_NAME(Kids));
        if (frame.nextKid < pdf_array_len(ctx, kids) && stack.size() < 256) {
            int at = frame.nextKid;
            pdf_obj* kid = pdf_array_get(ctx, kids, at);
            if (!pdf_is_dict(ctx, kid) || !firstVisit(kid)) {
                // A reference to an object that should be a page or a node
                // and that the engine could not read.
                if (pdf_is_indirect(ctx, kid) && !pdf_is_dict(ctx, kid) && pdf_to_num(ctx, kid) > 0 &&
                    pdf_to_num(ctx, kid) < pdf_xref_len(ctx, m_pdf))
                    m_unreadablePages.emplace_back(pagesBefore + static_cast<int>(m_unreadablePages.size()) + 1,
                                                   pdf_to_num(ctx, kid));
                Mu(ctx, "mending the page tree", [&] { pdf_array_delete(ctx, kids, at); });
                mended = true;
                continue;
            }
            frame.nextKid++;
            if (pdf_is_array(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Kids))) ||
                pdf_name_eq(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Type)), PDF_NAME(Pages)))
                stack.push_back(Frame{kid, 0, 0});
            else {
                frame.count++;
                ++pagesBefore;
            }
            continue;
        }
        if (frame.nextKid < pdf_array_len(ctx, kids)) {
            // Deeper than any real tree: the rest of this branch is cut off.
            Mu(ctx, "mending the page tree", [&] {
                while (pdf_array_len(ctx, kids) > frame.nextKid)
                    pdf_array_delete(ctx, kids, frame.nextKid);
            });
            mended = true;
        }
        pdf_obj* node = frame.node;
        int count = frame.count;
        pdf_obj* stored = pdf_dict_get(ctx, node, PDF_NAME(Count));
        if (!pdf_is_int(ctx, stored) || pdf_to_int(ctx, stored) != count) {
            Mu(ctx, "mending the page tree", [&] { pdf_dict_put_int(ctx, node, PDF_NAME(Count), count); });
            mended = true;
        }
        stack.pop_back();
        if (!stack.empty())
            stack.back().count += count;
    }
    if (mended)
        PageTreeChanged();
    return mended;
}

// --- File ------------------------------------------------------------------

host::ASFile Document::File()
{
    if (m_file != host::ASFile{} || m_path.empty())
        return m_file;
    FileStore& files = CurrentHost().files;
    host::ASPath path = files.NewPath(m_path);
    host::ASFile file{};
    host::ASErrorCode error = files.OpenFile(path, host::kFileRead, file);
    files.ReleasePath(path);
    if (error != host::kNoError)
        Raise(error, m_path);
    m_file = file;
    return m_file;
}

void Document::ReleaseFile()
{
    CloseFile();
    if (m_pdf == nullptr)
        return;
    fz_drop_stream(MuCtx(), m_pdf->file);
    m_pdf->file = nullptr;
}

void Document::CloseFile()
{
    if (m_file == host::ASFile{})
        return;
    host::ASFile file = m_file;
    m_file = host::ASFile{};
    if (Host::Impl* running = CurrentHostOrNull())
        running->files.CloseFile(file);
}

}  // namespace pdfhost
