/*
 * Answers the name builder's questions by running the host calls inside frames, so that a host
 * failure turns into an empty or zero answer. The queries that fill a string clear it, check that
 * a document is present and then go through AskText; the page count and the path are returned by
 * value and handle their own frames. Page text also needs a word finder, which the first request
 * creates and later ones reuse. The opener wraps a newly opened document in an adapter that owns
 * it.
 */
#include "AcrobatNamingDocument.h"

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "TextInAreaRequest.h"
#include "host/Host.h"

namespace {

const uint16_t kNamingWordFinderFlags = 4;

// Asks the document for one text. Names are made from what the document
// gives: a host error gives an empty text and false.
template <typename Ask>
bool AskText(CString& text, Ask ask)
{
    // Stays false when a host error ends the call before ask returns.
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] { ok = ask(); });
    // Only a host error clears the text; an ask that merely returns false keeps what it wrote.
    if (result.Failed())
        text.Empty();
    return result.Succeeded() && ok;
}

}  // namespace

CAcrobatNamingDocument::CAcrobatNamingDocument(CAcrobatDoc& doc) : m_pDoc(&doc) {}

// The pointer is read from m_ownedDoc because the parameter is null once moved from. This needs
// m_ownedDoc to be declared before m_pDoc, since members are initialized in declaration order.
CAcrobatNamingDocument::CAcrobatNamingDocument(std::unique_ptr<CAcrobatDoc> doc)
    : m_ownedDoc(std::move(doc)), m_pDoc(m_ownedDoc.get())
{
}

CAcrobatNamingDocument::~CAcrobatNamingDocument()
{
    // The finder goes before the document it was made for.
    m_finder.Destroy();
}

int CAcrobatNamingDocument::GetPageCount()
{
    int count = 0;
    // Names are made from what the document gives: one the host cannot read gives nothing.
    const host::FrameResult result = host::RunInFrame([&] { count = m_pDoc != nullptr ? m_pDoc->GetNumPages() : 0; });
    return result.Succeeded() ? count : 0;
}

bool CAcrobatNamingDocument::GetPageTextInArea(int nPageIndex, const host::ASFixedRect* area,
                                               bool includeAnnotations, CString& text)
{
    text.Empty();
    // A document whose count cannot be read reports 0 pages, so every index is refused here.
    if (!HasDocument() || nPageIndex < 0 || nPageIndex >= GetPageCount())
        return false;
    return AskText(text, [&] {
        // Creation belongs inside the frame because it calls the host. A finder that did not
        // become valid is tried again on the next request.
        if (!m_finder.IsValid())
            m_finder.Create(m_pDoc->GetPDDoc(), kNamingWordFinderFlags);
        CAcrobatPage page;
        if (m_finder.IsValid() && m_pDoc->AcquirePage(page, nPageIndex)) {
            CTextInAreaRequest request;
            request.wordFinder = m_finder.Get();
            if (area != nullptr)
                request.area = *area;
            request.bUseArea = area != nullptr;
            request.bAnnotations = includeAnnotations;
            const bool found = page.GetTextInArea(request);
            // The text is handed over whether or not the request reports success.
            text = request.text;
            return found;
        }
        return false;
    });
}

bool CAcrobatNamingDocument::HasDocument()
{
    return m_pDoc != nullptr && m_pDoc->HasDocument();
}

CString CAcrobatNamingDocument::GetFilePath()
{
    CString path;
    if (!HasDocument())
        return path;
    const host::FrameResult result = host::RunInFrame([&] { path = m_pDoc->GetFilePath(); });
    return result.Succeeded() ? path : CString();
}

bool CAcrobatNamingDocument::GetInfo(LPCSTR key, CString& value)
{
    value.Empty();
    if (!HasDocument())
        return false;
    return AskText(value, [&] { return m_pDoc->GetInfo(key, value); });
}

bool CAcrobatNamingDocument::GetPageLabel(int nPageIndex, CString& label)
{
    label.Empty();
    if (!HasDocument())
        return false;
    return AskText(label, [&] { return m_pDoc->GetPageLabel(nPageIndex, label); });
}

std::unique_ptr<INamingDocument> CAcrobatNamingDocumentOpener::OpenNamingDocument(LPCSTR path)
{
    auto doc = std::make_unique<CAcrobatDoc>();
    // On an early return the unique_ptr destroys the wrapper; past this point the adapter takes it
    // over.
    if (path == nullptr || !doc->OpenPath(path) || !doc->HasDocument())
        return nullptr;
    return std::make_unique<CAcrobatNamingDocument>(std::move(doc));
}
