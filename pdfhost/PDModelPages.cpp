// PDModel: acquiring, creating, deleting and moving pages, and what a page
// tells of itself (number, rotation, boxes, resources, transition, display
// duration).
#include "internal/DocumentOpener.h"
#include "internal/DocumentStore.h"
#include "internal/EngineWraps.h"
#include "internal/Errors.h"
#include "internal/FixedGeometry.h"
#include "internal/Linearizer.h"
#include "internal/MuObjects.h"
#include "internal/MuPageHolder.h"
#include "internal/ObjectGrafter.h"
#include "internal/PageInserter.h"
#include "internal/PageLabelRanges.h"
#include "internal/ProgressReport.h"
#include "internal/TableRegistry.h"

#include "host/PDModel.h"

#include <algorithm>
#include <cstring>

namespace pdfhost {

namespace {

// Carries out the host's page operations: changes to the page tree, and reading or setting a
// page's own entries. Calls on a page go through Access, which turns the handle into its document,
// page and dictionary. Creating, deleting and moving check their indexes first, then change the
// tree, then have PageLabelRanges shift the labels, using the page count from before the change.
// Boxes are stored as given and clipped only when read. This rectangle, 8.5 by 11 inches in
// points, stands in for a media box that is missing or unusable.
const fz_rect kLetter = {0, 0, 612, 792};

// Bundles what a page call needs. It holds references and a plain pointer and owns nothing, so it
// is meant to last for one call only.
struct PageAccess {
    Document& doc;
    Page& page;
    pdf_obj* dict;
};

// The page handle alone is enough: the page knows its document's handle, and the document is then
// needed to find the page's dictionary.
PageAccess Access(host::PDPage handle)
{
    DocumentStore& docs = Documents();
    Page& page = docs.GetPage(handle);
    Document& doc = docs.Get(page.Doc());
    return PageAccess{doc, page, page.Object(doc)};
}

void NeedRect(const void* rect, const char* operation)
{
    if (rect == nullptr)
        RaiseBadParameter(operation, "no rectangle");
}

// --- Page tree ---------------------------------------------------------------

host::PDPage DocAcquirePage(host::PDDoc handle, int32_t pageIndex)
{
    DocumentStore& docs = Documents();
    return docs.AcquirePage(docs.Get(handle), pageIndex);
}

void PageRelease(host::PDPage page)
{
    Documents().ReleasePage(page);
}

// The index a page gets when it goes after `after` (-1 first, -2 last).
int InsertionIndex(const char* operation, int32_t after, int count)
{
    // In a document of 5 pages, -2 gives 5, as does 4; -1 gives 0, and 5 or -3 is refused. The
    // result is the index the new page will have, so it may equal the count.
    if (after == -2)
        return count;
    if (after < -1 || after >= count)
        RaiseBadParameter(operation, "insertion after page " + std::to_string(after) + " of " +
                                         std::to_string(count));
    return after + 1;
}

void InsertPageObject(Document& doc, int at, pdf_obj* page)
{
    doc.InsertPage(at, page);
}

// pdf_add_page only makes the page object; it becomes part of the document when InsertPageObject
// puts it in the tree. Rectangle and position are checked before that, so a refused call adds no
// objects.
host::PDPage DocCreatePage(host::PDDoc handle, int32_t afterPage, const host::ASFixedRect* mediaBox)
{
    DocumentStore& docs = Documents();
    Document& doc = docs.Get(handle);
    NeedRect(mediaBox, "DocCreatePage");
    int at = InsertionIndex("DocCreatePage", afterPage, doc.PageCount());
    fz_rect box = RectFromFixed(*mediaBox);
    if (fz_is_empty_rect(box))
        RaiseBadParameter("DocCreatePage", "an empty media box");
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    MuObj resources = mu::NewDict(pdf, 1);
    pdf_obj* page = nullptr;
    MuFailure failure;
    fz_buffer* contents = nullptr;
    // The failure is caught instead of thrown on, so that the buffer is dropped whether or not the
    // page was made. contents and page are declared outside because they are used after the call.
    bool ok = MuTry(ctx, [&] {
        contents = fz_new_buffer(ctx, 1);
        page = pdf_add_page(ctx, pdf, box, 0, resources.Get(), contents);
    }, failure);
    // Dropping is right on both paths: the page holds its contents by itself, and a null buffer is
    // ignored.
    fz_drop_buffer(ctx, contents);
    if (!ok)
        RaiseMuFailure(host::kErrPDFEngine, "creating a page", failure);
    // pdf_add_page returns a reference that the caller must drop; owned does that even if a later
    // step raises.
    MuObj owned(page);
    // The media box as given, without the engine's rounding.
    mu::DictPut(page, PDF_NAME(MediaBox), NewRectArray(pdf, box).Get());
    // Taken before the insertion, because PagesInserted is given the count the old labels applied
    // to.
    const int oldCount = doc.PageCount();
    InsertPageObject(doc, at, page);
    PageLabelRanges labels(doc);
    if (labels.PagesInserted(at, 1, oldCount, {}))
        labels.Write();
    return docs.AcquirePageObject(doc, doc.IndirectRef(pdf_to_num(ctx, page)));
}

// Both bounds are inclusive, and the range has to lie wholly within the document; nothing is
// clamped.
void DocDeletePages(host::PDDoc handle, int32_t firstPage, int32_t lastPage, host::HostProgressMonitor* monitor,
                    void* monitorClient)
{
    Document& doc = Documents().Get(handle);
    int count = doc.PageCount();
    if (firstPage < 0 || lastPage < firstPage || lastPage >= count)
        RaiseBadParameter("DocDeletePages", "pages " + std::to_string(firstPage) + " to " + std::to_string(lastPage) +
                                                " of " + std::to_string(count));
    // The deletion is one engine call, so progress has a single step, reported once the labels are
    // done too.
    ProgressReport progress(monitor, monitorClient, 1);
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    // The engine's end is exclusive: pages 2 to 4 are passed as 2 and 5, and three pages go.
    Mu(ctx, "deleting pages", [&] { pdf_delete_page_range(ctx, pdf, firstPage, lastPage + 1); });
    // The deletion went straight to the engine, so the document has to be told that its pages have
    // changed.
    doc.PageTreeChanged();
    PageLabelRanges labels(doc);
    // The number deleted is inclusive, hence the + 1, and count is still the one from before the
    // deletion.
    if (labels.PagesDeleted(firstPage, lastPage - firstPage + 1, count))
        labels.Write();
    progress.Step(1);
}

// afterPage is counted with the page still in its old place, as the caller sees the document; -1
// moves it to the front and -2 to the end.
void DocMovePage(host::PDDoc handle, int32_t afterPage, int32_t pageIndex)
{
    Document& doc = Documents().Get(handle);
    int count = doc.PageCount();
    if (pageIndex < 0 || pageIndex >= count)
        RaiseBadParameter("DocMovePage", "page " + std::to_string(pageIndex) + " of " + std::to_string(count));
    // The index is first worked out for the full document, then lowered if the page leaves a gap
    // before it. Of 5 pages, moving page 1 after page 3 gives 4, then 3; moving page 3 after page
    // 0 gives 1 and stays 1.
    int at = InsertionIndex("DocMovePage", afterPage, count);
    // Positions once the page is out of the tree.
    if (at > pageIndex)
        --at;
    // Reached when the page is to go after itself or after the page it already follows; the tree
    // and labels are left alone.
    if (at == pageIndex)
        return;
    // Holds a reference of its own, since the tree lets go of the page when it is deleted and the
    // same object is inserted again below.
    MuObj page = MuObj::Keep(doc.PageObject(pageIndex));
    fz_context* ctx = MuCtx();
    pdf_document* pdf = doc.Pdf();
    Mu(ctx, "moving a page", [&] {
        // The page may land under another parent: what it inherits from its
        // present one becomes its own first.
        pdf_obj* dict = page.Get();
        // These are the four page attributes that PDF lets a page inherit from its parent nodes.
        pdf_obj* inheritable[] = {PDF_NAME(Resources), PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(Rotate)};
        for (pdf_obj* name : inheritable) {
            // Only entries the page lacks are filled in, so its own values win. This must come
            // before the deletion, while the page still has its old parent to inherit from.
            if (pdf_dict_get(ctx, dict, name) == nullptr) {
                pdf_obj* value = mu::DictGetInheritable(dict, name);
                if (value != nullptr)
                    pdf_dict_put(ctx, dict, name, value);
            }
        }
        pdf_delete_page(ctx, pdf, pageIndex);
    });
    doc.PageTreeChanged();
    InsertPageObject(doc, at, page.Get());
    PageLabelRanges labels(doc);
    if (labels.PageMoved(pageIndex, at, count))
        labels.Write();
}

// The engine takes an object it cannot read as null: pages copied from a
// file changed under it (cut short, say) would come out blank. Checked
// before and after the copy.
void CheckSourceFile(Document& source)
{
    source.CheckFileUnchanged();
}

// Copies count pages, from start onwards, out of the source. A bad position or start raises, while
// a count beyond the source's end is merely shortened.
void DocInsertPages(host::PDDoc handle, int32_t afterPage, host::PDDoc sourceHandle, int32_t start, int32_t count,
                    uint16_t insertFlags, host::HostProgressMonitor* monitor, void* monitorClient,
                    host::HostCancelProc cancel, void* cancelClient)
{
    DocumentStore& docs = Documents();
    Document& target = docs.Get(handle);
    Document& source = docs.Get(sourceHandle);
    int sourceCount = source.PageCount();
    int at = InsertionIndex("DocInsertPages", afterPage, target.PageCount());
    // Comes after InsertionIndex, so a bad afterPage raises even if no pages are asked for.
    if (count <= 0)
        return;
    // A source cut short counts fewer pages: its change is the reason.
    CheckSourceFile(source);
    if (start < 0 || start >= sourceCount)
        RaiseBadParameter("DocInsertPages", "first page " + std::to_string(start) + " of a source of " +
                                                std::to_string(sourceCount) + " pages");
    // For a source of 10 pages, start 8 and count 5 leave 2. The check of start above guarantees
    // at least one page here.
    count = std::min(count, sourceCount - start);
    // Pages taken apart from the rest of a linearised document (a part of
    // it) go, as a rule, into documents saved linearised too: the
    // linearizer's module starts loading in the background while they are
    // assembled. A whole document inserted into another (an input of a
    // merge) tells nothing of how that one is saved, and a document only
    // read (its attachments extracted, its text searched) never loads it.
    if ((source.Flags() & host::kDocLinearized) != 0 && count < sourceCount)
        PreloadWriterModule();
    ProgressReport progress(monitor, monitorClient, count);
    PageInserter(target, source).Insert(at, start, count, insertFlags, progress, cancel, cancelClient);
    CheckSourceFile(source);
}

// --- What a page tells ----------------------------------------------------------

int32_t PageNumber(host::PDPage handle)
{
    PageAccess page = Access(handle);
    return page.page.Index(page.doc);
}

host::PDDoc PageDoc(host::PDPage handle)
{
    return Documents().GetPage(handle).Doc();
}

host::CosObj PageCosObj(host::PDPage handle)
{
    PageAccess page = Access(handle);
    return page.doc.CosRef(page.dict);
}

// The dictionary may belong to a parent node, not to the page. Changing it through this reference
// then changes the resources of the other pages that inherit it.
host::CosObj PageResources(host::PDPage handle)
{
    PageAccess page = Access(handle);
    return page.doc.CosRef(mu::DictGetInheritable(page.dict, PDF_NAME(Resources)));
}

void PageContentsChanged(host::PDPage handle)
{
    Access(handle);
}

int32_t PageRotation(host::PDPage handle)
{
    PageAccess page = Access(handle);
    fz_context* ctx = MuCtx();
    int rotate = pdf_to_int(ctx, mu::DictGetInheritable(page.dict, PDF_NAME(Rotate)));
    // The remainder of a negative number is negative in C++, so 360 is added and the remainder
    // taken again: -90 becomes 270.
    rotate = ((rotate % 360) + 360) % 360;
    // Rounds to the nearest quarter turn: 100 gives 90 and 45 gives 90. 350 rounds up to 360,
    // which the last remainder turns into 0. A page without the entry gives 0.
    return ((rotate + 45) / 90 * 90) % 360;
}

void PageSetRotation(host::PDPage handle, int32_t degrees)
{
    PageAccess page = Access(handle);
    if (degrees % 90 != 0)
        RaiseBadParameter("PageSetRotation", std::to_string(degrees) + " degrees is not a multiple of 90");
    // Stored in the range 0 to 270, so 450 is written as 90 and -90 as 270. The entry goes into
    // the page's own dictionary and overrides an inherited one.
    int rotate = ((degrees % 360) + 360) % 360;
    mu::DictPut(page.dict, PDF_NAME(Rotate), mu::NewInt(rotate).Get());
}

// --- Boxes ------------------------------------------------------------------------

enum class Box { Media, Crop, Bleed, Trim, Art };

// The name must match exactly, including case. box and key are set only when true is returned, so
// callers must not use them otherwise.
bool BoxFromName(const char* name, Box& box, pdf_obj*& key)
{
    static const struct {
        const char* name;
        Box box;
        pdf_obj* key;
    } kBoxes[] = {
        {"MediaBox", Box::Media, PDF_NAME(MediaBox)}, {"CropBox", Box::Crop, PDF_NAME(CropBox)},
        {"BleedBox", Box::Bleed, PDF_NAME(BleedBox)}, {"TrimBox", Box::Trim, PDF_NAME(TrimBox)},
        {"ArtBox", Box::Art, PDF_NAME(ArtBox)},
    };
    for (const auto& entry : kBoxes)
        if (std::strcmp(name, entry.name) == 0) {
            box = entry.box;
            key = entry.key;
            return true;
        }
    return false;
}

// An empty rectangle counts as missing. present tells a real box from the fallback, which the
// returned rectangle alone cannot show.
fz_rect MediaBoxOf(pdf_obj* page, bool* present = nullptr)
{
    fz_rect box;
    bool found = ReadRect(mu::DictGetInheritable(page, PDF_NAME(MediaBox)), box) && !fz_is_empty_rect(box);
    if (present != nullptr)
        *present = found;
    return found ? box : kLetter;
}

// A box as it applies: the crop box within the media box, the other boxes
// within the media box, defaulting to the crop box.
fz_rect BoxOf(pdf_obj* page, Box which, bool* present)
{
    fz_context* ctx = MuCtx();
    // present is passed on only for the box that was asked for; otherwise the media box would
    // report in its place.
    fz_rect media = MediaBoxOf(page, which == Box::Media ? present : nullptr);
    if (which == Box::Media)
        return media;
    // The crop box is inheritable in PDF, the bleed, trim and art boxes are not, so those are read
    // from the page alone.
    auto clipped = [&](pdf_obj* key, fz_rect fallback, bool* found) {
        fz_rect box;
        pdf_obj* value = key == PDF_NAME(CropBox) ? mu::DictGetInheritable(page, key) : pdf_dict_get(ctx, page, key);
        bool ok = ReadRect(value, box);
        if (ok)
            box = fz_intersect_rect(box, media);
        // found means that a readable rectangle is there, not that it was used. With a media box
        // of 0 0 612 792, a crop box of 700 0 800 100 lies outside it: found is true, yet the
        // fallback is returned.
        if (found != nullptr)
            *found = ok;
        return ok && !fz_is_empty_rect(box) ? box : fallback;
    };
    // Worked out for every box but the media box, because the bleed, trim and art boxes fall back
    // to it.
    fz_rect crop = clipped(PDF_NAME(CropBox), media, which == Box::Crop ? present : nullptr);
    switch (which) {
    case Box::Crop: return crop;
    case Box::Bleed: return clipped(PDF_NAME(BleedBox), crop, present);
    case Box::Trim: return clipped(PDF_NAME(TrimBox), crop, present);
    default: return clipped(PDF_NAME(ArtBox), crop, present);
    }
}

void PageMediaBox(host::PDPage handle, host::ASFixedRect* box)
{
    PageAccess page = Access(handle);
    NeedRect(box, "PageMediaBox");
    *box = FixedFromRect(BoxOf(page.dict, Box::Media, nullptr));
}

void PageCropBox(host::PDPage handle, host::ASFixedRect* box)
{
    PageAccess page = Access(handle);
    NeedRect(box, "PageCropBox");
    *box = FixedFromRect(BoxOf(page.dict, Box::Crop, nullptr));
}

// Refuses a null or empty rectangle, then writes the box to the page's own dictionary. It is not
// compared with the media box: a crop box reaching beyond that is stored whole and clipped by
// BoxOf on reading.
void SetBox(PageAccess& page, pdf_obj* key, const host::ASFixedRect* rect, const char* operation)
{
    NeedRect(rect, operation);
    fz_rect box = RectFromFixed(*rect);
    if (fz_is_empty_rect(box))
        RaiseBadParameter(operation, "an empty rectangle");
    mu::DictPut(page.dict, key, NewRectArray(page.doc.Pdf(), box).Get());
}

void PageSetMediaBox(host::PDPage handle, const host::ASFixedRect* box)
{
    PageAccess page = Access(handle);
    SetBox(page, PDF_NAME(MediaBox), box, "PageSetMediaBox");
}

void PageSetCropBox(host::PDPage handle, const host::ASFixedRect* box)
{
    PageAccess page = Access(handle);
    SetBox(page, PDF_NAME(CropBox), box, "PageSetCropBox");
}

// Fills rect in either case: when false is returned, it holds the box that applies by default. A
// page with only a media box gives that box and false for "TrimBox".
bool PageGetBox(host::PDPage handle, host::ASAtom name, host::ASFixedRect* rect)
{
    PageAccess page = Access(handle);
    NeedRect(rect, "PageGetBox");
    const char* text = CurrentHost().atoms.Text(name);
    Box which;
    pdf_obj* key;
    if (text == nullptr || !BoxFromName(text, which, key))
        RaiseBadParameter("PageGetBox", std::string("no box named \"") + (text ? text : "") + "\"");
    bool present = false;
    *rect = FixedFromRect(BoxOf(page.dict, which, &present));
    return present;
}

void PageSetBox(host::PDPage handle, host::ASAtom name, const host::ASFixedRect* rect)
{
    PageAccess page = Access(handle);
    const char* text = CurrentHost().atoms.Text(name);
    Box which;
    pdf_obj* key;
    if (text == nullptr || !BoxFromName(text, which, key))
        RaiseBadParameter("PageSetBox", std::string("no box named \"") + (text ? text : "") + "\"");
    SetBox(page, key, rect, "PageSetBox");
}

// Measures what the page's contents draw, without annotations, by running them into a bounding-box
// device. If nothing is drawn, or the bounds are infinite, the result is a zero rectangle.
void PageBBox(host::PDPage handle, host::ASFixedRect* box)
{
    PageAccess page = Access(handle);
    NeedRect(box, "PageBBox");
    MuPageHolder holder(page.doc, page.page.Index(page.doc));
    fz_context* ctx = MuCtx();
    pdf_page* pdfPage = holder.Pdf();
    fz_rect bounds = fz_empty_rect;
    CharMetricsMemo metrics(ctx);
    Mu(ctx, "measuring the page's marks", [&] {
        fz_rect mediabox;
        fz_matrix ctm;
        pdf_page_transform(ctx, pdfPage, &mediabox, &ctm);
        fz_device* device = fz_new_bbox_device(ctx, &bounds);
        fz_try(ctx)
        {
            // The engine applies the page's own transform, which flips and rotates it for display.
            // Passing the inverse cancels that, so the bounds come out in the page's PDF
            // coordinates, like the boxes.
            pdf_run_page_contents(ctx, pdfPage, device, fz_invert_matrix(ctm), nullptr);
            // Closing is part of a successful run; after an error only the drop in fz_always takes
            // place.
            fz_close_device(ctx, device);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, device);
        }
        fz_catch(ctx)
        {
            // Passed on so that the enclosing Mu call sees the error once the device has been
            // dropped.
            fz_rethrow(ctx);
        }
    });
    *box = fz_is_empty_rect(bounds) || fz_is_infinite_rect(bounds) ? host::ASFixedRect{} : FixedFromRect(bounds);
}

// --- Transition and display duration -----------------------------------------------

host::PDTransition TransitionDefault(host::PDDoc handle)
{
    Documents().Get(handle);
    // The default is a null transition, which PageSetTransition takes as an order to remove the
    // entry.
    return host::PDTransition{};
}

// Two transitions are equal if they are the same reference or their dictionaries have the same
// contents; a null one never equals one that is not null.
bool TransitionEqual(host::PDTransition a, host::PDTransition b)
{
    if (a == b)
        return true;
    if (a.IsNull() || b.IsNull())
        return false;
    fz_context* ctx = MuCtx();
    // Both sides are resolved first, because pdf_objcmp compares indirect references by object
    // number and would call equal dictionaries in two objects different.
    return pdf_objcmp(ctx, pdf_resolve_indirect(ctx, ResolveRef(a).obj), pdf_resolve_indirect(ctx, ResolveRef(b).obj)) ==
           0;
}

host::PDTransition PageTransition(host::PDPage handle)
{
    PageAccess page = Access(handle);
    pdf_obj* trans = pdf_dict_get(MuCtx(), page.dict, PDF_NAME(Trans));
    return pdf_is_dict(MuCtx(), trans) ? MakeRef<host::PDTransition>(page.doc, trans) : host::PDTransition{};
}

// A null transition removes the entry; anything else must be a dictionary, which is checked before
// the page is changed.
void PageSetTransition(host::PDPage handle, host::PDTransition transition)
{
    PageAccess page = Access(handle);
    if (transition.IsNull()) {
        mu::DictDel(page.dict, PDF_NAME(Trans));
        return;
    }
    CosTarget source = ResolveRef(transition);
    if (!pdf_is_dict(MuCtx(), source.obj))
        Raise(host::kErrPDFBadObject, "PageSetTransition: not a transition dictionary");
    // Within one document the object itself is put in the page, so pages given the same transition
    // may share it.
    if (source.doc == &page.doc) {
        mu::DictPut(page.dict, PDF_NAME(Trans), source.obj);
        return;
    }
    // Objects cannot be referred to across documents, so the dictionary is copied into the page's
    // document first.
    ObjectGrafter grafter(*source.doc, page.doc);
    mu::DictPut(page.dict, PDF_NAME(Trans), grafter.Copy(source.obj).Get());
}

int32_t PageGetIntProp(host::PDPage handle)
{
    PageAccess page = Access(handle);
    fz_context* ctx = MuCtx();
    pdf_obj* duration = pdf_dict_get(ctx, page.dict, PDF_NAME(Dur));
    // The fraction is cut off, so a duration of 2.7 reads as 2; -1 stands for a missing or
    // non-numeric entry.
    return pdf_is_number(ctx, duration) ? static_cast<int32_t>(pdf_to_real(ctx, duration)) : -1;
}

void PageSetIntProp(host::PDPage handle, int32_t value)
{
    PageAccess page = Access(handle);
    // Any negative value removes the entry, so the -1 from PageGetIntProp can be written back to
    // mean no duration. Zero is stored as a real value.
    if (value < 0)
        mu::DictDel(page.dict, PDF_NAME(Dur));
    else
        mu::DictPut(page.dict, PDF_NAME(Dur), mu::NewInt(value).Get());
}

}  // namespace

PDFHOST_AREA(PDModelPages)
{
    namespace PD = host::PDModel;
    registry.Register(PD::DocAcquirePage, &DocAcquirePage);
    registry.Register(PD::PageRelease, &PageRelease);
    registry.Register(PD::DocCreatePage, &DocCreatePage);
    registry.Register(PD::DocDeletePages, &DocDeletePages);
    registry.Register(PD::DocMovePage, &DocMovePage);
    registry.Register(PD::DocInsertPages, &DocInsertPages);
    registry.Register(PD::PageNumber, &PageNumber);
    registry.Register(PD::PageDoc, &PageDoc);
    registry.Register(PD::PageCosObj, &PageCosObj);
    registry.Register(PD::PageResources, &PageResources);
    registry.Register(PD::PageContentsChanged, &PageContentsChanged);
    registry.Register(PD::PageRotation, &PageRotation);
    registry.Register(PD::PageSetRotation, &PageSetRotation);
    registry.Register(PD::PageMediaBox, &PageMediaBox);
    registry.Register(PD::PageSetMediaBox, &PageSetMediaBox);
    registry.Register(PD::PageCropBox, &PageCropBox);
    registry.Register(PD::PageSetCropBox, &PageSetCropBox);
    registry.Register(PD::PageGetBox, &PageGetBox);
    registry.Register(PD::PageSetBox, &PageSetBox);
    registry.Register(PD::PageBBox, &PageBBox);
    registry.Register(PD::TransitionDefault, &TransitionDefault);
    registry.Register(PD::TransitionEqual, &TransitionEqual);
    registry.Register(PD::PageTransition, &PageTransition);
    registry.Register(PD::PageSetTransition, &PageSetTransition);
    registry.Register(PD::PageGetIntProp, &PageGetIntProp);
    registry.Register(PD::PageSetIntProp, &PageSetIntProp);
}

}  // namespace pdfhost
