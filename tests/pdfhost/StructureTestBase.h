// Base of the tests of actions, destinations, bookmarks, name trees, page
// labels and file specifications: new documents of blank pages, save and
// reopen, text of bookmarks and labels, and the oracles' outputs.
#pragma once

#include "PdfDocTestBase.h"

#include "host/Host.h"

#include <sstream>
#include <string>
#include <vector>

class StructureTestBase : public PdfDocTestBase {
protected:
    // A new document of blank letter pages.
    static host::PDDoc NewDocument(int pages)
    {
        host::PDDoc doc = host::PDModel::DocCreate();
        host::ASFixedRect box;
        box.right = 612 * host::kFixedOne;
        box.top = 792 * host::kFixedOne;
        for (int i = 0; i < pages; ++i)
            host::PDModel::PageRelease(host::PDModel::DocCreatePage(doc, i - 1, &box));
        return doc;
    }

    // Saves the document into the test's folder and closes it; the path.
    std::string SaveAndClose(host::PDDoc doc, const std::string& name)
    {
        std::string path = m_dir.File(name);
        Save(doc, path);
        host::PDModel::DocClose(doc);
        return path;
    }

    // A bookmark's title as host text.
    static std::string Title(host::PDBookmark bookmark)
    {
        int32_t length = host::PDModel::BookmarkTitle(bookmark, nullptr, 0);
        std::string raw(static_cast<size_t>(length), '\0');
        host::PDModel::BookmarkTitle(bookmark, raw.data(), length);
        std::string text(static_cast<size_t>(4 * length + 4), '\0');
        int32_t written = host::PDModel::PDFTextToHost(raw.data(), length, text.data(), static_cast<int32_t>(text.size()));
        text.resize(static_cast<size_t>(written));
        return text;
    }

    static std::string LabelText(host::PDDoc doc, int32_t page)
    {
        char buffer[256] = {};
        host::PDModel::DocPageLabelText(doc, page, buffer, sizeof buffer);
        return buffer;
    }

    // The label texts of every page, joined by "|".
    static std::string AllLabels(host::PDDoc doc)
    {
        std::string labels;
        for (int32_t i = 0; i < host::PDModel::DocPageCount(doc); ++i)
            labels += (i ? "|" : "") + LabelText(doc, i);
        return labels;
    }

    // A direct Cos string of the bytes.
    static host::CosObj String(host::PDDoc doc, const std::string& bytes)
    {
        return host::Cos::NewString(host::PDModel::DocCosDoc(doc), false, bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    // The outline as mutool shows it (one line per bookmark).
    static std::vector<std::string> MutoolOutline(const std::string& path)
    {
        return Lines(testsupport::RunCommand("mutool show " + testsupport::ShellQuote(path) + " outline 2>/dev/null"));
    }

    // The lines of a command's output.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};
