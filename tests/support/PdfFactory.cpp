/*
 * Builds small PDF files for tests and reads PDF files back. The chained setters only record
 * pages, links, bookmarks, fields and other entries; Build then turns the record into numbered
 * objects, a cross-reference table and a trailer, and Write saves the result. A page must be added
 * before anything refers to it, since the setters check page indexes as they are called. Object
 * numbers exist only within Build, so recorded annotations carry placeholders until then. The free
 * functions at the end run pdftotext and qpdf on a file and return what these report.
 */
#include "PdfFactory.h"

#include "TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

// Keeps six significant digits and drops trailing zeros, so 612.0 becomes "612". Values should
// stay below a million, where %g changes to exponent form, which PDF numbers do not have.
std::string Number(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string Ref(int number)
{
    return std::to_string(number) + " 0 R";
}

// The arguments are in the order in which a PDF rectangle is written: left, bottom, right, top,
// with y going upwards.
std::string RectText(double left, double bottom, double right, double top)
{
    return "[" + Number(left) + " " + Number(bottom) + " " + Number(right) + " " + Number(top) + "]";
}

// Replaces "%PAGE%" with the page's reference and "%TARGETn%" with the
// reference of page n.
std::string ResolvePlaceholders(std::string text, int pageObject, const std::vector<int>& pageObjects)
{
    size_t at;
    // The loop ends because the reference put in contains no percent sign, so each pass removes
    // one placeholder.
    while ((at = text.find("%PAGE%")) != std::string::npos)
        text.replace(at, 6, Ref(pageObject));
    while ((at = text.find("%TARGET")) != std::string::npos) {
        // The search starts behind the seven characters of "%TARGET", so it finds the closing
        // percent sign and the digits lie in between.
        size_t end = text.find('%', at + 7);
        int index = std::atoi(text.substr(at + 7, end - at - 7).c_str());
        if (index < 0 || index >= static_cast<int>(pageObjects.size()))
            throw std::out_of_range("PdfFactory: a link to a page that does not exist");
        // The closing percent sign is replaced as well. If the first page is object 4, "[%TARGET0%
        // /Fit]" becomes "[4 0 R /Fit]".
        text.replace(at, end - at + 1, Ref(pageObjects[index]));
    }
    return text;
}

// Text made up of blanks alone gives an empty string. Form feeds count as blanks.
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

PdfFactory::PdfFactory(int pageCount)
{
    for (int i = 0; i < pageCount; ++i)
        AddPage();
}

PdfFactory& PdfFactory::AddPage(const std::string& text, double width, double height)
{
    Page page;
    // The default text carries the page's number counted from 1, so the first page reads "Page 1";
    // PdfPageNumbers looks for this form. For a page with no words, call SetPageText with an empty
    // string afterwards.
    page.text = text.empty() ? "Page " + std::to_string(m_pages.size() + 1) : text;
    page.width = width;
    page.height = height;
    m_pages.push_back(page);
    return *this;
}

// Throws for a negative index or one past the last page. Some setters call it for this check alone
// and ignore the page returned.
PdfFactory::Page& PdfFactory::PageAt(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= static_cast<int>(m_pages.size()))
        throw std::out_of_range("PdfFactory: no page " + std::to_string(pageIndex));
    return m_pages[pageIndex];
}

PdfFactory& PdfFactory::SetPageText(int pageIndex, const std::string& text)
{
    PageAt(pageIndex).text = text;
    return *this;
}

// Build places the page text from the height, so a later change of size moves the text along with
// it.
PdfFactory& PdfFactory::SetMediaBox(int pageIndex, double width, double height)
{
    PageAt(pageIndex).width = width;
    PageAt(pageIndex).height = height;
    return *this;
}

PdfFactory& PdfFactory::SetCropBox(int pageIndex, double left, double bottom, double right, double top)
{
    PageAt(pageIndex).cropBox = RectText(left, bottom, right, top);
    return *this;
}

// The value is written as given. Zero, the PDF default, writes no entry.
PdfFactory& PdfFactory::SetRotation(int pageIndex, int degrees)
{
    PageAt(pageIndex).rotation = degrees;
    return *this;
}

// The entries are raw PDF syntax and add up over several calls. They end up behind the entries
// Build writes itself, so a key that Build already writes should not be repeated here.
PdfFactory& PdfFactory::AddPageEntries(int pageIndex, const std::string& entries)
{
    PageAt(pageIndex).entries += " " + entries;
    return *this;
}

// The order of the calls is the order of the outline, and the level says how deep an item lies. An
// item must therefore be added after the one it belongs under.
PdfFactory& PdfFactory::AddBookmark(const std::string& title, int targetPageIndex, int level)
{
    // Called for its range check, so that a bad target fails here and not in Build.
    PageAt(targetPageIndex);
    m_bookmarks.push_back(Bookmark{title, targetPageIndex, level});
    return *this;
}

PdfFactory& PdfFactory::AddLink(int pageIndex, int targetPageIndex, double left, double bottom, double right,
                                double top)
{
    PageAt(targetPageIndex);
    // The target's object number is not known yet, so a placeholder with the page index is stored
    // and resolved in Build. Both pages must already exist.
    PageAt(pageIndex).annotations.push_back("<< /Type /Annot /Subtype /Link /Rect " +
                                            RectText(left, bottom, right, top) + " /Border [0 0 1] /Dest [%TARGET" +
                                            std::to_string(targetPageIndex) + "% /Fit] /P %PAGE% >>");
    return *this;
}

PdfFactory& PdfFactory::AddUriLink(int pageIndex, const std::string& uri)
{
    PageAt(pageIndex).annotations.push_back(
        "<< /Type /Annot /Subtype /Link /Rect [72 560 272 580] /Border [0 0 1] /A << /S /URI /URI " +
        Literal(uri) + " >> /P %PAGE% >>");
    return *this;
}

// The entries are raw PDF syntax and may contain %PAGE% and %TARGETn%, since Build resolves the
// placeholders in the whole annotation.
PdfFactory& PdfFactory::AddAnnotation(int pageIndex, const std::string& entries)
{
    PageAt(pageIndex).annotations.push_back("<< /Type /Annot " + entries + " /P %PAGE% >>");
    return *this;
}

// The old style goes into the catalog's /Dests dictionary with the name as a key, so the name must
// hold no blanks or delimiters. The other style goes into the name tree as a string and may hold
// any characters.
PdfFactory& PdfFactory::AddNamedDestination(const std::string& name, int targetPageIndex, bool oldStyle)
{
    PageAt(targetPageIndex);
    (oldStyle ? m_oldDests : m_dests).emplace_back(name, targetPageIndex);
    return *this;
}

// The style must match that of the destination, as the two are looked up in different places.
// Whether the destination exists is not checked, so a link to an undefined name can be made.
PdfFactory& PdfFactory::AddNamedLink(int pageIndex, const std::string& name, bool oldStyle)
{
    PageAt(pageIndex).annotations.push_back("<< /Type /Annot /Subtype /Link /Rect [72 520 272 540] /Border [0 0 1] "
                                            "/Dest " +
                                            (oldStyle ? "/" + name : Literal(name)) + " /P %PAGE% >>");
    return *this;
}

// With a count of zero or less, the pages have no images and no common resource dictionary.
PdfFactory& PdfFactory::ShareResources(int imageCount)
{
    m_sharedImages = imageCount;
    return *this;
}

PdfFactory& PdfFactory::AddTextField(const std::string& name, int pageIndex, const std::string& value, double left,
                                     double bottom, double right, double top)
{
    PageAt(pageIndex);
    m_fields.push_back(Field{name, pageIndex, value, RectText(left, bottom, right, top)});
    return *this;
}

// The rectangle measures 200 by 40, the same as the box Build draws as the button's appearance.
PdfFactory& PdfFactory::AddPageButton(const std::string& name, int pageIndex, int targetPageIndex)
{
    PageAt(pageIndex);
    PageAt(targetPageIndex);
    m_fields.push_back(Field{name, pageIndex, std::string(), RectText(72, 400, 272, 440), targetPageIndex});
    return *this;
}

// The label applies from this page up to the next labelled one. Style "r" with prefix "A-" gives
// "<< /S /r /P (A-) >>"; an empty argument leaves its entry out.
PdfFactory& PdfFactory::AddPageLabel(int pageIndex, const std::string& style, const std::string& prefix)
{
    PageAt(pageIndex);
    std::string dict = "<<";
    if (!style.empty())
        dict += " /S /" + style;
    if (!prefix.empty())
        dict += " /P " + Literal(prefix);
    dict += " >>";
    m_labels.emplace_back(pageIndex, dict);
    return *this;
}

// The key is written as a PDF name, without the slash in the argument. A second call with the same
// key adds another entry and does not replace the first.
PdfFactory& PdfFactory::SetInfo(const std::string& key, const std::string& value)
{
    m_info.emplace_back(key, value);
    return *this;
}

PdfFactory& PdfFactory::AddCatalogEntries(const std::string& entries)
{
    m_catalogEntries += " " + entries;
    return *this;
}

PdfFactory& PdfFactory::SetVersion(const std::string& version)
{
    m_version = version;
    return *this;
}

// Parentheses and backslashes would end or change the string, so they get a backslash in front;
// other bytes pass unchanged. The text a(b becomes (a\(b).
std::string PdfFactory::Literal(const std::string& bytes)
{
    std::string out = "(";
    for (char ch : bytes) {
        if (ch == '(' || ch == ')' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + ")";
}

// First reserves object numbers, then fills the bodies, and at the end joins them and records
// where each one starts. It changes nothing in the factory and uses no clock or random source, so
// the same record gives the same bytes.
std::string PdfFactory::Build() const
{
    std::vector<std::string> objects;
    // Adds an empty body and returns its number. PDF numbers start at 1, so object n is held at
    // index n - 1. A reserved number can be referred to before its body is filled.
    auto reserve = [&objects]() {
        objects.emplace_back();
        return static_cast<int>(objects.size());
    };
    const int catalog = reserve();
    const int pageTree = reserve();
    const int font = reserve();
    objects[font - 1] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

    // The shared resource dictionary and its images.
    int shared = 0;
    if (m_sharedImages > 0) {
        std::string images;
        for (int i = 0; i < m_sharedImages; ++i) {
            const int image = reserve();
            std::string samples(32 * 32 * 3, '\0');
            // The start value depends on the image's index, so the images differ from one another
            // but are the same in every run. The unsigned arithmetic wraps around by design of the
            // language.
            unsigned state = 2654435761u * static_cast<unsigned>(i + 1);
            for (char& sample : samples) {
                state = state * 1103515245u + 12345u;
                // Takes bits 16 to 23 of the state, because the lowest bits of such a generator
                // repeat after very few steps.
                sample = static_cast<char>(state >> 16);
            }
            objects[image - 1] = "<< /Type /XObject /Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceRGB "
                                 "/BitsPerComponent 8 /Length " +
                                 std::to_string(samples.size()) + " >>\nstream\n" + samples + "\nendstream";
            images += " /Im" + std::to_string(i) + " " + Ref(image);
        }
        shared = reserve();
        objects[shared - 1] = "<< /Font << /F1 " + Ref(font) + " >> /XObject <<" + images + " >> >>";
    }

    // All pages get their numbers before any annotation is resolved, since a link may point to a
    // later page. Without shared images the first page is object 4 and its content object 5, after
    // the catalog, the page tree and the font.
    std::vector<int> pageObjects;
    std::vector<int> contentObjects;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        pageObjects.push_back(reserve());
        contentObjects.push_back(reserve());
    }
    // Annotations and form fields both add their numbers here, so both loops must run before the
    // page dictionaries are written.
    std::vector<std::vector<int>> annotObjects(m_pages.size());
    for (size_t i = 0; i < m_pages.size(); ++i) {
        for (const std::string& annotation : m_pages[i].annotations) {
            int number = reserve();
            objects[number - 1] = ResolvePlaceholders(annotation, pageObjects[i], pageObjects);
            annotObjects[i].push_back(number);
        }
    }

    // Form fields: one field dictionary that is its own widget, with an
    // appearance showing the value (a button's: a filled box).
    std::string fieldRefs;
    for (const Field& field : m_fields) {
        int appearance = reserve();
        int number = reserve();
        // A target of zero or more marks a button that goes to that page; otherwise the field is a
        // text field.
        if (field.target >= 0) {
            const std::string box = "0 0 1 rg 0 0 200 40 re f";
            objects[appearance - 1] = "<< /Type /XObject /Subtype /Form /BBox [0 0 200 40] /Length " +
                                      std::to_string(box.size()) + " >>\nstream\n" + box + "\nendstream";
            // The flag 65536 makes the button a push button, which holds no value, so there is no
            // /V entry.
            objects[number - 1] = "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T " + Literal(field.name) +
                                  " /Rect " + field.rect + " /F 4 /P " + Ref(pageObjects[field.page]) +
                                  " /A << /S /GoTo /D [" + Ref(pageObjects[field.target]) + " /Fit] >> /AP << /N " +
                                  Ref(appearance) + " >> >>";
        } else {
            // The value is written twice, here as drawn text and below as /V, so the field shows
            // its text without a viewer having to build the appearance.
            const std::string stream = "/Tx BMC BT /Helv 12 Tf 0 g 2 6 Td " + Literal(field.value) + " Tj ET EMC";
            objects[appearance - 1] = "<< /Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << "
                                      "/Helv " + Ref(font) + " >> >> /Length " + std::to_string(stream.size()) +
                                      " >>\nstream\n" + stream + "\nendstream";
            objects[number - 1] = "<< /Type /Annot /Subtype /Widget /FT /Tx /T " + Literal(field.name) + " /V " +
                                  Literal(field.value) + " /Rect " + field.rect + " /F 4 /P " +
                                  Ref(pageObjects[field.page]) + " /DA (/Helv 12 Tf 0 g) /AP << /N " +
                                  Ref(appearance) + " >> >>";
        }
        // A field must be reachable from its page as a widget and from the form's /Fields list as
        // a field, so its number goes into both.
        annotObjects[field.page].push_back(number);
        fieldRefs += " " + Ref(number);
    }

    std::string kids;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const Page& page = m_pages[i];
        // The baseline lies 72 points, one inch, below the top edge: at y 720 on a page 792 high.
        // A crop box does not move it.
        std::string content = "BT /F1 24 Tf 72 " + Number(page.height - 72) + " Td " + Literal(page.text) + " Tj ET";
        // The pages take the images in turn: with two images, three pages draw Im0, Im1 and Im0.
        if (shared != 0)
            content += " q 100 0 0 100 72 72 cm /Im" + std::to_string(static_cast<int>(i) % m_sharedImages) + " Do Q";
        objects[contentObjects[i] - 1] =
            "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
        // With shared images, every page refers to the same dictionary, which also names images
        // the page does not draw. Otherwise each page has its own small dictionary with the font.
        const std::string resources = shared != 0 ? Ref(shared) : "<< /Font << /F1 " + Ref(font) + " >> >>";
        std::string dict = "<< /Type /Page /Parent " + Ref(pageTree) + " /MediaBox " +
                           RectText(0, 0, page.width, page.height) + " /Resources " + resources + " /Contents " +
                           Ref(contentObjects[i]);
        if (!page.cropBox.empty())
            dict += " /CropBox " + page.cropBox;
        if (page.rotation != 0)
            dict += " /Rotate " + std::to_string(page.rotation);
        if (!annotObjects[i].empty()) {
            dict += " /Annots [";
            for (int number : annotObjects[i])
                dict += " " + Ref(number);
            dict += " ]";
        }
        dict += page.entries + " >>";
        objects[pageObjects[i] - 1] = dict;
        kids += " " + Ref(pageObjects[i]);
    }
    // The tree is a single node with every page as its direct child, so /Count is simply the
    // number of pages.
    objects[pageTree - 1] = "<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(m_pages.size()) + " >>";

    std::string catalogDict = "<< /Type /Catalog /Pages " + Ref(pageTree);

    if (!m_bookmarks.empty()) {
        const int root = reserve();
        std::vector<int> numbers;
        for (size_t i = 0; i < m_bookmarks.size(); ++i)
            numbers.push_back(reserve());
        // Parent of each item: the last earlier item one level up (-1: root).
        std::vector<int> parents(m_bookmarks.size(), -1);
        // The search goes backwards to the nearest earlier item with a lower level. Levels 0, 1,
        // 1, 0 give the parents -1, 0, 0, -1. A jump from 0 to 2 still hangs the item under the 0.
        for (size_t i = 0; i < m_bookmarks.size(); ++i) {
            for (int j = static_cast<int>(i) - 1; j >= 0; --j) {
                if (m_bookmarks[j].level < m_bookmarks[i].level) {
                    parents[i] = j;
                    break;
                }
            }
        }
        auto childrenOf = [&](int parent) {
            std::vector<int> children;
            for (size_t i = 0; i < m_bookmarks.size(); ++i)
                if (parents[i] == parent)
                    children.push_back(static_cast<int>(i));
            return children;
        };
        // Maps -1, the parent of top items, to the outline root's number.
        auto numberOf = [&](int item) { return item < 0 ? root : numbers[item]; };
        // Never empty here: the first bookmark has no earlier item, so its parent is always the
        // root. That makes front and back valid below.
        std::vector<int> top = childrenOf(-1);
        objects[root - 1] = "<< /Type /Outlines /First " + Ref(numbers[top.front()]) + " /Last " +
                            Ref(numbers[top.back()]) + " /Count " + std::to_string(m_bookmarks.size()) + " >>";
        for (size_t i = 0; i < m_bookmarks.size(); ++i) {
            std::vector<int> siblings = childrenOf(parents[i]);
            auto at = std::find(siblings.begin(), siblings.end(), static_cast<int>(i));
            std::string dict = "<< /Title " + Literal(m_bookmarks[i].title) + " /Parent " +
                               Ref(numberOf(parents[i])) + " /Dest [" + Ref(pageObjects[m_bookmarks[i].target]) +
                               " /Fit]";
            // The siblings form a doubly linked list, in which the first has no /Prev and the last
            // no /Next.
            if (at != siblings.begin())
                dict += " /Prev " + Ref(numbers[*(at - 1)]);
            if (at + 1 != siblings.end())
                dict += " /Next " + Ref(numbers[*(at + 1)]);
            std::vector<int> children = childrenOf(static_cast<int>(i));
            if (!children.empty())
                dict += " /First " + Ref(numbers[children.front()]) + " /Last " + Ref(numbers[children.back()]) +
                        " /Count " + std::to_string(children.size());
            objects[numbers[i] - 1] = dict + " >>";
        }
        catalogDict += " /Outlines " + Ref(root);
    }
    if (!m_dests.empty()) {
        std::vector<std::pair<std::string, int>> sorted = m_dests;
        // Readers may search a name tree by halving, so its keys must be in ascending byte order
        // whatever the order of the calls.
        std::sort(sorted.begin(), sorted.end());
        std::string names;
        for (const auto& dest : sorted)
            names += " " + Literal(dest.first) + " [" + Ref(pageObjects[dest.second]) + " /Fit]";
        catalogDict += " /Names << /Dests << /Names [" + names + " ] >> >>";
    }
    if (!m_oldDests.empty()) {
        std::string dests;
        for (const auto& dest : m_oldDests)
            dests += " /" + dest.first + " [" + Ref(pageObjects[dest.second]) + " /Fit]";
        catalogDict += " /Dests <<" + dests + " >>";
    }
    if (!m_labels.empty()) {
        std::vector<std::pair<int, std::string>> sorted = m_labels;
        // The number tree needs ascending page indexes as well, so labels may be added in any
        // order.
        std::sort(sorted.begin(), sorted.end());
        std::string nums;
        for (const auto& label : sorted)
            nums += " " + std::to_string(label.first) + " " + label.second;
        catalogDict += " /PageLabels << /Nums [" + nums + " ] >>";
    }
    // The fields name their font /Helv, which the form's default resources map to the same font
    // object the pages use.
    if (!m_fields.empty())
        catalogDict += " /AcroForm << /Fields [" + fieldRefs + " ] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv " +
                       Ref(font) + " >> >> >>";
    // The catalog got the first number but is filled late, once the outline, names, labels and
    // form have added their entries. The caller's raw entries come last.
    objects[catalog - 1] = catalogDict + m_catalogEntries + " >>";

    int info = 0;
    if (!m_info.empty()) {
        info = reserve();
        std::string dict = "<<";
        for (const auto& entry : m_info)
            dict += " /" + entry.first + " " + Literal(entry.second);
        objects[info - 1] = dict + " >>";
    }

    // The comment with four bytes above 127 tells programs that transfer files that the content is
    // binary.
    std::string out = "%PDF-" + m_version + "\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset must be taken before the object is appended, as the table points to the first
        // digit of its number.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // The size is one more than the number of objects, because entry 0 is the head of the list of
    // free objects.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // An entry must be exactly 20 bytes long, so the blank before the line end is needed: 10
        // digits, 5 digits, the letter, two blanks between them and two bytes at the end.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " + Ref(catalog);
    if (info != 0)
        out += " /Info " + Ref(info);
    out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

void PdfFactory::Write(const std::string& path) const
{
    WriteFile(path, Build());
}

// Prefix "A" and three pages give the texts A1, A2 and A3. The path is returned so that the call
// can stand where a path is expected.
std::string PdfFactory::WriteNumbered(const std::string& path, const std::string& prefix, int pages)
{
    PdfFactory pdf;
    for (int i = 1; i <= pages; ++i)
        pdf.AddPage(prefix + std::to_string(i));
    const size_t slash = path.rfind('/');
    // A path without a folder, or with only the root in front of the name, needs no folder made.
    if (slash != std::string::npos && slash > 0)
        RunCommand("mkdir -p " + ShellQuote(path.substr(0, slash)));
    pdf.Write(path);
    return path;
}

// Gives one trimmed text for each page, with an empty string for a page without text. An empty
// list means that the command failed, for instance on a wrong password.
std::vector<std::string> PdfPageTexts(const std::string& path, const std::string& password)
{
    std::string command = "pdftotext -q -layout";
    if (!password.empty())
        command += " -upw " + ShellQuote(password);
    int status = 0;
    std::string text = RunCommand(command + " " + ShellQuote(path) + " - 2>/dev/null", &status);
    std::vector<std::string> pages;
    if (status != 0)
        return pages;
    // pdftotext ends every page with a form feed.
    size_t start = 0;
    size_t feed;
    // Cutting at the form feeds keeps empty pages in their place, so an index in the result is a
    // page index.
    while ((feed = text.find('\f', start)) != std::string::npos) {
        pages.push_back(Trim(text.substr(start, feed - start)));
        start = feed + 1;
    }
    return pages;
}

// Reads the digits behind the first "Page " on each page, so "Page 12" gives 12. A page without
// that text gives 0 and keeps its place, which lets a test compare the order of pages.
std::vector<int> PdfPageNumbers(const std::string& path, const std::string& password)
{
    std::vector<int> numbers;
    for (const std::string& text : PdfPageTexts(path, password)) {
        size_t at = text.find("Page ");
        numbers.push_back(at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 5));
    }
    return numbers;
}

int PdfPageCount(const std::string& path, const std::string& password)
{
    int status = 0;
    std::string out = RunCommand("qpdf --show-npages --password=" + ShellQuote(password) + " " + ShellQuote(path) +
                                     " 2>/dev/null",
                                 &status);
    // qpdf exits with 3 when it succeeded with warnings, so its count is still used. Other
    // failures and empty output give -1, which no real count can be.
    if (out.empty() || (status != 0 && status != 3))
        return -1;
    return std::atoi(out.c_str());
}

// Returns what qpdf prints on its standard output, whatever the exit status; its messages are
// dropped.
std::string QpdfJson(const std::string& path, const std::string& password)
{
    int status = 0;
    std::string out = RunCommand("qpdf --json=2 --password=" + ShellQuote(password) + " " + ShellQuote(path) +
                                     " 2>/dev/null",
                                 &status);
    return out;
}

}  // namespace testsupport
