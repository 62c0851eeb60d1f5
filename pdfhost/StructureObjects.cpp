/*
 * Translates between what callers of the host hold (object references and atoms) and the engine's
 * own objects, with the checks that structure code needs around that. References are resolved to a
 * document and an object, either quietly or with an error, and names pass to atoms and back
 * through the current host's atom table.
 */
#include "internal/StructureObjects.h"

#include "internal/AreaStore.h"
#include "internal/Errors.h"
#include "internal/HostImpl.h"

#include <cstdint>
#include <vector>

namespace pdfhost {

// The quiet lookup: a null reference or an unknown document gives a target without a document
// instead of an error, so callers must test the result.
CosTarget FindTarget(host::CosObj ref)
{
    CosTarget target;
    if (ref.IsNull())
        return target;
    target.doc = Documents().Find(static_cast<host::PDDoc>(RefDocument(ref)));
    if (target.doc != nullptr)
        target.obj = target.doc->Resolve(ref);
    return target;
}

// The strict lookup: it raises for a null reference and for anything that is not a dictionary. The
// engine's test follows references, so a reference to a dictionary passes.
CosTarget NeedDict(host::CosObj ref, const char* operation, const char* what)
{
    if (ref.IsNull())
        RaiseBadParameter(operation, std::string("no ") + what);
    CosTarget target = ResolveCos(ref);
    if (!pdf_is_dict(MuCtx(), target.obj))
        RaiseBadParameter(operation, std::string("the ") + what + " is not a dictionary (deleted, or not a " + what + ")");
    return target;
}

std::string AtomText(host::ASAtom atom)
{
    if (atom == host::kNullAtom)
        return std::string();
    const char* text = CurrentHost().atoms.Text(atom);
    if (text == nullptr)
        Raise(host::kErrBadParameter, "unknown atom " + std::to_string(atom));
    return text;
}

host::ASAtom AtomOf(const std::string& text)
{
    return CurrentHost().atoms.FromText(text);
}

namespace {

// The atoms of the engine's constant names, by the constant (0: not made
// yet; no atom but kNullAtom's empty text is 0).
struct NameAtoms : AreaState {
    std::vector<host::ASAtom> byName;
};

}  // namespace

host::ASAtom AtomOfName(pdf_obj* name)
{
    fz_context* ctx = MuCtx();
    if (!pdf_is_name(ctx, name))
        return host::kNullAtom;
    const char* text = pdf_to_name(ctx, name);
    if (*text == '\0')
        return host::kNullAtom;
    // The engine's predefined names are small numbers in place of pointers, all below PDF_LIMIT,
    // so the pointer itself can serve as an index and spare the text lookup.
    if (!pdf_is_indirect(ctx, name) && name < PDF_LIMIT) {
        std::vector<host::ASAtom>& known = Area<NameAtoms>().byName;
        const size_t index = static_cast<size_t>(reinterpret_cast<uintptr_t>(name));
        // Sized for every constant at once, so later names need no further growth.
        if (index >= known.size())
            known.resize(static_cast<size_t>(reinterpret_cast<uintptr_t>(PDF_LIMIT)), 0);
        if (known[index] == 0)
            known[index] = CurrentHost().atoms.FromText(text);
        return known[index];
    }
    return CurrentHost().atoms.FromText(text);
}

pdf_obj* CatalogOf(Document& doc)
{
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Root));
    return pdf_is_dict(ctx, catalog) ? catalog : nullptr;
}

// References match by object number, so two separate references to object 12 are the same, while a
// reference and a direct object never are. Two direct objects match only if they are one and the
// same in memory, not if their contents are equal. Both must come from one document, as the number
// does not tell documents apart.
bool SameObject(pdf_obj* a, pdf_obj* b)
{
    fz_context* ctx = MuCtx();
    int na = pdf_is_indirect(ctx, a) ? pdf_to_num(ctx, a) : 0;
    int nb = pdf_is_indirect(ctx, b) ? pdf_to_num(ctx, b) : 0;
    if (na != 0 || nb != 0)
        return na == nb;
    return a == b;
}

MuObj ValueForPut(Document& doc, const CosTarget& value, const char* operation)
{
    if (value.doc != nullptr && value.doc != &doc)
        RaiseBadParameter(operation, "an object of another document");
    fz_context* ctx = MuCtx();
    if (value.obj == nullptr)
        return MuObj(PDF_NULL);
    // A reference is shared as it is, so both places name one object; a direct value goes through
    // CopyDirect instead of being kept.
    if (pdf_is_indirect(ctx, value.obj))
        return MuObj::Keep(value.obj);
    return mu::CopyDirect(value.obj);
}

std::string NameOf(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    return pdf_is_name(ctx, obj) ? std::string(pdf_to_name(ctx, obj)) : std::string();
}

}  // namespace pdfhost
