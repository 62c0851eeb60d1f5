#include "internal/PageInserter.h"

#include "internal/Errors.h"

namespace pdfhost {

namespace {

constexpr int kMaxOutlineDepth = 64;
constexpr int kMaxFieldDepth = 64;

// Entries of the source page that the copy does not take over: the tree
// link, the annotations (copied one by one), article beads and the
// structure tree link, which belong to the source document.
bool SkipPageKey(fz_context* ctx, pdf_obj* key)
{
    return pdf_name_eq(ctx, key, PDF_NAME(Parent)) || pdf_name_eq(ctx, key, PDF_NAME(Annots)) ||
           pdf_name_eq(ctx, key, PDF_NAME(B)) || pdf_name_eq(ctx, key, PDF_NAME(StructParents)) ||
           pdf_name_eq(ctx, key, PDF_NAME(Type));
}

pdf_obj* const kInheritedKeys[] = {PDF_NAME(Resources), PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(Rotate)};

pdf_obj* Catalog(Document& doc)
{
    fz_context* ctx = MuCtx();
    return pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Root));
}

}  // namespace

PageInserter::PageInserter(Document& target, Document& source)
    : m_target(target), m_source(source), m_sameDocument(&target == &source), m_grafter(source, target)
{
}

void PageInserter::Insert(int at, int start, int count, uint16_t flags, ProgressReport& progress,
                          host::HostCancelProc cancel, void* cancelClient)
{
    fz_context* ctx = MuCtx();
    // Source pages first: inserting into the same document moves indexes.
    std::vector<pdf_obj*> sources;
    for (int i = 0; i < count; ++i)
        sources.push_back(m_source.PageObject(start + i));

    // Every copy gets its number first, so links between copied pages find
    // their targets.
    std::vector<int> copies;
    for (pdf_obj* page : sources) {
        int number = mu::CreateObject(m_target.Pdf());
        copies.push_back(number);
        m_copiedPages.insert(pdf_to_num(ctx, page));
        if (!m_sameDocument)
            m_grafter.MapPage(pdf_to_num(ctx, page), number);
    }

    // Every copied page gets annotations of its own, even when the same
    // source page was copied before.
    if (!m_sameDocument) {
        for (pdf_obj* page : sources) {
            pdf_obj* annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
            for (int i = 0; i < pdf_array_len(ctx, annots); ++i) {
                pdf_obj* annot = pdf_array_get(ctx, annots, i);
                if (pdf_is_indirect(ctx, annot) && pdf_is_dict(ctx, annot))
                    m_grafter.CopyAfresh(pdf_to_num(ctx, annot));
            }
        }
    }

    std::vector<pdf_obj*> widgets;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (cancel != nullptr && cancel(cancelClient))
            Raise(host::kErrGeneral, "inserting pages was cancelled");
        MuObj page = CopyPageDict(sources[i]);
        mu::UpdateObject(m_target.Pdf(), copies[i], page.Get());
        pdf_obj* copy = m_target.IndirectRef(copies[i]);
        MuObj annots = CopyAnnots(sources[i], copy, widgets);
        if (annots)
            mu::DictPut(copy, PDF_NAME(Annots), annots.Get());
        progress.Step(static_cast<int32_t>(i + 1));
    }

    for (size_t i = 0; i < copies.size(); ++i)
        m_target.InsertPage(at + static_cast<int>(i), m_target.IndirectRef(copies[i]));

    if (!widgets.empty() && !m_sameDocument)
        AddFieldsToForm(widgets);
    if ((flags & host::kInsertBookmarks) != 0 && !m_sameDocument)
        CopyBookmarks();
}

MuObj PageInserter::CopyPageDict(pdf_obj* sourcePage)
{
    fz_context* ctx = MuCtx();
    pdf_obj* value = pdf_resolve_indirect(ctx, sourcePage);
    int length = pdf_dict_len(ctx, value);
    MuObj page = mu::NewDict(m_target.Pdf(), length + 4);
    mu::DictPut(page.Get(), PDF_NAME(Type), PDF_NAME(Page));
    for (pdf_obj* key : kInheritedKeys) {
        pdf_obj* inherited = pdf_dict_get_inheritable(ctx, value, key);
        if (inherited == nullptr)
            continue;
        MuObj copy = m_sameDocument ? mu::CopyDirect(inherited) : m_grafter.Copy(inherited);
        if (copy)
            mu::DictPut(page.Get(), key, copy.Get());
    }
    for (int i = 0; i < length; ++i) {
        pdf_obj* key = pdf_dict_get_key(ctx, value, i);
        if (SkipPageKey(ctx, key) || pdf_dict_get(ctx, page.Get(), key) != nullptr)
            continue;
        pdf_obj* entry = pdf_dict_get_val(ctx, value, i);
        MuObj copy = m_sameDocument ? mu::CopyDirect(entry) : m_grafter.Copy(entry);
        if (copy)
            mu::DictPut(page.Get(), key, copy.Get());
    }
    return page;
}

MuObj PageInserter::CopyAnnots(pdf_obj* sourcePage, pdf_obj* newPage, std::vector<pdf_obj*>& widgets)
{
    fz_context* ctx = MuCtx();
    pdf_obj* annots = pdf_dict_get(ctx, sourcePage, PDF_NAME(Annots));
    int length = pdf_array_len(ctx, annots);
    if (length == 0)
        return MuObj();
    MuObj copies = mu::NewArray(m_target.Pdf(), length);
    for (int i = 0; i < length; ++i) {
        pdf_obj* annot = pdf_array_get(ctx, annots, i);
        if (!pdf_is_dict(ctx, annot))
            continue;
        bool isLink = pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Link));
        bool isWidget = pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Widget));
        MuObj copy;
        if (m_sameDocument) {
            // The page's own copy of the annotation; its pop-up stays with
            // the original.
            MuObj value = mu::CopyDirect(pdf_resolve_indirect(ctx, annot));
            mu::DictDel(value.Get(), PDF_NAME(Popup));
            mu::DictPut(value.Get(), PDF_NAME(P), newPage);
            copy = mu::AddObject(m_target.Pdf(), value.Get());
        } else {
            if (isLink && LeadsOutside(annot))
                continue;
            copy = m_grafter.Copy(annot);
            if (!copy)
                continue;
        }
        mu::ArrayPush(copies.Get(), copy.Get());
        if (isWidget) {
            m_heldWidgets.push_back(MuObj::Keep(copy.Get()));
            widgets.push_back(m_heldWidgets.back().Get());
        }
    }
    return pdf_array_len(ctx, copies.Get()) > 0 ? std::move(copies) : MuObj();
}

void PageInserter::AddFieldsToForm(const std::vector<pdf_obj*>& widgets)
{
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = Catalog(m_target);
    pdf_obj* form = pdf_dict_get(ctx, catalog, PDF_NAME(AcroForm));
    if (!pdf_is_dict(ctx, form)) {
        MuObj made = mu::AddObject(m_target.Pdf(), mu::NewDict(m_target.Pdf(), 4).Get());
        mu::DictPut(catalog, PDF_NAME(AcroForm), made.Get());
        form = pdf_dict_get(ctx, catalog, PDF_NAME(AcroForm));
    }
    // Form-wide defaults the widgets rely on.
    pdf_obj* sourceForm = pdf_dict_get(ctx, Catalog(m_source), PDF_NAME(AcroForm));
    for (const char* key : {"DA", "DR", "NeedAppearances"}) {
        pdf_obj* value = pdf_dict_gets(ctx, sourceForm, key);
        if (value != nullptr && pdf_dict_gets(ctx, form, key) == nullptr) {
            MuObj copy = m_grafter.Copy(value);
            if (copy)
                mu::DictPuts(form, key, copy.Get());
        }
    }
    pdf_obj* fields = pdf_dict_get(ctx, form, PDF_NAME(Fields));
    if (!pdf_is_array(ctx, fields)) {
        mu::DictPut(form, PDF_NAME(Fields), mu::NewArray(m_target.Pdf(), 4).Get());
        fields = pdf_dict_get(ctx, form, PDF_NAME(Fields));
    }
    std::set<int> present;
    for (int i = 0; i < pdf_array_len(ctx, fields); ++i)
        present.insert(pdf_to_num(ctx, pdf_array_get(ctx, fields, i)));
    for (pdf_obj* widget : widgets) {
        pdf_obj* field = widget;
        for (int depth = 0; depth < kMaxFieldDepth; ++depth) {
            pdf_obj* parent = pdf_dict_get(ctx, field, PDF_NAME(Parent));
            if (!pdf_is_dict(ctx, parent) || !pdf_is_indirect(ctx, parent))
                break;
            field = parent;
        }
        int number = pdf_to_num(ctx, field);
        if (number > 0 && present.insert(number).second)
            mu::ArrayPush(fields, field);
    }
}

bool PageInserter::LeadsOutside(pdf_obj* link)
{
    fz_context* ctx = MuCtx();
    pdf_obj* dest = pdf_dict_get(ctx, link, PDF_NAME(Dest));
    if (dest == nullptr) {
        pdf_obj* action = pdf_dict_get(ctx, link, PDF_NAME(A));
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
            return false;
        dest = pdf_dict_get(ctx, action, PDF_NAME(D));
    }
    // Only explicit destinations name a page; named ones stay as they are.
    if (!pdf_is_array(ctx, dest))
        return false;
    pdf_obj* page = pdf_array_get(ctx, dest, 0);
    return !pdf_is_indirect(ctx, page) || m_copiedPages.count(pdf_to_num(ctx, page)) == 0;
}

int PageInserter::DestinationPage(pdf_obj* dest, int depth)
{
    fz_context* ctx = MuCtx();
    if (dest == nullptr || depth > 4)
        return 0;
    if (pdf_is_name(ctx, dest) || pdf_is_string(ctx, dest)) {
        pdf_obj* found = nullptr;
        pdf_document* pdf = m_source.Pdf();
        MuFailure failure;
        MuTry(ctx, [&] {
            found = pdf_lookup_dest(ctx, pdf, dest);
            if (found == nullptr)
                found = pdf_lookup_name(ctx, pdf, PDF_NAME(Dests), dest);
        }, failure);
        return DestinationPage(found, depth + 1);
    }
    if (pdf_is_dict(ctx, dest)) {
        pdf_obj* d = pdf_dict_get(ctx, dest, PDF_NAME(D));
        return DestinationPage(d, depth + 1);
    }
    if (pdf_is_array(ctx, dest)) {
        pdf_obj* page = pdf_array_get(ctx, dest, 0);
        return pdf_is_indirect(ctx, page) ? pdf_to_num(ctx, page) : 0;
    }
    return 0;
}

void PageInserter::CopyBookmarks()
{
    fz_context* ctx = MuCtx();
    pdf_obj* sourceOutlines = pdf_dict_get(ctx, Catalog(m_source), PDF_NAME(Outlines));
    pdf_obj* first = pdf_dict_get(ctx, sourceOutlines, PDF_NAME(First));
    if (first == nullptr)
        return;
    pdf_obj* catalog = Catalog(m_target);
    pdf_obj* outlines = pdf_dict_get(ctx, catalog, PDF_NAME(Outlines));
    if (!pdf_is_dict(ctx, outlines)) {
        MuObj root = mu::NewDict(m_target.Pdf(), 4);
        mu::DictPut(root.Get(), PDF_NAME(Type), PDF_NAME(Outlines));
        MuObj ref = mu::AddObject(m_target.Pdf(), root.Get());
        mu::DictPut(catalog, PDF_NAME(Outlines), ref.Get());
        outlines = pdf_dict_get(ctx, catalog, PDF_NAME(Outlines));
    }
    std::set<int> visited;
    int added = 0;
    for (pdf_obj* item = first; pdf_is_dict(ctx, item); item = pdf_dict_get(ctx, item, PDF_NAME(Next))) {
        if (pdf_is_indirect(ctx, item) && !visited.insert(pdf_to_num(ctx, item)).second)
            break;
        if (CopyOutlineItem(item, outlines, visited, 0))
            ++added;
    }
    // Visible items under the root: every top item, and the children of
    // open items (their /Count is positive).
    int visible = 0;
    for (pdf_obj* item = pdf_dict_get(ctx, outlines, PDF_NAME(First)); pdf_is_dict(ctx, item);
         item = pdf_dict_get(ctx, item, PDF_NAME(Next))) {
        ++visible;
        int count = pdf_to_int(ctx, pdf_dict_get(ctx, item, PDF_NAME(Count)));
        if (count > 0)
            visible += count;
        if (visible > 1000000)
            break;
    }
    if (added > 0)
        mu::DictPut(outlines, PDF_NAME(Count), mu::NewInt(visible).Get());
}

bool PageInserter::CopyOutlineItem(pdf_obj* item, pdf_obj* parent, std::set<int>& visited, int depth)
{
    fz_context* ctx = MuCtx();
    pdf_obj* dest = pdf_dict_get(ctx, item, PDF_NAME(Dest));
    pdf_obj* action = pdf_dict_get(ctx, item, PDF_NAME(A));
    int page = dest != nullptr ? DestinationPage(dest) : 0;
    if (page == 0 && pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
        page = DestinationPage(pdf_dict_get(ctx, action, PDF_NAME(D)));
    bool leadsIn = page != 0 && m_copiedPages.count(page) != 0;

    MuObj copy = mu::AddObject(m_target.Pdf(), mu::NewDict(m_target.Pdf(), 8).Get());
    pdf_obj* ref = copy.Get();
    for (pdf_obj* key : {PDF_NAME(Title), PDF_NAME(C), PDF_NAME(F)}) {
        pdf_obj* value = pdf_dict_get(ctx, item, key);
        if (value != nullptr)
            mu::DictPut(ref, key, mu::CopyDirect(pdf_resolve_indirect(ctx, value)).Get());
    }

    // Children first: an item stays when it leads into the copied pages or
    // one of its descendants does.
    int children = 0;
    if (depth < kMaxOutlineDepth) {
        for (pdf_obj* child = pdf_dict_get(ctx, item, PDF_NAME(First)); pdf_is_dict(ctx, child);
             child = pdf_dict_get(ctx, child, PDF_NAME(Next))) {
            if (pdf_is_indirect(ctx, child) && !visited.insert(pdf_to_num(ctx, child)).second)
                break;
            if (CopyOutlineItem(child, ref, visited, depth + 1))
                ++children;
        }
    }
    if (!leadsIn && children == 0)
        return false;

    if (leadsIn) {
        // The destination as an explicit one on the copied page.
        pdf_obj* explicitDest = dest != nullptr ? dest : pdf_dict_get(ctx, action, PDF_NAME(D));
        for (int i = 0; i < 4 && !pdf_is_array(ctx, explicitDest) && explicitDest != nullptr; ++i) {
            pdf_obj* found = nullptr;
            pdf_document* pdf = m_source.Pdf();
            MuFailure failure;
            if (pdf_is_dict(ctx, explicitDest))
                found = pdf_dict_get(ctx, explicitDest, PDF_NAME(D));
            else
                MuTry(ctx, [&] {
                    found = pdf_lookup_dest(ctx, pdf, explicitDest);
                    if (found == nullptr)
                        found = pdf_lookup_name(ctx, pdf, PDF_NAME(Dests), explicitDest);
                }, failure);
            explicitDest = found;
        }
        MuObj destCopy = m_grafter.Copy(explicitDest);
        if (destCopy)
            mu::DictPut(ref, PDF_NAME(Dest), destCopy.Get());
    } else if (action != nullptr && !pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo))) {
        m_grafter.ResetDropped();
        MuObj actionCopy = m_grafter.Copy(action);
        if (actionCopy && !m_grafter.DroppedPage())
            mu::DictPut(ref, PDF_NAME(A), actionCopy.Get());
    }

    // Link the item as the parent's last child.
    mu::DictPut(ref, PDF_NAME(Parent), parent);
    pdf_obj* last = pdf_dict_get(ctx, parent, PDF_NAME(Last));
    if (pdf_is_dict(ctx, last)) {
        mu::DictPut(last, PDF_NAME(Next), ref);
        mu::DictPut(ref, PDF_NAME(Prev), last);
    } else {
        mu::DictPut(parent, PDF_NAME(First), ref);
    }
    mu::DictPut(parent, PDF_NAME(Last), ref);

    if (children > 0) {
        bool open = pdf_to_int(ctx, pdf_dict_get(ctx, item, PDF_NAME(Count))) > 0;
        int visible = 0;
        for (pdf_obj* child = pdf_dict_get(ctx, ref, PDF_NAME(First)); pdf_is_dict(ctx, child);
             child = pdf_dict_get(ctx, child, PDF_NAME(Next))) {
            ++visible;
            int count = pdf_to_int(ctx, pdf_dict_get(ctx, child, PDF_NAME(Count)));
            if (count > 0)
                visible += count;
        }
        mu::DictPut(ref, PDF_NAME(Count), mu::NewInt(open ? visible : -visible).Get());
    }
    return true;
}

}  // namespace pdfhost
