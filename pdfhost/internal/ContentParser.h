// Reads content streams into the page-content model (see PdeContent.h):
// a page's content, or a form XObject's.
//
// Reading never fails on what a stream holds: unknown operators and
// operations out of place stay glue, names the resources lack give
// elements of their kind without an object (an XObject of unknown kind for
// Do), an inline image without its end keeps the rest of the stream as
// glue, and a stream that cannot be decoded to its end is read as far as
// it decodes and gives an unreadable content, whose streams are written
// back as they are.
#pragma once

#include "internal/PdeContent.h"

#include <memory>
#include <string>

namespace pdfhost {

class Document;

// Forms nest at most this deep; a deeper form (or one drawing itself) reads
// as an empty content.
inline constexpr int kMaxFormDepth = 16;

class ContentParser {
public:
    // The content of a page dictionary (resources inherited as the page
    // tree gives them).
    static std::shared_ptr<PdeContent> ParsePage(Document& doc, pdf_obj* page);
    // The content of a form element (its own resources, or those it was
    // read with when it has none).
    static std::shared_ptr<PdeContent> ParseForm(const PdeSimple& form);
    // The operations of a decoded stream read with the scope.
    static std::shared_ptr<PdeContent> ParseBytes(const std::string& bytes, std::shared_ptr<ResourceScope> scope,
                                                  int depth, std::vector<int> ancestors);
};

}  // namespace pdfhost
