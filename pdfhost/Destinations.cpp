/*
 * Translates between PDF destination arrays, which hold a page, a fit name and that fit's numbers,
 * and the host's fixed-point rectangle and zoom. NewDestArray writes such an array and ReadDest
 * reads one; both take the order of the numbers from ParamsOf, so a change there alters both
 * directions at once. ReadDest looks up no names: a named destination has to go through
 * ResolveDest first, which alternates between ExplicitDestArray and LookupNamedDest until an array
 * turns up.
 */
#include "internal/Destinations.h"

#include "internal/FixedGeometry.h"
#include "internal/NameTree.h"
#include "internal/PdfTextString.h"

#include <cmath>
#include <initializer_list>

namespace pdfhost {

namespace {

// How many parameters follow each fit, in the order they are stored.
enum class Param { Left, Top, Right, Bottom, Zoom };

// The parameters of a fit, in order; no fit takes more than four.
struct FitParams {
    int count = 0;
    Param order[4] = {};
};

// A fit not listed here, such as Fit or FitB, yields a count of 0: it is written as page and name
// alone, and read without looking at any numbers after the name.
FitParams ParamsOf(const std::string& fit)
{
    FitParams params;
    auto take = [&](std::initializer_list<Param> list) {
        for (Param param : list)
            params.order[params.count++] = param;
    };
    if (fit == "XYZ")
        take({Param::Left, Param::Top, Param::Zoom});
    else if (fit == "FitH" || fit == "FitBH")
        take({Param::Top});
    else if (fit == "FitV" || fit == "FitBV")
        take({Param::Left});
    else if (fit == "FitR")
        take({Param::Left, Param::Bottom, Param::Right, Param::Top});
    return params;
}

// Bounds names that lead to other names, so a cycle ends in nullptr. The result of the eighth
// look-up is no longer examined, so a chain of at most seven names resolves.
constexpr int kMaxNameSteps = 8;

}  // namespace

// Null, an entry past the end of a short array and anything else that is not a number all come out
// as unset.
host::ASFixed FixedOrUnset(pdf_obj* number)
{
    fz_context* ctx = MuCtx();
    if (!pdf_is_number(ctx, number))
        return host::kFixedUnset;
    return ToFixed(pdf_to_real(ctx, number));
}

// A null page makes the array start with pageNumber as an integer, the form ReadDest reports as
// remote.
MuObj NewDestArray(Document& doc, pdf_obj* page, int pageNumber, const std::string& fit, const host::ASFixedRect& rect,
                   host::ASFixed zoom)
{
    // The numbers first, then the array in one go of the engine.
    struct Number {
        bool null;
        bool whole;
        double value;
    };
    const FitParams params = ParamsOf(fit);
    Number numbers[4] = {};
    for (int i = 0; i < params.count; ++i) {
        const Param param = params.order[i];
        host::ASFixed value = host::kFixedUnset;
        switch (param) {
        case Param::Left: value = rect.left; break;
        case Param::Top: value = rect.top; break;
        case Param::Right: value = rect.right; break;
        case Param::Bottom: value = rect.bottom; break;
        // Zoom 0 counts as unset and is stored as null; ReadDest turns that null back into 0.
        case Param::Zoom: value = zoom == 0 ? host::kFixedUnset : zoom; break;
        }
        const double number = value == host::kFixedUnset ? 0 : FromFixed(value);
        // Whole values are stored as PDF integers, others as reals: 100.0 becomes 100, while 100.5
        // stays a real. An unset value carries a 0 here, so the null flag must be tested first
        // when writing.
        numbers[i] = Number{value == host::kFixedUnset, number == std::floor(number), number};
    }
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    pdf_obj* array = nullptr;
    MuFailure failure;
    const bool made = MuTry(ctx, [&] {
        array = pdf_new_array(ctx, pdf, 2 + params.count);
        if (page != nullptr)
            pdf_array_push(ctx, array, page);
        else
            pdf_array_push_int(ctx, array, pageNumber);
        pdf_array_push_drop(ctx, array, pdf_new_name(ctx, fit.c_str()));
        for (int i = 0; i < params.count; ++i) {
            const Number& number = numbers[i];
            if (number.null)
                pdf_array_push(ctx, array, PDF_NULL);
            else if (number.whole)
                pdf_array_push_int(ctx, array, static_cast<int64_t>(number.value));
            else
                pdf_array_push_real(ctx, array, number.value);
        }
    }, failure);
    MuObj result(array);
    if (!made)
        RaiseMuFailure(host::kErrPDFEngine, "making a destination", failure);
    return result;
}

// Accepts the array itself or a dictionary holding it under /D. The result is borrowed from dest,
// so the caller must not drop it.
pdf_obj* ExplicitDestArray(pdf_obj* dest)
{
    fz_context* ctx = MuCtx();
    if (pdf_is_dict(ctx, dest))
        dest = pdf_dict_get(ctx, dest, PDF_NAME(D));
    return pdf_is_array(ctx, dest) ? dest : nullptr;
}

bool ReadDest(Document& doc, pdf_obj* dest, DestView& view)
{
    fz_context* ctx = MuCtx();
    // Reset before any check, so a false return leaves a default view and nothing from an earlier
    // call.
    view = DestView();
    pdf_obj* array = ExplicitDestArray(dest);
    pdf_obj* first = pdf_array_get(ctx, array, 0);
    pdf_obj* fit = pdf_array_get(ctx, array, 1);
    if (array == nullptr || !pdf_is_name(ctx, fit))
        return false;
    if (pdf_is_int(ctx, first)) {
        view.remote = true;
        view.page = pdf_to_int(ctx, first);
    } else if (pdf_is_dict(ctx, first)) {
        // PageIndex gives -1 for a page it cannot find in the tree, and ReadDest still returns
        // true, so callers have to check the page.
        view.page = doc.PageIndex(first);
    } else {
        return false;
    }
    view.fit = pdf_to_name(ctx, fit);
    const FitParams params = ParamsOf(view.fit);
    for (int i = 0; i < params.count; ++i) {
        const Param param = params.order[i];
        // Numbers start after the page and the fit: for FitR with 10 20 200 300, entry 2 is left
        // 10, entry 3 bottom 20, entry 4 right 200 and entry 5 top 300.
        host::ASFixed value = FixedOrUnset(pdf_array_get(ctx, array, 2 + i));
        switch (param) {
        case Param::Left: view.rect.left = value; break;
        case Param::Top: view.rect.top = value; break;
        case Param::Right: view.rect.right = value; break;
        case Param::Bottom: view.rect.bottom = value; break;
        case Param::Zoom: view.zoom = value == host::kFixedUnset ? 0 : value; break;
        }
    }
    return true;
}

// Names are sought first in the catalog's own /Dests and strings first in the /Dests tree under
// /Names, each falling back to the other place.
pdf_obj* LookupNamedDest(Document& doc, pdf_obj* name)
{
    fz_context* ctx = MuCtx();
    if (!pdf_is_name(ctx, name) && !pdf_is_string(ctx, name))
        return nullptr;
    std::string_view key = KeyBytesView(name);
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Root));
    pdf_obj* oldDests = pdf_dict_get(ctx, catalog, PDF_NAME(Dests));
    pdf_obj* tree = pdf_dict_get(ctx, pdf_dict_get(ctx, catalog, PDF_NAME(Names)), PDF_NAME(Dests));
    auto lookIn = [&](pdf_obj* root) { return pdf_is_dict(ctx, root) ? NameTree(doc, root).Lookup(key) : nullptr; };
    // The second place is read only when the first has no such name.
    pdf_obj* first = pdf_is_name(ctx, name) ? oldDests : tree;
    pdf_obj* second = first == oldDests ? tree : oldDests;
    pdf_obj* found = lookIn(first);
    return found != nullptr ? found : lookIn(second);
}

pdf_obj* ResolveDest(Document& doc, pdf_obj* dest)
{
    for (int step = 0; step < kMaxNameSteps && dest != nullptr; ++step) {
        if (pdf_obj* array = ExplicitDestArray(dest))
            return array;
        dest = LookupNamedDest(doc, dest);
    }
    return nullptr;
}

}  // namespace pdfhost
