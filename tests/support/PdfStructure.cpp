/*
 * Turns a PDF file into short lines of text that a test can compare with expected ones. Most
 * functions here run qpdf for the path, load its JSON into a model of objects and pages, and walk
 * from the page list, the outline or the catalog to the destinations. Link, outline and
 * named-destination lines give 1-based page positions, with "?" where no page is found. Each call
 * builds its own model, and nothing is kept between calls. The encryption check reads qpdf's plain
 * text instead, and the page-number text comes from the words drawn on the pages.
 */
#include "PdfStructure.h"

#include "PdfFactory.h"
#include "TestSupport.h"

#include "win32/JsonValue.h"

#include <algorithm>
#include <dirent.h>
#include <map>

namespace testsupport {

namespace {

using win32::JsonValue;

// The objects of a file as qpdf --json=2 gives them, with the page list.
class QpdfModel {
public:
    // Runs qpdf once and indexes its answer. When the output does not parse, the object map and
    // the page list stay empty, so later lookups find nothing instead of failing.
    explicit QpdfModel(const std::string& path, const std::string& password = std::string())
    {
        std::string command =
            "qpdf --json=2 --json-key=pages --json-key=qpdf --json-key=outlines --json-key=pagelabels ";
        if (!password.empty())
            command += "--password=" + ShellQuote(password) + " ";
        // The path and the password are quoted because the command passes through a shell. Error
        // output is dropped so that messages cannot mix with the JSON.
        const std::string text = RunCommand(command + ShellQuote(path) + " 2>/dev/null");
        std::string error;
        if (!JsonValue::Parse(text, m_root, error))
            return;
        const JsonValue* qpdf = m_root.Find("qpdf");
        // In version 2 of the JSON, "qpdf" is an array of two: a header, then the map of objects
        // with keys such as "obj:3 0 R" and "trailer". The map entries point into m_root rather
        // than copying from it.
        if (qpdf != nullptr && qpdf->Items().size() > 1)
            for (const auto& member : qpdf->Items()[1].Members())
                m_objects[member.first] = &member.second;
        if (const JsonValue* pages = m_root.Find("pages"))
            for (const JsonValue& page : pages->Items())
                if (const JsonValue* object = page.Find("object"))
                    m_pages.push_back(object->AsString());
    }

    // A reference "N G R" resolved to its value (a stream's dictionary);
    // anything else as it is.
    const JsonValue* Resolve(const JsonValue* value) const
    {
        // A reference may lead to another reference; the limit of 8 steps ends a circular chain.
        for (int depth = 0; value != nullptr && value->IsString() && depth < 8; ++depth) {
            const std::string& text = value->AsString();
            // The size test comes first because size() - 2 would wrap around on a shorter string.
            // Text without the " R" ending is a value of its own and is returned as it is.
            if (text.size() < 3 || text.compare(text.size() - 2, 2, " R") != 0)
                return value;
            auto found = m_objects.find("obj:" + text);
            if (found == m_objects.end())
                return nullptr;
            // An object carries either "value" or "stream"; with neither, object stays null, which
            // ends the loop and gives null.
            const JsonValue* object = found->second->Find("value");
            if (object == nullptr)
                if (const JsonValue* stream = found->second->Find("stream"))
                    object = stream->Find("dict");
            value = object;
        }
        return value;
    }

    // Looks up a key with both the dictionary and the entry resolved. A null dictionary or a
    // missing key gives null, so calls can be nested without a check between them:
    // Get(Get(catalog, "/Names"), "/Dests").
    const JsonValue* Get(const JsonValue* dict, const std::string& key) const
    {
        dict = Resolve(dict);
        return dict != nullptr ? Resolve(dict->Find(key)) : nullptr;
    }

    // 1-based position of the page object, 0 when it is none of the file's.
    int PagePosition(const JsonValue* reference) const
    {
        if (reference == nullptr || !reference->IsString())
            return 0;
        // Compares the reference text itself, so the argument must be unresolved ("3 0 R"), not
        // the page dictionary it leads to.
        auto found = std::find(m_pages.begin(), m_pages.end(), reference->AsString());
        return found == m_pages.end() ? 0 : static_cast<int>(found - m_pages.begin()) + 1;
    }

    // The page of a destination: an explicit array, a dictionary with /D or
    // a name of the document's named destinations.
    int DestinationPage(const JsonValue* dest, int depth = 0) const
    {
        // The depth limit ends names and dictionaries that lead back to each other; 0 means no
        // page was found.
        if (dest == nullptr || depth > 4)
            return 0;
        // Get resolves the array but not its elements, so the first one is still the reference
        // that PagePosition needs.
        if (dest->IsArray())
            return dest->Items().empty() ? 0 : PagePosition(&dest->Items()[0]);
        if (dest->IsObject())
            return DestinationPage(Get(dest, "/D"), depth + 1);
        if (dest->IsString())
            return DestinationPage(NamedDestination(dest->AsString()), depth + 1);
        return 0;
    }

    const JsonValue* Trailer() const
    {
        auto found = m_objects.find("trailer");
        return found == m_objects.end() ? nullptr : found->second->Find("value");
    }

    const JsonValue& Root() const { return m_root; }
    const std::vector<std::string>& Pages() const { return m_pages; }

    // Every name of the name tree of destinations (the first entry of a
    // name) and of the catalog's /Dests, with its destination.
    std::map<std::string, const JsonValue*> NamedDestinations() const
    {
        // Keys keep their prefix, "u:" from the tree and "/" from the catalog, so one name present
        // in both gives two entries. emplace leaves an existing entry alone, which is what keeps
        // the first of a repeated name.
        std::map<std::string, const JsonValue*> names;
        const JsonValue* catalog = Get(Trailer(), "/Root");
        CollectTree(Get(Get(catalog, "/Names"), "/Dests"), 0, names);
        if (const JsonValue* dests = Get(catalog, "/Dests"))
            for (const auto& member : dests->Members())
                names.emplace(member.first, Resolve(&member.second));
        return names;
    }

private:
    // Collects a node's own pairs, then those of its kids. /Names alternates key and value, so the
    // loop steps by two and ignores a last key without a value; the depth limit ends a tree whose
    // kids lead back to it.
    void CollectTree(const JsonValue* node, int depth, std::map<std::string, const JsonValue*>& names) const
    {
        if (node == nullptr || depth > 16)
            return;
        if (const JsonValue* pairs = Get(node, "/Names"))
            for (size_t i = 0; i + 1 < pairs->Items().size(); i += 2)
                names.emplace(pairs->Items()[i].AsString(), Resolve(&pairs->Items()[i + 1]));
        if (const JsonValue* kids = Get(node, "/Kids"))
            for (const JsonValue& kid : kids->Items())
                CollectTree(Resolve(&kid), depth + 1, names);
    }

    // Reduces the name to its bare form and tries the catalog's /Dests first, then the name tree,
    // so a name present in both gives the catalog's destination.
    const JsonValue* NamedDestination(const std::string& name) const
    {
        const JsonValue* catalog = Get(Trailer(), "/Root");
        // Names are "/Name" (catalog /Dests) or "u:text" strings (name tree).
        const std::string bare = name.rfind("u:", 0) == 0 || name.rfind("/", 0) == 0
                                     ? name.substr(name[0] == '/' ? 1 : 2)
                                     : name;
        if (const JsonValue* dests = Get(catalog, "/Dests"))
            if (const JsonValue* found = Get(dests, "/" + bare))
                return found;
        return FindInTree(Get(Get(catalog, "/Names"), "/Dests"), bare, 0);
    }

    // Searches node by node, in order and without using the tree's /Limits, so it does not depend
    // on the keys being sorted. A key matches with or without the "u:" prefix.
    const JsonValue* FindInTree(const JsonValue* node, const std::string& name, int depth) const
    {
        if (node == nullptr || depth > 16)
            return nullptr;
        if (const JsonValue* names = Get(node, "/Names"))
            for (size_t i = 0; i + 1 < names->Items().size(); i += 2) {
                const std::string& key = names->Items()[i].AsString();
                if (key == "u:" + name || key == name)
                    return Resolve(&names->Items()[i + 1]);
            }
        if (const JsonValue* kids = Get(node, "/Kids"))
            for (const JsonValue& kid : kids->Items())
                if (const JsonValue* found = FindInTree(Resolve(&kid), name, depth + 1))
                    return found;
        return nullptr;
    }

    // Owns every value that m_objects and the lookups point to, so it must not change once the
    // constructor is done, and results must not outlive the model.
    JsonValue m_root;
    std::map<std::string, const JsonValue*> m_objects;
    // References in page order; the index plus one is the position that PagePosition reports.
    std::vector<std::string> m_pages;
};

// Takes off one leading marker of qpdf's JSON, "u:" of a text string or "/" of a name: "u:Intro"
// gives "Intro" and "/GoTo" gives "GoTo".
std::string Bare(const std::string& text)
{
    if (text.rfind("u:", 0) == 0)
        return text.substr(2);
    if (text.rfind("/", 0) == 0)
        return text.substr(1);
    return text;
}

// Adds one line per item, parents before their kids, indented two spaces a level: a "Part" at
// depth 1 leading to the second page gives "  Part -> 2".
void AddOutlineLines(const QpdfModel& model, const JsonValue& items, int depth, std::vector<std::string>& lines)
{
    for (const JsonValue& item : items.Items()) {
        const JsonValue* title = item.Find("title");
        int page = item.Find("destpageposfrom1") != nullptr ? item.Find("destpageposfrom1")->AsInt() : 0;
        // Without a page position from qpdf, the item's own object is followed, which also covers
        // named destinations. /Dest comes first, and /A counts only when it is a /GoTo action.
        if (page == 0) {
            const JsonValue* object = model.Resolve(item.Find("object"));
            const JsonValue* dest = model.Get(object, "/Dest");
            if (dest == nullptr) {
                const JsonValue* action = model.Get(object, "/A");
                if (const JsonValue* kind = model.Get(action, "/S"))
                    if (kind->AsString() == "/GoTo")
                        dest = model.Get(action, "/D");
            }
            page = model.DestinationPage(dest);
        }
        lines.push_back(std::string(static_cast<size_t>(2 * depth), ' ') + (title ? title->AsString() : "") +
                        " -> " + (page > 0 ? std::to_string(page) : "?"));
        if (const JsonValue* kids = item.Find("kids"))
            AddOutlineLines(model, *kids, depth + 1, lines);
    }
}

std::vector<std::string> OutlineLines(const QpdfModel& model)
{
    std::vector<std::string> lines;
    if (const JsonValue* outlines = model.Root().Find("outlines"))
        AddOutlineLines(model, *outlines, 0, lines);
    return lines;
}

std::vector<std::string> LinkLines(const QpdfModel& model)
{
    std::vector<std::string> lines;
    for (size_t p = 0; p < model.Pages().size(); ++p) {
        // Wrapping the page's reference in a JSON string lets Get resolve it like any other
        // reference.
        JsonValue reference = JsonValue::MakeString(model.Pages()[p]);
        const JsonValue* annots = model.Get(&reference, "/Annots");
        if (annots == nullptr)
            continue;
        for (const JsonValue& item : annots->Items()) {
            const JsonValue* annot = model.Resolve(&item);
            const JsonValue* subtype = model.Get(annot, "/Subtype");
            if (subtype == nullptr || subtype->AsString() != "/Link")
                continue;
            // Stays for links that have neither a destination nor one of the action kinds handled
            // below.
            std::string what = "other";
            const JsonValue* action = model.Get(annot, "/A");
            const JsonValue* kind = model.Get(action, "/S");
            const JsonValue* dest = model.Get(annot, "/Dest");
            // A /Dest of the annotation wins over its action, whatever kind that is.
            if (dest != nullptr || (kind != nullptr && kind->AsString() == "/GoTo")) {
                const int page = model.DestinationPage(dest != nullptr ? dest : model.Get(action, "/D"));
                what = "page " + (page > 0 ? std::to_string(page) : std::string("?"));
            } else if (kind != nullptr && kind->AsString() == "/GoToR") {
                const JsonValue* file = model.Get(action, "/F");
                // The file is either a plain string or a file specification dictionary, which
                // holds the name under its own /F.
                if (file != nullptr && file->IsObject())
                    file = model.Get(file, "/F");
                const JsonValue* remote = model.Get(action, "/D");
                std::string page = "?";
                // A destination in another file gives its page as a 0-based number, since a
                // reference would mean nothing there: 2 is shown as "page 3". A remote named
                // destination stays "?".
                if (remote != nullptr && remote->IsArray() && !remote->Items().empty() &&
                    remote->Items()[0].IsNumber())
                    page = std::to_string(remote->Items()[0].AsInt() + 1);
                what = "file " + (file != nullptr ? Bare(file->AsString()) : std::string("?")) + " page " + page;
            } else if (kind != nullptr && kind->AsString() == "/URI") {
                const JsonValue* uri = model.Get(action, "/URI");
                what = "uri " + (uri != nullptr ? Bare(uri->AsString()) : std::string());
            }
            lines.push_back("p" + std::to_string(p + 1) + ": " + what);
        }
    }
    return lines;
}

std::vector<std::string> NamedDestinationLines(const QpdfModel& model)
{
    std::vector<std::string> lines;
    // Lines follow the order of the prefixed keys, so the catalog's "/" names come before the
    // tree's "u:" names, each group sorted.
    for (const auto& [name, dest] : model.NamedDestinations()) {
        const int page = model.DestinationPage(dest);
        lines.push_back(Bare(name) + " -> " + (page > 0 ? std::to_string(page) : "?"));
    }
    return lines;
}

}  // namespace

std::vector<std::string> OutlineLines(const std::string& path, const std::string& password)
{
    // The model is a temporary that lives until the call returns; the lines are copies, so they
    // can outlast it.
    return OutlineLines(QpdfModel(path, password));
}

std::vector<std::string> LinkLines(const std::string& path)
{
    return LinkLines(QpdfModel(path));
}

std::vector<std::string> NamedDestinationLines(const std::string& path)
{
    return NamedDestinationLines(QpdfModel(path));
}

// Builds one model for all the lists, so qpdf runs once. A page count of -1 means the JSON had no
// page list, which keeps an unreadable file apart from one with no pages.
Navigation NavigationLines(const std::string& path)
{
    const QpdfModel model(path);
    const int pages = model.Root().Find("pages") == nullptr ? -1 : static_cast<int>(model.Pages().size());
    return {pages, LinkLines(model), OutlineLines(model),
            NamedDestinationLines(model)};
}

// True only when the output has an "R =" entry and does not say the file is not encrypted. Error
// output is read too, so a message without "R =", as from a failed run, gives false.
bool IsEncrypted(const std::string& path, const std::string& password)
{
    std::string command = "qpdf --show-encryption ";
    if (!password.empty())
        command += "--password=" + ShellQuote(password) + " ";
    const std::string text = RunCommand(command + ShellQuote(path) + " 2>&1");
    return text.find("File is not encrypted") == std::string::npos && text.find("R =") != std::string::npos;
}

int QpdfPageCount(const std::string& path, const std::string& password)
{
    QpdfModel model(path, password);
    return model.Root().Find("pages") == nullptr ? -1 : static_cast<int>(model.Pages().size());
}

// One line per label range, starting with its 0-based first page; parts the range lacks are left
// out. A range from the first page with style /r, prefix "A-" and start 5 gives: 0: r "A-" 5.
std::vector<std::string> PageLabelLines(const std::string& path, const std::string& password)
{
    QpdfModel model(path, password);
    std::vector<std::string> lines;
    const JsonValue* labels = model.Root().Find("pagelabels");
    if (labels == nullptr)
        return lines;
    for (const JsonValue& range : labels->Items()) {
        const JsonValue* index = range.Find("index");
        const JsonValue* label = range.Find("label");
        std::string line = std::to_string(index != nullptr ? index->AsInt() : -1) + ":";
        if (const JsonValue* style = label != nullptr ? label->Find("/S") : nullptr)
            line += " " + Bare(style->AsString());
        if (const JsonValue* prefix = label != nullptr ? label->Find("/P") : nullptr)
            line += " \"" + Bare(prefix->AsString()) + "\"";
        if (const JsonValue* start = label != nullptr ? label->Find("/St") : nullptr)
            line += " " + std::to_string(start->AsInt());
        lines.push_back(line);
    }
    return lines;
}

namespace {

// A label number in a style, as a reader shows it.
std::string LabelNumber(const std::string& style, long long number)
{
    // Numbers below 1 have no roman or letter form, so they are shown in decimal; an empty style
    // shows no number at all.
    if (style == "D" || number < 1)
        return style.empty() ? std::string() : std::to_string(number);
    std::string text;
    if (style == "r" || style == "R") {
        // Must stay in descending order with the subtractive pairs in place, because the loop
        // takes the largest value that fits each time: 14 gives "x" and then "iv".
        static const struct {
            int value;
            const char* digits;
        } kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        for (const auto& roman : kRoman)
            for (; number >= roman.value; number -= roman.value)
                text += roman.digits;
    } else if (style == "a" || style == "A") {
        // Letters repeat instead of counting on as in base 26: 26 is "z", 27 is "aa" and 28 is
        // "bb".
        text.assign(static_cast<size_t>((number - 1) / 26 + 1), static_cast<char>('a' + (number - 1) % 26));
    } else {
        return std::string();
    }
    // The shift works because text holds only the letters a to z at this point.
    if (style == "R" || style == "A")
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(c - 'a' + 'A'); });
    return text;
}

}  // namespace

std::vector<std::string> PageLabelTexts(const std::string& path, const std::string& password)
{
    QpdfModel model(path, password);
    // Keyed by first page, which sorts the ranges for the search below; of two ranges with the
    // same index the later one counts.
    std::map<int, const JsonValue*> ranges;
    if (const JsonValue* labels = model.Root().Find("pagelabels"))
        for (const JsonValue& range : labels->Items())
            if (const JsonValue* index = range.Find("index"))
                ranges[index->AsInt()] = range.Find("label");
    std::vector<std::string> texts;
    for (int page = 0; page < static_cast<int>(model.Pages().size()); ++page) {
        // Finds the first range that starts after the page, so the one before it covers the page.
        // With ranges at 0 and 4, page index 5 gets the range at 4.
        auto found = ranges.upper_bound(page);
        // No range starts at or before this page, so it gets its plain 1-based number.
        if (found == ranges.begin()) {
            texts.push_back(std::to_string(page + 1));
            continue;
        }
        --found;
        const JsonValue* label = found->second;
        const JsonValue* style = label != nullptr ? label->Find("/S") : nullptr;
        const JsonValue* prefix = label != nullptr ? label->Find("/P") : nullptr;
        const JsonValue* start = label != nullptr ? label->Find("/St") : nullptr;
        // Counting begins at /St, or at 1 without it: page index 5 in a range from 4 with /St 3
        // gives 3 + 1 = 4.
        const long long number = (start != nullptr ? start->AsInt() : 1) + (page - found->first);
        texts.push_back((prefix != nullptr ? Bare(prefix->AsString()) : std::string()) +
                        LabelNumber(style != nullptr ? Bare(style->AsString()) : std::string(), number));
    }
    return texts;
}

// Names of files and subfolders alike, without their path. A folder that cannot be opened gives
// the same empty list as an empty one.
std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order, so sorting is what makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Joins the numbers read from the page texts with single spaces, such as "1 3 5"; a page without a
// "Page n" text shows as 0.
std::string PageNumbersText(const std::string& path, const std::string& password)
{
    std::string text;
    for (int number : PdfPageNumbers(path, password))
        text += (text.empty() ? "" : " ") + std::to_string(number);
    return text;
}

}  // namespace testsupport
