#include "internal/ObjectGrafter.h"

#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/RawStreamCache.h"

#include <algorithm>
#include <map>
#include <string>

namespace pdfhost {

namespace {

// Far deeper than the engine reads an object of a file (about 240 levels,
// bounded by its error frames), so whatever a page of a file holds is
// copied; only objects built deeper in memory meet the bound.
constexpr int kMaxDepth = 1000;

// What a target remembers of the copies made into it, by source document.
struct GraftMemory : AreaState {
    std::map<uint32_t, GraftCopies> bySource;
};

// Forgets copies of a document's objects in every document when it closes.
struct GraftCloseListener : AreaState {
    GraftCloseListener()
    {
        Documents().OnClose([](Document& closing) {
            Documents().ForEach([&](Document& doc) { ObjectGrafter::ForgetSource(doc, closing.Handle()); });
        });
    }
};

GraftCopies& CopiesIn(Document& target, Document& source)
{
    Area<GraftCloseListener>();
    return target.State<GraftMemory>().bySource[static_cast<uint32_t>(source.Handle())];
}

bool HasCryptFilter(fz_context* ctx, pdf_obj* dict)
{
    pdf_obj* filter = pdf_dict_get(ctx, dict, PDF_NAME(Filter));
    if (pdf_name_eq(ctx, filter, PDF_NAME(Crypt)))
        return true;
    for (int i = 0; i < pdf_array_len(ctx, filter); ++i)
        if (pdf_name_eq(ctx, pdf_array_get(ctx, filter, i), PDF_NAME(Crypt)))
            return true;
    return false;
}

}  // namespace

ObjectGrafter::ObjectGrafter(Document& source, Document& target)
    : ObjectGrafter(source, target, CopiesIn(target, source))
{
}

ObjectGrafter::ObjectGrafter(Document& source, Document& target, GraftCopies& copies)
    : m_source(source), m_target(target), m_copies(copies.objects), m_pages(copies.pages)
{
}

void ObjectGrafter::Forget(Document& target)
{
    target.State<GraftMemory>().bySource.clear();
}

void ObjectGrafter::ForgetSource(Document& target, host::PDDoc source)
{
    target.State<GraftMemory>().bySource.erase(static_cast<uint32_t>(source));
}

void ObjectGrafter::MapPage(int sourcePage, int targetPage)
{
    m_pages[sourcePage] = targetPage;
}

int ObjectGrafter::CopyAfresh(int sourceNumber)
{
    int copy = mu::CreateObject(m_target.Pdf());
    m_copies[sourceNumber] = copy;
    m_pending.emplace_back(sourceNumber, copy);
    return copy;
}

template <class Body>
MuObj ObjectGrafter::Completed(Body body)
{
    try {
        MuObj copy = body();
        CopyPending();
        return copy;
    } catch (...) {
        // Copies not filled in are not remembered.
        for (const auto& pending : m_pending)
            m_copies.erase(pending.first);
        m_pending.clear();
        throw;
    }
}

MuObj ObjectGrafter::Copy(pdf_obj* obj)
{
    return Completed([&] { return CopyValue(obj, 0, false); });
}

MuObj ObjectGrafter::CopyShallow(pdf_obj* obj)
{
    return CopyValue(obj, 0, true);
}


namespace {

// Room for a copy's entries: the engine gives a dictionary or array asked
// for fewer than two the room of ten or six, and a long document's copies
// are mostly dictionaries of one entry.
int Capacity(int length)
{
    return std::max(length, 2);
}

// An empty dictionary or array in doc for the copy of value, with room for
// its entries; null when value is neither. Engine code.
pdf_obj* NewContainerFor(fz_context* ctx, pdf_document* doc, pdf_obj* value)
{
    if (pdf_is_dict(ctx, value))
        return pdf_new_dict(ctx, doc, Capacity(pdf_dict_len(ctx, value)));
    if (pdf_is_array(ctx, value))
        return pdf_new_array(ctx, doc, Capacity(pdf_array_len(ctx, value)));
    return nullptr;
}

// The copy of a direct container, filled in: containers in it are made and
// put in place before they are filled, so that on an engine error dropping
// the outermost copy frees all of it. References take the target object
// numbers of `targets` in the order they are met (0: left out, as null in an
// array). Every container is made with room for all its entries, so putting
// one in never allocates (the engine's put-and-drop calls would open an
// error frame apiece). Engine code: throws the engine's errors.
void FillCopy(fz_context* ctx, pdf_document* doc, pdf_obj* from, pdf_obj* into, const std::vector<int>& targets,
              size_t& next)
{
    auto copyOf = [&](pdf_obj* value, pdf_obj** container) -> pdf_obj* {
        *container = nullptr;
        if (pdf_is_indirect(ctx, value)) {
            const int num = next < targets.size() ? targets[next] : 0;
            ++next;
            if (num <= 0)
                return nullptr;
            pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
            return pdf_new_indirect(ctx, doc, num, entry != nullptr ? entry->gen : 0);
        }
        if ((*container = NewContainerFor(ctx, doc, value)) != nullptr)
            return *container;
        if (value == nullptr || pdf_is_null(ctx, value))
            return nullptr;
        return pdf_keep_obj(ctx, value);
    };
    if (pdf_is_dict(ctx, from)) {
        const int length = pdf_dict_len(ctx, from);
        for (int i = 0; i < length; ++i) {
            pdf_obj* value = pdf_dict_get_val(ctx, from, i);
            pdf_obj* container = nullptr;
            pdf_obj* copy = copyOf(value, &container);
            if (copy == nullptr)
                continue;
            pdf_dict_put(ctx, into, pdf_dict_get_key(ctx, from, i), copy);
            pdf_drop_obj(ctx, copy);
            if (container != nullptr)
                FillCopy(ctx, doc, value, container, targets, next);
        }
        return;
    }
    const int length = pdf_array_len(ctx, from);
    for (int i = 0; i < length; ++i) {
        pdf_obj* value = pdf_array_get(ctx, from, i);
        pdf_obj* container = nullptr;
        pdf_obj* copy = copyOf(value, &container);
        if (copy == nullptr) {
            pdf_array_push(ctx, into, PDF_NULL);
            continue;
        }
        pdf_array_push(ctx, into, copy);
        pdf_drop_obj(ctx, copy);
        if (container != nullptr)
            FillCopy(ctx, doc, value, container, targets, next);
    }
}

}  // namespace

namespace {

// A value copied as it is: neither a reference nor a container.
bool IsPlainValue(fz_context* ctx, pdf_obj* value)
{
    return !pdf_is_indirect(ctx, value) && !pdf_is_array(ctx, value) && !pdf_is_dict(ctx, value);
}

}  // namespace

int ObjectGrafter::CopiedPageOfPlainArray(pdf_obj* array)
{
    fz_context* ctx = MuCtx();
    const int length = pdf_array_len(ctx, array);
    pdf_obj* page = pdf_array_get(ctx, array, 0);
    if (length == 0 || !pdf_is_indirect(ctx, page))
        return 0;
    for (int i = 1; i < length; ++i)
        if (!IsPlainValue(ctx, pdf_array_get(ctx, array, i)))
            return 0;
    auto copied = m_pages.find(pdf_to_num(ctx, page));
    return copied != m_pages.end() ? copied->second : 0;
}

MuObj ObjectGrafter::CopyDestination(pdf_obj* dest)
{
    fz_context* ctx = MuCtx();
    if (pdf_is_indirect(ctx, dest))
        return Copy(dest);
    pdf_obj* array = dest;
    const bool dict = pdf_is_dict(ctx, dest);
    if (dict) {
        array = nullptr;
        for (int i = 0; i < pdf_dict_len(ctx, dest); ++i) {
            pdf_obj* value = pdf_dict_get_val(ctx, dest, i);
            if (array == nullptr && pdf_name_eq(ctx, pdf_dict_get_key(ctx, dest, i), PDF_NAME(D)) &&
                pdf_is_array(ctx, value))
                array = value;
            else if (!IsPlainValue(ctx, value))
                return Copy(dest);
        }
    }
    const int page = pdf_is_array(ctx, array) ? CopiedPageOfPlainArray(array) : 0;
    if (page == 0)
        return Copy(dest);
    // As FillCopy makes it: each container put in place before it is
    // filled, so that dropping the outermost frees all on an engine error.
    pdf_document* doc = m_target.Pdf();
    pdf_obj* copy = nullptr;
    MuFailure failure;
    const bool made = MuTry(
        ctx,
        [&] {
            auto fill = [&](pdf_obj* into) {
                pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, page);
                pdf_array_push_drop(ctx, into, pdf_new_indirect(ctx, doc, page, entry != nullptr ? entry->gen : 0));
                for (int i = 1; i < pdf_array_len(ctx, array); ++i)
                    pdf_array_push(ctx, into, pdf_array_get(ctx, array, i));
            };
            if (!dict) {
                copy = pdf_new_array(ctx, doc, Capacity(pdf_array_len(ctx, array)));
                fill(copy);
                return;
            }
            copy = pdf_new_dict(ctx, doc, Capacity(pdf_dict_len(ctx, dest)));
            for (int i = 0; i < pdf_dict_len(ctx, dest); ++i) {
                pdf_obj* value = pdf_dict_get_val(ctx, dest, i);
                if (value == array) {
                    pdf_obj* arrayCopy = pdf_new_array(ctx, doc, Capacity(pdf_array_len(ctx, array)));
                    pdf_dict_put_drop(ctx, copy, pdf_dict_get_key(ctx, dest, i), arrayCopy);
                    fill(arrayCopy);
                } else if (!pdf_is_null(ctx, value)) {
                    pdf_dict_put(ctx, copy, pdf_dict_get_key(ctx, dest, i), value);
                }
            }
        },
        failure);
    if (!made) {
        pdf_drop_obj(ctx, copy);
        RaiseMuFailure(host::kErrPDFEngine, "copying a destination", failure);
    }
    return MuObj(copy);
}

MuObj ObjectGrafter::CopyValue(pdf_obj* obj, int depth, bool shallow)
{
    fz_context* ctx = MuCtx();
    if (obj == nullptr)
        return MuObj();
    if (pdf_is_indirect(ctx, obj))
        return shallow ? MuObj() : Reference(obj);
    if (!pdf_is_dict(ctx, obj) && !pdf_is_array(ctx, obj)) {
        if (pdf_is_null(ctx, obj))
            return MuObj();
        return mu::CopyDirect(obj);
    }
    // The objects it refers to first (their copies made or found, which is
    // host work), then the copy itself in one go of the engine: a page's
    // resources hold dozens of entries, and an engine call apiece costs
    // more than the copying.
    // The list is the grafter's own, used again by every copy: nothing
    // copies between its filling and its use below.
    std::vector<int>& targets = m_targets;
    targets.clear();
    CollectTargets(obj, depth, shallow, targets);
    pdf_document* doc = m_target.Pdf();
    pdf_obj* copy = nullptr;
    size_t next = 0;
    MuFailure failure;
    const bool made = MuTry(
        ctx,
        [&] {
            copy = NewContainerFor(ctx, doc, obj);
            FillCopy(ctx, doc, obj, copy, targets, next);
        },
        failure);
    if (!made) {
        pdf_drop_obj(ctx, copy);
        RaiseMuFailure(host::kErrPDFEngine, "copying an object", failure);
    }
    return MuObj(copy);
}

void ObjectGrafter::CollectTargets(pdf_obj* obj, int depth, bool shallow, std::vector<int>& targets)
{
    fz_context* ctx = MuCtx();
    if (pdf_is_indirect(ctx, obj)) {
        targets.push_back(shallow ? 0 : TargetOf(obj));
        return;
    }
    const bool dict = pdf_is_dict(ctx, obj);
    if (!dict && !pdf_is_array(ctx, obj))
        return;
    if (depth > kMaxDepth)
        Raise(host::kErrPDFEngine, (m_what.empty() ? std::string("an object") : m_what) +
                                       " holds an object nested more than " + std::to_string(kMaxDepth) +
                                       " levels deep, deeper than a copy goes");
    const int length = dict ? pdf_dict_len(ctx, obj) : pdf_array_len(ctx, obj);
    for (int i = 0; i < length; ++i)
        CollectTargets(dict ? pdf_dict_get_val(ctx, obj, i) : pdf_array_get(ctx, obj, i), depth + 1, shallow,
                       targets);
}

MuObj ObjectGrafter::Reference(pdf_obj* ref)
{
    const int num = TargetOf(ref);
    return num > 0 ? mu::NewIndirect(m_target.Pdf(), num) : MuObj();
}

int ObjectGrafter::TargetOf(pdf_obj* ref)
{
    fz_context* ctx = MuCtx();
    const int num = pdf_to_num(ctx, ref);
    // An object copied before is neither a page nor a page-tree node (those
    // are never remembered as copies): its copy stands without reading it
    // again. Fonts and images that every page names come here once a page.
    auto known = m_copies.find(num);
    if (known != m_copies.end())
        return known->second;
    pdf_obj* value = pdf_resolve_indirect(ctx, ref);
    if (value == nullptr || pdf_is_null(ctx, value))
        return 0;
    pdf_obj* type = pdf_dict_get(ctx, value, PDF_NAME(Type));
    if (pdf_name_eq(ctx, type, PDF_NAME(Page))) {
        auto page = m_pages.find(num);
        if (page == m_pages.end()) {
            m_droppedPage = true;
            return 0;
        }
        return page->second;
    }
    if (pdf_name_eq(ctx, type, PDF_NAME(Pages))) {
        m_droppedPage = true;
        return 0;
    }
    const int copy = mu::CreateObject(m_target.Pdf());
    m_copies.emplace(num, copy);
    m_pending.emplace_back(num, copy);
    return copy;
}

MuObj ObjectGrafter::CopyResources(pdf_obj* resources, const ResourceNames& used)
{
    return Completed([&] { return TrimmedResources(resources, used); });
}

MuObj ObjectGrafter::TrimmedResources(pdf_obj* resources, const ResourceNames& used)
{
    fz_context* ctx = MuCtx();
    pdf_obj* dict = pdf_resolve_indirect(ctx, resources);
    if (used.whole || !pdf_is_dict(ctx, dict))
        return CopyValue(resources, 0, false);
    int length = pdf_dict_len(ctx, dict);
    MuObj copy = mu::NewDict(m_target.Pdf(), Capacity(length));
    for (int i = 0; i < length; ++i) {
        pdf_obj* key = pdf_dict_get_key(ctx, dict, i);
        pdf_obj* value = pdf_dict_get_val(ctx, dict, i);
        pdf_obj* named = pdf_resolve_indirect(ctx, value);
        if (!ResourceUse::IsNamedCategory(key) || !pdf_is_dict(ctx, named)) {
            MuObj entry = CopyValue(value, 1, false);
            if (entry)
                mu::DictPut(copy.Get(), key, entry.Get());
            continue;
        }
        MuObj kept = mu::NewDict(m_target.Pdf(), 4);
        for (int k = 0; k < pdf_dict_len(ctx, named); ++k) {
            pdf_obj* name = pdf_dict_get_key(ctx, named, k);
            if (!used.Uses(pdf_to_name(ctx, name)))
                continue;
            MuObj entry = CopyValue(pdf_dict_get_val(ctx, named, k), 2, false);
            if (entry)
                mu::DictPut(kept.Get(), name, entry.Get());
        }
        if (pdf_dict_len(ctx, kept.Get()) > 0)
            mu::DictPut(copy.Get(), key, kept.Get());
    }
    return copy;
}

MuObj ObjectGrafter::CopyIndirectValue(pdf_obj* ref, pdf_obj* value)
{
    fz_context* ctx = MuCtx();
    pdf_obj* resources = pdf_dict_get(ctx, value, PDF_NAME(Resources));
    if (!m_trimResources || resources == nullptr || ResourceUse::HasOwnResources(value))
        return CopyValue(value, 0, false);
    bool isStream = false;
    Mu(ctx, "copying an object", [&] { isStream = pdf_is_stream(ctx, ref) != 0; });
    ResourceUse use(resources, &m_source);
    if (isStream && (pdf_name_eq(ctx, pdf_dict_get(ctx, value, PDF_NAME(Subtype)), PDF_NAME(Form)) ||
                     pdf_to_int(ctx, pdf_dict_get(ctx, value, PDF_NAME(PatternType))) == 1))
        use.AddContent(ref);
    else if (!isStream && pdf_name_eq(ctx, pdf_dict_get(ctx, value, PDF_NAME(Subtype)), PDF_NAME(Type3)))
        use.AddCharProcs(value);
    else
        return CopyValue(value, 0, false);

    int length = pdf_dict_len(ctx, value);
    MuObj copy = mu::NewDict(m_target.Pdf(), Capacity(length));
    for (int i = 0; i < length; ++i) {
        pdf_obj* key = pdf_dict_get_key(ctx, value, i);
        MuObj entry = pdf_name_eq(ctx, key, PDF_NAME(Resources)) ? TrimmedResources(resources, use.Names())
                                                                 : CopyValue(pdf_dict_get_val(ctx, value, i), 1, false);
        if (entry)
            mu::DictPut(copy.Get(), key, entry.Get());
    }
    return copy;
}

void ObjectGrafter::CopyPending()
{
    fz_context* ctx = MuCtx();
    while (!m_pending.empty()) {
        auto [sourceNum, targetNum] = m_pending.back();
        m_pending.pop_back();
        pdf_obj* ref = m_source.IndirectRef(sourceNum);
        pdf_obj* value = pdf_resolve_indirect(ctx, ref);
        MuObj copy = CopyIndirectValue(ref, value);
        mu::UpdateObject(m_target.Pdf(), targetNum, copy ? copy.Get() : PDF_NULL);
        bool isStream = false;
        Mu(ctx, "copying a stream", [&] { isStream = pdf_is_stream(ctx, ref) != 0; });
        if (!isStream)
            continue;
        pdf_obj* targetRef = m_target.IndirectRef(targetNum);
        if (HasCryptFilter(ctx, value)) {
            // The target has no crypt filters: the content goes decoded.
            std::string bytes = mu::LoadStream(ref);
            mu::UpdateStream(m_target.Pdf(), targetRef, bytes, false);
        } else {
            if (!RawStreamCache::ShareFile(m_source, sourceNum, m_target, targetNum))
                mu::UpdateStream(m_target.Pdf(), targetRef, RawStreamCache::Load(m_source, sourceNum), true,
                                 "copying a stream");
        }
    }
}

}  // namespace pdfhost
