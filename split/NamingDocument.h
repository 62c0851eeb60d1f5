// The document as the naming code sees it. File names are built from page
// texts, page labels and document information that the PDF toolkit reads
// from the host; these interfaces are all the naming code asks of it, so
// names can be built (and tested) over any source of those texts.
//
// The toolkit implements them over CAcrobatDoc (page text with a word
// finder and CAcrobatPage::GetTextInArea, labels with GetPageLabel,
// information with GetInfo) and opens documents for the auto-rename through
// INamingDocumentOpener. Page numbers are 0-based indexes.
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

#include <memory>

// The text of a document's pages.
class IPageTextSource {
public:
    virtual ~IPageTextSource() = default;

    // The number of pages; 0 or less when there is none.
    virtual int GetPageCount() = 0;
    // The text of the page, inside the area when one is given (view space of
    // the page, 16.16, as page areas are stored), with the texts of the
    // annotations in the area when includeAnnotations is set. False when the
    // page cannot be had or its text cannot be read; an area that holds no
    // text gives true and an empty text.
    virtual bool GetPageTextInArea(int nPageIndex, const host::ASFixedRect* area, bool includeAnnotations,
                                   CString& text) = 0;
};

// An open document for the name builders.
class INamingDocument : public IPageTextSource {
public:
    // The wrapper holds a document.
    virtual bool HasDocument() = 0;
    // The document's file path (empty when it has none).
    virtual CString GetFilePath() = 0;
    // The document-information entry ("Title", "Author", "Subject",
    // "CreationDate", ...); false when it is absent.
    virtual bool GetInfo(LPCSTR key, CString& value) = 0;
    // The page's label; false (and an empty label) when the page has none.
    virtual bool GetPageLabel(int nPageIndex, CString& label) = 0;
};

// Opens documents by path for the auto-rename's name builder, which reads
// the content of files that are not open in the viewer.
class INamingDocumentOpener {
public:
    virtual ~INamingDocumentOpener() = default;

    // The document at the path, opened (never the front document); null when
    // it cannot be opened. The caller owns the result; destroying it closes
    // the document.
    virtual std::unique_ptr<INamingDocument> OpenNamingDocument(LPCSTR path) = 0;
};
