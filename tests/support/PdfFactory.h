// Small PDF files for tests, written as PDF text directly (no library), and
// readers of results through the command-line oracles.
//
//     testsupport::PdfFactory pdf(5);            // pages show "Page 1" .. "Page 5"
//     pdf.SetRotation(2, 90).AddBookmark("Intro", 0).AddBookmark("Part", 1, 1);
//     pdf.AddLink(0, 3);                         // page 1 links to page 4
//     pdf.Write(dir.File("in.pdf"));
//     EXPECT_EQ(testsupport::PdfPageNumbers(out), (std::vector<int>{1, 3, 5}));
//
// Page indexes are 0-based; sizes and rectangles are in points. The text of
// a page is drawn in Helvetica (WinAnsiEncoding) at 24 points near the top
// left corner; its bytes go into the content as given (8-bit WinAnsi).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class PdfFactory {
public:
    // pageCount pages of 612 x 792 points, page i showing "Page i" (1-based).
    explicit PdfFactory(int pageCount = 0);

    // Appends a page with the text ("Page n" when empty).
    PdfFactory& AddPage(const std::string& text = std::string(), double width = 612, double height = 792);
    PdfFactory& SetPageText(int pageIndex, const std::string& text);
    PdfFactory& SetMediaBox(int pageIndex, double width, double height);
    PdfFactory& SetCropBox(int pageIndex, double left, double bottom, double right, double top);
    PdfFactory& SetRotation(int pageIndex, int degrees);
    // Further entries of the page dictionary, as PDF text ("/Dur 5").
    PdfFactory& AddPageEntries(int pageIndex, const std::string& entries);

    // An outline item to the page (fit the page); level 0 is the top, a
    // deeper level nests under the last item one level up.
    PdfFactory& AddBookmark(const std::string& title, int targetPageIndex, int level = 0);
    // A link annotation on the page to another page of the file.
    PdfFactory& AddLink(int pageIndex, int targetPageIndex, double left = 72, double bottom = 600,
                        double right = 272, double top = 640);
    // A link annotation to a web address.
    PdfFactory& AddUriLink(int pageIndex, const std::string& uri);
    // Any annotation: the entries after "/Type /Annot" ("/Subtype /Text
    // /Rect [0 0 10 10] /Contents (note)").
    PdfFactory& AddAnnotation(int pageIndex, const std::string& entries);
    // A named destination to the page: in the "Dests" name tree, or with
    // oldStyle in the catalog's older "Dests" dictionary.
    PdfFactory& AddNamedDestination(const std::string& name, int targetPageIndex, bool oldStyle = false);
    // A link annotation on the page to a named destination: a string for the
    // name tree, or with oldStyle a name for the catalog's dictionary.
    PdfFactory& AddNamedLink(int pageIndex, const std::string& name, bool oldStyle = false);
    // Every page takes one resource dictionary that holds the font and
    // imageCount images (different ones, 3 kB each), as some producers write
    // whole books; page i draws image i mod imageCount.
    PdfFactory& ShareResources(int imageCount);
    // A text field with one widget on the page.
    PdfFactory& AddTextField(const std::string& name, int pageIndex, const std::string& value,
                             double left = 72, double bottom = 500, double right = 272, double top = 520);
    // A push button field with one widget on the page, whose action goes to
    // the target page (fit the page), with an appearance of its own.
    PdfFactory& AddPageButton(const std::string& name, int pageIndex, int targetPageIndex);
    // A page-label range from the page: style "D", "r", "R", "a", "A" or
    // empty for none, with the prefix.
    PdfFactory& AddPageLabel(int pageIndex, const std::string& style, const std::string& prefix = std::string());
    // A document-information entry (a literal string).
    PdfFactory& SetInfo(const std::string& key, const std::string& value);
    // Further catalog entries, as PDF text ("/PageMode /UseOutlines").
    PdfFactory& AddCatalogEntries(const std::string& entries);
    // The header's version ("1.4"); 1.7 by default.
    PdfFactory& SetVersion(const std::string& version);

    std::string Build() const;
    void Write(const std::string& path) const;

    // Writes a document whose pages show "<prefix>1" .. "<prefix>n" at the
    // path, making its folder when missing; returns the path.
    static std::string WriteNumbered(const std::string& path, const std::string& prefix, int pages);

    // A PDF literal string of the bytes, parentheses and backslashes escaped.
    static std::string Literal(const std::string& bytes);

private:
    struct Page {
        std::string text;
        double width = 612;
        double height = 792;
        std::string cropBox;
        int rotation = 0;
        std::string entries;
        std::vector<std::string> annotations;  // dictionaries, %PAGE% and %TARGETn% replaced at build
    };
    struct Bookmark {
        std::string title;
        int target = 0;
        int level = 0;
    };
    struct Field {
        std::string name;
        int page = 0;
        std::string value;
        std::string rect;
        int target = -1;  // a button leading to this page; -1: a text field
    };

    Page& PageAt(int pageIndex);

    std::vector<Page> m_pages;
    std::vector<Bookmark> m_bookmarks;
    std::vector<std::pair<std::string, int>> m_dests;
    std::vector<std::pair<std::string, int>> m_oldDests;
    int m_sharedImages = 0;
    std::vector<Field> m_fields;
    std::vector<std::pair<int, std::string>> m_labels;
    std::vector<std::pair<std::string, std::string>> m_info;
    std::string m_catalogEntries;
    std::string m_version = "1.7";
};

// The text of each page as pdftotext reads it, white space at both ends
// removed; empty when the file cannot be read.
std::vector<std::string> PdfPageTexts(const std::string& path, const std::string& password = std::string());
// For each page, the number n of the first "Page n" in its text (0 when there
// is none).
std::vector<int> PdfPageNumbers(const std::string& path, const std::string& password = std::string());
// qpdf --show-npages; -1 when the file cannot be read.
int PdfPageCount(const std::string& path, const std::string& password = std::string());
// qpdf --json=2 output (with the password); empty on failure.
std::string QpdfJson(const std::string& path, const std::string& password = std::string());

}  // namespace testsupport
