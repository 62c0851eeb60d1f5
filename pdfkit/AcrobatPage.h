// CAcrobatPage: one page of a host document, with its editable content
// acquired only while an operation needs it.
//
// Ownership. A page wrapper holds at most one page handle and says how by
// PageOwnership: Detach and the destructor release an adopted page (the
// host's page release) and leave a borrowed one alone. The
// document wrappers hand out owned pages (CAcrobatDoc::AcquirePage,
// CreateBlankPage); a wrapper usually lives on the stack for one page of a
// loop.
//
// Content. AcquireContent takes the page's content from the host's
// page-content service for this plug-in; ReleaseContent gives it back,
// writing it into the page first when it was marked modified. Operations that
// change content end with CommitContent (write back, tell the host, release),
// so between operations a wrapper normally holds no content.
//
// Rectangles are 16.16 fixed point in page space (left, top, right, bottom;
// top above bottom); view rectangles are those of the page as displayed:
// origin at its top-left corner, y downwards, the rotation applied.
//
// Every operation without a page returns false, 0, null or -1 as stated.
// Apart from MoveAnnot, which holds a host exception frame of its own, the
// operations call the host without a frame: host errors reach the caller's
// frame.
#pragma once

#include <cstdint>

#include "host/Records.h"
#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/Map.h"
#include "mfc/String.h"

// One element met by CAcrobatPage::EnumerateElements: the content holding it,
// its index there, the matrix of the forms around it (the identity at the top
// level) and the element.
struct CContentElementVisit {
    host::PDEContent content{};
    int32_t index = 0;
    host::ASFixedMatrix matrix;
    host::PDEElement element{};
};

// Called per element; answers false to end the walk.
using ContentElementProc = bool (*)(const CContentElementVisit& visit, host::PDEElement element, int32_t type,
                                    void* clientData);

// Host elements collected once each (the value is unused).
using CElementSet = CMap<host::PDEElement, host::PDEElement, int, int>;

// How a CAcrobatPage holds a page it is given.
enum class PageOwnership {
    // The wrapper releases the page: one acquired for it.
    Adopt,
    // The page stays with whoever lent it.
    Borrow,
};

class CPageElementKinds;
class CPathObject;
struct CTextInAreaRequest;
struct CTextInAreasRequest;

class CAcrobatPage {
public:
    CAcrobatPage() = default;
    // Detaches (content written back when modified; an owned page released).
    virtual ~CAcrobatPage();
    CAcrobatPage(const CAcrobatPage&) = delete;
    CAcrobatPage& operator=(const CAcrobatPage&) = delete;

    // --- Life cycle ---------------------------------------------------------

    // Detaches first, then holds the page as the ownership says.
    void Attach(host::PDPage page, PageOwnership ownership);
    // Releases the content when acquired, releases the page unless borrowed,
    // forgets it. Nothing on an empty wrapper.
    void Detach();

    host::PDPage GetPage() const { return m_pdPage; }
    bool HasPage() const { return !host::IsNull(m_pdPage); }
    bool IsBorrowed() const { return m_bBorrowed; }

    // --- Content ------------------------------------------------------------

    // Acquires the content once; true while it is held. False without a page.
    bool AcquireContent();
    // Writes the content back first when marked modified, then releases it.
    // False without a page or when no content is held.
    bool ReleaseContent();
    // Acquires, writes the content into the page, tells the host the page
    // changed, releases. False when the content cannot be acquired.
    bool CommitContent();
    // The acquired content (null when none is held).
    host::PDEContent GetContent() const { return m_pdeContent; }
    bool IsContentAcquired() const { return m_bContentAcquired; }
    // Marks held content as changed: ReleaseContent writes it back.
    void SetContentModified(bool bModified = true) { m_bContentModified = bModified; }
    bool IsContentModified() const { return m_bContentModified; }
    // Number of top-level content elements; -1 when the content cannot be
    // acquired.
    int GetNumContentElements();

    // --- Boxes and page properties ----------------------------------------------

    bool GetMediaBox(host::ASFixedRect& rect);
    bool GetCropBox(host::ASFixedRect& rect);
    bool SetCropBox(const host::ASFixedRect& rect);
    // The bounding box of the page's marks.
    bool GetBoundingBox(host::ASFixedRect& rect);
    // 0, 90, 180 or 270; 0 without a page.
    int GetRotation();
    bool SetRotation(int nDegrees);
    // The document of the page; null without a page.
    host::PDDoc GetDocument();
    // The 0-based page number; -1 without a page.
    int GetPageNumber();
    // The Cos document holding the page; null without a page.
    host::CosDoc GetCosDoc();
    // The page's transition (null reference without a page).
    host::PDTransition GetTransition();
    bool SetTransition(host::PDTransition transition);
    // The page's transition differs from the host's default one.
    bool HasTransition();
    // The page's display duration (copied by page duplication); 0 without a
    // page.
    int GetPageProperty();
    bool SetPageProperty(int nValue);

    // --- Text inside page areas ------------------------------------------------

    // The words of the page taken by the request (see TextInAreaRequest.h):
    // every word when the use-area flag is clear, else each word with a
    // quadrilateral whose box overlaps an area by a ratio of at least 0.5
    // (FixedRectOverlapRatio), in the host's word order; a blank after a
    // word the host marks as followed by one (0x800), "\n" after a word
    // ending a line (0x8000). With the annotation flag "\r\n" follows a
    // non-empty text, then the texts of the annotations in the area (free
    // text annotations left out). The result of the word enumeration;
    // false at once without a word finder. Host errors of the enumeration
    // reach the caller's frame.
    bool GetTextInArea(CTextInAreaRequest& request);
    // The same over several areas in one enumeration; the annotation texts
    // follow area by area (once for the whole page when the use-area flag
    // is clear).
    bool GetTextInAreas(CTextInAreasRequest& request);
    // The "Subj" and then "Contents" strings of the page's valid annotations
    // (control characters as blanks), joined by "\r\n"; only those whose
    // rectangle meets the area (a view rectangle) when bUseArea is set;
    // "FreeText" annotations skipped when bSkipFreeText is set. True when
    // the text is not empty.
    bool GetAreaAnnotationText(CString& text, const host::ASFixedRect& area, bool bUseArea, bool bSkipFreeText);
    // The same for the annotations whose subtype is listed only.
    bool GetAnnotationTextInArea(CString& text, const host::ASFixedRect& area, bool bUseArea,
                                 const CArray<host::ASAtom, host::ASAtom>& subtypes);
    // The text of the page's Bates-number stamps (forms marked
    // /PieceInfo /ADBE_CompoundType /Private /BatesN): the runs of the last
    // text element met in them. True when not empty.
    bool GetBatesNumberText(CString& text);

    // --- Element survey, blank measure, shapes ------------------------------------

    // Resets the tally and counts the page's content elements (containers
    // entered, forms counted and not entered), annotation kinds and link
    // actions, transition, transparency and rotation. False (tally all 0)
    // without a page.
    bool CollectElementKinds(CPageElementKinds& kinds);
    // The display name of a kind code from the language table ("Element"
    // for codes without a name of their own).
    static CString GetElementKindName(int nCode);
    // The share of light pixels of the page drawn at one eighth of its size
    // (1.0: nothing dark). The ratio is 1.0 and false without a page; host
    // drawing errors reach the caller's frame.
    bool GetWhiteRatio(double& ratio);
    // The ratio lies within the tolerance of 1 or of 0 (a black scan); false
    // when it cannot be measured.
    bool IsBlankWithTolerance(double tolerance);
    // IsBlankWithTolerance(1e-9).
    bool IsBlankPage();
    bool IsBlankImagePage(double tolerance);
    // Lets the shape emit itself into the page's content and writes it back.
    // False without a page.
    bool DrawPathObject(CPathObject& shape);

    // --- Annotations ------------------------------------------------------------

    // -1 without a page.
    int GetNumAnnots();
    // The annotation at the index (a null reference without a page).
    host::PDAnnot GetAnnot(int nIndex);
    // Adds an existing annotation after the last one.
    bool AddAnnot(host::PDAnnot annot);
    bool RemoveAnnot(int nIndex);
    // Creates on this page a copy of the annotation moved by (dx, dy) (16.16
    // points): subtype, rectangle, flags, colour, date, a text note's
    // contents, a link's action and border. False when the annotation is not
    // valid.
    bool CopyAnnotWithOffset(host::PDAnnot annot, host::ASFixed dx, host::ASFixed dy);
    // Moves the annotation's rectangle and quadrilaterals by (dx, dy) points.
    bool MoveAnnot(int nIndex, double dx, double dy);
    bool MoveAllAnnots(double dx, double dy);

    // --- Geometry and copying ---------------------------------------------------

    // Page space to the displayed page and back, for the page's rotation and
    // crop box; false when the crop box cannot be read.
    bool PageToViewRect(const host::ASFixedRect& pageRect, host::ASFixedRect& viewRect);
    bool ViewToPageRect(const host::ASFixedRect& viewRect, host::ASFixedRect& pageRect);
    // Moves everything on the page by (dx, dy) (16.16 points): content
    // elements, the elements of clipping paths, pattern matrices and
    // annotations. The area and flag are carried and not used.
    bool TranslateContent(host::ASFixed dx, host::ASFixed dy, const host::ASFixedRect& area, bool bFlag);
    // Makes this page show the source page's content placed so that the
    // source's media box lies on the rectangle, with the source's annotations
    // that then meet this page. With bAdjustCropBox this page's crop box gets
    // the source's crop-box margins.
    bool CopyContentFrom(CAcrobatPage& source, const host::ASFixedRect& rect, bool bAdjustCropBox);
    // Walks the content: forms are walked into (then reported themselves),
    // containers and groups entered without a report, every other element
    // reported. The content is released afterwards. True unless the content
    // cannot be acquired.
    bool EnumerateElements(ContentElementProc proc, void* clientData);

    // --- Text -------------------------------------------------------------

    // Draws the lines (host text, put by the host into the font's WinAnsi
    // encoding) after the page's content with a text stamp: 12-point
    // Helvetica, black, fill and thin stroke, baselines 12 points apart from
    // (x, y) downwards (16.16 points). True also for no lines; false without
    // a page or on a host error.
    bool DrawTextLines(host::ASFixed x, host::ASFixed y, const CStringArray& lines);

private:
    // Whether a walk goes into the content of the forms it meets. A form's
    // content is read afresh for the walk and dropped after it, so the
    // elements met there live only as long as the callback's call; a walk
    // over forms meets only elements of the page's own content, which live
    // as long as the page's content is held.
    enum class FormWalk { Into, Over };

    // The walk of EnumerateElements, over the held content or one acquired
    // for the walk and released after it.
    bool WalkHeldContent(FormWalk forms, ContentElementProc proc, void* clientData);
    bool WalkContent(host::PDEContent content, const host::ASFixedMatrix& matrix, FormWalk forms,
                     ContentElementProc proc, void* clientData);
    // Adds every element of every clipping path of the page's own content
    // (not of its forms) to the set; the number of elements collected. The
    // elements stay valid while the caller holds the page's content.
    int CollectClipElements(CElementSet& elements);

    host::PDPage m_pdPage{};
    host::PDEContent m_pdeContent{};
    bool m_bContentAcquired = false;
    bool m_bBorrowed = false;
    bool m_bContentModified = false;
};
