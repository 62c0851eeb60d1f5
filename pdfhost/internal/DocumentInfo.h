// The document information dictionary (the trailer's "Info") read and written
// as host text, for the PDModel operations and the script engine, and the
// care the trailer needs before anything writes it.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pdfhost {

class Document;

// The entry's text when it is a string; empty otherwise.
std::string GetInfoText(Document& doc, const char* key);
// Sets the entry to a text string (PDFDocEncoding when it holds every
// character, else UTF-16BE), making the dictionary when the document has
// none. Engine failures raise host errors, and so does an entry that does
// not read back from the trailer the next save writes.
void SetInfoText(Document& doc, const char* key, std::string_view utf8);

// The string entries of the information dictionary, raw bytes by key.
std::map<std::string, std::string> InfoEntries(Document& doc);

// The engine repairs a damaged file the first time it reads an object it
// cannot find where the cross-reference says, which may be in the middle
// of a save. The repair parses the file again: it makes a new trailer from
// the file's own and drops every change held in memory. Reading every
// object of a document opened from a file that holds no change yet makes
// that repair now, when it loses nothing, so what is written into the
// trailer afterwards is what the save writes. Nothing to do for a document
// that was repaired, has changes or was not read from a file.
void RepairBeforeChanges(Document& doc);

}  // namespace pdfhost
