// The PDF files a split wrote into a folder, read back for checks.
#pragma once

#include <string>
#include <vector>

struct SplitOutput {
    std::string path;
    std::vector<int> pages;  // "Page n" of each page (0 for pages without)
};

// The PDF files of the folder, ordered by the first numbered page they hold.
std::vector<SplitOutput> ReadSplitOutputs(const std::string& folder);
// Their pages only, in the same order.
std::vector<std::vector<int>> SplitOutputPages(const std::string& folder);
// True when every output reopens with at least one page; their page counts
// added up go into total.
bool EveryOutputHasPages(const std::vector<SplitOutput>& outputs, int& total);
