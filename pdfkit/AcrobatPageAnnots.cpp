// CAcrobatPage: the page's annotations.
#include "AcrobatPage.h"

#include <vector>

#include "NumericHelpers.h"
#include "host/Host.h"

int CAcrobatPage::GetNumAnnots()
{
    if (!HasPage())
        return -1;
    return host::PDModel::PageAnnotCount(m_pdPage);
}

host::PDAnnot CAcrobatPage::GetAnnot(int nIndex)
{
    if (!HasPage())
        return host::PDAnnot{};
    return host::PDModel::PageAnnot(m_pdPage, nIndex);
}

bool CAcrobatPage::AddAnnot(host::PDAnnot annot)
{
    if (!HasPage())
        return false;
    // The position -2 stands for the end of the page's annotation list, so the indexes of the
    // existing annotations stay as they are.
    host::PDModel::PageAddAnnot(m_pdPage, -2, annot);
    return true;
}

bool CAcrobatPage::RemoveAnnot(int nIndex)
{
    if (!HasPage())
        return false;
    host::PDModel::PageRemoveAnnot(m_pdPage, nIndex);
    return true;
}

// Builds the copy from the properties read off the source and passes it to AddAnnot last, so a
// host error on the way leaves before that step. Subtypes other than "Text" and "Link" get only
// the rectangle, flags, colour and date.
bool CAcrobatPage::CopyAnnotWithOffset(host::PDAnnot annot, host::ASFixed dx, host::ASFixed dy)
{
    if (!HasPage() || !host::PDModel::AnnotIsValid(annot))
        return false;
    const host::ASAtom subtype = host::PDModel::AnnotSubtype(annot);
    host::ASFixedRect rect;
    host::PDModel::AnnotRect(annot, &rect);
    // Opposite sides take the same offset, which keeps the size: with dx at 0x10000 (1 point),
    // left 72 and right 144 become 73 and 145.
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    host::PDAnnot copy = host::PDModel::AnnotNew(m_pdPage, subtype, &rect);

    host::PDModel::AnnotSetFlags(copy, host::PDModel::AnnotFlags(annot));
    host::PDColourValue colour;
    // Colour and date are optional; each is set on the copy only when the host reports one for the
    // source.
    if (host::PDModel::AnnotGetPropA(annot, &colour))
        host::PDModel::AnnotSetPropA(copy, &colour);
    host::ASTimeRecord date;
    if (host::PDModel::AnnotGetPropB(annot, &date))
        host::PDModel::AnnotSetPropB(copy, &date);

    if (subtype == host::Core::AtomFromText("Text")) {
        // The first call has no buffer and only asks for the length; the second fetches the text.
        // A length of 5 gives a buffer of 7 zeroed bytes, and the length returned by the second
        // call is the one stored.
        int32_t length = host::PDModel::AnnotContents(annot, nullptr, 0);
        if (length > 0) {
            std::vector<char> buffer(static_cast<size_t>(length) + 2, '\0');
            length = host::PDModel::AnnotContents(annot, buffer.data(), static_cast<int32_t>(buffer.size()));
            host::PDModel::AnnotSetContents(copy, buffer.data(), length);
        }
    } else if (subtype == host::Core::AtomFromText("Link")) {
        host::PDAction action = host::PDModel::LinkAction(annot);
        // The action is duplicated as a Cos object within its own document and checked again once
        // it is turned back into an action. A link without a valid action is still copied, with
        // its border.
        if (host::PDModel::ActionIsValid(action)) {
            host::CosObj actionObj = host::PDModel::ActionCosObj(action);
            host::CosObj actionCopy = host::Cos::ObjCopy(actionObj, host::Cos::ObjCosDoc(actionObj), false);
            host::PDAction newAction = host::PDModel::ActionFromCosObj(actionCopy);
            if (host::PDModel::ActionIsValid(newAction))
                host::PDModel::LinkSetAction(copy, newAction);
        }
        host::PDLinkBorder border;
        host::PDModel::LinkBorder(annot, &border);
        host::PDModel::LinkSetBorder(copy, &border);
    }
    return AddAnnot(copy);
}

bool CAcrobatPage::MoveAnnot(int nIndex, double dx, double dy)
{
    // The lookup and the validity test run outside the frame, so a host error there reaches the
    // caller, while one raised inside the frame becomes false.
    host::PDAnnot annot = GetAnnot(nIndex);
    if (!host::PDModel::AnnotIsValid(annot))
        return false;
    // Points become 16.16 fixed point here, so 1.5 turns into 0x18000.
    const host::ASFixed fixedDx = DoubleToASFixed(dx);
    const host::ASFixed fixedDy = DoubleToASFixed(dy);
    const host::FrameResult result = host::RunInFrame([&] {
        host::CosObj dict = host::PDModel::AnnotCosObj(annot);
        host::CosDoc cosDoc = host::Cos::ObjCosDoc(dict);
        const host::ASAtom quadKey = host::Core::AtomFromText("QuadPoints");
        if (host::Cos::DictKnown(dict, quadKey)) {
            host::CosObj quads = host::Cos::DictGet(dict, quadKey);
            // An entry that is not an array is left alone, and the rectangle is still moved.
            if (host::Cos::ObjType(quads) == host::kCosArray) {
                const int32_t count = host::Cos::ArrayLength(quads);
                for (int32_t k = 0; k < count; ++k) {
                    host::ASFixed value = host::Cos::FixedValue(host::Cos::ArrayGet(quads, k));
                    // The array is a flat list of x and y in turn, so even indexes take dx and odd
                    // ones dy: in x1 y1 x2 y2, entries 0 and 2 move sideways, 1 and 3 up or down.
                    value += (k % 2 == 0) ? fixedDx : fixedDy;
                    host::Cos::ArrayPut(quads, k, host::Cos::NewFixed(cosDoc, false, value));
                }
            }
        }
        host::ASFixedRect rect;
        host::PDModel::AnnotRect(annot, &rect);
        rect.left += fixedDx;
        rect.right += fixedDx;
        rect.top += fixedDy;
        rect.bottom += fixedDy;
        host::PDModel::AnnotSetRect(annot, &rect);
    });
    return result.Succeeded();
}

bool CAcrobatPage::MoveAllAnnots(double dx, double dy)
{
    if (!HasPage())
        return false;
    const int count = GetNumAnnots();
    // Moving neither adds nor removes annotations, so the count taken before the loop holds. The
    // single results are dropped: an annotation for which MoveAnnot returns false does not stop
    // the others, and the answer is still true.
    for (int i = 0; i < count; ++i)
        MoveAnnot(i, dx, dy);
    return true;
}
