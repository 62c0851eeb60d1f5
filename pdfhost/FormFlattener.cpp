/*
 * Turns annotations into fixed page content. For each page it makes missing widget appearances,
 * works out where every visible appearance belongs, draws them after the page's own content and
 * takes the annotations off the page. The keys of what was removed are gathered across the pages
 * in one set, which then serves to prune the form's field tree, or the whole form goes if no
 * widget is left in the document.
 */
#include "internal/FormFlattener.h"

#include "internal/Document.h"
#include "internal/MuObjects.h"
#include "internal/MuPageHolder.h"
#include "internal/PageContents.h"
#include "internal/PdeObject.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace pdfhost {

namespace {

constexpr int kFlagHidden = 2;
constexpr int kFlagNoView = 32;
constexpr int kMaxFieldDepth = 64;

// Gives the same key for an object seen from a page's /Annots and from the field tree, which is
// how Prune recognises what FlattenPage removed. Reference 12 gives 25; a direct object goes by
// its address.
uintptr_t Key(fz_context* ctx, pdf_obj* obj)
{
    return pdf_is_indirect(ctx, obj) ? (static_cast<uintptr_t>(pdf_to_num(ctx, obj)) << 1) | 1
                                     : reinterpret_cast<uintptr_t>(pdf_resolve_indirect(ctx, obj));
}

// The normal appearance the annotation shows, or null.
pdf_obj* Appearance(fz_context* ctx, pdf_obj* annot)
{
    pdf_obj* normal = pdf_dict_getp(ctx, annot, "AP/N");
    if (pdf_is_stream(ctx, normal))
        return normal;
    // Instead of a stream, /N may be a dictionary with one stream per state, as for a check box;
    // /AS names the state that is showing.
    if (!pdf_is_dict(ctx, normal))
        return nullptr;
    pdf_obj* state = pdf_dict_get(ctx, annot, PDF_NAME(AS));
    pdf_obj* chosen = pdf_is_name(ctx, state) ? pdf_dict_get(ctx, normal, state) : nullptr;
    return pdf_is_stream(ctx, chosen) ? chosen : nullptr;
}

// Where the appearance's box (through its matrix) meets the annotation's
// rectangle: the matrix that puts one on the other.
bool PlacementOf(fz_context* ctx, pdf_obj* annot, pdf_obj* appearance, fz_matrix& placement)
{
    fz_rect rect = pdf_dict_get_rect(ctx, annot, PDF_NAME(Rect));
    fz_rect bbox = pdf_dict_get_rect(ctx, appearance, PDF_NAME(BBox));
    fz_matrix matrix = pdf_dict_get_matrix(ctx, appearance, PDF_NAME(Matrix));
    // The box is measured after the form's own matrix, because Do applies that matrix before the
    // placement.
    fz_rect box = fz_transform_rect(bbox, matrix);
    if (!fz_is_valid_rect(box) || !fz_is_valid_rect(rect))
        return false;
    float width = box.x1 - box.x0;
    float height = box.y1 - box.y0;
    // A box with almost no width or height would mean dividing by zero, so that direction keeps
    // its scale.
    float sx = width > 1e-6f ? (rect.x1 - rect.x0) / width : 1.0f;
    float sy = height > 1e-6f ? (rect.y1 - rect.y0) / height : 1.0f;
    // Scales first, then moves. A box from x 10 to 60 and a rectangle from 100 to 200 give a scale
    // of 2 and a shift of 100 - 10 * 2 = 80, so 10 lands on 100 and 60 on 200.
    placement = fz_make_matrix(sx, 0, 0, sy, rect.x0 - box.x0 * sx, rect.y0 - box.y0 * sy);
    return true;
}

// Engine appearances for widgets that have none.
void MakeMissingAppearances(Document& doc, int index)
{
    MuPageHolder page(doc, index);
    fz_context* ctx = MuCtx();
    for (pdf_annot* widget = pdf_first_widget(ctx, page.Pdf()); widget != nullptr;
         widget = pdf_next_widget(ctx, widget)) {
        pdf_obj* obj = pdf_annot_obj(ctx, widget);
        if (pdf_dict_getp(ctx, obj, "AP/N") != nullptr)
            continue;
        // Not looked at afterwards: a widget that still has no appearance is removed by
        // FlattenPage without being drawn.
        MuFailure failure;
        MuTry(ctx,
              [&] {
                  // The engine makes an appearance only for a document with
                  // a change: put the rectangle back first.
                  pdf_dict_put(ctx, obj, PDF_NAME(Rect), pdf_dict_get(ctx, obj, PDF_NAME(Rect)));
                  pdf_annot_request_resynthesis(ctx, widget);
                  pdf_update_annot(ctx, widget);
              },
              failure);
    }
}

// The page's own resources with an /XObject dictionary of its own (copies
// of inherited or shared ones), borrowed.
pdf_obj* OwnXObjects(fz_context* ctx, pdf_document* pdf, pdf_obj* page)
{
    pdf_obj* xobjects = nullptr;
    Mu(ctx, "flattening a page", [&] {
        pdf_obj* resources = pdf_dict_get(ctx, page, PDF_NAME(Resources));
        if (!pdf_is_dict(ctx, resources)) {
            pdf_obj* inherited = mu::DictGetInheritable(page, PDF_NAME(Resources));
            // Copied, so that the names added for this page do not show up on others that inherit
            // the same resources.
            resources = pdf_is_dict(ctx, inherited) ? pdf_copy_dict(ctx, pdf_resolve_indirect(ctx, inherited))
                                                    : pdf_new_dict(ctx, pdf, 2);
            // The dictionary takes over our reference, and the pointer stays usable because the
            // page now holds the object.
            pdf_dict_put_drop(ctx, page, PDF_NAME(Resources), resources);
        }
        pdf_obj* found = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
        // An /XObject dictionary behind a reference may be shared with other pages, so only a
        // direct one is changed in place.
        if (pdf_is_dict(ctx, found) && !pdf_is_indirect(ctx, found)) {
            xobjects = found;
        } else {
            xobjects = pdf_is_dict(ctx, found) ? pdf_copy_dict(ctx, pdf_resolve_indirect(ctx, found))
                                               : pdf_new_dict(ctx, pdf, 2);
            pdf_dict_put_drop(ctx, resources, PDF_NAME(XObject), xobjects);
        }
    });
    return xobjects;
}

// Gives the first unused name of Flat1, Flat2 and so on. Each name must be entered in the
// dictionary before the next call, or that call would return it again.
std::string FreeName(fz_context* ctx, pdf_obj* xobjects)
{
    for (int n = 1;; ++n) {
        std::string name = "Flat" + std::to_string(n);
        if (pdf_dict_gets(ctx, xobjects, name.c_str()) == nullptr)
            return name;
    }
}

int FlattenPage(Document& doc, int index, std::set<uintptr_t>& removed)
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    pdf_obj* page = doc.PageObject(index);
    pdf_obj* annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
    int count = pdf_array_len(ctx, annots);
    if (count == 0)
        return 0;
    // Must run before the loop below, which reads the appearances.
    MakeMissingAppearances(doc, index);

    struct Drawn {
        pdf_obj* appearance;
        fz_matrix placement;
    };
    std::vector<Drawn> drawn;
    std::set<uintptr_t> taken;
    for (int i = 0; i < count; ++i) {
        pdf_obj* annot = pdf_array_get(ctx, annots, i);
        pdf_obj* subtype = pdf_dict_get(ctx, annot, PDF_NAME(Subtype));
        // Links stay live on the page. Pop-ups wait for the second pass, since one may stand in
        // the array before its parent.
        if (!pdf_is_dict(ctx, annot) || pdf_name_eq(ctx, subtype, PDF_NAME(Link)) ||
            pdf_name_eq(ctx, subtype, PDF_NAME(Popup)))
            continue;
        // Marked for removal before the visibility test: a hidden annotation, or one without an
        // appearance, disappears undrawn.
        taken.insert(Key(ctx, annot));
        int flags = pdf_dict_get_int(ctx, annot, PDF_NAME(F));
        pdf_obj* appearance = Appearance(ctx, annot);
        fz_matrix placement;
        // With /F at 4 neither bit is set and the annotation is drawn; with 36 the bit for 32 is
        // set and it is not.
        if ((flags & (kFlagHidden | kFlagNoView)) == 0 && appearance != nullptr &&
            PlacementOf(ctx, annot, appearance, placement))
            drawn.push_back({appearance, placement});
    }
    // Pop-ups go with their parents.
    for (int i = 0; i < count; ++i) {
        pdf_obj* annot = pdf_array_get(ctx, annots, i);
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Popup)) &&
            taken.count(Key(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Parent)))) != 0)
            taken.insert(Key(ctx, annot));
    }
    // Nothing but links and pop-ups whose parents stay, so contents and /Annots are left alone.
    if (taken.empty())
        return 0;

    if (!drawn.empty()) {
        pdf_obj* xobjects = OwnXObjects(ctx, pdf, page);
        // Closes the q that the stream in front of the page's content opens. Without the pair, a
        // matrix or clip left behind by that content would also act on the appearances.
        std::string draw = "Q\n";
        for (const Drawn& d : drawn) {
            std::string name = FreeName(ctx, xobjects);
            pdf_obj* appearance = d.appearance;
            const char* key = name.c_str();
            Mu(ctx, "flattening a page", [&] {
                // Do draws a stream as a form only if its /Subtype says so, and an appearance may
                // come without these entries.
                pdf_dict_put(ctx, appearance, PDF_NAME(Type), PDF_NAME(XObject));
                pdf_dict_put(ctx, appearance, PDF_NAME(Subtype), PDF_NAME(Form));
                pdf_dict_puts(ctx, xobjects, key, appearance);
            });
            // Each appearance gets its own q and Q, or the placements would add up. The order is
            // that of /Annots, so later ones still cover earlier ones.
            draw += "q " + FormatMatrix(d.placement, "cm") + " /" + name + " Do Q\n";
        }
        pdf_obj* before = PageContents::NewStream(doc, "q\n");
        pdf_obj* after = PageContents::NewStream(doc, draw);
        Mu(ctx, "flattening a page", [&] {
            pdf_obj* original = pdf_dict_get(ctx, page, PDF_NAME(Contents));
            pdf_obj* contents = pdf_new_array(ctx, pdf, 4);
            fz_try(ctx)
            {
                pdf_array_push(ctx, contents, before);
                if (pdf_is_array(ctx, original)) {
                    // The parts are added one by one, because /Contents must be an array of
                    // streams and cannot hold another array.
                    for (int i = 0; i < pdf_array_len(ctx, original); ++i)
                        pdf_array_push(ctx, contents, pdf_array_get(ctx, original, i));
                } else if (original != nullptr) {
                    pdf_array_push(ctx, contents, original);
                }
                pdf_array_push(ctx, contents, after);
                pdf_dict_put(ctx, page, PDF_NAME(Contents), contents);
            }
            fz_always(ctx)
            {
                // Gives up our own reference whether or not the steps above failed; on success the
                // page holds its own.
                pdf_drop_obj(ctx, contents);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        });
    }

    Mu(ctx, "flattening a page", [&] {
        pdf_obj* kept = pdf_new_array(ctx, pdf, count);
        fz_try(ctx)
        {
            for (int i = 0; i < count; ++i) {
                pdf_obj* annot = pdf_array_get(ctx, annots, i);
                // Uses the same keys as the passes above, so links and pop-ups that were not taken
                // keep their places in order.
                if (taken.count(Key(ctx, annot)) == 0)
                    pdf_array_push(ctx, kept, annot);
            }
            if (pdf_array_len(ctx, kept) == 0)
                pdf_dict_del(ctx, page, PDF_NAME(Annots));
            else
                pdf_dict_put(ctx, page, PDF_NAME(Annots), kept);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, kept);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    removed.insert(taken.begin(), taken.end());
    // Counts everything removed, including hidden annotations and pop-ups that were not drawn.
    return static_cast<int>(taken.size());
}

// Looks at every page, not only the flattened range, because the form is still needed if a widget
// remains elsewhere.
bool AnyWidgetLeft(Document& doc)
{
    fz_context* ctx = MuCtx();
    int pages = doc.PageCount();
    for (int p = 0; p < pages; ++p) {
        pdf_obj* annots = pdf_dict_get(ctx, doc.PageObject(p), PDF_NAME(Annots));
        for (int i = 0; i < pdf_array_len(ctx, annots); ++i)
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, pdf_array_get(ctx, annots, i), PDF_NAME(Subtype)),
                            PDF_NAME(Widget)))
                return true;
    }
    return false;
}

// Takes flattened widgets out of a /Kids (or /Fields) array; true when a
// field is left with nothing under it and should go too.
bool Prune(fz_context* ctx, pdf_obj* array, const std::set<uintptr_t>& removed, int depth, std::set<uintptr_t>& seen)
{
    if (depth > kMaxFieldDepth)
        return false;
    // Runs backwards, so deleting an entry does not move those still to be visited.
    for (int i = pdf_array_len(ctx, array) - 1; i >= 0; --i) {
        pdf_obj* node = pdf_array_get(ctx, array, i);
        uintptr_t key = Key(ctx, node);
        bool drop = removed.count(key) != 0;
        if (!drop && pdf_is_dict(ctx, node) && seen.insert(key).second) {
            pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
            // A field goes when its last kid has gone: with two widgets both flattened it is
            // dropped, with one left it stays. A field that had no kids to begin with stays unless
            // it was removed itself.
            if (pdf_array_len(ctx, kids) > 0 && Prune(ctx, kids, removed, depth + 1, seen))
                drop = pdf_array_len(ctx, kids) == 0;
        }
        if (drop)
            Mu(ctx, "flattening form fields", [&] { pdf_array_delete(ctx, array, i); });
    }
    return pdf_array_len(ctx, array) == 0;
}

}  // namespace

int FormFlattener::FlattenPages(Document& doc, int first, int last)
{
    int pages = doc.PageCount();
    // Clamps the range to the document: -1 to 99 in a document of three pages becomes 0 to 2. A
    // range that ends up empty changes nothing and returns 0.
    first = std::max(first, 0);
    last = std::min(last, pages - 1);
    std::set<uintptr_t> removed;
    int flattened = 0;
    for (int index = first; index <= last; ++index)
        flattened += FlattenPage(doc, index, removed);
    if (flattened == 0)
        return 0;
    fz_context* ctx = MuCtx();
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc.Pdf()), PDF_NAME(Root));
    pdf_obj* form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
    if (form == nullptr)
        return flattened;
    if (!AnyWidgetLeft(doc)) {
        // With no widget left the form is dropped whole, along with any fields that never had one.
        Mu(ctx, "flattening form fields", [&] { pdf_dict_del(ctx, root, PDF_NAME(AcroForm)); });
    } else {
        std::set<uintptr_t> seen;
        Prune(ctx, pdf_dict_get(ctx, form, PDF_NAME(Fields)), removed, 0, seen);
    }
    return flattened;
}

}  // namespace pdfhost
