/*
 * Copies a run of pages into a target document, from another document or from the target itself,
 * with their annotations and labels, and between documents also the named destinations, form
 * fields and, on request, bookmarks that go with them. Insert drives the work: it reserves an
 * object number for every copy, fills the page dictionaries, puts the pages into the tree, then
 * carries the document-wide parts. Those later steps test destinations against m_copiedPages, so
 * that set has to be filled first. Between documents values go through m_grafter, which knows the
 * page mapping; within one document they are duplicated directly.
 */
#include "internal/PageInserter.h"

#include "internal/DeflateAhead.h"
#include "internal/Errors.h"
#include "internal/NameTree.h"
#include "internal/StructureObjects.h"

#include "internal/PageLabelRanges.h"
#include "internal/PdfTextString.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace pdfhost {

namespace {

// Bounds the climb from a widget to its topmost field, so a Parent chain that loops still ends.
constexpr int kMaxFieldDepth = 64;

// Entries of the source page that the copy does not take over: the tree
// link, the annotations (copied one by one), article beads and the
// structure tree link, which belong to the source document.
bool SkipPageKey(fz_context* ctx, pdf_obj* key)
{
    // Type is skipped because CopyPageDict has already written it.
    return pdf_name_eq(ctx, key, PDF_NAME(Parent)) || pdf_name_eq(ctx, key, PDF_NAME(Annots)) ||
           pdf_name_eq(ctx, key, PDF_NAME(B)) || pdf_name_eq(ctx, key, PDF_NAME(StructParents)) ||
           pdf_name_eq(ctx, key, PDF_NAME(Type));
}

// Attributes a page may take from the tree nodes above it. The copy will hang under other nodes,
// so their values have to be written on the copy itself.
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
    m_grafter.TrimResources(true);
}

// Both at and start count pages from zero, at in the target and start in the source. Cancelling is
// asked about before each page is copied, which is before InsertPages, so a cancelled run has not
// changed the target's page tree.
void PageInserter::Insert(int at, int start, int count, uint16_t flags, ProgressReport& progress,
                          host::HostCancelProc cancel, void* cancelClient)
{
    fz_context* ctx = MuCtx();
    // Every page of another document: no page left behind shares what the
    // copied pages use, so their resources (and those of what they draw)
    // come whole, their content unread.
    m_wholeSource = !m_sameDocument && start == 0 && count == m_source.PageCount();
    m_grafter.TrimResources(!m_wholeSource);
    // Source pages first: inserting into the same document moves indexes.
    std::vector<pdf_obj*> sources;
    for (int i = 0; i < count; ++i)
        sources.push_back(m_source.PageObject(start + i));
    if (!m_sameDocument)
        ReadContentAhead(m_source, start, count);

    // Every copy gets its number first, so links between copied pages find
    // their targets.
    std::vector<int> copies;
    for (pdf_obj* page : sources) {
        int number = mu::CreateObject(m_target.Pdf());
        copies.push_back(number);
        // The set holds object numbers of the source, not of the copies. It is not cleared here,
        // so pages from earlier calls on the same inserter still count as copied.
        m_copiedPages.insert(pdf_to_num(ctx, page));
        if (!m_sameDocument)
            m_grafter.MapPage(pdf_to_num(ctx, page), number);
    }

    // Every copied page gets annotations of its own, even when the same
    // source page was copied before.
    if (!m_sameDocument) {
        // Has to run before the first annotation is copied. The same-document case needs no such
        // step, since CopyAnnots adds a new object for each annotation there.
        for (pdf_obj* page : sources) {
            pdf_obj* annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
            for (int i = 0; i < pdf_array_len(ctx, annots); ++i) {
                pdf_obj* annot = pdf_array_get(ctx, annots, i);
                if (pdf_is_indirect(ctx, annot) && pdf_is_dict(ctx, annot))
                    m_grafter.CopyAfresh(pdf_to_num(ctx, annot));
            }
        }
    }

    // Borrowed pointers; m_heldWidgets owns the references behind them.
    std::vector<pdf_obj*> widgets;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (cancel != nullptr && cancel(cancelClient))
            Raise(host::kErrGeneral, "inserting pages was cancelled");
        // Pages are named from one: with start 4, the first copy is "page 5".
        m_grafter.SetWhat("page " + std::to_string(start + static_cast<int>(i) + 1));
        MuObj page = CopyPageDict(sources[i]);
        // Gives the reserved number its content. References to this page made while earlier pages
        // were copied already use the number, so they need no later correction.
        mu::UpdateObject(m_target.Pdf(), copies[i], page.Get());
        pdf_obj* copy = m_target.IndirectRef(copies[i]);
        MuObj annots = CopyAnnots(sources[i], copy, widgets);
        if (annots)
            mu::DictPut(copy, PDF_NAME(Annots), annots.Get());
        progress.Step(static_cast<int32_t>(i + 1));
    }
    m_grafter.SetWhat(std::string());

    // Read before InsertPages, because the label code wants the count without the new pages.
    const int oldCount = m_target.PageCount();
    std::vector<pdf_obj*> copied;
    for (int number : copies)
        copied.push_back(m_target.IndirectRef(number));
    m_target.InsertPages(at, copied);
    CarryPageLabels(at, start, count, oldCount);

    // Within one document the names and bookmarks are there already, so there is nothing to carry.
    if (!m_sameDocument)
        CarryNamedDestinations();
    if (!widgets.empty() && !m_sameDocument)
        AddFieldsToForm(widgets);
    if ((flags & host::kInsertBookmarks) != 0 && !m_sameDocument)
        CopyBookmarks();
}

// Builds the label ranges of the inserted block, keyed by offset from its first page. With source
// ranges at 0 and 10, start 8 and count 5, run[0] continues the first range 8 pages in, and run[2]
// begins with the label of the second.
void PageInserter::CarryPageLabels(int at, int start, int count, int oldCount)
{
    // Read before the target's labels change (the source may be the target).
    PageLabelRanges source(m_source);
    PageLabelRanges target(m_target);
    // Copied pages show the labels they have in their document; those of
    // a document without labels show their page numbers there (nothing is
    // labelled when neither document has labels).
    std::map<int, MuObj> run;
    if (source.Ranges().empty()) {
        if (!target.Ranges().empty())
            run[0] = target.Decimal(static_cast<long long>(start) + 1);
    } else {
        // RangeAt sets this to the page where the range around start begins, so start - first is
        // how far into the range the copies begin. A start before the first range has no label and
        // gets its page number instead.
        int first = 0;
        pdf_obj* label = source.RangeAt(start, &first);
        run[0] = label != nullptr ? target.Continued(label, start - first)
                                  : target.Decimal(static_cast<long long>(start) + 1);
        for (auto it = source.Ranges().upper_bound(start); it != source.Ranges().end() && it->first < start + count;
             ++it)
            run[it->first - start] = target.Continued(it->second.Get(), 0);
    }
    if (target.PagesInserted(at, count, oldCount, std::move(run)))
        target.Write();
}

// The inheritable keys go first, looked up through the page's ancestors. The second loop then
// takes the page's remaining entries and passes over keys that are already set, so a value chosen
// in the first loop is not overwritten.
MuObj PageInserter::CopyPageDict(pdf_obj* sourcePage)
{
    fz_context* ctx = MuCtx();
    pdf_obj* value = pdf_resolve_indirect(ctx, sourcePage);
    int length = pdf_dict_len(ctx, value);
    MuObj page = mu::NewDict(m_target.Pdf(), length + 2);
    mu::DictPut(page.Get(), PDF_NAME(Type), PDF_NAME(Page));
    for (pdf_obj* key : kInheritedKeys) {
        pdf_obj* inherited = mu::DictGetInheritable(value, key);
        if (inherited == nullptr)
            continue;
        MuObj copy;
        if (m_sameDocument)
            copy = mu::CopyDirect(inherited);
        else if (pdf_name_eq(ctx, key, PDF_NAME(Resources)))
            copy = CopyPageResources(value, inherited);
        else
            copy = m_grafter.Copy(inherited);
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

// Chooses how much of the resource dictionary to take over. Unless it can be copied whole, the
// page's content and the appearance streams of its annotations are read for the names they use,
// and the grafter gets that list along with the dictionary.
MuObj PageInserter::CopyPageResources(pdf_obj* sourcePage, pdf_obj* resources)
{
    fz_context* ctx = MuCtx();
    if (m_wholeSource || ResourceUse::HasOwnResources(sourcePage)) {
        // What the page's producer listed for this page alone, or for
        // pages that all come along: copied as it stands, without reading
        // the content.
        ResourceNames every;
        every.whole = true;
        return m_grafter.CopyResources(resources, every);
    }
    ResourceUse use(resources, &m_source);
    use.AddContent(pdf_dict_get(ctx, sourcePage, PDF_NAME(Contents)));
    // Appearance streams without resources of their own (a state
    // dictionary holds one a state).
    auto addAppearance = [&](pdf_obj* appearance) {
        bool isStream = false;
        MuFailure failure;
        // A failing check leaves isStream false, and the caller then treats the object as a
        // dictionary of states.
        MuTry(ctx, [&] { isStream = pdf_is_stream(ctx, appearance) != 0; }, failure);
        // A stream with its own Resources looks its names up there, so it adds nothing to what the
        // page needs.
        if (isStream && pdf_dict_get(ctx, appearance, PDF_NAME(Resources)) == nullptr)
            use.AddContent(appearance);
        return isStream;
    };
    pdf_obj* annots = pdf_dict_get(ctx, sourcePage, PDF_NAME(Annots));
    // Once the names are marked whole, everything is to be copied and further reading could not
    // add to it.
    for (int i = 0; i < pdf_array_len(ctx, annots) && !use.Names().whole; ++i) {
        pdf_obj* ap = pdf_dict_get(ctx, pdf_array_get(ctx, annots, i), PDF_NAME(AP));
        // The normal, rollover and down appearances. Each can be a single stream or a dictionary
        // with one stream per state, such as the on and off looks of a check box.
        for (pdf_obj* kind : {PDF_NAME(N), PDF_NAME(R), PDF_NAME(D)}) {
            pdf_obj* appearance = pdf_dict_get(ctx, ap, kind);
            if (appearance == nullptr || addAppearance(appearance))
                continue;
            for (int k = 0; k < pdf_dict_len(ctx, appearance); ++k)
                addAppearance(pdf_dict_get_val(ctx, appearance, k));
        }
    }
    MuObj copy = m_grafter.CopyResources(resources, use.Names());
    return copy;
}

// Gives an empty result when the page has no annotations or none is taken over, and Insert then
// writes no Annots entry. The new page is needed just for the same-document case, and widgets
// collects the form fields' annotations for AddFieldsToForm.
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
            // The duplicate still names the original page as its own, so the entry is pointed at
            // the new one.
            mu::DictPut(value.Get(), PDF_NAME(P), newPage);
            copy = mu::AddObject(m_target.Pdf(), value.Get());
        } else {
            // A link to an explicit page that is not among the copies would have no target here,
            // so it is left out. Other annotations are not tested.
            if (isLink && LeadsOutside(annot))
                continue;
            copy = m_grafter.Copy(annot);
            if (!copy)
                continue;
        }
        mu::ArrayPush(copies.Get(), copy.Get());
        if (isWidget) {
            // The local copy goes at the end of this round, so a second reference is kept. The
            // vector may move its holders as it grows, but the object pointers handed to widgets
            // stay the same.
            m_heldWidgets.push_back(MuObj::Keep(copy.Get()));
            widgets.push_back(m_heldWidgets.back().Get());
        }
    }
    return pdf_array_len(ctx, copies.Get()) > 0 ? std::move(copies) : MuObj();
}

// Registers the fields of the copied widgets with the target's form, creating the form and its
// Fields array when they are missing. Fields lists topmost fields, so each widget is followed up
// its Parent chain first; three radio buttons under one field add a single entry.
void PageInserter::AddFieldsToForm(const std::vector<pdf_obj*>& widgets)
{
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = Catalog(m_target);
    pdf_obj* form = pdf_dict_get(ctx, catalog, PDF_NAME(AcroForm));
    if (!pdf_is_dict(ctx, form)) {
        MuObj made = mu::AddObject(m_target.Pdf(), mu::NewDict(m_target.Pdf(), 4).Get());
        mu::DictPut(catalog, PDF_NAME(AcroForm), made.Get());
        // Read back from the catalog, so the pointer is one the catalog holds and not one that
        // ends with the local holder above.
        form = pdf_dict_get(ctx, catalog, PDF_NAME(AcroForm));
    }
    // Form-wide defaults the widgets rely on.
    pdf_obj* sourceForm = pdf_dict_get(ctx, Catalog(m_source), PDF_NAME(AcroForm));
    // A default is copied when the target's form lacks it; a value already there stays as it is.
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
        // A direct object has number 0 and could not be told apart from another one, so it is not
        // added. The insert succeeds once per number, which keeps out both repeats and fields the
        // form listed before.
        int number = pdf_to_num(ctx, field);
        if (number > 0 && present.insert(number).second)
            mu::ArrayPush(fields, field);
    }
}

// Takes a destination of the source document, since both the page number found and the set refer
// to source objects. A destination that leads to no page gives 0 and counts as not copied.
bool PageInserter::LeadsIntoCopies(pdf_obj* dest)
{
    int page = DestinationPage(dest);
    return page != 0 && m_copiedPages.count(page) != 0;
}

// Carries names from both places a PDF can keep them, the catalog's Dests dictionary and the
// Names/Dests tree. A name comes along when it leads to a copied page and the target has no
// destination under it; otherwise the target's own meaning stands.
void PageInserter::CarryNamedDestinations()
{
    fz_context* ctx = MuCtx();
    pdf_obj* sourceCatalog = Catalog(m_source);
    pdf_obj* targetCatalog = Catalog(m_target);

    // The catalog's older dictionary of names.
    pdf_obj* oldDests = pdf_dict_get(ctx, sourceCatalog, PDF_NAME(Dests));
    for (int i = 0; i < pdf_dict_len(ctx, oldDests); ++i) {
        pdf_obj* name = pdf_dict_get_key(ctx, oldDests, i);
        // Looked up again in each round, because the dictionary may have been created in an
        // earlier one.
        pdf_obj* targetDests = pdf_dict_get(ctx, targetCatalog, PDF_NAME(Dests));
        if (pdf_dict_get(ctx, targetDests, name) != nullptr)
            continue;
        pdf_obj* dest = pdf_dict_get_val(ctx, oldDests, i);
        if (!LeadsIntoCopies(dest))
            continue;
        if (!pdf_is_dict(ctx, targetDests)) {
            MuObj made = mu::AddObject(m_target.Pdf(), mu::NewDict(m_target.Pdf(), 4).Get());
            mu::DictPut(targetCatalog, PDF_NAME(Dests), made.Get());
            targetDests = pdf_dict_get(ctx, targetCatalog, PDF_NAME(Dests));
        }
        MuObj copy = m_grafter.Copy(dest);
        if (copy)
            mu::DictPut(targetDests, name, copy.Get());
    }

    // The name tree. The target's names are read first, so a name it has
    // is neither resolved nor copied; a name whose (first) entry holds null
    // counts as missing, and its entry takes the carried destination.
    pdf_obj* tree = pdf_dict_getp(ctx, sourceCatalog, "Names/Dests");
    if (!pdf_is_dict(ctx, tree))
        return;
    pdf_obj* targetTree = pdf_dict_getp(ctx, targetCatalog, "Names/Dests");
    const bool targetHasTree = pdf_is_dict(ctx, targetTree);
    // Both lists come sorted by key, the first of equal keys first: one pass
    // over the two finds the names the target has, and whether the first
    // entry of each holds a destination.
    std::vector<std::string_view> targetKeys;
    std::vector<bool> targetHolds;
    if (targetHasTree) {
        const std::vector<NameTree::Entry> entries = NameTree(m_target, targetTree).Entries();
        targetKeys.reserve(entries.size());
        targetHolds.reserve(entries.size());
        for (const NameTree::Entry& entry : entries) {
            targetKeys.push_back(KeyBytesView(entry.key));
            targetHolds.push_back(entry.value != nullptr);
        }
    }
    std::vector<std::pair<std::string, MuObj>> absent;
    std::vector<std::pair<std::string, MuObj>> nullValued;
    // Guards against repeated keys in the source: once one is carried, equal keys right after it
    // are passed over.
    std::string_view lastCarried;
    bool carriedAny = false;
    size_t next = 0;
    // The first of a name that leads into the copies is carried.
    for (const NameTree::Entry& entry : NameTree(m_source, tree).SortedEntries()) {
        std::string_view key = KeyBytesView(entry.key);
        if (carriedAny && key == lastCarried)
            continue;
        // Moves forward through the target's keys and never back. With target keys a, c, c, f and
        // source keys b, c, d, it stops at the first c for b, stays there for c, and goes on to f
        // for d.
        while (next < targetKeys.size() && targetKeys[next] < key)
            ++next;
        const bool known = next < targetKeys.size() && targetKeys[next] == key;
        if (known && targetHolds[next])
            continue;
        // An entry that fails here does not mark its key as carried, so a later entry with the
        // same key can still be taken.
        if (!LeadsIntoCopies(entry.value))
            continue;
        lastCarried = key;
        carriedAny = true;
        MuObj copy = CopyDestinationValue(entry.value);
        // Names the target holds with null are kept apart, because they replace an entry instead
        // of adding one. The absent list keeps the source's order, so it is sorted and free of
        // repeats, as PutAbsentSorted is given it.
        if (copy)
            (known ? nullValued : absent).emplace_back(std::string(key), std::move(copy));
    }
    if (absent.empty() && nullValued.empty())
        return;
    if (targetHasTree) {
        targetKeys.clear();
        NameTree names(m_target, targetTree);
        for (auto& entry : nullValued)
            names.Put(entry.first, entry.second.Get());
        names.PutAbsentSorted(absent);
        return;
    }
    // Without a target tree no key was known, so nullValued is empty and the absent list holds
    // everything to be written.
    pdf_obj* names = pdf_dict_get(ctx, targetCatalog, PDF_NAME(Names));
    if (!pdf_is_dict(ctx, names)) {
        mu::DictPut(targetCatalog, PDF_NAME(Names), mu::NewDict(m_target.Pdf(), 2).Get());
        names = pdf_dict_get(ctx, targetCatalog, PDF_NAME(Names));
    }
    // A tree of one leaf, the carried names in it.
    MuObj root = mu::NewDict(m_target.Pdf(), 1);
    mu::DictPut(root.Get(), PDF_NAME(Names), mu::NewArray(m_target.Pdf(), 0).Get());
    MuObj made = mu::AddObject(m_target.Pdf(), root.Get());
    mu::DictPut(names, PDF_NAME(Dests), made.Get());
    NameTree(m_target, made.Get()).PutAbsentSorted(absent);
}

// Decides whether the value is embedded in the leaf or copied as it was referenced. Arrays are
// embedded even when the source keeps them as separate objects.
MuObj PageInserter::CopyDestinationValue(pdf_obj* value)
{
    // An array or dictionary of its own goes into the tree's leaf as it
    // is: a name's destination needs no object of its own in the target.
    fz_context* ctx = MuCtx();
    pdf_obj* resolved = pdf_resolve_indirect(ctx, value);
    bool direct = pdf_is_array(ctx, resolved);
    // An indirect dictionary may be the head of a stream, and a stream cannot be embedded. If the
    // check fails, direct stays false and the value is copied by its reference.
    if (!direct && pdf_is_dict(ctx, resolved) && pdf_is_indirect(ctx, value)) {
        MuFailure failure;
        MuTry(ctx, [&] { direct = pdf_is_stream(ctx, value) == 0; }, failure);
    }
    return direct ? m_grafter.CopyDestination(resolved) : m_grafter.Copy(value);
}

// True for a link whose explicit destination is not a copied page. Links with other actions, such
// as opening a web address, give false and are kept.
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
    // A page given as a plain number also counts as outside, since the number would count pages of
    // a different document here.
    return !pdf_is_indirect(ctx, page) || m_copiedPages.count(pdf_to_num(ctx, page)) == 0;
}

// Follows a destination in the source to the object number of its page, or 0 if it has none. A
// name that leads to a dictionary whose D is an array takes three calls, at depths 0, 1 and 2; the
// depth limit ends names that lead back to themselves.
int PageInserter::DestinationPage(pdf_obj* dest, int depth)
{
    fz_context* ctx = MuCtx();
    if (dest == nullptr || depth > 4)
        return 0;
    if (pdf_is_name(ctx, dest) || pdf_is_string(ctx, dest)) {
        pdf_obj* found = nullptr;
        pdf_document* pdf = m_source.Pdf();
        MuFailure failure;
        // A failing lookup leaves found null, and the next call turns that into 0.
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

// Works on a flat list of the source's outline in which a parent stands before its children.
// Walking it backwards passes results up to parents, first which items to keep and later the
// counts; walking it forwards creates the copies, so a parent's copy exists before its children
// need it.
void PageInserter::CopyBookmarks()
{
    fz_context* ctx = MuCtx();
    pdf_obj* sourceOutlines = pdf_dict_get(ctx, Catalog(m_source), PDF_NAME(Outlines));
    if (pdf_dict_get(ctx, sourceOutlines, PDF_NAME(First)) == nullptr)
        return;

    // The source outline in pre-order (iteratively: outlines can nest deep),
    // each item once, with its parent's position (-1 for a top item).
    struct Item {
        pdf_obj* obj;
        int parent;
        bool keep;
        int copy;   // object number of the copy
        // Whether the source shows the item's children: a positive Count means open, and a
        // negative or missing one closed.
        bool open;
    };
    std::vector<Item> items;
    std::set<int> visited;
    std::vector<std::pair<pdf_obj*, int>> pending;
    auto pushChildren = [&](pdf_obj* parent, int parentIndex) {
        std::vector<pdf_obj*> children;
        for (pdf_obj* child = pdf_dict_get(ctx, parent, PDF_NAME(First)); pdf_is_dict(ctx, child);
             child = pdf_dict_get(ctx, child, PDF_NAME(Next))) {
            // Ends a chain of siblings that meets an item seen before, so loops through First or
            // Next cannot run on.
            if (pdf_is_indirect(ctx, child) && !visited.insert(pdf_to_num(ctx, child)).second)
                break;
            children.push_back(child);
        }
        // Pushed in reverse so that the first child is popped first. For siblings A and B, A comes
        // off, its children go on top of B, and the list reads A, A's children, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, parentIndex);
    };
    pushChildren(sourceOutlines, -1);
    while (!pending.empty()) {
        auto [obj, parent] = pending.back();
        pending.pop_back();
        items.push_back(Item{obj, parent, LeadsIntoCopies(OutlineItemDestination(obj)), 0,
                             pdf_to_int(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Count))) > 0});
        // The item just added is the last in the list, so its index is the parent position for its
        // children.
        pushChildren(obj, static_cast<int>(items.size()) - 1);
    }
    // An item stays when it leads into the copied pages or a descendant does.
    for (size_t i = items.size(); i-- > 0;)
        if (items[i].keep && items[i].parent >= 0)
            items[static_cast<size_t>(items[i].parent)].keep = true;

    pdf_obj* catalog = Catalog(m_target);
    pdf_obj* outlines = pdf_dict_get(ctx, catalog, PDF_NAME(Outlines));
    bool added = false;
    for (Item& item : items) {
        if (!item.keep)
            continue;
        if (!pdf_is_dict(ctx, outlines)) {
            MuObj root = mu::NewDict(m_target.Pdf(), 4);
            mu::DictPut(root.Get(), PDF_NAME(Type), PDF_NAME(Outlines));
            MuObj ref = mu::AddObject(m_target.Pdf(), root.Get());
            mu::DictPut(catalog, PDF_NAME(Outlines), ref.Get());
            outlines = pdf_dict_get(ctx, catalog, PDF_NAME(Outlines));
        }
        // A kept item has a kept parent, which stands earlier in the list, so the parent's copy
        // number is already set.
        pdf_obj* parent =
            item.parent >= 0 ? m_target.IndirectRef(items[static_cast<size_t>(item.parent)].copy) : outlines;
        item.copy = CopyOutlineItem(item.obj, parent);
        added = true;
    }
    if (!added)
        return;

    // Counts: visible descendants (negative for a closed item), children
    // before their parents.
    std::vector<int> visibleBelow(items.size(), 0);
    // An item adds itself to its parent's count, plus what shows below it if it is open. With two
    // leaves below, a closed item gets Count -2 and adds 1 to its parent, while an open one gets 2
    // and adds 3.
    for (size_t i = items.size(); i-- > 0;) {
        const Item& item = items[i];
        if (!item.keep)
            continue;
        const int below = visibleBelow[i];
        if (below > 0)
            mu::DictPut(m_target.IndirectRef(item.copy), PDF_NAME(Count),
                        mu::NewInt(item.open ? below : -below).Get());
        if (item.parent >= 0)
            visibleBelow[static_cast<size_t>(item.parent)] += 1 + (item.open ? below : 0);
    }
    // Counted over all top items, because the target may have had bookmarks of its own. Top items
    // with Counts 2, -3 and none give 5: three items and the two showing under the first. The
    // limit ends a chain of Next links that loops.
    int visible = 0;
    for (pdf_obj* item = pdf_dict_get(ctx, outlines, PDF_NAME(First)); pdf_is_dict(ctx, item) && visible <= 1000000;
         item = pdf_dict_get(ctx, item, PDF_NAME(Next))) {
        ++visible;
        int count = pdf_to_int(ctx, pdf_dict_get(ctx, item, PDF_NAME(Count)));
        if (count > 0)
            visible += count;
    }
    mu::DictPut(outlines, PDF_NAME(Count), mu::NewInt(visible).Get());
}

// Prefers the item's Dest and otherwise takes the D of a go-to action. For other actions the
// result is null, which LeadsIntoCopies treats as leading nowhere.
pdf_obj* PageInserter::OutlineItemDestination(pdf_obj* item)
{
    fz_context* ctx = MuCtx();
    pdf_obj* dest = pdf_dict_get(ctx, item, PDF_NAME(Dest));
    if (dest != nullptr)
        return dest;
    pdf_obj* action = pdf_dict_get(ctx, item, PDF_NAME(A));
    return pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)) ? pdf_dict_get(ctx, action, PDF_NAME(D))
                                                                                    : nullptr;
}

// Creates the copy under parent, an outline object of the target, and returns its object number,
// which CopyBookmarks uses to attach the children and set the Count.
int PageInserter::CopyOutlineItem(pdf_obj* item, pdf_obj* parent)
{
    fz_context* ctx = MuCtx();
    MuObj copy = mu::AddObject(m_target.Pdf(), mu::NewDict(m_target.Pdf(), 8).Get());
    pdf_obj* ref = copy.Get();
    // Values are resolved before they are copied, because a reference into the source would mean
    // some other object in the target.
    for (pdf_obj* key : {PDF_NAME(Title), PDF_NAME(C), PDF_NAME(F)}) {
        pdf_obj* value = pdf_dict_get(ctx, item, key);
        if (value != nullptr)
            mu::DictPut(ref, key, mu::CopyDirect(pdf_resolve_indirect(ctx, value)).Get());
    }

    pdf_obj* action = pdf_dict_get(ctx, item, PDF_NAME(A));
    if (LeadsIntoCopies(OutlineItemDestination(item))) {
        // The destination as an explicit one on the copied page.
        pdf_obj* explicitDest = OutlineItemDestination(item);
        // Goes from names and dictionaries to the array behind them. LeadsIntoCopies has already
        // reached that array within the depth limit of DestinationPage, which allows the same four
        // steps.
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
        // Clears the grafter's record from earlier copies, so the check below speaks for this
        // action alone. An action that lost a page on the way is left out, and the item keeps just
        // its title and style. The same holds for an item whose go-to action leads outside the
        // copies.
        m_grafter.ResetDropped();
        MuObj actionCopy = m_grafter.Copy(action);
        if (actionCopy && !m_grafter.DroppedPage())
            mu::DictPut(ref, PDF_NAME(A), actionCopy.Get());
    }

    // Linked as the parent's last child.
    mu::DictPut(ref, PDF_NAME(Parent), parent);
    // The old last child is read before Last is overwritten, because both neighbours have to be
    // linked to each other. Under the outline root this puts the carried items after the bookmarks
    // the target already has.
    pdf_obj* last = pdf_dict_get(ctx, parent, PDF_NAME(Last));
    if (pdf_is_dict(ctx, last)) {
        mu::DictPut(last, PDF_NAME(Next), ref);
        mu::DictPut(ref, PDF_NAME(Prev), last);
    } else {
        mu::DictPut(parent, PDF_NAME(First), ref);
    }
    mu::DictPut(parent, PDF_NAME(Last), ref);
    return pdf_to_num(ctx, ref);
}

}  // namespace pdfhost
