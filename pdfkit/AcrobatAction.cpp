// CAcrobatAction: queries and edits of an existing action.
#include "AcrobatAction.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "AcrobatDoc.h"
#include "HostText.h"
#include "NamedDestinations.h"
#include "PathText.h"
#include "host/Host.h"
#include "internal/DocumentFilePath.h"

namespace {

namespace PD = host::PDModel;
namespace Cos = host::Cos;

// Turns text into a host atom. GetType compares atoms with ==, which works because equal text
// yields the same atom.
host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

// Tells whether a Cos lookup found nothing: DictGet answers a missing key with the null object, so
// this test doubles as a "key present" check.
bool IsNullObj(host::CosObj obj)
{
    return Cos::ObjEqual(obj, Cos::NullObj());
}

// Subtypes in the order GetType compares them, with their codes.
struct SubtypeCode {
    const char* name;
    int code;
};
// An exact match is needed, so "GoTo" cannot be taken for "GoToR" and the order has no effect on
// the result. A subtype absent from this table, such as SubmitForm, makes GetType return
// kActionNone.
const SubtypeCode kSubtypeCodes[] = {
    {"GoToR", kActionGoToR}, {"GoTo", kActionGoTo},           {"GoToE", kActionGoToE},
    {"URI", kActionURI},     {"Named", kActionNamed},         {"Launch", kActionLaunch},
    {"JavaScript", kActionJavaScript}, {"Thread", kActionThread}, {"Sound", kActionSound},
    {"Movie", kActionMovie}, {"Hide", kActionHide},           {"ImportData", kActionImportData},
};

// The file-name keys of a file specification that SetFileSpecText rewrites.
const char* const kFileNameKeys[] = {"F", "DOS", "Mac", "Unix"};

}  // namespace

// Leaves the document null. GetDestination and SetFileTarget test for that and return false.
CAcrobatAction::CAcrobatAction() : m_pdDoc{}
{
}

CAcrobatAction::CAcrobatAction(host::PDAction action, host::PDDoc doc) : m_action(action), m_pdDoc(doc)
{
}

CAcrobatAction::~CAcrobatAction() = default;

bool CAcrobatAction::IsValid() const
{
    return PD::ActionIsValid(m_action);
}

host::ASAtom CAcrobatAction::GetSubtype() const
{
    return PD::ActionSubtype(m_action);
}

// Walks the table linearly and returns the first matching code. The other queries branch on this
// code, so a new action type needs a table row before they can recognise it.
int CAcrobatAction::GetType() const
{
    const host::ASAtom subtype = GetSubtype();
    for (const SubtypeCode& entry : kSubtypeCodes) {
        if (subtype == Atom(entry.name))
            return entry.code;
    }
    return kActionNone;
}

host::CosObj CAcrobatAction::GetEntry(LPCSTR key) const
{
    return GetActionDictEntry(m_action, key);
}

// Finds a page in two ways: a GoTo action has its destination resolved against m_pdDoc, while a
// JavaScript action has its script text searched by ParseThisPageNum. A true result alone does not
// prove that a page was found, see the last return.
bool CAcrobatAction::GetTargetPage(int& nPageIndex) const
{
    // Set before any check, so the early returns leave -1 and not the caller's old value.
    nPageIndex = -1;
    if (!IsValid())
        return false;
    const int type = GetType();
    if (type == kActionGoTo) {
        bool found = false;
        const host::FrameResult result = host::RunInFrame([&] {
            // Resolving comes first because the destination may be a named one, which carries no
            // page until it is looked up in the document.
            host::PDViewDestination resolved = PD::DestResolve(PD::ActionDestination(m_action), m_pdDoc);
            if (PD::DestIsValid(resolved)) {
                int32_t page = -1;
                PD::DestAttributes(resolved, &page, nullptr, nullptr, nullptr);
                nPageIndex = page;
                found = true;
            }
        });
        return result.Succeeded() && found;
    }
    if (type == kActionJavaScript) {
        host::CosObj dict = PD::ActionCosObj(m_action);
        if (IsNullObj(dict) || Cos::ObjType(dict) != host::kCosDict)
            return false;
        const char* text = CosObjectText(Cos::DictGet(dict, Atom("JS")));
        if (text == nullptr)
            return false;
        return ParseThisPageNum(text, nPageIndex);
    }
    // Other valid action types, such as URI or Named, end here with true and nPageIndex still -1.
    // Callers have to look at the index as well as the result.
    return true;
}

// Reads the full view of a GoTo or GoToR action. On failure nPage is -1, but fit, rect and zoom
// are not reset, so they may be used only after a true result.
bool CAcrobatAction::GetDestination(int& nPage, host::ASAtom& fit, host::ASFixedRect& rect,
                                    host::ASFixed& zoom) const
{
    nPage = -1;
    if (!IsValid() || host::IsNull(m_pdDoc))
        return false;
    const int type = GetType();
    if (type != kActionGoTo && type != kActionGoToR)
        return false;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDViewDestination dest = PD::ActionDestination(m_action);
        // A page number of another file is not resolved here.
        if (type == kActionGoTo)
            dest = PD::DestResolve(dest, m_pdDoc);
        if (PD::DestIsValid(dest)) {
            int32_t page = -1;
            PD::DestAttributes(dest, &page, &fit, &rect, &zoom);
            nPage = page;
            ok = true;
        }
    });
    // Both tests are needed: the frame can succeed with an invalid destination, which leaves ok
    // false.
    return result.Succeeded() && ok;
}

// Produces a displayable path for a GoToR or Launch action. A false result with an empty error
// means the action is of another type; the two failures that carry a message are an invalid action
// and a missing file specification.
bool CAcrobatAction::GetFileTarget(CString& path, CString& error) const
{
    path.Empty();
    error.Empty();
    if (!IsValid()) {
        error = "No action specified.";
        return false;
    }
    const int type = GetType();
    if (type != kActionGoToR && type != kActionLaunch)
        return false;
    host::PDFileSpec fileSpec = PD::ActionFileSpec(m_action);
    if (!PD::FileSpecIsValid(fileSpec)) {
        error = "Destination file is not specified.";
        return false;
    }
    // The stored path may be relative, so the document's own path serves as the base when the full
    // path is rebuilt.
    host::PathHolder base(NewDocumentFilePath(m_pdDoc));
    // The whole text, however long (a fixed buffer would cut long paths).
    const int32_t length = PD::FileSpecDIPath(fileSpec, nullptr, 0);
    // The call with a null buffer asks just for the length. The buffer gets 520 bytes on top of
    // it, filled with zeros: a length of 100 gives 620 bytes, and a zero or negative length still
    // gives 520.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 520, '\0');
    PD::FileSpecDIPath(fileSpec, text.data(), static_cast<int32_t>(text.size()));
    host::PathHolder rebuilt(host::AcroSupport::PathFromDIText(host::ASFileSys{}, text.data(), base.Get()));
    if (!rebuilt.IsNull()) {
        path = TakeHostMemoryText(host::AcroSupport::PathDisplayText(host::ASFileSys{}, rebuilt.Get()));
    } else {
        // When the host cannot build a path from the text, the stored text is returned as it is,
        // and the call still counts as a success.
        path = text.data();
    }
    return true;
}

// Common write path for the action dictionary, refusing a null key or an action without a
// dictionary. It does not mark the document as changed; SetDestinationPageNumber does that itself
// after a successful call.
bool CAcrobatAction::SetEntry(LPCSTR key, host::CosObj value)
{
    if (key == nullptr)
        return false;
    host::CosObj dict = PD::ActionCosObj(m_action);
    if (IsNullObj(dict) || Cos::ObjType(dict) != host::kCosDict)
        return false;
    Cos::DictPut(dict, Atom(key), value);
    return true;
}

// Points the action at a named destination by replacing its D entry with a string. Neither the
// action's subtype nor the existence of the name is checked.
bool CAcrobatAction::SetDestinationName(LPCSTR name, bool bUnicode)
{
    host::CosObj dict = PD::ActionCosObj(m_action);
    if (name == nullptr || IsNullObj(dict) || Cos::ObjType(dict) != host::kCosDict)
        return false;
    const host::CosDoc cosDoc = PD::DocCosDoc(m_pdDoc);
    Cos::DictPut(dict, Atom("D"), TextToCosString(cosDoc, name, bUnicode));
    Cos::CosDocSetChanged(cosDoc, true);
    return true;
}

// Builds a new D array from dest with the page slot replaced by a plain integer, leaving the
// source array untouched. With nPageNumber 2, [page, /XYZ, 0, 700, 1] becomes [2, /XYZ, 0, 700,
// 1].
bool CAcrobatAction::SetDestinationPageNumber(host::PDViewDestination dest, int nPageNumber)
{
    if (!PD::DestIsValid(dest))
        return false;
    host::CosObj source = PD::DestCosObj(dest);
    const int32_t count = Cos::ArrayLength(source);
    if (count <= 0)
        return false;
    const host::CosDoc cosDoc = PD::DocCosDoc(m_pdDoc);
    host::CosObj array = Cos::NewArray(cosDoc, false, count);
    Cos::ArrayPut(array, 0, Cos::NewInteger(cosDoc, false, nPageNumber));
    // Starts at 1 because slot 0 already holds the new page number; the rest describes the view
    // and is carried over in order.
    for (int32_t i = 1; i < count; ++i) {
        host::CosObj element = Cos::ArrayGet(source, i);
        // The destination may be one of another document (a source page's
        // view): its direct numbers and names are copied over.
        if (!IsNullObj(element) && Cos::ObjCosDoc(element) != cosDoc)
            element = Cos::ObjCopy(element, cosDoc, false);
        Cos::ArrayPut(array, i, element);
    }
    if (!SetEntry("D", array))
        return false;
    Cos::CosDocSetChanged(cosDoc, true);
    return true;
}

// Replaces the file name inside the existing F entry, which may be a plain string or a dictionary.
// An action without F is refused, as no file specification is created here.
bool CAcrobatAction::SetFileSpecText(LPCSTR text)
{
    if (text == nullptr)
        return false;
    host::CosObj fileSpec = GetEntry("F");
    if (IsNullObj(fileSpec))
        return false;
    // The new string belongs to the document that holds the file specification and is indirect
    // exactly when the specification is, so it can take the place of a string specification in
    // kind.
    host::CosObj str = Cos::NewString(Cos::ObjCosDoc(fileSpec), Cos::ObjIsIndirect(fileSpec), text,
                                      static_cast<int32_t>(std::strlen(text)));
    const int32_t type = Cos::ObjType(fileSpec);
    if (type == host::kCosDict) {
        bool rewritten = false;
        for (const char* key : kFileNameKeys) {
            if (!IsNullObj(Cos::DictGet(fileSpec, Atom(key)))) {
                Cos::DictPut(fileSpec, Atom(key), str);
                rewritten = true;
                // Just the first key present is rewritten: with both F and DOS in the dictionary,
                // F changes and DOS keeps its old value.
                break;
            }
        }
        if (!rewritten)
            return false;
        // UF holds the Unicode form of the same name. It is updated where it exists, so that it
        // does not go on naming the old file, but it is not added.
        if (Cos::DictKnown(fileSpec, Atom("UF")))
            Cos::DictPut(fileSpec, Atom("UF"), str);
        return true;
    }
    if (type == host::kCosString)
        return SetEntry("F", str);
    return false;
}

// Stores the path relative to the document when MakeRelativePathText can produce one, otherwise
// the collapsed path as given. The result is that of SetFileSpecText, so the action must already
// have an F entry.
bool CAcrobatAction::SetFileTarget(LPCSTR path)
{
    if (host::IsNull(m_pdDoc) || path == nullptr || *path == '\0')
        return false;
    CString collapsed = path;
    CollapseDoubleSeparators(collapsed);
    host::PathHolder base(NewDocumentFilePath(m_pdDoc));
    CString relative;
    if (!base.IsNull() && MakeRelativePathText(collapsed, base.Get(), relative))
        return SetFileSpecText(relative);
    return SetFileSpecText(collapsed);
}

// Mode 1 writes NewWindow as true, mode 2 writes it as false, and mode 0 removes the key, which
// leaves the choice to the viewer. Other modes are refused.
bool CAcrobatAction::SetNewWindow(int nMode)
{
    if (!IsValid())
        return false;
    host::CosObj dict = PD::ActionCosObj(m_action);
    if (IsNullObj(dict))
        return false;
    if (nMode == 1 || nMode == 2)
        return SetEntry("NewWindow", Cos::NewBoolean(Cos::ObjCosDoc(dict), false, nMode == 1));
    if (nMode != 0)
        return false;
    // SetEntry makes this check for modes 1 and 2; the removal below bypasses SetEntry and needs
    // its own.
    if (Cos::ObjType(dict) != host::kCosDict)
        return false;
    if (Cos::DictKnown(dict, Atom("NewWindow")))
        Cos::DictRemove(dict, Atom("NewWindow"));
    // Removing a key that was not there also counts as success.
    return true;
}

// Gives the text of a name or string object, and null for other types. No copy is made here: the
// pointer comes straight from the host.
const char* CosObjectText(host::CosObj obj)
{
    const int32_t type = Cos::ObjType(obj);
    if (type == host::kCosName)
        return host::Core::TextOfAtom(Cos::NameAtom(obj));
    if (type == host::kCosString) {
        int32_t length = 0;
        return Cos::StringBytes(obj, &length);
    }
    return nullptr;
}

// Reads the number assigned to this.pageNum in a script: "this.pageNum = 4;" gives 4. nPageIndex
// is written only on success, so the caller's preset value survives a failure.
bool ParseThisPageNum(const char* text, int& nPageIndex)
{
    if (text == nullptr)
        return false;
    const char* found = std::strstr(text, "this.pageNum");
    if (found == nullptr)
        return false;
    // Takes the first equals sign after the match. In "this.pageNum == 3" the text after it is "=
    // 3", which is not a number, so the comparison is rejected by sscanf.
    const char* equals = std::strchr(found, '=');
    if (equals == nullptr || equals[1] == '\0')
        return false;
    int value = 0;
    if (std::sscanf(equals + 1, "%d", &value) != 1)
        return false;
    nPageIndex = value;
    return true;
}

// Accepts either a bare string object or a dictionary whose D entry is a name or a string. An
// explicit destination array has no name and gives false with name empty.
bool GetNamedDestinationName(host::PDAction action, CString& name)
{
    name.Empty();
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::CosObj obj = PD::ActionCosObj(action);
        // This return leaves just the lambda; ok stays false and the function reports failure
        // below.
        if (IsNullObj(obj))
            return;
        const int32_t type = Cos::ObjType(obj);
        if (type == host::kCosString) {
            CosStringToText(obj, name, true, true);
            ok = true;
        } else if (type == host::kCosDict) {
            host::CosObj dest = Cos::DictGet(obj, Atom("D"));
            const int32_t destType = Cos::ObjType(dest);
            if (destType == host::kCosName) {
                name = host::Core::TextOfAtom(Cos::NameAtom(dest));
                ok = true;
            } else if (destType == host::kCosString) {
                CosStringToText(dest, name, true, true);
                ok = true;
            }
        }
    });
    return result.Succeeded() && ok;
}

// Computes the text of target relative to base. The frame's result is not examined: out is emptied
// first and filled last, so a non-empty out is the sign of success.
bool MakeRelativePathText(LPCSTR target, host::ASPath base, CString& out)
{
    out.Empty();
    if (target == nullptr)
        return false;
    // A path the host cannot make relative has no relative text: the caller keeps the absolute one.
    host::RunInFrame([&] {
        const host::ASFileSys fileSys = host::AcroSupport::DefaultFileSystem();
        host::PathHolder targetPath(host::AcroSupport::PathFromDIText(fileSys, target, base));
        if (targetPath.IsNull() || host::IsNull(base))
            return;
        const CString targetText =
            TakeHostMemoryText(host::AcroSupport::PathDisplayText(host::ASFileSys{}, targetPath.Get()));
        const CString baseText = TakeHostMemoryText(host::AcroSupport::PathDisplayText(host::ASFileSys{}, base));
        // Compared without regard to case, so "C:\Docs\A.pdf" and "c:\docs\a.pdf" count as the
        // same document and give "A.pdf", in the target's spelling.
        if (targetText.CompareNoCase(baseText) == 0) {
            // An action that points at its own document keeps only the name.
            out = GetFileName(targetText);
        } else {
            out = TakeHostMemoryText(host::AcroSupport::DIPathTextRelative(host::ASFileSys{}, targetPath.Get(), base));
        }
    });
    return !out.IsEmpty();
}
