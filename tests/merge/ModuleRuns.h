// The widths of the runs of equal modules in a pattern held in the low bits
// of an integer, the first module highest: what the symbologies' rules
// count (bars and spaces, and their widths).
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<int> ModuleRuns(uint32_t pattern, int modules)
{
    std::vector<int> runs;
    int previous = -1;
    for (int bit = modules - 1; bit >= 0; --bit) {
        const int module = (pattern >> bit) & 1;
        if (module != previous)
            runs.push_back(0);
        previous = module;
        ++runs.back();
    }
    return runs;
}
