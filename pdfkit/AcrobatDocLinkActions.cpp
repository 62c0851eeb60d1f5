// CAcrobatDoc: giving a link annotation a new action.
#include "AcrobatDoc.h"

#include "NamedDestinations.h"
#include "host/Host.h"
#include "internal/LinkActionBuilders.h"

namespace {

namespace PD = host::PDModel;

// Builds with the builder inside a frame and, when an action resulted, makes
// it the link's action.
template <class Build>
bool SetLinkAction(host::PDAnnot annot, Build build)
{
    // Kept apart from the frame's result: a builder that returns false raises nothing, and the
    // frame still succeeds.
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        CAcrobatAction action;
        // The link is touched only once a valid action exists; until then it keeps the action it
        // has.
        if (build(action) && action.IsValid()) {
            PD::LinkSetAction(annot, action.m_action);
            ok = true;
        }
    });
    return result.Succeeded() && ok;
}

}  // namespace

// Like the other builders here, it only makes the action: it enters no frame and touches no link.
// RemapLinkForSplit relies on this to build inside its own frame and replace the link's action
// only after success.
bool BuildLinkGoToR(CAcrobatDoc& doc, LPCSTR target, host::PDViewDestination dest, int nPageNumber,
                    CAcrobatAction& action)
{
    if (!doc.HasDocument() || target == nullptr)
        return false;
    return action.CreateGoToR(target, doc.GetPath(), doc.GetPDDoc(), dest, nPageNumber);
}

// Takes the parts of a view instead of a finished destination, for callers that have no
// destination object to pass on.
bool BuildLinkGoToRView(CAcrobatDoc& doc, LPCSTR target, int nPageNumber, host::ASAtom fit,
                        const host::ASFixedRect& rect, host::ASFixed zoom, CAcrobatAction& action)
{
    if (!doc.HasDocument() || target == nullptr)
        return false;
    return action.CreateGoToRView(doc.GetPDDoc(), target, doc.GetPath(), nPageNumber, fit, rect, zoom);
}

// Makes an action that leads to a name in the same document and adds the name when it is missing.
bool BuildLinkGoToNamed(CAcrobatDoc& doc, LPCSTR name, int nPageIndex, host::ASAtom fit, const host::ASFixedRect& rect,
                        host::ASFixed zoom, CAcrobatAction& action)
{
    if (!doc.HasDocument() || name == nullptr)
        return false;
    const host::PDDoc pdDoc = doc.GetPDDoc();
    // A name already there is used as it stands: the page, fit, rectangle and zoom passed in then
    // have no effect, even if they differ from where the name leads.
    if (!HasNamedDestination(pdDoc, name)) {
        host::PDViewDestination dest = NewViewDestination(pdDoc, nPageIndex, fit, rect, zoom);
        AddNamedDestination(pdDoc, name, dest, false);
    }
    // The action refers to the name alone, so the destination is put in place first.
    return action.CreateGoToNamed(pdDoc, name);
}

// The target lies in the document itself, so there is no file name to check.
bool BuildLinkGoTo(CAcrobatDoc& doc, int nPageIndex, host::ASAtom fit, const host::ASFixedRect& rect,
                   host::ASFixed zoom, CAcrobatAction& action)
{
    if (!doc.HasDocument())
        return false;
    return action.CreateGoTo(doc.GetPDDoc(), nPageIndex, fit, rect, zoom);
}

// The name belongs to the target file. It is passed on without being looked up in this document,
// and no destination is added here.
bool BuildLinkGoToRNamed(CAcrobatDoc& doc, LPCSTR target, LPCSTR name, CAcrobatAction& action)
{
    if (!doc.HasDocument() || target == nullptr)
        return false;
    return action.CreateGoToRNamed(target, doc.GetPDDoc(), name);
}

// This setter and those below bind their arguments to a builder and leave the frame and the change
// of the link to SetLinkAction. The builder runs before the call returns, so capturing the
// arguments by reference is sound.
bool CAcrobatDoc::SetLinkGoToR(host::PDAnnot annot, LPCSTR target, host::PDViewDestination dest, int nPageNumber)
{
    return SetLinkAction(annot, [&](CAcrobatAction& action) {
        return BuildLinkGoToR(*this, target, dest, nPageNumber, action);
    });
}

bool CAcrobatDoc::SetLinkGoToRView(host::PDAnnot annot, LPCSTR target, int nPageNumber, host::ASAtom fit,
                                   const host::ASFixedRect& rect, host::ASFixed zoom)
{
    return SetLinkAction(annot, [&](CAcrobatAction& action) {
        return BuildLinkGoToRView(*this, target, nPageNumber, fit, rect, zoom, action);
    });
}

// Can add a named destination to this document as well as change the link.
bool CAcrobatDoc::SetLinkGoToNamed(host::PDAnnot annot, LPCSTR name, int nPageIndex, host::ASAtom fit,
                                   const host::ASFixedRect& rect, host::ASFixed zoom)
{
    return SetLinkAction(annot, [&](CAcrobatAction& action) {
        return BuildLinkGoToNamed(*this, name, nPageIndex, fit, rect, zoom, action);
    });
}

bool CAcrobatDoc::SetLinkGoTo(host::PDAnnot annot, int nPageIndex, host::ASAtom fit, const host::ASFixedRect& rect,
                              host::ASFixed zoom)
{
    return SetLinkAction(annot, [&](CAcrobatAction& action) {
        return BuildLinkGoTo(*this, nPageIndex, fit, rect, zoom, action);
    });
}

// Changes the link only; the named destination has to come from the target file.
bool CAcrobatDoc::SetLinkGoToRNamed(host::PDAnnot annot, LPCSTR target, LPCSTR name)
{
    return SetLinkAction(annot, [&](CAcrobatAction& action) {
        return BuildLinkGoToRNamed(*this, target, name, action);
    });
}
