// PDModel PageHasTransparency: whether a page uses transparency.
//
// A page uses transparency when it is a transparency group (/Group /S
// /Transparency), or when its resources, followed through form XObjects,
// patterns and soft masks, hold a graphics state with a blend mode other
// than Normal or Compatible, a soft mask, or a constant opacity below 1, an
// image with a soft mask (/SMask, /SMaskInData) or a form that is a
// transparency group. With includeAnnots the appearances of the page's
// annotations count too, and so does an annotation's own opacity (/CA).
// Only plain readers of the engine are used (they never throw); a budget of
// visited objects bounds reference loops.
#include "internal/DocumentStore.h"
#include "internal/MuContext.h"
#include "internal/MuObjects.h"
#include "internal/TableRegistry.h"

#include "host/PDModel.h"

#include <cstring>

namespace pdfhost {

namespace {

struct Survey {
    int budget = 20000;
};

bool UsesTransparency(fz_context* ctx, pdf_obj* resources, Survey& survey);

bool IsTransparencyGroup(fz_context* ctx, pdf_obj* dict)
{
    pdf_obj* group = pdf_dict_get(ctx, dict, PDF_NAME(Group));
    return pdf_is_dict(ctx, group) && pdf_name_eq(ctx, pdf_dict_get(ctx, group, PDF_NAME(S)), PDF_NAME(Transparency));
}

bool OpacityBelowOne(fz_context* ctx, pdf_obj* dict, pdf_obj* key)
{
    pdf_obj* value = pdf_dict_get(ctx, dict, key);
    return pdf_is_number(ctx, value) && pdf_to_real(ctx, value) < 1.0f;
}

bool ExtGStateUsesTransparency(fz_context* ctx, pdf_obj* gs, Survey& survey)
{
    if (!pdf_is_dict(ctx, gs))
        return false;
    pdf_obj* blend = pdf_dict_get(ctx, gs, PDF_NAME(BM));
    if (pdf_is_array(ctx, blend))
        blend = pdf_array_get(ctx, blend, 0);
    if (pdf_is_name(ctx, blend) && !pdf_name_eq(ctx, blend, PDF_NAME(Normal)) &&
        strcmp(pdf_to_name(ctx, blend), "Compatible") != 0)
        return true;
    pdf_obj* mask = pdf_dict_get(ctx, gs, PDF_NAME(SMask));
    if (mask != nullptr && !pdf_is_null(ctx, mask) && !pdf_name_eq(ctx, mask, PDF_NAME(None)))
        return true;
    if (OpacityBelowOne(ctx, gs, PDF_NAME(CA)) || OpacityBelowOne(ctx, gs, PDF_NAME(ca)))
        return true;
    (void)survey;
    return false;
}

bool XObjectUsesTransparency(fz_context* ctx, pdf_obj* xobject, Survey& survey)
{
    if (!pdf_is_dict(ctx, xobject) || --survey.budget < 0)
        return false;
    pdf_obj* subtype = pdf_dict_get(ctx, xobject, PDF_NAME(Subtype));
    if (pdf_name_eq(ctx, subtype, PDF_NAME(Image))) {
        pdf_obj* mask = pdf_dict_get(ctx, xobject, PDF_NAME(SMask));
        if (pdf_is_dict(ctx, mask))
            return true;
        return pdf_to_int(ctx, pdf_dict_get(ctx, xobject, PDF_NAME(SMaskInData))) != 0;
    }
    if (pdf_name_eq(ctx, subtype, PDF_NAME(Form))) {
        if (IsTransparencyGroup(ctx, xobject))
            return true;
        return UsesTransparency(ctx, pdf_dict_get(ctx, xobject, PDF_NAME(Resources)), survey);
    }
    return false;
}

// Any value of the resource category that passes the test.
template <class Test>
bool AnyEntry(fz_context* ctx, pdf_obj* category, Test test)
{
    if (!pdf_is_dict(ctx, category))
        return false;
    const int count = pdf_dict_len(ctx, category);
    for (int i = 0; i < count; ++i)
        if (test(pdf_dict_get_val(ctx, category, i)))
            return true;
    return false;
}

bool UsesTransparency(fz_context* ctx, pdf_obj* resources, Survey& survey)
{
    if (!pdf_is_dict(ctx, resources) || --survey.budget < 0)
        return false;
    if (AnyEntry(ctx, pdf_dict_get(ctx, resources, PDF_NAME(ExtGState)),
                 [&](pdf_obj* gs) { return ExtGStateUsesTransparency(ctx, gs, survey); }))
        return true;
    if (AnyEntry(ctx, pdf_dict_get(ctx, resources, PDF_NAME(XObject)),
                 [&](pdf_obj* xobject) { return XObjectUsesTransparency(ctx, xobject, survey); }))
        return true;
    return AnyEntry(ctx, pdf_dict_get(ctx, resources, PDF_NAME(Pattern)), [&](pdf_obj* pattern) {
        if (!pdf_is_dict(ctx, pattern) || --survey.budget < 0)
            return false;
        if (ExtGStateUsesTransparency(ctx, pdf_dict_get(ctx, pattern, PDF_NAME(ExtGState)), survey))
            return true;
        return UsesTransparency(ctx, pdf_dict_get(ctx, pattern, PDF_NAME(Resources)), survey);
    });
}

bool AppearanceUsesTransparency(fz_context* ctx, pdf_obj* appearance, Survey& survey)
{
    if (pdf_is_stream(ctx, appearance))
        return IsTransparencyGroup(ctx, appearance) ||
               UsesTransparency(ctx, pdf_dict_get(ctx, appearance, PDF_NAME(Resources)), survey);
    // A dictionary of appearance states.
    return AnyEntry(ctx, appearance, [&](pdf_obj* state) {
        return pdf_is_stream(ctx, state) && --survey.budget >= 0 &&
               (IsTransparencyGroup(ctx, state) ||
                UsesTransparency(ctx, pdf_dict_get(ctx, state, PDF_NAME(Resources)), survey));
    });
}

bool PageHasTransparency(host::PDPage handle, bool includeAnnots)
{
    DocumentStore& docs = Documents();
    Page& page = docs.GetPage(handle);
    Document& doc = docs.Get(page.Doc());
    pdf_obj* dict = page.Object(doc);
    fz_context* ctx = MuCtx();
    Survey survey;
    if (IsTransparencyGroup(ctx, dict))
        return true;
    pdf_obj* resources = mu::DictGetInheritable(dict, PDF_NAME(Resources));
    if (UsesTransparency(ctx, resources, survey))
        return true;
    if (!includeAnnots)
        return false;
    pdf_obj* annots = pdf_dict_get(ctx, dict, PDF_NAME(Annots));
    const int count = pdf_array_len(ctx, annots);
    for (int i = 0; i < count; ++i) {
        pdf_obj* annot = pdf_array_get(ctx, annots, i);
        if (!pdf_is_dict(ctx, annot))
            continue;
        if (OpacityBelowOne(ctx, annot, PDF_NAME(CA)))
            return true;
        pdf_obj* normal = pdf_dict_getp(ctx, annot, "AP/N");
        if (AppearanceUsesTransparency(ctx, normal, survey))
            return true;
    }
    return false;
}

}  // namespace

PDFHOST_AREA(PDModelTransparency)
{
    registry.Register(host::PDModel::PageHasTransparency, &PageHasTransparency);
}

}  // namespace pdfhost
