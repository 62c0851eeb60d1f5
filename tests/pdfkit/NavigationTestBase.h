// Base of the tests of actions, bookmarks, links and named destinations:
// documents saved through the host and read back as navigation lines
// (tests/data/pdfkit/navigation.py).
#pragma once

#include "PdfKitTestBase.h"

#include "AcrobatDoc.h"
#include "GroupOfPageRanges.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

class NavigationTestBase : public PdfKitTestBase {
protected:
    // Saves the document in full to the path.
    static void SaveDoc(host::PDDoc doc, const std::string& path)
    {
        host::ASPath hostPath = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), path.c_str(),
                                                                host::ASPath{});
        host::PDModel::DocSave(doc, host::kSaveFull, hostPath, host::ASFileSys{}, nullptr, nullptr);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, hostPath);
    }

    // The navigation lines of a file ("outline ...", "link ...", "dest ...").
    static std::vector<std::string> Navigation(const std::string& path)
    {
        return testsupport::ScriptLines("pdfkit/navigation.py", path);
    }

    // The lines that begin with the prefix, sorted.
    static std::vector<std::string> Lines(const std::vector<std::string>& lines, const std::string& prefix)
    {
        std::vector<std::string> picked;
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) == 0)
                picked.push_back(line);
        std::sort(picked.begin(), picked.end());
        return picked;
    }

    // Saves the document into the temporary folder and reads it back.
    std::vector<std::string> SavedNavigation(host::PDDoc doc, const std::string& name)
    {
        std::string path = m_dir.File(name);
        SaveDoc(doc, path);
        return Navigation(path);
    }

    // A new document holding source pages first .. first + count - 1, after
    // a blank placeholder page when asked (as a split output begins).
    static void FillOutput(CAcrobatDoc& output, CAcrobatDoc& source, int nFirst, int nCount, bool bPlaceholder)
    {
        output.CreateNew();
        if (bPlaceholder) {
            host::ASFixedRect box{0, 792 * host::kFixedOne, 612 * host::kFixedOne, 0};
            host::PDPage page = host::PDModel::DocCreatePage(output.GetPDDoc(), -1, &box);
            host::PDModel::PageRelease(page);
        }
        host::PDModel::DocInsertPages(output.GetPDDoc(), -2, source.GetPDDoc(), nFirst, nCount, 0, nullptr, nullptr,
                                      nullptr, nullptr);
    }

    // An output group of the source pages first .. last under the file name.
    static CGroupOfPageRanges Group(int nFirst, int nLast, const std::string& fileName)
    {
        CGroupOfPageRanges group;
        group.AddRange(nFirst, nLast - nFirst + 1, 0);
        group.m_strFilename = fileName.c_str();
        return group;
    }

    static host::ASFixedRect UnsetRect()
    {
        return host::ASFixedRect{host::kFixedUnset, host::kFixedUnset, host::kFixedUnset, host::kFixedUnset};
    }
};
