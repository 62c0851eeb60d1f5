// Readers of a PDF file's structure through qpdf --json: its outline and
// links with the pages they lead to, its page labels, its encryption, and
// small helpers for result folders and page numbers.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The outline of the file as lines "<indent><title> -> <page>" (two blanks
// of indent per level, page 1-based, "?" when the item leads to no page of
// the file).
std::vector<std::string> OutlineLines(const std::string& path, const std::string& password = std::string());
// The links of the file as lines "p<page>: <what>", page 1-based, what being
// "page <n>" (explicit or named destination of this file), "file <name>
// page <n>" for a remote go-to (n 1-based, "?" for a named destination
// there), "uri <address>" or "other".
std::vector<std::string> LinkLines(const std::string& path);
// The named destinations of the file (its name tree's and its catalog's
// /Dests) as lines "<name> -> <page>", sorted by name, page 1-based ("?"
// for one that leads to no page of the file).
std::vector<std::string> NamedDestinationLines(const std::string& path);
// What a merge must keep of a file, read at once: its page count (-1 when
// qpdf cannot read it) and the lines of LinkLines, OutlineLines and
// NamedDestinationLines.
struct Navigation {
    int pages = -1;
    std::vector<std::string> links;
    std::vector<std::string> outline;
    std::vector<std::string> names;
};
Navigation NavigationLines(const std::string& path);
// The page-label ranges as qpdf lists them, one line each: "<first page
// index>:", then the style name, the prefix in double quotes and the first
// number when present ("0: r 1", "4: D \"A-\" 1").
std::vector<std::string> PageLabelLines(const std::string& path, const std::string& password = std::string());
// The label each page shows, from the ranges qpdf lists ("pre-1", "iv",
// "p"); a page before the first range, and every page of a file without
// labels, shows its page number ("1", "2", ...).
std::vector<std::string> PageLabelTexts(const std::string& path, const std::string& password = std::string());
// Whether qpdf reports the file as encrypted (opened with the password).
bool IsEncrypted(const std::string& path, const std::string& password = std::string());
// The number of pages in the page list of qpdf's JSON form of the file; -1
// when qpdf cannot read it.
int QpdfPageCount(const std::string& path, const std::string& password = std::string());
// The names of the files in the folder, sorted.
std::vector<std::string> FileNames(const std::string& folder);
// The "Page n" numbers of each page (PdfPageNumbers), as one text "1 2 3".
std::string PageNumbersText(const std::string& path, const std::string& password = std::string());

}  // namespace testsupport
