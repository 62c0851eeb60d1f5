// CCombineEntry: one input of a merge job: a PDF file, a file of another
// type that is converted to PDF first, or a folder whose files are merged as
// one entity; the page range and block size to take from it, the bookmark to
// make for it, its folder options and an optional cover page with a text and
// a barcode.
//
// A plain record held by value in the job's input list and copied member by
// member. Page numbers are 0-based. Whether an entry is a folder is decided
// when the job runs, by testing the path on disk.
//
// Runtime fields (m_strSourceFolder, m_nCurrentPage, m_nTotalPages,
// m_bHasPageLabels, m_nStopPage, m_bSkipped, m_strSkippedReason) are written
// by the merge into its working copies.
#pragma once

#include "Barcode.h"
#include "PageSubset.h"
#include "RunFiles.h"

#include "host/Types.h"
#include "mfc/String.h"

// Sort orders of a folder's files (any other value sorts ascending).
const int kSortAscending = 0;
const int kSortDescending = 1;

class CCombineEntry {
public:
    // First page 0, last page 0, pages per insert 0, bookmarks transferred,
    // hierarchical folder bookmarks pointing to the first file; every other
    // flag off and every text empty.
    CCombineEntry();
    virtual ~CCombineEntry();
    CCombineEntry(const CCombineEntry& other) = default;
    CCombineEntry& operator=(const CCombineEntry& other) = default;

    // Writes the entry's cabinet form into the cabinet (the keys are added
    // to what it holds). True.
    bool SaveToCab(host::ASCab cab) const;
    // Reads the cabinet form. Absent keys read as the reading defaults,
    // which differ from the constructor's: "LastPage" -1 (the input's last
    // page), "NumPagesPerInsert" 1, "TransferBookmarks" false. The input
    // document and bookmark title are emptied first; the barcode stays as it
    // was when the cabinet has none. True.
    bool LoadFromCab(host::ASCab cab);

    CString m_strInputDocument;
    int m_nStartPage;
    // Negative: the input's last page.
    int m_nLastPage;
    // Pages taken from this input per interleaving turn; below 1 the job's
    // block size applies, and a negative value reaching the core merge means
    // every page of the input.
    int m_nNumPagesPerInsert;
    // No bookmark is made for the input when empty.
    CString m_strBookmarkTitle;
    // Folder input: its files' bookmark titles keep their extension. Not
    // part of the cabinet form.
    bool m_bUseFileExtensionInBookmarks;
    bool m_bReversePageOrder;
    // kPageSubsetAll, kPageSubsetOdd or kPageSubsetEven (page numbers
    // counted from 1 in the input).
    int m_nPageSubset;
    // Copy the input's own bookmarks under its bookmark.
    bool m_bTransferBookmarks;
    // Put the input's bookmark under the last bookmark of its level.
    bool m_bUseLastBookmarkParent;
    // Levels to descend along last children before adding the bookmark.
    int m_nIndent;
    // A Letter-size cover page before the input's pages, with the text
    // centred on it.
    bool m_bInsertCoverPage;
    CString m_strCoverPageText;
    // Draw the barcode on the cover page.
    bool m_bAddBarcode;
    // Stored under "Barcode".
    CBarcode m_Barcode;
    // Folder input options.
    bool m_bSortFilesInFolder;
    // kSortDescending, else ascending (byte-wise over the full paths).
    int m_nSortOrder;
    bool m_bIncludeSubfolders;
    // Runtime: the folder input a file came from; base of folder-path
    // bookmarks. Not part of the cabinet form.
    CString m_strSourceFolder;
    bool m_bHierarchicalFolderBookmarks;
    bool m_bPointFolderBookmarkToFirstFile;
    // Folder input: only files with the extension PDF.
    bool m_bUsePDFOnly;
    // Runtime: the first page taken (the start page, not below 0).
    int m_nCurrentPage;
    // Runtime: the input's page count.
    int m_nTotalPages;
    // Runtime: the input's document has page labels. Written by the merge's
    // first pass for the documents it opens, and by a caller that hands it
    // the page count of a document it closed. Not part of the cabinet form.
    bool m_bHasPageLabels;
    // Runtime: index, in the merged document, of the last page of this
    // input's block.
    int m_nStopPage;
    // Runtime: the merge left the input out: it could not open it, was not
    // permitted to extract its pages, found no page in its range, or failed
    // while copying them. Not part of the cabinet form.
    bool m_bSkipped;
    // Runtime: why the merge left the input out, as its error list says it.
    CString m_strSkippedReason;
    // Runtime: the input file as the merge found it when it began
    // (CFileState, RunFiles.h); an input opened again at its turn must be
    // that file unchanged. Not known for a converted input.
    CFileState m_inputState;
};
