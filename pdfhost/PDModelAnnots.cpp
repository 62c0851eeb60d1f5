// PDModel: annotations of a page (the raw /Annots array, links included)
// and their rectangle, flags, colour, date, contents and link border.
//
// Colours (AnnotGetPropA / SetPropA) are /C: space 0 grey (1 component),
// 1 RGB (3), 2 CMYK (4). Dates (AnnotGetPropB / SetPropB) are /M, read and
// written as the digits of the PDF date (its time zone is not applied).
// Contents (AnnotContents / SetContents) are the raw bytes of /Contents
// (PDF text), copied both ways unconverted.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/FixedGeometry.h"
#include "internal/MuObjects.h"
#include "internal/StructureObjects.h"
#include "internal/TableRegistry.h"

#include "host/PDModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pdfhost {

namespace {

// What the page functions work on, gathered by Access at the start of a call. It owns nothing, so
// it is used within that call and not kept.
struct PageAccess {
    Document& doc;
    // Borrowed from the page; entries are read and changed through it directly.
    pdf_obj* dict;
};

// Goes from the page handle to the page, from there to the handle of its document, and then to the
// document. Callers pass a page alone and cannot pair it with the wrong document.
PageAccess Access(host::PDPage handle)
{
    DocumentStore& docs = Documents();
    Page& page = docs.GetPage(handle);
    Document& doc = docs.Get(page.Doc());
    return PageAccess{doc, page.Object(doc)};
}

// An annotation that must be a dictionary.
CosTarget NeedAnnot(host::PDAnnot annot, const char* operation)
{
    // Tested before the reference is resolved, so the error can name the operation and say that
    // the annotation was null.
    if (annot.IsNull())
        RaiseBadParameter(operation, "the null annotation");
    CosTarget target = ResolveRef(annot);
    // A different error code from the null case: the reference leads somewhere, but what it leads
    // to is not a dictionary. Link handles come through here as well, from LinkBorder and
    // LinkSetBorder.
    if (!pdf_is_dict(MuCtx(), target.obj))
        Raise(host::kErrPDFBadObject, std::string(operation) + ": not an annotation dictionary");
    return target;
}

// The text belongs to the host's atom table and is not copied. An unknown atom and one with empty
// text are refused alike, so callers get at least one character.
const char* AtomText(host::ASAtom atom, const char* operation)
{
    const char* text = CurrentHost().atoms.Text(atom);
    if (text == nullptr || *text == '\0')
        RaiseBadParameter(operation, "no name atom " + std::to_string(atom));
    return text;
}

// --- Annotations of a page ----------------------------------------------------

int32_t PageAnnotCount(host::PDPage handle)
{
    PageAccess page = Access(handle);
    fz_context* ctx = MuCtx();
    // A page without Annots gives 0, since the length of a missing array is 0.
    return pdf_array_len(ctx, pdf_dict_get(ctx, page.dict, PDF_NAME(Annots)));
}

host::PDAnnot PageAnnot(host::PDPage handle, int32_t index)
{
    PageAccess page = Access(handle);
    fz_context* ctx = MuCtx();
    pdf_obj* annots = pdf_dict_get(ctx, page.dict, PDF_NAME(Annots));
    int count = pdf_array_len(ctx, annots);
    // Valid indexes run from 0 to count - 1. With 3 annotations, 2 is the last and 3 is refused;
    // on a page without annotations every index is refused.
    if (index < 0 || index >= count)
        RaiseBadParameter("PageAnnot", "annotation " + std::to_string(index) + " of " + std::to_string(count));
    return MakeRef<host::PDAnnot>(page.doc, pdf_array_get(ctx, annots, index));
}

// Puts an annotation of the same document into the page's array. Index -2 or one beyond the end
// appends, -1 goes to the front, and others are the position of the new entry. An annotation can
// be on a page once.
void PageAddAnnot(host::PDPage handle, int32_t index, host::PDAnnot annot)
{
    PageAccess page = Access(handle);
    CosTarget target = NeedAnnot(annot, "PageAddAnnot");
    if (target.doc != &page.doc)
        RaiseBadParameter("PageAddAnnot", "the annotation belongs to another document");
    fz_context* ctx = MuCtx();
    pdf_obj* obj = target.obj;
    MuObj made;
    // A direct dictionary gets an object number first. The array then holds a reference, and the
    // search for duplicates below has a number to compare.
    if (!pdf_is_indirect(ctx, obj)) {
        made = mu::AddObject(page.doc.Pdf(), obj);
        obj = made.Get();
    }
    pdf_obj* annots = pdf_dict_get(ctx, page.dict, PDF_NAME(Annots));
    // A missing or unusable Annots is replaced by an empty array. It is fetched again after the
    // put because the new array's holder ends with that statement, and from then on the page
    // dictionary is what keeps the array alive.
    if (!pdf_is_array(ctx, annots)) {
        mu::DictPut(page.dict, PDF_NAME(Annots), mu::NewArray(page.doc.Pdf(), 4).Get());
        annots = pdf_dict_get(ctx, page.dict, PDF_NAME(Annots));
    }
    int count = pdf_array_len(ctx, annots);
    // Compared by number, as array entries come back as references and are not followed. A direct
    // entry has number 0 and cannot match, because obj is indirect by now.
    const int number = pdf_to_num(ctx, obj);
    for (int i = 0; i < count; ++i)
        if (pdf_to_num(ctx, pdf_array_get(ctx, annots, i)) == number)
            RaiseBadParameter("PageAddAnnot", "the annotation is on the page already");
    if (index < -2)
        RaiseBadParameter("PageAddAnnot", "index " + std::to_string(index));
    // With 3 annotations on the page: -2 gives 3, -1 gives 0, 1 stays 1 and 9 becomes 3.
    int at = index == -2 || index > count ? count : (index == -1 ? 0 : index);
    mu::ArrayInsert(annots, at, obj);
    // Overwrites the P that AnnotNew or an earlier page left, so the annotation names the page it
    // is on now.
    mu::DictPut(obj, PDF_NAME(P), page.dict);
}

// Takes the entry out of the page's array. The annotation's own dictionary is not touched and its
// P stays as it was.
void PageRemoveAnnot(host::PDPage handle, int32_t index)
{
    PageAccess page = Access(handle);
    fz_context* ctx = MuCtx();
    pdf_obj* annots = pdf_dict_get(ctx, page.dict, PDF_NAME(Annots));
    int count = pdf_array_len(ctx, annots);
    if (index < 0 || index >= count)
        RaiseBadParameter("PageRemoveAnnot", "annotation " + std::to_string(index) + " of " + std::to_string(count));
    mu::ArrayDelete(annots, index);
    // count was taken before the deletion, so 1 means that the array is empty now. Its key goes
    // too, and annots must not be used after that.
    if (count == 1)
        mu::DictDel(page.dict, PDF_NAME(Annots));
}

// Makes the annotation but does not put it on the page: P names the page, yet Annots is unchanged
// until PageAddAnnot is called with the result.
host::PDAnnot AnnotNew(host::PDPage handle, host::ASAtom subtype, const host::ASFixedRect* rect)
{
    PageAccess page = Access(handle);
    const char* name = AtomText(subtype, "AnnotNew");
    if (rect == nullptr)
        RaiseBadParameter("AnnotNew", "no rectangle");
    pdf_document* pdf = page.doc.Pdf();
    MuObj dict = mu::NewDict(pdf, 6);
    mu::DictPut(dict.Get(), PDF_NAME(Type), PDF_NAME(Annot));
    mu::DictPut(dict.Get(), PDF_NAME(Subtype), mu::NewName(name).Get());
    mu::DictPut(dict.Get(), PDF_NAME(Rect), NewRectArray(pdf, RectFromFixed(*rect)).Get());
    mu::DictPut(dict.Get(), PDF_NAME(P), page.dict);
    // Made indirect at once, so PageAddAnnot can use the reference as it is.
    MuObj ref = mu::AddObject(pdf, dict.Get());
    return MakeRef<host::PDAnnot>(page.doc, ref.Get());
}

// --- One annotation ------------------------------------------------------------------

bool AnnotIsValid(host::PDAnnot annot)
{
    // The quiet counterpart of NeedAnnot: a null, unknown or non-dictionary annotation answers
    // false where the others raise.
    CosTarget target;
    return FindRef(annot, target) && pdf_is_dict(MuCtx(), target.obj);
}

host::ASAtom AnnotSubtype(host::PDAnnot annot)
{
    CosTarget target = NeedAnnot(annot, "AnnotSubtype");
    return AtomOfName(pdf_dict_get(MuCtx(), target.obj, PDF_NAME(Subtype)));
}

void AnnotRect(host::PDAnnot annot, host::ASFixedRect* rect)
{
    CosTarget target = NeedAnnot(annot, "AnnotRect");
    if (rect == nullptr)
        RaiseBadParameter("AnnotRect", "no rectangle");
    // A missing or unreadable Rect gives an empty record and not an error, so the caller's
    // rectangle is written either way.
    fz_rect box;
    *rect = ReadRect(pdf_dict_get(MuCtx(), target.obj, PDF_NAME(Rect)), box) ? FixedFromRect(box) : host::ASFixedRect{};
}

void AnnotSetRect(host::PDAnnot annot, const host::ASFixedRect* rect)
{
    CosTarget target = NeedAnnot(annot, "AnnotSetRect");
    if (rect == nullptr)
        RaiseBadParameter("AnnotSetRect", "no rectangle");
    // A fresh array replaces the old one and is not written into it, so another holder of the old
    // array keeps its values.
    mu::DictPut(target.obj, PDF_NAME(Rect), NewRectArray(target.doc->Pdf(), RectFromFixed(*rect)).Get());
}

uint32_t AnnotFlags(host::PDAnnot annot)
{
    CosTarget target = NeedAnnot(annot, "AnnotFlags");
    // A missing F reads as 0, which means no flags set.
    return static_cast<uint32_t>(pdf_to_int(MuCtx(), pdf_dict_get(MuCtx(), target.obj, PDF_NAME(F))));
}

void AnnotSetFlags(host::PDAnnot annot, uint32_t flags)
{
    CosTarget target = NeedAnnot(annot, "AnnotSetFlags");
    // The value is stored as a signed number with the same bits: 0xFFFFFFFF is written as -1, and
    // the cast in AnnotFlags turns it back.
    mu::DictPut(target.obj, PDF_NAME(F), mu::NewInt(static_cast<int32_t>(flags)).Get());
}

bool AnnotGetPropA(host::PDAnnot annot, host::PDColourValue* colour)
{
    CosTarget target = NeedAnnot(annot, "AnnotGetPropA");
    if (colour == nullptr)
        RaiseBadParameter("AnnotGetPropA", "no colour record");
    fz_context* ctx = MuCtx();
    pdf_obj* array = pdf_dict_get(ctx, target.obj, PDF_NAME(C));
    int count = pdf_array_len(ctx, array);
    // The number of components decides the space. A missing or empty array, or one of 2 or 5
    // entries, answers false and leaves the caller's record as it was.
    if (count != 1 && count != 3 && count != 4)
        return false;
    *colour = host::PDColourValue{};
    colour->space = count == 1 ? 0 : (count == 3 ? 1 : 2);
    for (int i = 0; i < count; ++i)
        colour->components[i] = ToFixed(pdf_to_real(ctx, pdf_array_get(ctx, array, i)));
    return true;
}

void AnnotSetPropA(host::PDAnnot annot, const host::PDColourValue* colour)
{
    CosTarget target = NeedAnnot(annot, "AnnotSetPropA");
    if (colour == nullptr || colour->space < 0 || colour->space > 2)
        RaiseBadParameter("AnnotSetPropA", "no colour or an unknown colour space");
    // The range test above leaves 0, 1 and 2, so the last branch means space 2. The count also
    // bounds the components that are read.
    int count = colour->space == 0 ? 1 : (colour->space == 1 ? 3 : 4);
    MuObj array = mu::NewArray(target.doc->Pdf(), count);
    for (int i = 0; i < count; ++i)
        mu::ArrayPush(array.Get(), mu::NewReal(FromFixed(colour->components[i])).Get());
    mu::DictPut(target.obj, PDF_NAME(C), array.Get());
}

// Takes the date apart from left to right, field by field, and stops at the first one that is cut
// short or not made of digits. "D:20240315" gives 2024, 3 and 15, and the time stays 0:00:00. The
// record is written once at least the year was read.
bool AnnotGetPropB(host::PDAnnot annot, host::ASTimeRecord* date)
{
    CosTarget target = NeedAnnot(annot, "AnnotGetPropB");
    if (date == nullptr)
        RaiseBadParameter("AnnotGetPropB", "no time record");
    fz_context* ctx = MuCtx();
    pdf_obj* value = pdf_dict_get(ctx, target.obj, PDF_NAME(M));
    if (!pdf_is_string(ctx, value))
        return false;
    size_t length = 0;
    const char* text = pdf_to_string(ctx, value, &length);
    std::string digits(text, length);
    // The prefix is optional: a date that starts with its year is read in the same way.
    if (digits.compare(0, 2, "D:") == 0)
        digits.erase(0, 2);
    // Fields missing at the end take their earliest value.
    int fields[6] = {0, 1, 1, 0, 0, 0};
    // Year to second, in the order in which AnnotSetPropB prints them.
    const size_t widths[6] = {4, 2, 2, 2, 2, 2};
    size_t at = 0;
    int parsed = 0;
    // A field is tried when its full width is still there. In "20243" the month has one digit left
    // of two, so the loop ends and the month stays 1.
    for (; parsed < 6 && at + widths[parsed] <= digits.size(); ++parsed) {
        int number = 0;
        size_t k = 0;
        for (; k < widths[parsed] && digits[at + k] >= '0' && digits[at + k] <= '9'; ++k)
            number = number * 10 + (digits[at + k] - '0');
        // Reached at a character that is not a digit, such as the sign of a time zone straight
        // after the year. The field keeps its default and nothing behind it is read.
        if (k < widths[parsed])
            break;
        fields[parsed] = number;
        at += widths[parsed];
    }
    // Not even four digits for a year, so there is no date to report.
    if (parsed == 0)
        return false;
    date->year = static_cast<int16_t>(fields[0]);
    date->month = static_cast<int16_t>(fields[1]);
    date->day = static_cast<int16_t>(fields[2]);
    date->hour = static_cast<int16_t>(fields[3]);
    date->minute = static_cast<int16_t>(fields[4]);
    date->second = static_cast<int16_t>(fields[5]);
    return true;
}

void AnnotSetPropB(host::PDAnnot annot, const host::ASTimeRecord* date)
{
    CosTarget target = NeedAnnot(annot, "AnnotSetPropB");
    if (date == nullptr)
        RaiseBadParameter("AnnotSetPropB", "no time record");
    // "D:" and six fields of up to 6 characters, the longest an int16_t prints to, make 38
    // characters, and 39 with the closing zero.
    char text[40];
    // The widths are those AnnotGetPropB reads back: 5 March 2024, 9:07:00 becomes
    // "D:20240305090700".
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", date->year, date->month, date->day, date->hour,
                  date->minute, date->second);
    mu::DictPut(target.obj, PDF_NAME(M), mu::NewString(text).Get());
}

// Returns the full length whatever the buffer holds, so a first call with a null buffer tells how
// much room is needed. A result above size means that the text was cut.
int32_t AnnotContents(host::PDAnnot annot, char* buffer, int32_t size)
{
    CosTarget target = NeedAnnot(annot, "AnnotContents");
    fz_context* ctx = MuCtx();
    pdf_obj* value = pdf_dict_get(ctx, target.obj, PDF_NAME(Contents));
    size_t length = 0;
    const char* bytes = pdf_is_string(ctx, value) ? pdf_to_string(ctx, value, &length) : "";
    if (buffer != nullptr && size > 0) {
        size_t n = std::min(length, static_cast<size_t>(size));
        // The closing zero is written when there is room for it. "hello" with size 5 fills the
        // buffer without one, and with size 8 the zero goes to index 5. Callers must go by the
        // returned length.
        std::memcpy(buffer, bytes, n);
        if (n < static_cast<size_t>(size))
            buffer[n] = '\0';
    }
    return static_cast<int32_t>(length);
}

void AnnotSetContents(host::PDAnnot annot, const char* bytes, int32_t length)
{
    CosTarget target = NeedAnnot(annot, "AnnotSetContents");
    // A null pointer is fine with length 0. That stores an empty string and does not remove
    // Contents.
    if (length < 0 || (bytes == nullptr && length > 0))
        RaiseBadParameter("AnnotSetContents", "length " + std::to_string(length));
    mu::DictPut(target.obj, PDF_NAME(Contents),
                mu::NewString(std::string_view(bytes != nullptr ? bytes : "", static_cast<size_t>(length))).Get());
}

host::CosObj AnnotCosObj(host::PDAnnot annot)
{
    return host::RefCast<host::CosObj>(annot);
}

host::PDAnnot AnnotFromCosObj(host::CosObj obj)
{
    // The result of ResolveCos is not used; the call is there for its check of the reference. The
    // null object skips it and is cast as it is.
    if (!obj.IsNull())
        ResolveCos(obj);
    return host::RefCast<host::PDAnnot>(obj);
}

// --- Link border ---------------------------------------------------------------------

void LinkBorder(host::PDLinkAnnot link, host::PDLinkBorder* border)
{
    CosTarget target = NeedAnnot(link, "LinkBorder");
    if (border == nullptr)
        RaiseBadParameter("LinkBorder", "no border record");
    fz_context* ctx = MuCtx();
    *border = host::PDLinkBorder{};
    // Set after the record was cleared: a link with neither Border nor a width in BS has a border
    // of width 1.
    border->width = host::kFixedOne;
    pdf_obj* array = pdf_dict_get(ctx, target.obj, PDF_NAME(Border));
    pdf_obj* style = pdf_dict_get(ctx, target.obj, PDF_NAME(BS));
    pdf_obj* dash = nullptr;
    // A Border of at least three entries is used and BS is not looked at; a shorter one falls
    // through to BS. [0 0 2 [3 1]] gives square corners, width 2 and the dashes 3 and 1.
    if (pdf_array_len(ctx, array) >= 3) {
        border->hCornerRadius = ToFixed(pdf_to_real(ctx, pdf_array_get(ctx, array, 0)));
        border->vCornerRadius = ToFixed(pdf_to_real(ctx, pdf_array_get(ctx, array, 1)));
        border->width = ToFixed(pdf_to_real(ctx, pdf_array_get(ctx, array, 2)));
        // Null when the array has three entries, which makes the dash count below 0.
        dash = pdf_array_get(ctx, array, 3);
    } else if (pdf_is_dict(ctx, style)) {
        pdf_obj* width = pdf_dict_get(ctx, style, PDF_NAME(W));
        if (pdf_is_number(ctx, width))
            border->width = ToFixed(pdf_to_real(ctx, width));
        // D has two meanings here: as the value of S it says that the style is dashed, and as a
        // key it holds the dash lengths. Dashes of another style are ignored.
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, style, PDF_NAME(S)), PDF_NAME(D)))
            dash = pdf_dict_get(ctx, style, PDF_NAME(D));
    }
    // Limited to the 10 dashes that LinkSetBorder accepts as well; further ones are dropped.
    int count = std::min(pdf_array_len(ctx, dash), 10);
    border->dashCount = count;
    for (int i = 0; i < count; ++i)
        border->dashes[i] = ToFixed(pdf_to_real(ctx, pdf_array_get(ctx, dash, i)));
}

void LinkSetBorder(host::PDLinkAnnot link, const host::PDLinkBorder* border)
{
    CosTarget target = NeedAnnot(link, "LinkSetBorder");
    // The count comes from the caller and drives the loop over dashes below, so it is checked
    // before that array is read.
    if (border == nullptr || border->dashCount < 0 || border->dashCount > 10)
        RaiseBadParameter("LinkSetBorder", "no border record or a bad dash count");
    pdf_document* pdf = target.doc->Pdf();
    MuObj array = mu::NewArray(pdf, 4);
    mu::ArrayPush(array.Get(), mu::NewReal(FromFixed(border->hCornerRadius)).Get());
    mu::ArrayPush(array.Get(), mu::NewReal(FromFixed(border->vCornerRadius)).Get());
    mu::ArrayPush(array.Get(), mu::NewReal(FromFixed(border->width)).Get());
    // Without dashes the array keeps three entries, and LinkBorder reads that back as a dash count
    // of 0.
    if (border->dashCount > 0) {
        MuObj dash = mu::NewArray(pdf, border->dashCount);
        for (int i = 0; i < border->dashCount; ++i)
            mu::ArrayPush(dash.Get(), mu::NewReal(FromFixed(border->dashes[i])).Get());
        mu::ArrayPush(array.Get(), dash.Get());
    }
    mu::DictPut(target.obj, PDF_NAME(Border), array.Get());
    // Viewers may prefer BS to Border when both are present, so an old one left here could hide
    // the border just written.
    mu::DictDel(target.obj, PDF_NAME(BS));
}

}  // namespace

// Binds each entry point to its function, and the types of the two must agree. The functions are
// not visible outside, so one without a line here cannot be called by the host.
PDFHOST_AREA(PDModelAnnots)
{
    namespace PD = host::PDModel;
    registry.Register(PD::PageAnnotCount, &PageAnnotCount);
    registry.Register(PD::PageAnnot, &PageAnnot);
    registry.Register(PD::PageAddAnnot, &PageAddAnnot);
    registry.Register(PD::PageRemoveAnnot, &PageRemoveAnnot);
    registry.Register(PD::AnnotNew, &AnnotNew);
    registry.Register(PD::AnnotIsValid, &AnnotIsValid);
    registry.Register(PD::AnnotSubtype, &AnnotSubtype);
    registry.Register(PD::AnnotRect, &AnnotRect);
    registry.Register(PD::AnnotSetRect, &AnnotSetRect);
    registry.Register(PD::AnnotFlags, &AnnotFlags);
    registry.Register(PD::AnnotSetFlags, &AnnotSetFlags);
    registry.Register(PD::AnnotGetPropA, &AnnotGetPropA);
    registry.Register(PD::AnnotSetPropA, &AnnotSetPropA);
    registry.Register(PD::AnnotGetPropB, &AnnotGetPropB);
    registry.Register(PD::AnnotSetPropB, &AnnotSetPropB);
    registry.Register(PD::AnnotContents, &AnnotContents);
    registry.Register(PD::AnnotSetContents, &AnnotSetContents);
    registry.Register(PD::AnnotCosObj, &AnnotCosObj);
    registry.Register(PD::AnnotFromCosObj, &AnnotFromCosObj);
    registry.Register(PD::LinkBorder, &LinkBorder);
    registry.Register(PD::LinkSetBorder, &LinkSetBorder);
}

}  // namespace pdfhost
