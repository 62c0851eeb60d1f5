/*
 * Gives a holder's action whether it is stored under A or only implied by Dest. For a Dest, a GoTo
 * action is made and remembered per document under the holder's reference, so repeated calls
 * return the same object without changing the holder. Setting an action forgets the made one.
 */
#include "internal/HolderAction.h"

#include "internal/MuObjects.h"
#include "internal/StructureObjects.h"

#include <map>

namespace pdfhost {

namespace {

struct MadeActions : AreaState {
    struct Made {
        // Holds a reference, so the address compared in ActionOfHolder cannot be reused by another
        // object.
        MuObj dest;
        MuObj action;
    };
    // By the holder's reference words.
    std::map<std::pair<uint32_t, uint32_t>, Made> byHolder;
};

std::pair<uint32_t, uint32_t> HolderKey(Document& doc, pdf_obj* holder)
{
    host::CosObj ref = doc.CosRef(holder);
    return {ref.a, ref.b};
}

}  // namespace

pdf_obj* ActionOfHolder(Document& doc, pdf_obj* holder)
{
    fz_context* ctx = MuCtx();
    pdf_obj* action = pdf_dict_get(ctx, holder, PDF_NAME(A));
    if (pdf_is_dict(ctx, action))
        return action;
    pdf_obj* dest = pdf_dict_get(ctx, holder, PDF_NAME(Dest));
    if (dest == nullptr || pdf_is_null(ctx, dest))
        return nullptr;
    auto& made = doc.State<MadeActions>().byHolder;
    auto key = HolderKey(doc, holder);
    auto found = made.find(key);
    // A Dest replaced since then is a different object, so the entry is rebuilt.
    if (found != made.end() && found->second.dest.Get() == dest)
        return found->second.action.Get();
    MuObj goTo = mu::NewDict(doc.Pdf(), 2);
    mu::DictPut(goTo.Get(), PDF_NAME(S), PDF_NAME(GoTo));
    mu::DictPut(goTo.Get(), PDF_NAME(D), dest);
    MadeActions::Made entry{MuObj::Keep(dest), std::move(goTo)};
    // The map keeps the reference; the caller's pointer is borrowed.
    pdf_obj* result = entry.action.Get();
    made[key] = std::move(entry);
    return result;
}

void SetHolderAction(Document& doc, pdf_obj* holder, pdf_obj* action)
{
    fz_context* ctx = MuCtx();
    // The value is taken before the made action (which may be the one
    // given) is forgotten.
    MuObj value;
    // When the holder already has this action, value stays empty and A is left untouched below.
    if (action != nullptr && !SameObject(pdf_dict_get(ctx, holder, PDF_NAME(A)), action))
        value = pdf_is_indirect(ctx, action) ? MuObj::Keep(action) : mu::CopyDirect(action);
    doc.State<MadeActions>().byHolder.erase(HolderKey(doc, holder));
    if (action == nullptr)
        mu::DictDel(holder, PDF_NAME(A));
    else if (value)
        mu::DictPut(holder, PDF_NAME(A), value.Get());
    // Removed even when clearing, or ActionOfHolder would make a new action from it.
    mu::DictDel(holder, PDF_NAME(Dest));
}

}  // namespace pdfhost
