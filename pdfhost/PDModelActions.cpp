// PDModel: actions and view destinations. Actions are dictionaries ("S"
// subtype, "D" destination, "F" file specification, "NewWindow"); new ones
// are indirect objects of their document. Destinations are explicit arrays
// (see internal/Destinations.h) or names of named destinations.
#include "internal/Destinations.h"
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/HolderAction.h"
#include "internal/StructureObjects.h"
#include "internal/TableRegistry.h"

#include "host/PDModel.h"

namespace pdfhost {

namespace {

namespace PD = host::PDModel;

// A new indirect action of the subtype in the document.
host::PDAction NewAction(Document& doc, const std::string& subtype, pdf_obj* key, pdf_obj* value)
{
    // In one go of the engine.
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    // Both pointers live outside the lambda, so what the engine had made before a failure is still
    // known afterwards and can be released.
    pdf_obj* action = nullptr;
    pdf_obj* ref = nullptr;
    MuFailure failure;
    const bool made = MuTry(ctx, [&] {
        action = pdf_new_dict(ctx, pdf, 3);
        pdf_dict_put(ctx, action, PDF_NAME(Type), PDF_NAME(Action));
        // pdf_new_name returns a reference of its own, so the _drop form hands it over to the
        // dictionary. The plain puts beside it leave the caller's reference alone, which is why
        // callers may release their value after this function returns.
        pdf_dict_put_drop(ctx, action, PDF_NAME(S), pdf_new_name(ctx, subtype.c_str()));
        // ActionNewEmpty passes no key, and its action ends up with Type and S alone.
        if (key != nullptr)
            pdf_dict_put(ctx, action, key, value);
        // Adding the dictionary gives it an object number. The handle is made from the returned
        // reference and not from the dictionary, so holders of the action can share it by number.
        ref = pdf_add_object(ctx, pdf, action);
    }, failure);
    // The holders take over both pointers before the result is tested, so a raise below releases
    // them too. After a failure either one may still be null.
    MuObj held(action);
    MuObj heldRef(ref);
    if (!made)
        RaiseMuFailure(host::kErrPDFEngine, "making an action", failure);
    return MakeRef<host::PDAction>(doc, heldRef.Get());
}

// Text of a caller's subtype atom, where an empty text is refused before an action is made. The
// operation name goes into the error, so callers pass their own.
std::string NeedSubtype(host::ASAtom subtype, const char* operation)
{
    std::string text = AtomText(subtype);
    if (text.empty())
        RaiseBadParameter(operation, "no action subtype");
    return text;
}

// The value "D" takes for a destination of the document: an explicit array
// or a name as it is (copied when direct).
MuObj DestValue(Document& doc, host::PDViewDestination dest, const char* operation)
{
    // ActionNewGoTo and ActionSetDestination both take their D value from here, so the same kinds
    // of destination are accepted whether an action is made or changed.
    CosTarget target = ResolveRef(dest);
    fz_context* ctx = MuCtx();
    if (target.obj == nullptr)
        RaiseBadParameter(operation, "no destination");
    // The type tests look through an indirect reference, so a reference to an array passes as an
    // array. Names and strings are both let through because a named destination may be written as
    // either.
    if (!pdf_is_array(ctx, target.obj) && !pdf_is_dict(ctx, target.obj) && !pdf_is_name(ctx, target.obj) &&
        !pdf_is_string(ctx, target.obj))
        RaiseBadParameter(operation, "the destination is neither an array, a dictionary nor a name");
    return ValueForPut(doc, target, operation);
}

host::PDAction ActionNewEmpty(host::PDDoc handle, host::ASAtom subtype)
{
    Document& doc = Documents().Get(handle);
    return NewAction(doc, NeedSubtype(subtype, "ActionNewEmpty"), nullptr, nullptr);
}

host::PDAction ActionNewGoTo(host::PDDoc handle, host::PDViewDestination dest, host::PDDoc destDoc)
{
    Document& doc = Documents().Get(handle);
    // A GoTo action has no place for a file, so destDoc may be null or the same document as handle
    // and nothing else.
    if (!IsNull(destDoc) && destDoc != handle)
        RaiseBadParameter("ActionNewGoTo", "a destination in another document needs a GoToR action");
    // The holder keeps the value alive until NewAction has put it into the dictionary, which then
    // has its own reference.
    MuObj value = DestValue(doc, dest, "ActionNewGoTo");
    return NewAction(doc, "GoTo", PDF_NAME(D), value.Get());
}

// Makes an action around a file, with the subtype chosen by the caller. Subtype and file
// specification are both checked before the value is prepared, so a refused call adds no action to
// the document.
host::PDAction ActionNewFromFileSpec(host::PDDoc handle, host::ASAtom subtype, host::PDFileSpec fileSpec)
{
    Document& doc = Documents().Get(handle);
    std::string name = NeedSubtype(subtype, "ActionNewFromFileSpec");
    CosTarget spec = ResolveRef(fileSpec);
    fz_context* ctx = MuCtx();
    // A file specification is either a dictionary or a plain string. A null object fails both
    // tests and is refused here.
    if (!pdf_is_dict(ctx, spec.obj) && !pdf_is_string(ctx, spec.obj))
        RaiseBadParameter("ActionNewFromFileSpec", "no file specification");
    MuObj value = ValueForPut(doc, spec, "ActionNewFromFileSpec");
    return NewAction(doc, name, PDF_NAME(F), value.Get());
}

// Actions belong to their document and go when nothing refers to them (a
// collecting save); destroying one forgets nothing, so a holder that still
// refers to it keeps working.
void ActionDestroy(host::PDAction)
{
}

// Tests that the target is a dictionary and no more: an action without S, or with an unknown
// subtype, still counts as valid.
bool ActionIsValid(host::PDAction action)
{
    return pdf_is_dict(MuCtx(), FindRefTarget(action).obj);
}

host::ASAtom ActionSubtype(host::PDAction action)
{
    CosTarget target = FindRefTarget(action);
    return AtomOfName(pdf_dict_get(MuCtx(), target.obj, PDF_NAME(S)));
}

// Three-way setting: mode 0 removes the entry, which leaves the choice to the viewer, while 1 and
// 2 store an explicit true or false. Removing is therefore not the same as mode 2. A mode such as
// 3 is refused with the dictionary unchanged.
void ActionSetNewWindow(host::PDAction action, int32_t mode)
{
    CosTarget target = NeedRefDict(action, "ActionSetNewWindow", "action");
    switch (mode) {
    case 0: mu::DictDel(target.obj, PDF_NAME(NewWindow)); break;
    case 1: mu::DictPut(target.obj, PDF_NAME(NewWindow), PDF_TRUE); break;
    case 2: mu::DictPut(target.obj, PDF_NAME(NewWindow), PDF_FALSE); break;
    default: RaiseBadParameter("ActionSetNewWindow", "new-window mode " + std::to_string(mode));
    }
}

// Hands out the D value as it is stored, so a named destination comes back as a name; DestResolve
// turns it into an explicit array.
host::PDViewDestination ActionDestination(host::PDAction action)
{
    CosTarget target = FindRefTarget(action);
    // Without a document there is nothing to make a reference in, so the answer is the null
    // destination and not an error.
    if (target.doc == nullptr)
        return host::PDViewDestination{};
    return MakeRef<host::PDViewDestination>(*target.doc, pdf_dict_get(MuCtx(), target.obj, PDF_NAME(D)));
}

host::CosObj ActionCosObj(host::PDAction action)
{
    return host::RefCast<host::CosObj>(action);
}

// A change of handle type with no look at the object. Use ActionIsValid afterwards to learn
// whether it is a dictionary.
host::PDAction ActionFromCosObj(host::CosObj obj)
{
    return host::RefCast<host::PDAction>(obj);
}

host::PDFileSpec ActionFileSpec(host::PDAction action)
{
    CosTarget target = FindRefTarget(action);
    if (target.doc == nullptr)
        return host::PDFileSpec{};
    return MakeRef<host::PDFileSpec>(*target.doc, pdf_dict_get(MuCtx(), target.obj, PDF_NAME(F)));
}

// The null destination removes D, and another value replaces it. The action is checked first, so a
// bad action raises even when the call would remove an entry.
void ActionSetDestination(host::PDAction action, host::PDViewDestination dest)
{
    CosTarget target = NeedRefDict(action, "ActionSetDestination", "action");
    if (dest.IsNull()) {
        mu::DictDel(target.obj, PDF_NAME(D));
        return;
    }
    // The value is prepared for the action's own document. DestValue raises before the put, so a
    // refused destination leaves the old D in place.
    MuObj value = DestValue(*target.doc, dest, "ActionSetDestination");
    mu::DictPut(target.obj, PDF_NAME(D), value.Get());
}

// Works like ActionSetDestination on the F entry: a null file specification removes it, and
// another is prepared for the action's document before the put.
void ActionSetFileSpec(host::PDAction action, host::PDFileSpec fileSpec)
{
    CosTarget target = NeedRefDict(action, "ActionSetFileSpec", "action");
    if (fileSpec.IsNull()) {
        mu::DictDel(target.obj, PDF_NAME(F));
        return;
    }
    MuObj value = ValueForPut(*target.doc, ResolveRef(fileSpec), "ActionSetFileSpec");
    mu::DictPut(target.obj, PDF_NAME(F), value.Get());
}

// --- Link annotations' actions ----------------------------------------------

host::PDAction LinkAction(host::PDLinkAnnot link)
{
    CosTarget target = FindRefTarget(link);
    // This test also guards the use of target.doc below: a link that was not found has no object
    // and leaves here with the null action.
    if (!pdf_is_dict(MuCtx(), target.obj))
        return host::PDAction{};
    return MakeRef<host::PDAction>(*target.doc, ActionOfHolder(*target.doc, target.obj));
}

void LinkSetAction(host::PDLinkAnnot link, host::PDAction action)
{
    // The holder must be a dictionary, while the action may be null. In that case value.obj is
    // null and the last call does the same as LinkClearAction.
    CosTarget holder = NeedRefDict(link, "LinkSetAction", "link annotation");
    CosTarget value = FindRefTarget(action);
    if (!action.IsNull() && !pdf_is_dict(MuCtx(), value.obj))
        RaiseBadParameter("LinkSetAction", "the action is not a dictionary");
    // An action is stored in the link by the object it has in its document, and object numbers
    // mean nothing in another one. A null action has no document and skips this test.
    if (value.doc != nullptr && value.doc != holder.doc)
        RaiseBadParameter("LinkSetAction", "an action of another document");
    SetHolderAction(*holder.doc, holder.obj, value.obj);
}

// The link goes nowhere until it gets its new action.
void LinkClearAction(host::PDLinkAnnot link)
{
    CosTarget holder = NeedRefDict(link, "LinkClearAction", "link annotation");
    SetHolderAction(*holder.doc, holder.obj, nullptr);
}

// --- View destinations -------------------------------------------------------

host::PDViewDestination ViewDestNew(host::PDDoc handle, host::PDPage page, host::ASAtom fit, const host::ASFixedRect* rect,
                                    host::ASFixed zoom, int32_t pageNumber)
{
    DocumentStore& docs = Documents();
    Document& doc = docs.Get(handle);
    std::string fitName = AtomText(fit);
    if (fitName.empty())
        RaiseBadParameter("ViewDestNew", "no fit type");
    // Stays null when the caller gives no page; NewDestArray then has pageNumber to go by.
    pdf_obj* pageObject = nullptr;
    if (!IsNull(page)) {
        Page& held = docs.GetPage(page);
        // The page's own document handle is compared with the one asked for, because the array is
        // to refer to the page object inside this document.
        if (held.Doc() != handle)
            RaiseBadParameter("ViewDestNew", "a page of another document");
        pageObject = held.Object(doc);
    }
    // Stands in for a missing rectangle, with its four sides marked as unset. Zeros would not do,
    // since 0 is a real coordinate.
    host::ASFixedRect unset{host::kFixedUnset, host::kFixedUnset, host::kFixedUnset, host::kFixedUnset};
    MuObj array = NewDestArray(doc, pageObject, pageNumber, fitName, rect != nullptr ? *rect : unset, zoom);
    return MakeRef<host::PDViewDestination>(doc, array.Get());
}

// Destinations belong to their document (a direct one lives until the
// document closes).
void ViewDestDestroy(host::PDViewDestination)
{
}

// A destination is valid when it can be read and leads to a page. One that reads well but has a
// negative page number is not, and view is looked at after a successful read alone.
bool DestIsValid(host::PDViewDestination dest)
{
    CosTarget target = FindRefTarget(dest);
    if (target.doc == nullptr)
        return false;
    DestView view;
    return ReadDest(*target.doc, target.obj, view) && view.page >= 0;
}

// Reads a destination into up to four outputs, and a caller passes null for those it does not
// want. A destination that cannot be read gives the defaults of DestView and no error, so
// DestIsValid is the way to tell the two apart.
void DestAttributes(host::PDViewDestination dest, int32_t* page, host::ASAtom* fit, host::ASFixedRect* rect,
                    host::ASFixed* zoom)
{
    CosTarget target = FindRefTarget(dest);
    DestView view;
    // Assigned afresh because a read that fails halfway may have filled part of view.
    if (target.doc == nullptr || !ReadDest(*target.doc, target.obj, view))
        view = DestView();
    if (page != nullptr)
        *page = view.page;
    if (fit != nullptr)
        *fit = view.fit.empty() ? host::kNullAtom : AtomOf(view.fit);
    if (rect != nullptr)
        *rect = view.rect;
    if (zoom != nullptr)
        *zoom = view.zoom;
}

host::CosObj DestCosObj(host::PDViewDestination dest)
{
    return host::RefCast<host::CosObj>(dest);
}

host::PDViewDestination DestFromCosObj(host::CosObj obj)
{
    return host::RefCast<host::PDViewDestination>(obj);
}

// Brings a destination to its explicit array. An array is answered from its own document and
// handle is ignored; a name is looked up in the document of handle. That lets a name found in one
// document be resolved against another, as an action that opens a second file needs.
host::PDViewDestination DestResolve(host::PDViewDestination dest, host::PDDoc handle)
{
    CosTarget target = FindRefTarget(dest);
    if (target.doc == nullptr)
        return host::PDViewDestination{};
    if (pdf_obj* array = ExplicitDestArray(target.obj))
        return MakeRef<host::PDViewDestination>(*target.doc, array);
    // Named: looked up in the document given (else the destination's own).
    Document& doc = IsNull(handle) ? *target.doc : Documents().Get(handle);
    return MakeRef<host::PDViewDestination>(doc, ResolveDest(doc, target.obj));
}

}  // namespace

// The functions above have internal linkage, so this table is how callers reach them. An entry
// point needs its function and a line here, with a signature that fits the slot.
PDFHOST_AREA(PDModelActions)
{
    registry.Register(PD::ActionNewEmpty, &ActionNewEmpty);
    registry.Register(PD::ActionNewGoTo, &ActionNewGoTo);
    registry.Register(PD::ActionNewFromFileSpec, &ActionNewFromFileSpec);
    registry.Register(PD::ActionDestroy, &ActionDestroy);
    registry.Register(PD::ActionIsValid, &ActionIsValid);
    registry.Register(PD::ActionSubtype, &ActionSubtype);
    registry.Register(PD::ActionSetNewWindow, &ActionSetNewWindow);
    registry.Register(PD::ActionDestination, &ActionDestination);
    registry.Register(PD::ActionCosObj, &ActionCosObj);
    registry.Register(PD::ActionFromCosObj, &ActionFromCosObj);
    registry.Register(PD::ActionFileSpec, &ActionFileSpec);
    registry.Register(PD::ActionSetDestination, &ActionSetDestination);
    registry.Register(PD::ActionSetFileSpec, &ActionSetFileSpec);
    registry.Register(PD::LinkAction, &LinkAction);
    registry.Register(PD::LinkSetAction, &LinkSetAction);
    registry.Register(PD::LinkClearAction, &LinkClearAction);
    registry.Register(PD::ViewDestNew, &ViewDestNew);
    registry.Register(PD::ViewDestDestroy, &ViewDestDestroy);
    registry.Register(PD::DestIsValid, &DestIsValid);
    registry.Register(PD::DestAttributes, &DestAttributes);
    registry.Register(PD::DestCosObj, &DestCosObj);
    registry.Register(PD::DestFromCosObj, &DestFromCosObj);
    registry.Register(PD::DestResolve, &DestResolve);
}

}  // namespace pdfhost
