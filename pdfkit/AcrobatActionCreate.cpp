// CAcrobatAction: making actions and view destinations.
#include "AcrobatAction.h"

#include "PathText.h"
#include "host/Host.h"
#include "internal/DocumentFilePath.h"

namespace {

namespace PD = host::PDModel;
namespace Cos = host::Cos;

// Every name this file gives the host goes through here, because the host compares and stores
// names as atoms; two atoms are equal exactly when their texts are.
host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

// Indexed by the type codes of AcrobatAction.h, so the order and the number of names must follow
// that enum. Code 0 (no action) shares "GoTo" with code 1; code 12 takes the last name, "GoToE".
const char* const kSubtypeNames[] = {"GoTo",  "GoTo", "GoToR", "Launch",     "Thread",     "Sound", "Movie",
                                     "URI",   "Hide", "ImportData", "JavaScript", "Named", "GoToE"};

// A direct fixed number, or null for an unset value (a destination never
// carries the unset marker as a number).
host::CosObj FixedOrNull(host::CosDoc cosDoc, host::ASFixed value)
{
    if (value == host::kFixedUnset)
        return Cos::NullObj();
    return Cos::NewFixed(cosDoc, false, value);
}

CString Collapsed(LPCSTR text)
{
    CString result = text;
    CollapseDoubleSeparators(result);
    return result;
}

// A file specification of the target, both paths in device-independent
// form with doubled separators collapsed, relative to the base.
host::PDFileSpec RelativeFileSpec(host::PDDoc doc, LPCSTR target, LPCSTR base)
{
    // The base comes first because the target path is resolved against it, and the same base is
    // then given to the file specification. A host error raised by either path passes through to
    // the caller.
    host::PathHolder basePath(
        host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("DIPath"), Collapsed(base), host::ASPath{}));
    host::PathHolder targetPath(
        host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("DIPath"), Collapsed(target), basePath.Get()));
    return PD::FileSpecFromPath(doc, host::ASFileSys{}, targetPath.Get(), basePath.Get());
}

}  // namespace

host::ASAtom ActionSubtypeAtom(int nType)
{
    // The test also keeps the index inside the table: 2 gives "GoToR" and 12 gives "GoToE", while
    // -1 and 13 never reach the lookup.
    if (nType < kActionGoToR || nType > kActionGoToE)
        return Atom("GoTo");
    return Atom(kSubtypeNames[nType]);
}

host::PDAction NewActionFromFileSpec(host::PDDoc doc, int nType, host::PDFileSpec fileSpec)
{
    return PD::ActionNewFromFileSpec(doc, ActionSubtypeAtom(nType), fileSpec);
}

CDestinationFitAtoms CDestinationFitAtoms::FromHost()
{
    return CDestinationFitAtoms{Atom("XYZ"), Atom("FitV"), Atom("FitBV")};
}

// The returned page stays held by the map, so the caller must not release it or use it after this
// object is gone. If the host raises an error while acquiring, nothing is stored and a later call
// for the same index tries again.
host::PDPage CHeldTargetPages::Get(int nPageIndex)
{
    auto held = m_pages.find(nPageIndex);
    if (held == m_pages.end())
        held = m_pages.emplace(nPageIndex, host::PageHolder(PD::DocAcquirePage(m_doc, nPageIndex))).first;
    return held->second.Get();
}

const CDestinationFitAtoms& CHeldTargetPages::Fits()
{
    if (!m_bFitsKnown) {
        // The flag is set after the lookup, so a lookup that ends in a host error is repeated by
        // the next call.
        m_fits = CDestinationFitAtoms::FromHost();
        m_bFitsKnown = true;
    }
    return m_fits;
}

host::PDViewDestination NewViewDestination(host::PDDoc doc, int nPageIndex, host::ASAtom fit,
                                           const host::ASFixedRect& rect, host::ASFixed zoom)
{
    // The holder keeps the page acquired until the destination has been built on it.
    host::PageHolder page(PD::DocAcquirePage(doc, nPageIndex));
    return NewViewDestinationOnPage(doc, page.Get(), fit, rect, zoom, CDestinationFitAtoms::FromHost());
}

host::PDViewDestination NewViewDestinationOnPage(host::PDDoc doc, host::PDPage page, host::ASAtom fit,
                                                 const host::ASFixedRect& rect, host::ASFixed zoom,
                                                 const CDestinationFitAtoms& atoms)
{
    const host::ASFixedRect copy = rect;
    host::PDViewDestination dest = PD::ViewDestNew(doc, page, fit, &copy, zoom, 0);
    // The caller's numbers replace whatever the host stored at the places
    // the fit uses.
    const host::CosDoc cosDoc = PD::DocCosDoc(doc);
    // The array starts with the page and the fit name, so a vertical fit has its left edge in slot
    // 2. The length test keeps the write inside the array. Fits other than these two and "XYZ"
    // keep what the host stored.
    if (fit == atoms.fitV || fit == atoms.fitBV) {
        host::CosObj array = PD::DestCosObj(dest);
        if (Cos::ArrayLength(array) > 2)
            Cos::ArrayPut(array, 2, FixedOrNull(cosDoc, copy.left));
    } else if (fit == atoms.xyz) {
        host::CosObj array = PD::DestCosObj(dest);
        // An "XYZ" array is page, name, left, top, zoom. With left 72 points (4718592 in 16.16),
        // top unset and zoom 1.0 (65536), slots 2 to 4 become 72, null and 1. An array of another
        // length is left alone.
        if (Cos::ArrayLength(array) == 5) {
            Cos::ArrayPut(array, 2, FixedOrNull(cosDoc, copy.left));
            Cos::ArrayPut(array, 3, FixedOrNull(cosDoc, copy.top));
            Cos::ArrayPut(array, 4, FixedOrNull(cosDoc, zoom));
        }
    }
    return dest;
}

bool CAcrobatAction::CreateGoTo(host::PDDoc doc, int nPageIndex, host::ASAtom fit, const host::ASFixedRect& rect,
                                host::ASFixed zoom)
{
    // The document is stored before any host call, so when the page does not exist the wrapper has
    // the new document and still the former action.
    m_pdDoc = doc;
    host::PDViewDestination dest = NewViewDestination(doc, nPageIndex, fit, rect, zoom);
    m_action = PD::ActionNewGoTo(doc, dest, doc);
    return true;
}

bool CAcrobatAction::CreateGoTo(host::PDDoc doc, host::PDPage page, host::ASAtom fit, const host::ASFixedRect& rect,
                                host::ASFixed zoom, const CDestinationFitAtoms& atoms)
{
    m_pdDoc = doc;
    // The document is passed twice because the action and its destination lie in the same one.
    m_action = PD::ActionNewGoTo(doc, NewViewDestinationOnPage(doc, page, fit, rect, zoom, atoms), doc);
    return true;
}

bool CAcrobatAction::CreateGoToNamed(host::PDDoc doc, LPCSTR name)
{
    m_pdDoc = doc;
    // The empty action has to be in place first, since SetDestinationName writes "D" into the
    // current action. If naming fails, the new action stays in the wrapper.
    m_action = PD::ActionNewEmpty(doc, Atom("GoTo"));
    return SetDestinationName(name, false);
}

bool CAcrobatAction::CreateGoToR(LPCSTR target, LPCSTR base, host::PDDoc doc, host::PDViewDestination dest,
                                 int nPageNumber)
{
    m_pdDoc = doc;
    const host::PDFileSpec fileSpec = RelativeFileSpec(doc, target, base);
    if (!PD::FileSpecIsValid(fileSpec))
        return false;
    // From here on the former action is replaced. This must come before the next call, which
    // writes "D" into the current action and would otherwise change the former one.
    m_action = NewActionFromFileSpec(doc, kActionGoToR, fileSpec);
    SetDestinationPageNumber(dest, nPageNumber);
    return IsValid();
}

bool CAcrobatAction::CreateGoToRView(host::PDDoc doc, LPCSTR target, LPCSTR base, int nPageNumber, host::ASAtom fit,
                                     const host::ASFixedRect& rect, host::ASFixed zoom)
{
    // Refused before m_pdDoc is touched, so the wrapper stays as it was.
    if (host::IsNull(doc) || target == nullptr || base == nullptr)
        return false;
    m_pdDoc = doc;
    const host::PDFileSpec fileSpec = RelativeFileSpec(doc, target, base);
    if (!PD::FileSpecIsValid(fileSpec))
        return false;
    // Page 0 of this document only serves to build the array, since the real page lies in the
    // other file. For nPageNumber 41 the copy stored in "D" starts with 41 instead of the page.
    // The document needs at least one page; without one the host error comes before m_action
    // changes.
    host::PDViewDestination dest = NewViewDestination(doc, 0, fit, rect, zoom);
    m_action = NewActionFromFileSpec(doc, kActionGoToR, fileSpec);
    SetDestinationPageNumber(dest, nPageNumber);
    // Destroyed by hand: the action holds a copy of the destination's array, and
    // a destination left behind by a host error is only an unreferenced object.
    PD::ViewDestDestroy(dest);
    return IsValid();
}

bool CAcrobatAction::CreateGoToRNamed(LPCSTR path, host::PDDoc doc, LPCSTR name)
{
    m_pdDoc = doc;
    const CString pathText = Collapsed(path);
    // The path is absolute, so neither this path nor the file specification gets a base.
    host::PathHolder filePath(
        host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), pathText, host::ASPath{}));
    host::PDFileSpec fileSpec = PD::FileSpecFromPath(doc, host::ASFileSys{}, filePath.Get(), host::ASPath{});
    if (!PD::FileSpecIsValid(fileSpec))
        return false;
    m_action = NewActionFromFileSpec(doc, kActionGoToR, fileSpec);
    SetDestinationName(name, false);
    return IsValid();
}

bool CAcrobatAction::CreateGoToRNamedRelative(host::PDDoc doc, LPCSTR target, LPCSTR name)
{
    if (host::IsNull(doc))
        return false;
    m_pdDoc = doc;
    const CString targetText = Collapsed(target);
    // Declared outside the block because it outlives both paths, which are needed only until the
    // file specification is made.
    host::PDFileSpec fileSpec;
    {
        // A document without a file of its own names the target as given.
        host::PathHolder basePath(NewDocumentFilePath(doc));
        host::PathHolder targetPath(
            host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("DIPath"), targetText, basePath.Get()));
        fileSpec = PD::FileSpecFromPath(doc, host::ASFileSys{}, targetPath.Get(), basePath.Get());
    }
    if (!PD::FileSpecIsValid(fileSpec))
        return false;
    // As in the other "GoToR" creations, the action is replaced only after the file specification
    // has passed its test, and "D" is written afterwards.
    m_action = NewActionFromFileSpec(doc, kActionGoToR, fileSpec);
    SetDestinationName(name, false);
    return IsValid();
}
