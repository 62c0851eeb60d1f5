// The page-range list files the split settings dialog imports: read from a
// file line by line, as the import does, with the document and range lines
// handed to a sink.
#include "FuzzCheck.h"
#include "FuzzWork.h"

#include "GroupOfPageRanges.h"
#include "PageRangeListReader.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

namespace {

class Sink : public CPageRangeListReader::Sink {
public:
    void AddDocument(const COutputDocumentInfo& description) override
    {
        Check(!description.m_strFileName.IsEmpty() && description.m_bFileNameGiven,
              "a document line gives a name");
    }
    void AddRanges(const COutputDocumentInfo&, const CGroupOfPageRanges& ranges) override
    {
        Check(ranges.GetPageRangeText() != "NoPages", "a range line that parsed holds a range");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::WorkDir() + "/list.txt";
    fuzzsupport::WriteInput(path, data, size);
    const bool matchCase = GetPageRangeListDefaultMatchCase();
    const bool wholeWords = GetPageRangeListDefaultMatchWholeWords();
    Sink sink;
    CPageRangeListReader reader(sink);
    Check(reader.ReadFile(path.c_str()), "a list file that exists is read");
    SetPageRangeListDefaults(matchCase, wholeWords);
    return 0;
}
