// ZIP archives expanded into a folder, as the extraction does with the
// archives it finds. Whatever the archive holds, everything written lies in
// the folder as plain files and folders, a refused archive leaves no file,
// what is kept stays within the limits, and a second expansion into the
// same folder replaces nothing.
#include "FuzzCheck.h"
#include "FuzzWork.h"

#include "RunFiles.h"
#include "ZipArchive.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using fuzzsupport::Check;
namespace fs = std::filesystem;

namespace {

// Small limits keep each run short; they are what the checks measure.
const uint64_t kMaxBytes = 1 << 20;
const uint64_t kMaxEntries = 64;

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files under the folder with their bytes; checks that nothing else
// (a link, a device) is there.
std::map<std::string, std::string> FilesUnder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        Check(fs::is_regular_file(status) || fs::is_directory(status), "only plain files and folders are made");
        if (fs::is_regular_file(status))
            files[entry.path().string()] = Contents(entry.path());
    }
    return files;
}

void CheckProblems(const CStringArray& problems)
{
    for (INT_PTR i = 0; i < problems.GetSize(); ++i)
        Check(!problems[i].IsEmpty(), "every problem says what it is");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path work = fuzzsupport::WorkDir();
    const fs::path archive = work / "archive.zip";
    const fs::path folder = work / "out" / "inner";
    fs::remove_all(work / "out");
    fuzzsupport::WriteInput(archive.string(), data, size);

    CZipExpansionLimits limits;
    limits.maxTotalBytes = kMaxBytes;
    limits.maxEntries = kMaxEntries;
    CStringArray problems;
    CRunFiles files;
    const bool expanded = ExpandZipArchive(files, archive.c_str(), folder.c_str(), &problems, limits);
    CheckProblems(problems);
    const std::map<std::string, std::string> first = FilesUnder(folder);
    if (!expanded) {
        Check(problems.GetSize() > 0, "a refused archive says why");
        Check(first.empty(), "a refused archive leaves no file");
    }
    uint64_t bytes = 0;
    for (const auto& file : first)
        bytes += file.second.size();
    Check(bytes <= kMaxBytes && first.size() <= kMaxEntries, "what is kept stays within the limits");

    if (expanded) {
        CStringArray again;
        CRunFiles againFiles;
        ExpandZipArchive(againFiles, archive.c_str(), folder.c_str(), &again, limits);
        CheckProblems(again);
        const std::map<std::string, std::string> second = FilesUnder(folder);
        for (const auto& file : first) {
            const auto kept = second.find(file.first);
            Check(kept != second.end() && kept->second == file.second, "a second expansion replaces no file");
        }
    }

    for (const auto& entry : fs::directory_iterator(work)) {
        const std::string name = entry.path().filename().string();
        Check(name == "archive.zip" || name == "out", "nothing is written outside the folder");
    }
    for (const auto& entry : fs::directory_iterator(work / "out"))
        Check(entry.path().filename() == "inner", "nothing is written beside the folder");
    return 0;
}
