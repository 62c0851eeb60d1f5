// Opening a small PDF file and splitting it. The last byte picks the split
// (one page per output, two, by bookmarks, at blank pages; with bit 16 by
// file size, which reads what the pages' content names), so a mutation that
// keeps the file readable also reaches each way of building outputs.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "AcrobatDoc.h"
#include "RunFiles.h"
#include "SplitCommand.h"
#include "TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>

using fuzzsupport::Check;

namespace {

// Large inputs spend the time in the PDF engine, not in our code.
const size_t kMaxInput = 256 * 1024;

void Configure(CSplitCommand& split, unsigned choice, const std::string& outFolder)
{
    COutputSettings& output = split.m_Settings.m_OutputSettings;
    CFilenameSettings& naming = split.m_Settings.m_FilenameSettings;
    naming.m_bUseInputFolder = false;
    naming.m_strOutPutFolder = outFolder.c_str();
    naming.m_bOverwriteExistingFiles = true;
    output.m_bTransferBookmarks = (choice & 4) != 0;
    output.m_bUpdateLinks = (choice & 8) != 0;
    switch (choice & 3) {
    case 0:
        split.m_nSplitMode = kSplitEqualPages;
        output.m_nEqualPagesNumber = 1;
        break;
    case 1:
        split.m_nSplitMode = kSplitEqualPages;
        output.m_nEqualPagesNumber = 2;
        break;
    case 2:
        split.m_nSplitMode = kSplitBookmarks;
        output.m_nStartBookmarkLevel = 1;
        output.m_nEndBookmarkLevel = 2;
        break;
    default:
        split.m_nSplitMode = kSplitSeparators;
        output.m_nSeparatorType = 0;
        break;
    }
    if ((choice & 16) != 0) {
        split.m_nSplitMode = kSplitFileSize;
        output.m_nMaxAllowedFileSize = 6000;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxInput)
        return 0;
    fuzzsupport::Host();
    const std::string input = fuzzsupport::WorkDir() + "/input.pdf";
    const std::string outFolder = fuzzsupport::WorkDir() + "/out/";
    fuzzsupport::WriteInput(input, data, size);
    std::filesystem::remove_all(outFolder);
    std::filesystem::create_directory(outFolder);

    {
        CAcrobatDoc document(input.c_str());
        if (document.HasDocument()) {
            CSplitCommand split;
            Configure(split, data[size - 1], outFolder);
            CRunFiles files;
            const bool succeeded = split.Run(document, files);
            if (succeeded)
                for (INT_PTR i = 0; i < split.m_arrOutputFiles.GetSize(); ++i)
                    Check(testsupport::FileExists(split.m_arrOutputFiles[i].GetString()),
                          "every output a split reports is on disk");
        }
    }
    std::filesystem::remove_all(outFolder);
    return 0;
}
