// CAcrobatAction: one action of a link or a bookmark together with the
// document it lives in and in which its destinations are resolved.
//
// The wrapper creates the few kinds of action the system needs (go to a page
// view or a named destination of the same document; go to a page or a named
// destination of another file), reads where an action leads, and edits the
// entries that change when pages and files move: the destination "D", the
// file specification "F" and "NewWindow".
//
// Ownership. The wrapper owns nothing: actions, destinations and the Cos
// objects made on the way belong to the document; a caller that wants an
// action kept attaches it to a bookmark or a link. Creating operations keep
// the document they are given even when they fail, and a failed "GoToR"
// creation keeps the former action.
//
// Failures. GetTargetPage (for "GoTo"), GetDestination, GetNamedDestinationName
// and MakeRelativePathText hold a host exception frame of their own and give
// false on a host error. Every other operation runs in its caller's frame: a
// host error (a page that does not exist, an empty path) reaches the caller.
//
// Page indexes are 0-based; the page number of a destination in another file
// is stored as given. Coordinates and zooms are 16.16 fixed point; a
// coordinate of kFixedUnset (0x80000000) means "unset".
#pragma once

#include <cstdint>
#include <map>

#include "host/HostHolders.h"
#include "host/Types.h"
#include "mfc/String.h"

// Action type codes (GetType).
enum {
    kActionNone = 0,
    kActionGoTo = 1,
    kActionGoToR = 2,
    kActionLaunch = 3,
    kActionThread = 4,
    kActionSound = 5,
    kActionMovie = 6,
    kActionURI = 7,
    kActionHide = 8,
    kActionImportData = 9,
    kActionJavaScript = 10,
    kActionNamed = 11,
    kActionGoToE = 12,
};

struct CDestinationFitAtoms;

class CAcrobatAction {
public:
    // An empty wrapper: no action, document 0.
    CAcrobatAction();
    // Wraps an existing action of the document.
    CAcrobatAction(host::PDAction action, host::PDDoc doc);
    virtual ~CAcrobatAction();

    host::PDAction GetAction() const { return m_action; }
    host::PDDoc GetDocument() const { return m_pdDoc; }

    // --- Queries -------------------------------------------------------------

    // The host's validity test of the action.
    bool IsValid() const;
    host::ASAtom GetSubtype() const;
    // The action type code; kActionNone for other subtypes.
    int GetType() const;
    // The entry of the action dictionary; the Cos null object for a null
    // key, an action that is not a dictionary or a missing entry.
    host::CosObj GetEntry(LPCSTR key) const;
    // Where the action leads. page = -1 first; false for an invalid action.
    // "GoTo": the destination resolved in the document (named ones too);
    // false when it does not resolve or on a host error. "JavaScript": the
    // page of "this.pageNum = n" in its "JS" text. Any other subtype: true
    // with page still -1.
    bool GetTargetPage(int& nPageIndex) const;
    // The view of a "GoTo" (resolved in the document) or "GoToR" (as stored:
    // page is then the remote page number) action. page = -1 first; false
    // for other subtypes, without a document or on a host error.
    bool GetDestination(int& nPage, host::ASAtom& fit, host::ASFixedRect& rect, host::ASFixed& zoom) const;
    // The file a "GoToR" or "Launch" action names, rebuilt against the
    // document's file. Both strings emptied first. False with
    // "No action specified." for an invalid action, with "Destination file
    // is not specified." when it has no valid file specification, with no
    // error for other subtypes.
    bool GetFileTarget(CString& path, CString& error) const;

    // --- Creating (each keeps the document given) ----------------------------

    // A "GoTo" action to a new view destination on the page. True.
    bool CreateGoTo(host::PDDoc doc, int nPageIndex, host::ASAtom fit, const host::ASFixedRect& rect,
                    host::ASFixed zoom);
    // The same on a page of the document the caller holds, with the fit
    // atoms looked up once for many actions. True.
    bool CreateGoTo(host::PDDoc doc, host::PDPage page, host::ASAtom fit, const host::ASFixedRect& rect,
                    host::ASFixed zoom, const CDestinationFitAtoms& atoms);
    // A "GoTo" action whose "D" is the name (PDFDocEncoding).
    bool CreateGoToNamed(host::PDDoc doc, LPCSTR name);
    // A "GoToR" action to the target file (made relative to the base text)
    // whose "D" is the destination with the page number put first. False,
    // keeping the former action, when no valid file specification results.
    bool CreateGoToR(LPCSTR target, LPCSTR base, host::PDDoc doc, host::PDViewDestination dest,
                     int nPageNumber);
    // The same with a view destination built for the call. False for a null
    // document or text.
    bool CreateGoToRView(host::PDDoc doc, LPCSTR target, LPCSTR base, int nPageNumber, host::ASAtom fit,
                         const host::ASFixedRect& rect, host::ASFixed zoom);
    // A "GoToR" action to the named destination of the file at the absolute
    // path.
    bool CreateGoToRNamed(LPCSTR path, host::PDDoc doc, LPCSTR name);
    // A "GoToR" action to the named destination of the target file, made
    // relative to the document's own file (as given when the document has
    // none). False for document 0.
    bool CreateGoToRNamedRelative(host::PDDoc doc, LPCSTR target, LPCSTR name);

    // --- Editing ---------------------------------------------------------------

    // Puts the entry into the action dictionary; false for a null key or an
    // action that is not a dictionary.
    bool SetEntry(LPCSTR key, host::CosObj value);
    // "D" becomes a direct string holding the name (UTF-16BE when unicode,
    // else PDFDocEncoding).
    bool SetDestinationName(LPCSTR name, bool bUnicode);
    // "D" becomes a new direct copy of the destination's array with the page
    // number first. False for an invalid or empty destination.
    bool SetDestinationPageNumber(host::PDViewDestination dest, int nPageNumber);
    // Rewrites the file name of the existing "F": a string is replaced; in a
    // dictionary the first of "F", "DOS", "Mac", "Unix" present (and "UF"
    // when present). False when "F" is missing or names no file.
    bool SetFileSpecText(LPCSTR text);
    // SetFileSpecText with the path made relative to the document's file.
    // False without a document or for an empty path.
    bool SetFileTarget(LPCSTR path);
    // 0 removes "NewWindow", 1 sets it true, 2 false; other modes false.
    bool SetNewWindow(int nMode);

    host::PDAction m_action;
    host::PDDoc m_pdDoc;
};

// The subtype atom of a type code: "GoTo" for 0, 1 and codes outside 2..12.
host::ASAtom ActionSubtypeAtom(int nType);
// A new action of the type on the file specification.
host::PDAction NewActionFromFileSpec(host::PDDoc doc, int nType, host::PDFileSpec fileSpec);
// A new view destination on the page (0-based) of the document. The array
// slots the fit uses get the caller's numbers exactly as given; an unset
// coordinate or zoom (kFixedUnset) is written as null. Raises a host error
// for a page that does not exist.
host::PDViewDestination NewViewDestination(host::PDDoc doc, int nPageIndex, host::ASAtom fit,
                                           const host::ASFixedRect& rect, host::ASFixed zoom);
// The atoms of the fits whose numbers NewViewDestination writes itself.
struct CDestinationFitAtoms {
    host::ASAtom xyz;
    host::ASAtom fitV;
    host::ASAtom fitBV;
    static CDestinationFitAtoms FromHost();
};
// The same on a page the caller holds (of the document), with the fit
// atoms looked up once for many destinations.
host::PDViewDestination NewViewDestinationOnPage(host::PDDoc doc, host::PDPage page, host::ASAtom fit,
                                                 const host::ASFixedRect& rect, host::ASFixed zoom,
                                                 const CDestinationFitAtoms& atoms);
// The pages of a document that many new destinations lead to, each
// acquired on first use and held while this lives (a book's links or
// outline lead to a few dozen pages, and a page would be acquired for each
// destination otherwise), and the fit atoms, looked up on first use. Runs in
// the caller's frame.
class CHeldTargetPages {
public:
    explicit CHeldTargetPages(host::PDDoc doc) : m_doc(doc) {}
    host::PDPage Get(int nPageIndex);
    const CDestinationFitAtoms& Fits();

private:
    host::PDDoc m_doc;
    std::map<int, host::PageHolder> m_pages;
    bool m_bFitsKnown = false;
    CDestinationFitAtoms m_fits{};
};
// The name of the named destination an action goes to (a name's text, or a
// string as host text with control characters blanked). False for an
// explicit destination, none, or a host error.
bool GetNamedDestinationName(host::PDAction action, CString& name);
// A name's text or a string's bytes (unconverted, zero-terminated by the
// host); null for other objects.
const char* CosObjectText(host::CosObj obj);
// Reads n from JavaScript text "this.pageNum = n" (the first "=" after the
// first "this.pageNum", blanks skipped). False for a null text or when no
// number follows.
bool ParseThisPageNum(const char* text, int& nPageIndex);
// out = the target's path relative to the base path: the bare file name when
// both name the same file (ignoring case), else the device-independent
// relative path. True when out is not empty; false on a host error.
bool MakeRelativePathText(LPCSTR target, host::ASPath base, CString& out);
