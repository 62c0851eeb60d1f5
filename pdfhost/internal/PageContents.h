// The page contents the plug-in holds (PagePDEContent): one content per
// page, read when first acquired, shared by every later acquire and
// dropped with the last release; and writing a content back into its page.
#pragma once

#include "internal/PdeContent.h"

#include <memory>
#include <string>

namespace pdfhost {

class Document;

class PageContents {
public:
    // The page's content, read on the first acquire (page: its dictionary,
    // number: its object number).
    static std::shared_ptr<PdeContent> Acquire(Document& doc, int pageNumber, pdf_obj* page);
    // One acquire fewer; the content goes with the last. False when the
    // page's content was not acquired.
    static bool Release(Document& doc, int pageNumber);
    // The acquired content, or null.
    static std::shared_ptr<PdeContent> Find(Document& doc, int pageNumber);
    // Replaces the page's /Contents and /Resources with the content's
    // stream and resources when anything in it changed since it was read
    // or last written; a content nothing changed leaves the page as it is.
    // True when the page was written.
    static bool Write(Document& doc, pdf_obj* page, PdeContent& content);
    // A new stream object of the document holding the bytes (no filter);
    // borrowed indirect reference.
    static pdf_obj* NewStream(Document& doc, const std::string& bytes);
};

}  // namespace pdfhost
