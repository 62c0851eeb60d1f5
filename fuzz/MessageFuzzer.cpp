// E-mail message files: the structured-storage reader under them, the
// message reader, and the extraction of the body, the RTF body and the
// attachments (embedded messages included) into a folder. Whatever a file
// holds, every file written lies in that folder and nothing else is written.
#include "FuzzCheck.h"
#include "FuzzWork.h"

#include "MSGFile.h"
#include "RunFiles.h"

#include "win32/CodePage.h"

#include <cstdint>
#include <filesystem>
#include <string>

using fuzzsupport::Check;
namespace fs = std::filesystem;

namespace {

// Large enough for a directory of tens of thousands of entries (the seeds
// hold such directories); larger inputs only add sectors of the same kinds.
const size_t kMaxInput = 8 * 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const fs::path work = fuzzsupport::WorkDir();
    const fs::path input = work / "input.msg";
    const fs::path folder = work / "out";
    fuzzsupport::WriteInput(input.string(), data, size);
    fs::remove_all(folder);
    fs::create_directory(folder);

    CMSGFile message;
    CString error;
    if (!message.Open(input.c_str(), error)) {
        Check(!error.IsEmpty(), "a file that does not open says why");
        return 0;
    }
    message.m_bWriteRTFBody = true;
    CArray<CStringW> files;
    CRunFiles account;
    const bool extracted = message.Extract(account, (folder.string() + "/").c_str(), files);
    Check(extracted || !message.GetProblems().IsEmpty(), "a failed extraction says why");
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        const fs::path file = win32::Utf16ToUtf8(files[i].GetStdString());
        Check(file.parent_path() == folder, "every file written lies in the output folder");
        Check(fs::is_regular_file(file), "every file reported is on disk");
    }
    size_t written = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        Check(entry.is_regular_file(), "extraction makes no folder");
        ++written;
    }
    Check(written == static_cast<size_t>(files.GetSize()), "every file written is reported");
    size_t beside = 0;
    for (const auto& entry : fs::directory_iterator(work)) {
        (void)entry;
        ++beside;
    }
    Check(beside == 2, "nothing is written outside the output folder");

    // Copies are deep; the copy outlives the original.
    CMSGFile copy(message);
    message = CMSGFile();
    copy.GetToText();
    return 0;
}
