// The embedded files of a small PDF file (the "EmbeddedFiles" name tree,
// file attachment annotations, portfolios): listed, then written into a
// folder with embedded PDF files opened in turn. Whatever names the file
// gives them, everything written lies in that folder.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "AcrobatDoc.h"
#include "EmbeddedFileInfo.h"
#include "RunFiles.h"

#include <cstdint>
#include <filesystem>
#include <string>

using fuzzsupport::Check;
namespace fs = std::filesystem;

namespace {

// Large inputs spend the time in the PDF engine, not in our code.
const size_t kMaxInput = 256 * 1024;

// Checks the records written and their children; the count of them.
size_t CheckWritten(const CArray<CEmbeddedFileInfo>& records, const fs::path& folder)
{
    size_t count = 0;
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        const fs::path file = records[i].m_strName.GetString();
        Check(file.parent_path() == folder, "every embedded file is written into the folder");
        Check(fs::is_regular_file(file), "every embedded file reported is on disk");
        count += 1 + CheckWritten(records[i].m_arrChildren, folder);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxInput)
        return 0;
    fuzzsupport::Host();
    const fs::path work = fuzzsupport::WorkDir();
    const fs::path input = work / "input.pdf";
    const fs::path folder = work / "attachments";
    fuzzsupport::WriteInput(input.string(), data, size);
    fs::remove_all(folder);
    fs::create_directory(folder);
    {
        CAcrobatDoc document(input.c_str());
        if (document.HasDocument()) {
            CArray<CEmbeddedFileInfo> listed;
            document.CollectEmbeddedFiles(listed);
            document.RenamePropertiesBySchema(listed);
            CArray<CEmbeddedFileInfo> written;
            CRunFiles files;
            document.ExtractEmbeddedFiles(files, folder.c_str(), true, CDWordArray(), written);
            const size_t reported = CheckWritten(written, folder);
            size_t onDisk = 0;
            for (const auto& entry : fs::directory_iterator(folder)) {
                Check(entry.is_regular_file(), "extraction makes no folder");
                ++onDisk;
            }
            Check(onDisk == reported, "every file written is reported");
        }
    }
    for (const auto& entry : fs::directory_iterator(work)) {
        const std::string name = entry.path().filename().string();
        Check(name == "input.pdf" || name == "attachments" || name == "config" || name == "documents",
              "nothing is written outside the folder");
    }
    fs::remove_all(folder);
    return 0;
}
