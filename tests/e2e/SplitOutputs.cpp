/*
 * Reads back the PDF files a split left in a folder: ReadSplitOutputs finds and orders them,
 * SplitOutputPages reduces that list to page numbers, and EveryOutputHasPages counts pages from a
 * list already read.
 */
#include "SplitOutputs.h"

#include <algorithm>
#include <dirent.h>

#include "PdfFactory.h"

std::vector<SplitOutput> ReadSplitOutputs(const std::string& folder)
{
    std::vector<SplitOutput> outputs;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened gives the same empty list as one without PDF files.
    if (dir == nullptr)
        return outputs;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf")
            outputs.push_back({folder + "/" + name, testsupport::PdfPageNumbers(folder + "/" + name)});
    }
    closedir(dir);
    auto firstNumbered = [](const SplitOutput& output) {
        for (int page : output.pages)
            if (page != 0)
                return page;
        return 0;
    };
    // Outputs {0, 8} and {0, 5, 6} compare as 8 and 5; one without numbered pages counts as 0 and
    // comes first.
    std::sort(outputs.begin(), outputs.end(), [&](const SplitOutput& a, const SplitOutput& b) {
        return firstNumbered(a) < firstNumbered(b);
    });
    return outputs;
}

std::vector<std::vector<int>> SplitOutputPages(const std::string& folder)
{
    std::vector<std::vector<int>> pages;
    for (const SplitOutput& output : ReadSplitOutputs(folder))
        pages.push_back(output.pages);
    return pages;
}

bool EveryOutputHasPages(const std::vector<SplitOutput>& outputs, int& total)
{
    bool all = true;
    total = 0;
    for (const SplitOutput& output : outputs) {
        int count = testsupport::PdfPageCount(output.path);
        all = all && count > 0;
        total += count > 0 ? count : 0;
    }
    return all;
}
