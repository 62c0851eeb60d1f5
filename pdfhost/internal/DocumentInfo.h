// The document information dictionary (the trailer's "Info") read and written
// as host text, for the PDModel operations and the script engine.
#pragma once

#include <string>
#include <string_view>

namespace pdfhost {

class Document;

// The entry's text when it is a string; empty otherwise.
std::string GetInfoText(Document& doc, const char* key);
// Sets the entry to a text string (PDFDocEncoding when it holds every
// character, else UTF-16BE), making the dictionary when the document has
// none. Engine failures raise host errors.
void SetInfoText(Document& doc, const char* key, std::string_view utf8);

}  // namespace pdfhost
