// CAcrobatPage: view rectangles, content walks, moving and copying content.
#include "AcrobatPage.h"

#include <vector>

#include "FixedGeometry.h"
#include "host/Host.h"
#include "internal/ElementOffset.h"

namespace {

// Converts rectangles between page space and the rotated, crop-box-based view space, walks page
// content, and moves or copies it. WalkContent does the recursion; WalkHeldContent puts acquiring
// and releasing the content around it and keeps content the caller already held. Callbacks get
// their state through the client pointer and return true to go on. A move shifts elements, then
// their clips, then pattern matrices and annotations. A copy writes the source's content into this
// page's dictionary, moves it that way and then brings the source's annotations over.
struct OffsetRequest {
    host::ASFixed dx = 0;
    host::ASFixed dy = 0;
};

bool OffsetElementProc(const CContentElementVisit&, host::PDEElement element, int32_t, void* clientData)
{
    const OffsetRequest* request = static_cast<const OffsetRequest*>(clientData);
    OffsetContentElement(element, request->dx, request->dy);
    return true;
}

// The set holds each clip element once even when several page elements share a clip, so
// TranslateContent does not shift it twice.
bool CollectClipProc(const CContentElementVisit&, host::PDEElement element, int32_t, void* clientData)
{
    CElementSet* elements = static_cast<CElementSet*>(clientData);
    host::PDEClip clip = host::PDFEditRead::ElementClip(element);
    if (host::IsNull(clip))
        return true;
    // The first call only asks for the number; the second fills a buffer of that size, and the
    // loop stops at the smaller of the two results.
    const int32_t count = host::PDFEditRead::ClipElements(clip, nullptr, 0);
    if (count <= 0)
        return true;
    std::vector<host::PDEElement> clipElements(static_cast<size_t>(count));
    const int32_t written = host::PDFEditRead::ClipElements(clip, clipElements.data(), count);
    for (int32_t i = 0; i < written && i < count; ++i) {
        int unused = 0;
        if (!elements->Lookup(clipElements[i], unused))
            elements->SetAt(clipElements[i], 1);
    }
    return true;
}

struct PatternShift {
    host::ASFixedMatrix translation;
    host::CosDoc cosDoc{};
};

// Puts the translation in front of the matrix of every pattern dictionary.
bool ShiftPatternProc(host::CosObj, host::CosObj pattern, void* clientData)
{
    const PatternShift* shift = static_cast<const PatternShift*>(clientData);
    if (host::Cos::ObjType(pattern) != host::kCosDict)
        return true;
    const host::ASAtom matrixKey = host::Core::AtomFromText("Matrix");
    host::ASFixedMatrix matrix;
    host::CosObj array = host::Cos::DictGet(pattern, matrixKey);
    // With no usable array the matrix keeps its default, the same value WalkHeldContent uses as
    // identity, so the pattern ends up with the bare translation.
    if (host::Cos::ObjType(array) == host::kCosArray && host::Cos::ArrayLength(array) >= 6) {
        host::ASFixed values[6];
        for (int i = 0; i < 6; ++i)
            values[i] = host::Cos::FixedValue(host::Cos::ArrayGet(array, i));
        matrix.a = values[0];
        matrix.b = values[1];
        matrix.c = values[2];
        matrix.d = values[3];
        matrix.h = values[4];
        matrix.v = values[5];
    }
    host::ASFixedMatrix result;
    // A Matrix of [1 0 0 1 10 20] moved by 5 across and 0 up becomes [1 0 0 1 15 20].
    host::AcroSupport::MatrixConcat(&result, &shift->translation, &matrix);
    const host::ASFixed values[6] = {result.a, result.b, result.c, result.d, result.h, result.v};
    // A fresh array is put in place of the old, so another dictionary referring to the old one
    // keeps its values.
    host::CosObj newArray = host::Cos::NewArray(shift->cosDoc, false, 6);
    for (int i = 0; i < 6; ++i)
        host::Cos::ArrayPut(newArray, i, host::Cos::NewFixed(shift->cosDoc, false, values[i]));
    host::Cos::DictPut(pattern, matrixKey, newArray);
    return true;
}


}  // namespace

// View space starts at the crop box's upper left corner as displayed, and y grows downwards, so
// top is smaller than bottom there. With a crop box of 612 by 792 at 0,0, the page rectangle left
// 100, bottom 650, right 200, top 700 gives left 100, top 92, right 200, bottom 142 unrotated. s
// and d must be different objects, since sides of d are written before the sides of s are all
// read.
bool CAcrobatPage::PageToViewRect(const host::ASFixedRect& s, host::ASFixedRect& d)
{
    host::ASFixedRect c;
    if (!GetCropBox(c))
        return false;
    switch (GetRotation()) {
    case 90:
        d.left = s.bottom - c.bottom;
        d.top = s.left - c.left;
        d.right = s.top - c.bottom;
        d.bottom = s.right - c.left;
        break;
    case 180:
        d.left = c.right - s.right;
        d.top = s.bottom - c.bottom;
        d.right = c.right - s.left;
        d.bottom = s.top - c.bottom;
        break;
    case 270:
        d.left = c.top - s.top;
        d.top = c.right - s.right;
        d.right = c.top - s.bottom;
        d.bottom = c.right - s.left;
        break;
    default:
        d.left = s.left - c.left;
        d.top = c.top - s.top;
        d.right = s.right - c.left;
        d.bottom = c.top - s.bottom;
        break;
    }
    return true;
}

// Undoes PageToViewRect case by case, with page top above bottom again. Here too s and d must
// differ, and d stays untouched when there is no crop box.
bool CAcrobatPage::ViewToPageRect(const host::ASFixedRect& s, host::ASFixedRect& d)
{
    host::ASFixedRect c;
    if (!GetCropBox(c))
        return false;
    switch (GetRotation()) {
    case 90:
        d.left = s.top + c.left;
        d.top = s.right + c.bottom;
        d.right = s.bottom + c.left;
        d.bottom = s.left + c.bottom;
        break;
    case 180:
        d.left = c.right - s.right;
        d.top = s.bottom + c.bottom;
        d.right = c.right - s.left;
        d.bottom = s.top + c.bottom;
        break;
    // With a 612 by 792 crop box at 0,0, view left 92, top 412, right 142, bottom 512 gives page
    // left 100, top 700, right 200, bottom 650.
    case 270:
        d.left = c.right - s.bottom;
        d.top = c.top - s.left;
        d.right = c.right - s.top;
        d.bottom = c.top - s.right;
        break;
    default:
        d.left = s.left + c.left;
        d.top = c.top - s.top;
        d.right = s.right + c.left;
        d.bottom = c.top - s.bottom;
        break;
    }
    return true;
}

bool CAcrobatPage::EnumerateElements(ContentElementProc proc, void* clientData)
{
    return WalkHeldContent(FormWalk::Into, proc, clientData);
}

bool CAcrobatPage::WalkHeldContent(FormWalk forms, ContentElementProc proc, void* clientData)
{
    // Read before AcquireContent, as afterwards the flag no longer shows who acquired the content.
    const bool acquiredHere = !m_bContentAcquired;
    if (!AcquireContent())
        return false;
    host::ASFixedMatrix identity;
    try {
        // The walk's own result is dropped: a callback that stops early still lets this method
        // return true.
        WalkContent(m_pdeContent, identity, forms, proc, clientData);
    } catch (const host::HostError&) {  // the content goes back also when the host raises; the error goes on
        if (acquiredHere)
            ReleaseContent();
        throw;
    }
    // Content the caller held stays held (with its changes) for the caller.
    if (acquiredHere)
        ReleaseContent();
    return true;
}

// Visits elements in content order, but a form that is entered comes after what it holds.
// Containers and groups are opened and not passed to the callback themselves. A false from the
// callback ends the walk at all levels.
bool CAcrobatPage::WalkContent(host::PDEContent content, const host::ASFixedMatrix& matrix, FormWalk forms,
                               ContentElementProc proc, void* clientData)
{
    const int32_t count = host::PDFEditRead::ContentCount(content);
    for (int32_t i = 0; i < count; ++i) {
        CContentElementVisit visit;
        visit.content = content;
        visit.index = i;
        visit.matrix = matrix;
        visit.element = host::PDFEditRead::ContentElement(content, i);
        const int32_t type = host::PDFEditRead::ElementType(visit.element);
        if (type == host::kPDEForm) {
            bool goOn = true;
            if (forms == FormWalk::Into) {
                host::ASFixedMatrix formMatrix;
                host::PDFEditRead::ElementMatrix(visit.element, &formMatrix);
                host::PDEObjectHolder formContent(host::PDFEditWrite::FormContent(visit.element));
                goOn = WalkContent(formContent.Get(), formMatrix, forms, proc, clientData);
            }
            if (!goOn || !proc(visit, visit.element, type, clientData))
                return false;
        } else if (type == host::kPDEContainer) {
            if (!WalkContent(host::PDFEditRead::ContainerContent(visit.element), matrix, forms, proc, clientData))
                return false;
        } else if (type == host::kPDEGroup) {
            if (!WalkContent(host::PDFEditRead::GroupContent(visit.element), matrix, forms, proc, clientData))
                return false;
        } else if (!proc(visit, visit.element, type, clientData)) {
            return false;
        }
    }
    return true;
}

int CAcrobatPage::CollectClipElements(CElementSet& elements)
{
    // The set may come in with entries, so only its growth is returned.
    const int before = static_cast<int>(elements.GetCount());
    WalkHeldContent(FormWalk::Over, &CollectClipProc, &elements);
    return static_cast<int>(elements.GetCount()) - before;
}

bool CAcrobatPage::TranslateContent(host::ASFixed dx, host::ASFixed dy, const host::ASFixedRect& /*area*/,
                                    bool /*bFlag*/)
{
    // Nothing moves: the content is not even read.
    if (dx == 0 && dy == 0)
        return HasPage();
    // The content is held over both walks, so the clip elements collected
    // are those of the content moved, and written back at the end. A form
    // moves with its own matrix: what it draws, clips included, lies in the
    // form's stream, so neither walk goes into it.
    if (!AcquireContent())
        return false;
    OffsetRequest request;
    request.dx = dx;
    request.dy = dy;
    bool result = false;
    try {
        result = WalkHeldContent(FormWalk::Over, &OffsetElementProc, &request);
        CElementSet clipElements;
        CollectClipElements(clipElements);
        POSITION position = clipElements.GetStartPosition();
        while (position != nullptr) {
            host::PDEElement element{};
            int unused = 0;
            clipElements.GetNextAssoc(position, element, unused);
            OffsetContentElement(element, dx, dy);
        }
        SetContentModified();
        ReleaseContent();
    } catch (const host::HostError&) {  // the content goes back also when the host raises; the error goes on
        // The error may come from ReleaseContent itself, so the flag is checked first. Clearing
        // the modified mark keeps half-moved content from being written back.
        if (m_bContentAcquired) {
            m_bContentModified = false;
            ReleaseContent();
        }
        throw;
    }

    // Patterns are placed by their own matrix, not by the elements painted with them, so without
    // this shift a fill would stay behind while its shape moves.
    PatternShift shift;
    shift.translation.h = dx;
    shift.translation.v = dy;
    shift.cosDoc = GetCosDoc();
    host::CosObj resources = host::PDModel::PageResources(m_pdPage);
    if (host::Cos::ObjType(resources) == host::kCosDict) {
        host::CosObj patterns = host::Cos::DictGet(resources, host::Core::AtomFromText("Pattern"));
        if (host::Cos::ObjType(patterns) == host::kCosDict)
            host::Cos::DictEnum(patterns, &ShiftPatternProc, &shift);
    }

    MoveAllAnnots(dx / 65536.0, dy / 65536.0);
    return result;
}

bool CAcrobatPage::CopyContentFrom(CAcrobatPage& source, const host::ASFixedRect& rect, bool bAdjustCropBox)
{
    if (!HasPage() || !source.AcquireContent())
        return false;
    try {
        host::ASFixedRect sourceMedia;
        source.GetMediaBox(sourceMedia);
        // The lower left corner of rect is to land on that of the source's media box: with media
        // left 0 and rect left 100, dx is -100.
        const host::ASFixed dx = sourceMedia.left - rect.left;
        const host::ASFixed dy = sourceMedia.bottom - rect.bottom;

        host::PDEContentAttrs attributes;
        host::PDFEditRead::ContentAttributes(source.GetContent(), &attributes);
        host::CosDoc cosDoc = host::PDModel::DocCosDoc(GetDocument());
        host::CosObj contents = host::Cos::NullObj();
        host::CosObj resources = host::Cos::NullObj();
        host::PDFEditWrite::ContentToStream(source.GetContent(), 1, &attributes, cosDoc, &contents, &resources);
        host::CosObj pageDict = host::PDModel::PageCosObj(m_pdPage);
        host::Cos::DictPut(pageDict, host::Core::AtomFromText("Contents"), host::Cos::ObjCopy(contents, cosDoc, true));
        host::Cos::DictPut(pageDict, host::Core::AtomFromText("Resources"),
                           host::Cos::ObjCopy(resources, cosDoc, true));

        // Has to follow the two entries set above, so that the content acquired is the copied one.
        AcquireContent();
        host::ASFixedRect pageMedia;
        GetMediaBox(pageMedia);
        if (bAdjustCropBox) {
            host::ASFixedRect sourceCrop;
            source.GetCropBox(sourceCrop);
            host::ASFixedRect crop;
            // Keeps the source's margins: crop right 600 in media right 612 is -12, so a page with
            // media right 500 gets crop right 488.
            crop.left = pageMedia.left + (sourceCrop.left - sourceMedia.left);
            crop.top = pageMedia.top + (sourceCrop.top - sourceMedia.top);
            crop.right = pageMedia.right + (sourceCrop.right - sourceMedia.right);
            crop.bottom = pageMedia.bottom + (sourceCrop.bottom - sourceMedia.bottom);
            SetCropBox(crop);
        }
        // Also moves the annotations this page already has, so the source's must be copied
        // afterwards or they would be shifted twice.
        TranslateContent(dx, dy, pageMedia, true);
        ReleaseContent();
        source.ReleaseContent();

        const int count = source.GetNumAnnots();
        for (int i = 0; i < count; ++i) {
            host::PDAnnot annot = source.GetAnnot(i);
            if (!host::PDModel::AnnotIsValid(annot))
                continue;
            host::ASFixedRect annotRect;
            host::PDModel::AnnotRect(annot, &annotRect);
            // The rectangle is moved first, so the test asks whether the annotation would lie on
            // this page; those wholly outside its media box are not copied.
            OffsetFixedRect(annotRect, dx, dy);
            if (FixedRectsIntersect(annotRect, pageMedia))
                CopyAnnotWithOffset(annot, dx, dy);
        }
        CommitContent();
    } catch (const host::HostError&) {  // the content goes back also when the host raises; the error goes on
        ReleaseContent();
        source.ReleaseContent();
        throw;
    }
    return true;
}
