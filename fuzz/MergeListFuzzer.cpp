// The merge list files a merge imports: read with each document checked
// (a small PDF file lies beside the list), written out again and read
// back. The second reading gives the inputs written, in their order; an
// input it does not give back (a document or folder that is not there: the
// file says which of the two a path is only by what is on disk) is
// reported as an error row.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "HostFileSystem.h"
#include "MergeListFile.h"
#include "ProblemDescription.h"
#include "SameFile.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;

namespace {

const char kSmallPdf[] =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 2>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Size 4/Root 1 0 R>>\n%%EOF\n";

// What the file form holds of an input: a folder's options only for a
// folder. The list names a folder once for the documents in it, so a
// document read under another spelling of its folder ("sub/./", "sub/../sub/")
// comes back under the first spelling: the same file.
bool SameInput(const CCombineEntry& a, const CCombineEntry& b)
{
    const bool samePath = a.m_strInputDocument == b.m_strInputDocument ||
                          IsSameFile(a.m_strInputDocument, b.m_strInputDocument);
    if (!samePath || a.m_nIndent != b.m_nIndent ||
        a.m_nNumPagesPerInsert != b.m_nNumPagesPerInsert)
        return false;
    if (FolderExists(a.m_strInputDocument))
        return a.m_bIncludeSubfolders == b.m_bIncludeSubfolders && a.m_bSortFilesInFolder == b.m_bSortFilesInFolder &&
               a.m_nSortOrder == b.m_nSortOrder && a.m_bHierarchicalFolderBookmarks == b.m_bHierarchicalFolderBookmarks;
    return a.m_nStartPage == b.m_nStartPage && a.m_nLastPage == b.m_nLastPage &&
           a.m_strBookmarkTitle == b.m_strBookmarkTitle && a.m_bTransferBookmarks == b.m_bTransferBookmarks;
}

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
    CArray<CProblemDescription> rows;
    Check(CMergeListFile::Import(copy.c_str(), again, rows), "a written list is read");

    INT_PTR back = 0;
    INT_PTR lost = 0;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        if (back < again.GetSize() && SameInput(entries[i], again[back]))
            ++back;
        else
            ++lost;
    }
    Check(back == again.GetSize(), "a written list reads back as the inputs written, in their order");
    INT_PTR errors = 0;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        errors += rows[i].m_bError ? 1 : 0;
    Check(lost == errors, "every input a written list does not give back is reported");
    return 0;
}
