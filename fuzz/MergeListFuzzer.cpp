// The merge list files a merge imports: read with each document checked
// (a small PDF file lies beside the list), written out again and read
// back.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "MergeListFile.h"
#include "ProblemDescription.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

namespace {

const char kSmallPdf[] =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 2>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Size 4/Root 1 0 R>>\n%%EOF\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Host();
    static const bool written = [] {
        fuzzsupport::WriteInput(fuzzsupport::WorkDir() + "/a.pdf", reinterpret_cast<const uint8_t*>(kSmallPdf),
                                sizeof kSmallPdf - 1);
        return true;
    }();
    (void)written;
    const std::string path = fuzzsupport::WorkDir() + "/list.txt";
    fuzzsupport::WriteInput(path, data, size);

    CArray<CCombineEntry> entries;
    CArray<CProblemDescription> problems;
    Check(CMergeListFile::Import(path.c_str(), entries, problems), "a list file that exists is read");
    const std::string copy = fuzzsupport::WorkDir() + "/copy.txt";
    Check(CMergeListFile::Export(copy.c_str(), entries), "the inputs read are written");
    CArray<CCombineEntry> again;
    CArray<CProblemDescription> ignored;
    Check(CMergeListFile::Import(copy.c_str(), again, ignored), "a written list is read");
    return 0;
}
