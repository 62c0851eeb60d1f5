// CAcrobatDoc: one PDF document of the host, and everything the system does
// to a whole document through the host: pages, information, saving and
// export, opening and converting other files, page instructions, scripts and
// form fields.
//
// Ownership. The wrapper holds at most one host document handle, and says
// how with a DocOwnership wherever it is handed one:
// - Adopt (owned): the wrapper opened or created it (OpenPath, CreateNew, a
//   conversion) or was handed it to own; Close and the destructor close it;
// - Borrow: the viewer's front document (BorrowFrontDocument) or a document
//   lent to the wrapper; it never closes it and the destructor does not even
//   call Close; IsBorrowed stays true after Close;
// - Wrap: a handle the wrapper uses and forgets, never closing it (a
//   document the host hands a command, say).
// Every opening operation closes what the wrapper held before.
//
// Failures. Operations that call the host more than trivially run inside a
// host exception frame and turn a host error into their failure value (false,
// null, 0 or -1 as stated); nothing is thrown to the caller. The plain
// getters (page count, flags, version, file size, permissions, paths) call
// the host without a frame of their own: a host error there reaches the
// caller's frame. Without a document each gives its stated empty value
// without calling the host.
//
// Long operations of other parts of the system append readable texts to the
// error list (GetErrors) and carry on; nothing here writes to it.
//
// Page numbers are 0-based indexes everywhere. The host's insertion point is
// the page after which new pages go: -1 before the first page, -2 after the
// last.
//
// Members specified by the split engine are declared here with the rest of
// the class and defined in split/.
#pragma once

#include <functional>

#include <cstdint>
#include <memory>
#include <vector>

#include "CancelStatus.h"
#include "host/Records.h"
#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/Map.h"
#include "mfc/String.h"

class CNewFileStaging;
class CRunFiles;
struct CNewFileRule;

class CAcrobatPage;
class CBookmarkMapRecord;
class CCombineEntry;
class CDocumentUpdateList;
class CEmbeddedFileInfo;
class CFormField;
class CGroupOfPageRanges;
class CLinkUpdateScope;
class CSplitSettings;
class CTextSearchQuery;
struct CLinkConversionCounts;

// Called per link by CAcrobatDoc::VisitLinkAnnotations: page index,
// annotation index, whether it is the page's highest index, the annotation;
// false stops the visit.
typedef bool (*LinkVisitProc)(int nPageIndex, int nAnnotIndex, bool bLastOnPage, host::PDAnnot annot,
                              void* client);
// Whether the visit takes the page.
typedef bool (*LinkPagePredicate)(int nPageIndex, void* client);

class CPageLabelSearchSettings;
struct CHostCancelCheck;

// How a CAcrobatDoc holds a handle it is given (see the class comment).
enum class DocOwnership {
    Borrow,
    Adopt,
    Wrap,
};

// The save flags every wrapper starts with: a full save with garbage
// collection.
const uint16_t kDefaultSaveFlags = host::kSaveFullCollectingGarbage;

class CAcrobatDoc {
public:
    // An empty wrapper.
    CAcrobatDoc() = default;
    // Opens the file (OpenPath); test HasDocument for the result.
    explicit CAcrobatDoc(LPCSTR path);
    // Holds the handle as the ownership says.
    CAcrobatDoc(host::PDDoc doc, DocOwnership ownership);
    // The viewer's front document, borrowed; an empty wrapper when the viewer
    // shows none.
    static CAcrobatDoc BorrowFrontDocument();
    // Closes the document unless it is borrowed.
    virtual ~CAcrobatDoc();
    CAcrobatDoc(const CAcrobatDoc&) = delete;
    CAcrobatDoc& operator=(const CAcrobatDoc&) = delete;

    // --- Life cycle -------------------------------------------------------

    // Closes an owned document (the host's close), then forgets the handle
    // and clears the owned flag; the borrowed flag stays as it is.
    void Close();
    // Close, then holds the handle as the ownership says. True.
    bool Attach(host::PDDoc doc, DocOwnership ownership);
    // Close, then a new empty document of the host, owned. True even when the
    // host gave none (test HasDocument).
    bool CreateNew();
    // The same as OpenPath.
    bool Open(LPCSTR path);
    // Close, then opens a PDF file (the host may repair a damaged one): false
    // when the file does not exist, is not a PDF file (IsPdfFile) or the host
    // cannot open it. The result is the owned flag; borrowed is cleared.
    bool OpenPath(LPCSTR path);

    // Hands the document over (to the viewer, say): the wrapper forgets it
    // without closing it and gives the handle back.
    [[nodiscard]] host::PDDoc Detach();

    host::PDDoc GetPDDoc() const { return m_pdDoc; }
    bool HasDocument() const { return !host::IsNull(m_pdDoc); }
    bool IsOwned() const { return m_bOwned; }
    bool IsBorrowed() const { return m_bBorrowed; }

    // --- Accessors ----------------------------------------------------------

    // 0 without a document.
    int GetNumPages();
    // Acquires the page into the wrapper as its own page; false without a
    // document or when the host cannot give it.
    bool AcquirePage(CAcrobatPage& page, int nPageIndex);
    // The page's label (at most 255 bytes); false and an empty label when the
    // page has none or without a document.
    bool GetPageLabel(int nPageIndex, CString& label);
    // The path of the document's file as display text; empty for a document
    // without a file. Needs a document.
    CString GetFilePath();
    // The path text set with SetPath when not empty, else GetFilePath.
    CString GetPath();
    void SetPath(LPCSTR path) { m_strPath = path; }
    // The file-name part of GetFilePath, with or without its extension.
    CString GetFileName(bool bWithExtension);
    // Size of the document's file in bytes; 0 without a document or file.
    int64_t GetFileSize();
    // The host's document flags (host::kDocLinearized...); 0 without a
    // document.
    int GetDocFlags();
    // Both 0 first; false without a document.
    bool GetPDFVersion(int16_t& major, int16_t& minor);
    // The permanent identifier, each byte as "%x" (no padding: 00 0F A0 gives
    // "0fa0"); true also for an empty identifier, false without a document.
    bool GetDocumentID(CString& id);
    // Null without a document.
    host::CosDoc GetCosDoc();
    // The catalog dictionary; the Cos null object without a document.
    host::CosObj GetCatalog();

    // --- Progress -----------------------------------------------------------

    // The monitor set with SetProgressMonitor; else the host's document
    // progress monitor, whose client data then goes into the progress client
    // data. The host's monitor is not kept.
    host::HostProgressMonitor* GetProgressMonitor();
    void* GetProgressClientData() const { return m_pProgressClientData; }
    // Long host operations report to this monitor (null: the host's).
    void SetProgressMonitor(host::HostProgressMonitor* monitor, void* clientData)
    {
        m_pProgressMonitor = monitor;
        m_pProgressClientData = clientData;
    }

    // --- Permissions (0 granted, anything else refused; -1 without a
    // document). Operation codes: 4 modify, 5 copy or extract, 19 save
    // changes, 21 extract pages.

    int16_t RequestDocPermission(int nOperation);
    int16_t RequestPagePermission(int nOperation);
    int16_t RequestFormPermission(int nOperation);

    // --- Error list -----------------------------------------------------------

    CStringArray& GetErrors() { return m_arrErrors; }
    const CStringArray& GetErrors() const { return m_arrErrors; }
    void AddError(LPCSTR text) { m_arrErrors.Add(text); }
    bool HasErrors() const { return m_arrErrors.GetSize() > 0; }

    // --- Pages ------------------------------------------------------------

    // A new page with the media box after the page (-1: first), attached to
    // the page wrapper as its own.
    bool CreateBlankPage(CAcrobatPage& page, int nAfterPage, const host::ASFixedRect& mediaBox);
    // A blank page after the last one, as large as the last page's crop box
    // (0, 0, 612, 828 in an empty document).
    bool AppendBlankPage();
    // Inserts source pages start .. start + count - 1 (cut at the source's
    // end) after the page. A start at or past the source's end inserts
    // nothing and gives true. The monitor is not used. The host asks the
    // cancel procedure between pages; a cancel ends the insertion with
    // false, nothing inserted.
    bool InsertPagesFrom(CAcrobatDoc& source, int nAfterPage, int nStartPage, int nCount,
                         host::HostProgressMonitor* monitor = nullptr, host::HostCancelProc cancel = nullptr,
                         void* cancelClient = nullptr);
    // The same from a PDF file; false when it does not open.
    bool InsertPagesFromFile(LPCSTR path, int nAfterPage, int nStartPage, int nCount,
                             host::HostProgressMonitor* monitor = nullptr, host::HostCancelProc cancel = nullptr,
                             void* cancelClient = nullptr);
    // Every page of a PDF file after the page.
    bool InsertDocumentFile(LPCSTR path, int nAfterPage, host::HostProgressMonitor* monitor = nullptr);
    // Called on the source: inserts pages first .. first + count - 1 of this
    // document after the target's last page, filtered by the flags (1 odd
    // 1-based page numbers, 2 even ones, 4 reversed; 0 and 3 take every page
    // in order). A target without pages first gets a blank page as large as
    // source page first, which stays in front of the inserted pages. Pages
    // past the source's last one insert nothing, and cost nothing: the work
    // follows the source's pages, however many the range asks for. The
    // host's cancel procedure is asked between single-page insertions; a
    // cancel ends the insertion with false, the pages inserted so far kept
    // and the user's cancel the host's current error (counted by
    // CancelsRaised).
    bool InsertPagesFiltered(CAcrobatDoc& target, int nFirstPage, int nCount, int nFlags,
                             host::HostProgressMonitor* monitor = nullptr);
    // Deletes pages first .. last inclusive.
    bool DeletePages(int nFirstPage, int nLastPage);
    // Moves the page just after the page given (-1: to the front); in a
    // document with page labels it takes its label along.
    bool MovePage(int nAfterPage, int nPageIndex);
    // Reverses pages first .. last; false unless first >= 0 and last < the
    // page count; a range of one page (or first >= last) changes nothing.
    bool ReversePageRange(int nFirstPage, int nLastPage);
    // Inserts after the page a copy of the source page: its size, rotation,
    // transition, duration, content and annotations, and in a document with
    // page labels its label. On failure the reason says why (the host's
    // own text when the host raised).
    bool DuplicatePage(int nAfterPage, int nSourcePage, CString& reason);
    // Removes every link and file-attachment annotation of every page. True
    // without a document.
    bool RemoveLinkAndAttachmentAnnots();

    // --- Document information -------------------------------------------------

    // The information entry (at most 255 bytes); false when missing, empty
    // or on a host error. Needs a document.
    bool GetInfo(LPCSTR key, CString& value);
    // Writes the entry; an empty value writes nothing and gives true. Needs a
    // document.
    bool SetInfo(LPCSTR key, LPCSTR value);
    // Copies the source's information entries "Title", "Author", "Subject",
    // "Keywords", "Creator", "Producer", "CreationDate" (those present).
    // False without a document.
    bool CopyInfoFrom(CAcrobatDoc& source);
    // Copies the source's information entries as CopyInfoFrom does and
    // its catalog entries "URI", "Lang", "AA", "OutputIntents", "OpenAction",
    // "PageMode", "PageLayout", "MarkInfo", "SpiderInfo", "ViewerPreferences",
    // "Metadata" (those present, replacing this catalog's). False without a
    // document.
    bool CopyInfoAndCatalogFrom(CAcrobatDoc& source);
    // What CopyInfoAndCatalogFrom takes from a document, read once for
    // copies into many documents while the source stays as it is.
    struct CInfoAndCatalog {
        CArray<const char*, const char*> infoKeys;  // present, with their values
        CArray<CString, const CString&> infoValues;
        CArray<const char*, const char*> catalogKeys;  // present or unreadable
    };
    void ReadInfoAndCatalog(CInfoAndCatalog& entries);
    // CopyInfoAndCatalogFrom with the source's entries read before.
    bool CopyInfoAndCatalogFrom(CAcrobatDoc& source, const CInfoAndCatalog& entries);
    // Copies the source catalog's entry under the key (with everything it
    // refers to) into this document and sets it under the same key in this
    // catalog; false when the source has no such entry. A host error reaches
    // the caller's frame.
    bool CopyCatalogEntry(CAcrobatDoc& source, LPCSTR key);

    // --- Saving and export ------------------------------------------------------

    // Saves with the save flags; the target folder is created when missing.
    // Over an existing file the document is written beside it first and
    // renamed over it, so a failed save leaves the old file as it was. With
    // bFolderSaved (the caller saved into the same folder before) the
    // folder is looked for only when the save fails, and the save then made
    // once more.
    bool Save(LPCSTR path, bool bFolderSaved = false);
    // Saves writing the given PDF version.
    bool SaveKeepingVersion(LPCSTR path, int16_t major, int16_t minor);
    // Saves writing the document's own PDF version.
    bool SaveAs(LPCSTR path);
    // Writes the document to the path through the host's write call; the
    // host path, which the caller releases (AcroSupport ReleasePath), or null.
    // No folder is created.
    host::ASPath SaveToPath(LPCSTR path);
    // Exports through the host's from-PDF conversion handlers: the one whose
    // unique name equals the converter name (ignoring case), else one that
    // lists the path's extension. False when none matched or it failed.
    bool ConvertToFormat(LPCSTR path, LPCSTR converterName = nullptr);

    // The saves and the conversion above into a new file of a run
    // (NewFiles.h): the host writes the name the run's account gives (with
    // the rule) in a private folder beside it, and the file then takes that
    // name; it never replaces a file of the run, nor anything else unless
    // the rule replaces files (a file, or a link itself, never its target,
    // never a folder). The path's folder is created when missing. path
    // receives the name used; on failure reason (when given) receives why.
    // A saved document's own file is the private one afterwards, which is
    // gone: close it, or save it again. Every file a command saves or
    // exports goes through these: the plain saves above write the path as
    // it is, for these and for tests.
    bool SaveToNewFile(CRunFiles& files, CString& path, const CNewFileRule& rule, CString* reason = nullptr);
    bool SaveToNewFileKeepingVersion(CRunFiles& files, CString& path, const CNewFileRule& rule, int16_t major,
                                     int16_t minor, CString* reason = nullptr);
    bool SaveAsToNewFile(CRunFiles& files, CString& path, const CNewFileRule& rule, CString* reason = nullptr);
    bool ConvertToNewFile(CRunFiles& files, CString& path, const CNewFileRule& rule, LPCSTR converterName,
                          CString* reason = nullptr);
    // Sets the host's document option 1 on an owned document.
    void SetOwnedDocumentOption();

    // --- Opening and converting -------------------------------------------------

    // Opens a PDF file (by extension or by its first bytes), lays out a plain
    // text file, refuses archive and program types and the caller's skipped
    // extensions, and hands anything else to the host's to-PDF handlers by
    // extension (then by the fallback type when none converted). The wrapper
    // owns the result; the result is whether it holds a document, except
    // that a text file laid out gives true even when it was empty (no
    // document: callers test the page count).
    // pReason (when given) receives the reason the converter reported for a
    // failed conversion (empty when it gave none).
    bool OpenOrConvertToPDF(LPCSTR path, LPCSTR fallbackType, const CStringArray& skippedExtensions,
                            CString* pReason = nullptr);
    // Lays a plain 8-bit text file out as pages of at most 62 lines of at
    // most 80 characters in the page box. False when the file cannot be read,
    // carries a byte-order mark or holds characters Windows-1252 lacks (the
    // page's font has no place for them: the host's text conversion draws
    // them); an empty file gives true and no document.
    bool ConvertTextFile(LPCSTR path, const host::ASFixedRect& pageBox);
    // Appends a page with the media box after the last page (creating the
    // document when the wrapper holds none) and draws the lines (host text)
    // on it from (left, top), 16.16 points.
    bool AppendTextPage(const CStringArray& lines, const host::ASFixedRect& mediaBox, host::ASFixed left,
                        host::ASFixed top);

    // --- Page instructions and references ----------------------------------------

    // Applies insert, replace and delete instructions given in the page
    // numbers the document had before the run (DocumentUpdateList.h);
    // deletions happen at the end. A replaced page's label, bookmarks and
    // named destinations pass to the page that replaces it. Problems go to
    // both error lists; at the first instruction that cannot be carried out
    // the run stops with false, keeping its changes so far and deleting
    // nothing. With a cancel check, a cancel (asked before each instruction,
    // between the pages inserted and before each page deleted) stops the
    // run so with false and no error text.
    bool ApplyPageInstructions(CDocumentUpdateList& list, CStringArray& errors,
                               const CHostCancelCheck* cancel = nullptr);
    // A page from a reference text: a 1-based number, a negative number
    // counted from the end, "last", "d:" a named destination, "b:" a bookmark
    // title, "l:" a page label. False (page -1 or the number read) when it
    // names no page.
    bool ResolvePageReference(LPCSTR reference, int& nPageIndex);
    bool FindPageByLabel(LPCSTR label, int& nPageIndex);
    bool FindPageByBookmarkTitle(LPCSTR title, int& nPageIndex);
    bool FindPageByNamedDestination(LPCSTR name, int& nPageIndex);
    // A label range of the text (no numbering) starting at the page.
    bool SetPageLabel(int nPageIndex, LPCSTR label);

    // Page labels page by page. A page no label range covers shows its page
    // number. Each is false without a document or on a host error.
    //
    // Whether a label range covers any page.
    bool HasPageLabels();
    // Gives a first page without a label range a decimal range numbered
    // from 1, so the pages read as before while others get labels of their
    // own; a document whose first page has a range stays as it is.
    bool StartPageLabels();
    // The page shows the label page nFromPage shows (its style, prefix and
    // number), an empty one included, and every other page keeps its own.
    // Nothing changes in a document without labels.
    bool CopyPageLabel(int nPageIndex, int nFromPage);
    // The page alone shows the text as its label (no number); every other
    // page keeps what it shows, in a document without labels its page
    // number.
    bool SetSinglePageLabel(int nPageIndex, LPCSTR label);

    // --- Scripts and form fields ---------------------------------------------------

    // Turns form fields and annotations of every page into page content
    // through the host's forms support. True also for a document without a
    // form; false when its form permission (modify) is refused.
    bool FlattenPages();
    // The document's form fields in the order the forms support gives them.
    bool GetFormFields(CArray<CFormField, const CFormField&>& list);
    bool HasFormFields();
    // Renames every field to prefix + name + suffix.
    bool RenameFormFields(LPCSTR prefix, LPCSTR suffix);

    // --- Bookmarks -----------------------------------------------------------
    // (helpers in AcrobatBookmark.h; records in BookmarkInfo.h)

    // The root bookmark (not necessarily valid); null without a document.
    host::PDBookmark GetRootBookmark();
    // The root is valid and has children.
    bool HasBookmarks();
    // The page a bookmark leads to in this document: a "GoTo" action's
    // destination resolved here, or the n of a "JavaScript" action's
    // "this.pageNum = n". False for other actions, an invalid bookmark or
    // action, or without a document.
    bool GetBookmarkTargetPage(host::PDBookmark bookmark, int& nPageIndex);
    // The bookmark's target page lies between the first and last page of a
    // range of the group; with bIncludeDescendants, or that of a descendant.
    bool BookmarkTargetsPageInGroup(host::PDBookmark bookmark, const CGroupOfPageRanges& group,
                                    bool bIncludeDescendants);
    // Records, keyed by bookmark, of the bookmarks from level a to level b
    // (both at least 1, in either order) that lead to a page, with the last
    // page of each one's section. False for a document without pages.
    bool CollectBookmarkPagesByLevel(CBookmarkMapRecord& record, int nLevelA, int nLevelB);
    // Adds to the group the range of the bookmark's record and of each
    // descendant's record, named after the last title met (folders kept, but
    // never "." or ".." or a leading separator). False when the bookmark has
    // no record.
    bool BuildOutputSpecFromBookmark(host::PDBookmark bookmark, CBookmarkMapRecord& record,
                                     CGroupOfPageRanges& group);

    // Copies the source's whole bookmark tree under this document's root,
    // each "GoTo" re-targeted by the split's page map (output group
    // nGroupIndex of the groups): a page of this output goes to its page
    // here, a page of another output becomes a "GoToR" to that output's file
    // ("NewWindow" false), any other page goes to the source file
    // (bOutsideToSource) or nowhere. With bFixFilePaths the file names of
    // other copied actions are made relative to this document's path. False
    // on a host error (what was copied stays).
    bool CopyBookmarksForPages(CAcrobatDoc& source, int nGroupIndex, const CArray<CGroupOfPageRanges>& groups,
                               bool bOutsideToSource, bool bFixFilePaths);
    // Copies only the subtrees of bookmarks titled "<Name\>" whose Name is
    // this document's file title (ignoring case), and of those only the
    // bookmarks leading into this output.
    bool CopyBookmarksForPagesEx(CAcrobatDoc& source, int nGroupIndex, const CArray<CGroupOfPageRanges>& groups);
    // Whether any bookmark title could be such a mark (true when the outline
    // cannot be read). A split asks once, when its first output copies
    // bookmarks, and keeps the answer in m_nOutputMarks for all its outputs.
    bool HasOutputMarkBookmarks();
    // -1 not asked (every CopyBookmarksForPagesEx walks the outline), -2 ask
    // at the next copy and keep the answer, 0 none, 1 some.
    int m_nOutputMarks = -1;
    // While m_nOutputMarks is not -1: whether this outline's root is open
    // (1, 0), or -1 not read yet.
    int m_nOutputRootOpen = -1;
    // While a split produces its outputs: the entries each takes from this
    // document, read once (null: each output reads them).
    const CInfoAndCatalog* m_pOutputEntries = nullptr;
    // While a split produces its outputs: the private folders they are
    // written through (null: one made for each).
    CNewFileStaging* m_pOutputStaging = nullptr;
    // The folder the split's last output was saved into (empty: none).
    CString m_strOutputFolderSaved;
    // Copies the source's tree (not its root) under the parent bookmark,
    // "GoTo" actions to a page of the input's range moved by the offset,
    // others going nowhere. False when either document is missing; true at
    // once when the source has no bookmarks.
    bool CopyBookmarksFrom(CAcrobatDoc& source, host::PDBookmark parent, int nPageOffset, const CCombineEntry& input);
    // Deletes every bookmark that leads to no page of this document and has
    // no children left (children first).
    bool RemoveInvalidBookmarks();
    // Re-points bookmarks and named destinations that go to the old page to
    // the new page, keeping their view; one the host cannot re-point keeps its
    // target and adds a line with the host's reason to the error list. False
    // without a document.
    bool MovePageReferences(int nNewPage, int nOldPage);

    // --- Links ---------------------------------------------------------------
    // (scope in LinkUpdateScope.h)

    // Calls the procedure for every valid "Link" and "Widget" annotation of
    // the scope's pages (each page's annotations from the highest index
    // down), skipping pages the predicate refuses, with progress on the
    // document's monitor. False without a document, when the first page lies
    // beyond the last one, or on a host error.
    bool VisitLinkAnnotations(const CLinkUpdateScope& scope, LinkVisitProc proc, LinkPagePredicate predicate,
                              void* client);
    // Called on the split's source: re-targets every link of the output
    // (which still begins with its placeholder page) by the split's page
    // map. False when a page of the output cannot be had. Opens no frame.
    bool RemapAllLinks(CAcrobatDoc& output, int nGroupIndex, const CArray<CGroupOfPageRanges>& groups);
    // Called on the merge target: copies the "GoTo" links of the source's
    // scope onto the pages moved by the offset, each leading to its target
    // page moved by the offset; links whose page or target falls outside
    // this document are not copied. An annotation lying inside a copied
    // link's rectangle is replaced by it.
    bool CopyLinksFrom(CAcrobatDoc& source, const CLinkUpdateScope& scope, int nPageOffset);

    // Give a link annotation of this document a new action; true when the
    // action was built and set, false (the link untouched) otherwise.
    // A "GoToR" to the target file relative to this document's path, its
    // view the destination's with the page number put first.
    bool SetLinkGoToR(host::PDAnnot annot, LPCSTR target, host::PDViewDestination dest, int nPageNumber);
    // A "GoToR" to the target file with a new view destination.
    bool SetLinkGoToRView(host::PDAnnot annot, LPCSTR target, int nPageNumber, host::ASAtom fit,
                          const host::ASFixedRect& rect, host::ASFixed zoom);
    // A "GoTo" to the named destination, added first (a view of the page)
    // when the document has none of that name; an existing one is reused
    // as it is.
    bool SetLinkGoToNamed(host::PDAnnot annot, LPCSTR name, int nPageIndex, host::ASAtom fit,
                          const host::ASFixedRect& rect, host::ASFixed zoom);
    // A "GoTo" to a view of the page.
    bool SetLinkGoTo(host::PDAnnot annot, int nPageIndex, host::ASAtom fit, const host::ASFixedRect& rect,
                     host::ASFixed zoom);
    // A "GoToR" to the named destination of the file at the absolute path.
    bool SetLinkGoToRNamed(host::PDAnnot annot, LPCSTR target, LPCSTR name);

    // --- Embedded files ---------------------------------------------------------
    // (records in EmbeddedFileInfo.h)

    // The "EmbeddedFiles" name tree exists and is valid.
    bool HasEmbeddedFiles();
    // The files of the "EmbeddedFiles" name tree, then those of
    // "FileAttachment" annotations page by page, with their names, dates,
    // sizes, digests and portfolio properties; a file the host cannot read
    // is left out and adds a line with the host's reason to the error list.
    // False without a document or on a host error outside the files (the
    // records collected before it are kept).
    bool CollectEmbeddedFiles(CArray<CEmbeddedFileInfo>& out);
    // The portfolio's schema fields by key (records owned by the map; free
    // them with FreeSchemaFieldMap). Only for a document this wrapper owns.
    bool GetPortfolioSchema(CMapStringToPtr& schema);
    // Renames each record's properties named by a schema field to the
    // field's display name. False when there is no schema.
    bool RenamePropertiesBySchema(CArray<CEmbeddedFileInfo>& records);
    // Writes embedded files into the folder (created when missing), made
    // unique on disk, and describes each one written; with bRecurse a
    // written PDF also gets its page count, identifier and its own embedded
    // files as children. The files named by host object number, in that
    // order, or every file of the listing when none is named. Nothing at a
    // taken name is replaced or written through. A file that cannot be
    // written or read is left out and adds a line naming it, with the
    // reason, to the error list. The host's cancel procedure is asked before
    // each file; the user's cancel is raised. False without a document or on
    // a host error outside the files.
    bool ExtractEmbeddedFiles(CRunFiles& files, LPCSTR folder, bool bRecurse, const CDWordArray& objectNumbers,
                              CArray<CEmbeddedFileInfo>& out);
    // Every embedded file of this document into the folder.
    bool ExtractChildEmbeddedFiles(CRunFiles& files, LPCSTR folder, bool bRecurse, CArray<CEmbeddedFileInfo>& out);
    // The file whose file specification or attachment annotation has the
    // host object number.
    bool ExtractEmbeddedFileByNumber(CRunFiles& files, uint32_t nObjectNumber, LPCSTR folder, bool bUnique, bool bRecurse,
                                     CEmbeddedFileInfo& record);

    // --- Page text and drawing ----------------------------------------------------

    // The text inside the area (a view rectangle) of the page, with the
    // texts of the annotations there when asked (see
    // CAcrobatPage::GetTextInArea; one word finder per call). False with an
    // empty text without a document, for an index outside the pages or when
    // the page cannot be had.
    bool GetPageTextInArea(int nPageIndex, const host::ASFixedRect& area, CString& text, bool bAnnotations);
    // Draws one line (Times-Roman, size points, turned by rotation degrees
    // counter-clockwise) centred on the crop box of the page at the index,
    // on that page or on every page (each centred by that one crop box),
    // after the existing content or, behind, before it. Colour 0 black
    // (grey), 1 red, 2 green, 3 blue (0.9 in RGB), any other black (RGB);
    // opacity clamped to 0 .. 1 (above 0.999 counts as 1). True for an
    // empty text and after drawing, also when a host error while drawing
    // was shown in an alert (pages already drawn keep the text); false when
    // the font or colour space cannot be made, without a document or for a
    // bad index.
    bool DrawCenteredText(bool bAllPages, int nPageIndex, LPCSTR text, int nSize, int nRotation, int nColour,
                          float opacity, bool bBehind);
    // Labels every page from the first match of the settings' pattern in
    // the text of its search areas (annotation texts included): prefix +
    // match (trimmed) + suffix, blanks removed and the existing label put
    // in front when asked. A page without a match gets its 1-based number
    // as label and an entry in the not-found list: the number, followed by
    // " (search area is blank)" when its areas hold no text. Reports to
    // the document's progress monitor and stops on its cancel. True when
    // every page was processed; false without a document, for a pattern
    // that does not compile, on cancel and on a host error (labels set so
    // far stay).
    bool CollectTextInSearchAreas(const CPageLabelSearchSettings& settings, CStringArray& notFound);

    // --- Split engine (defined in split/) ----------------------------------------
    // Output groups are CGroupOfPageRanges (split/GroupOfPageRanges.h).

    // Replaces the groups with one group of one range per N pages (the last
    // one holds the remainder), each range with the options. False without a
    // document or for N < 1; an empty document gives no group and true.
    bool BuildEqualPageRanges(CArray<CGroupOfPageRanges>& groups, int nPagesPerOutput, int nOptions);
    // Appends one group per unmarked bookmark of a level from low to high
    // (low <= high), from its target page to the page before the next
    // bookmark's (or its own page when the next one shares it), with the
    // pages of the marked bookmarks that belong to it; the group is named by
    // the bookmark's path title and titled by its title. False for a
    // negative level or when the bookmark walk fails.
    bool CollectBookmarkInfo(int nLowLevel, int nHighLevel, CArray<CGroupOfPageRanges>& groups);
    // Resolves the enabled page-selection rules of the groups' ranges over
    // pages first .. last (last -1: the last page): each rule range becomes
    // the pages or page ranges it found; groups left without ranges go.
    // False without a document or for an empty list; host errors (the
    // user's cancel, polled at every page, among them) are raised again to
    // the caller's frame after clean-up.
    bool BuildRangesFromSearchRules(CArray<CGroupOfPageRanges>& groups, int nFirstPage, int nLastPage);
    // Gives every "GoTo" link of the scope to an explicit destination a
    // named destination (see LinkOperations.h), so links keep their target
    // across split outputs. False on a host error.
    bool ConvertLinksToNamedDestinations(const CLinkUpdateScope& scope, CLinkConversionCounts& counts);
    // The separator pages of the type (0 blank, 1 blank image within the
    // threshold, 2 text match, 3 area text change, 4 match change, 5 page
    // size change by more than threshold x 10000 millimetres, 6 stamps) in
    // increasing order, with the text each one yields. False for a type
    // above 6, a rule that does not compile (types 2 and 4) or a host error;
    // the host's cancel procedure is polled at every page and the user's
    // cancel is raised to the caller's frame.
    bool FindSeparatorPages(CArray<int, int>& pages, CStringArray& texts, int nType, double threshold,
                            const CTextSearchQuery& rule);
    // Appends the groups cut at the separator pages; types 2 to 6 put each
    // separator's text into its group's "SearchText" property and combine
    // groups of equal text when the rule asks. False as FindSeparatorPages.
    bool BuildRangesFromSeparators(CArray<CGroupOfPageRanges>& groups, int nType, double threshold,
                                   const CTextSearchQuery& rule);
    // Produces and saves every group's output under its file name (the final
    // path), with the host's cancel procedure polled before each one. True
    // when every output was produced. On cancel or failure the host's current
    // error holds "Processing has been canceled by user." or "An error
    // occured while splitting a document.\n" and the reason; outputs saved
    // before stay. pCreated, when given, is filled with each group's result:
    // true only for an output that was saved.
    // Each output is a new file of the run whose account is given
    // (NewFiles.h), replacing files as the settings' overwriting says.
    bool ExtractOutputDocuments(CRunFiles& files, CArray<CGroupOfPageRanges>& groups, const CSplitSettings& settings,
                                CArray<BOOL, BOOL>* pCreated = nullptr);
    // One output; false on failure (the host's current error tells why when
    // the host raised one). bSaved tells whether a file was written: an
    // output that ends with no pages is not saved and still gives true.
    bool ExtractOutputDocument(CRunFiles& files, int nIndex, CArray<CGroupOfPageRanges>& groups,
                               const CSplitSettings& settings, LPCSTR progressText, host::HostProgressMonitor* monitor,
                               bool& bSaved);

    // --- Merge engine (defined in merge/) ---------------------------------------

    // Inserts the pages of the inputs (PDF files, CombineEntry.h) after the
    // page: mode 1 interleaves them in blocks of each input's
    // m_nNumPagesPerInsert pages (below 1: one page), any other mode appends
    // them one input after another. Per input an optional cover page with
    // its text and barcode, its links re-targeted to the merged pages, a
    // bookmark with the view of the fit type (0 inherit zoom, 1 fit page,
    // 2 fit width, 3 fit visible, 4 actual size) and its own bookmarks,
    // its page subset and order; with bPadToEven a blank page after every
    // block with an odd page count; in interleave mode inputs that run short
    // repeat their pages (always with bDuplicatePages, else when their block
    // exceeds their page count). When an input has page labels or a cover
    // page comes in, every page shows the label it has in its input (its
    // page number there for an input without labels), wherever it ends up;
    // cover and blank pages show an empty label. The runtime fields of the
    // inputs are written. Every problem goes to the error list (emptied
    // first). An input that does not open or may not give its pages is
    // skipped; an input whose pages cannot be taken (its file changed, a
    // host error in its work) leaves nothing in the document, the merge goes
    // on with the others and its result is false, since the document lacks
    // that input.
    // False also on cancel (the host's cancel procedure, asked between
    // inputs and between pages) and on a host error outside one input's
    // work; the pages merged so far stay.
    // pOpened, when given, holds documents the caller already opened for
    // the inputs of the same index (null where it did not): the merge takes
    // them over instead of opening those files again. pCheckedPageCounts,
    // when given, holds for inputs of the same index that pOpened leaves
    // null the page count of a document the caller opened and closed again
    // after finding that it gives its pages (RequestPagePermission with
    // kPageExtraction granted), -1 where it has none: the first pass takes
    // that count, and the input's m_bHasPageLabels as the caller set it,
    // instead of opening the file (its turn opens it).
    bool MergeDocuments(int nMode, int nInsertAfterPage, CArray<CCombineEntry>& inputs, bool bPadToEven,
                        bool bDuplicatePages, int nFitType,
                        std::vector<std::unique_ptr<CAcrobatDoc>>* pOpened = nullptr,
                        const std::vector<int>* pCheckedPageCounts = nullptr);
    // The permission operation a merge asks of the pages it takes (page
    // extraction).
    static const int kPageExtraction = 21;
    // Inputs of a merge that stay open from its first pass to the second;
    // later ones are opened again for their turn.
    static const int kMaxMergeInputsKeptOpen = 201;
    // Whether a merge input opened in its first pass is worth keeping open
    // for its turn: an open document holds some 70 kB besides its objects,
    // fresh memory for each one kept, while opening a small file again
    // costs less than that. Files of kMinMergeInputBytesKeptOpen and more
    // stay open; the file at path is asked (false when it cannot be).
    static bool IsWorthKeepingOpenForMerge(LPCSTR path);
    static const int64_t kMinMergeInputBytesKeptOpen = 256 * 1024;

    // Host save flags used by Save, SaveKeepingVersion and SaveAs; callers
    // may add bits before saving.
    uint16_t m_nSaveFlags = kDefaultSaveFlags;
    // The cancel procedure the saves above give the host (none by default:
    // a save runs to its end). With one, a save the user cancels stops,
    // leaves no file of its own and an existing file as it was, and fails
    // with the user's cancel (IsCanceledByUser of the current error).
    CHostCancelCheck m_saveCancel;

private:
    bool SaveWithParams(LPCSTR path, bool bDocumentVersion, int16_t major, int16_t minor);
    // The parameters of a save of this document to the host path: its flags,
    // progress monitor and cancel procedure.
    host::PDDocSaveParams SaveParams(host::ASPath path);
    // Runs the writer on a private path beside the path, as the *NewFile
    // calls say.
    bool WriteThroughPrivateFolder(CRunFiles& files, CString& path, const CNewFileRule& rule, CString* reason,
                                   const std::function<bool(LPCSTR)>& writer);

    host::PDDoc m_pdDoc{};
    bool m_bOwned = false;
    // The private folders the *NewFile calls write through (null: one made
    // for each file).
    CNewFileStaging* m_pNewFileStaging = nullptr;
    CString m_strPath;
    void* m_pProgressClientData = nullptr;
    host::HostProgressMonitor* m_pProgressMonitor = nullptr;
    bool m_bBorrowed = false;
    CStringArray m_arrErrors;
};

// True when the file can be read and its first seven bytes are "%PDF-1." or
// "%PDF-2." (PDF 1.x and 2.x). This is what every command takes for a PDF.
bool IsPdfFile(LPCSTR path);
// The same test on the first count bytes of a file (false for fewer than
// seven), for a writer that decides it from the bytes it writes.
bool IsPdfHead(const char* bytes, size_t count);
// How many first bytes IsPdfHead looks at.
const size_t kPdfHeadLength = 7;
// What the header says of a file that begins with "%PDF-" but that IsPdfFile
// refuses, in words that follow "is": "a PDF of version 3.0" for "%PDF-3.0",
// or "headed "%PDF-" without a version number" when no version follows (the
// bytes that follow are never shown). Such files claim to be PDF, but of a
// version no command reads. Empty for any other file.
CString DescribeOtherPdfHeader(LPCSTR path);

// Opens the PDF file in a viewer window; false when the file does not exist
// or the viewer cannot open it.
bool OpenFileInViewer(LPCSTR path);

// The entry under the key of the action's dictionary; the Cos null object
// for a null key, an action without a dictionary, or a missing entry.
host::CosObj GetActionDictEntry(host::PDAction action, LPCSTR key);
