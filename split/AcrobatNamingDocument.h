// CAcrobatNamingDocument: the document as the naming code sees it
// (INamingDocument, IPageTextSource of split/NamingDocument.h), over a
// CAcrobatDoc; and CAcrobatNamingDocumentOpener, which opens files for the
// auto-rename's name builder.
//
// Page text comes from the host's word finder (flags 4, made on first use
// and kept for the adapter's life) through CAcrobatPage::GetTextInArea, so
// one page is enumerated once per request. Host errors are caught: they give
// false (or 0, or an empty path).
#pragma once

#include <memory>

#include "NamingDocument.h"
#include "WordFinder.h"

class CAcrobatDoc;

class CAcrobatNamingDocument : public INamingDocument {
public:
    // Borrows the wrapper, which must outlive the adapter.
    explicit CAcrobatNamingDocument(CAcrobatDoc& doc);
    // Owns the wrapper (destroying the adapter closes an owned document).
    explicit CAcrobatNamingDocument(std::unique_ptr<CAcrobatDoc> doc);
    ~CAcrobatNamingDocument() override;

    int GetPageCount() override;
    // A null area gives the text of the whole page (and, with the flag, of
    // all its annotations).
    bool GetPageTextInArea(int nPageIndex, const host::ASFixedRect* area, bool includeAnnotations,
                           CString& text) override;
    bool HasDocument() override;
    CString GetFilePath() override;
    bool GetInfo(LPCSTR key, CString& value) override;
    bool GetPageLabel(int nPageIndex, CString& label) override;

    CAcrobatDoc& GetDocument() { return *m_pDoc; }

private:
    std::unique_ptr<CAcrobatDoc> m_ownedDoc;
    CAcrobatDoc* m_pDoc = nullptr;
    CWordFinder m_finder;
};

class CAcrobatNamingDocumentOpener : public INamingDocumentOpener {
public:
    // Opens the PDF file as an owned document; null when it cannot be
    // opened.
    std::unique_ptr<INamingDocument> OpenNamingDocument(LPCSTR path) override;
};
