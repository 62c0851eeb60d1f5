#include "internal/StructureObjects.h"

#include "internal/Errors.h"
#include "internal/HostImpl.h"

namespace pdfhost {

CosTarget FindTarget(host::CosObj ref)
{
    if (ref.IsNull() || Documents().Find(static_cast<host::PDDoc>(RefDocument(ref))) == nullptr)
        return CosTarget();
    return ResolveCos(ref);
}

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

pdf_obj* CatalogOf(Document& doc)
{
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Root));
    return pdf_is_dict(ctx, catalog) ? catalog : nullptr;
}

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
