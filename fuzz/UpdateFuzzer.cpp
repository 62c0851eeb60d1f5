// The document update's instruction files ("*.upd"): read into a job,
// written and read back, then run against small documents of a folder of
// the harness. Whatever a stored path names, the run works on the file of
// that name in the folder (or on no file), so the harness never changes a
// file outside it.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "AcrobatDoc.h"
#include "DocumentUpdate.h"
#include "PathText.h"
#include "PdfFactory.h"
#include "TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

using fuzzsupport::Check;
namespace fs = std::filesystem;

namespace {

// Runs of more instructions spend their time saving documents.
const INT_PTR kMaxRunInstructions = 16;

// The documents a job may name: labels, bookmarks and named destinations
// for its page references.
const std::map<std::string, std::string>& Documents()
{
    static const std::map<std::string, std::string> documents = [] {
        testsupport::PdfFactory a;
        for (int i = 1; i <= 6; ++i)
            a.AddPage("A" + std::to_string(i));
        a.AddPageLabel(0, "r").AddPageLabel(3, "D", "x-").AddBookmark("Chapter", 4).AddNamedDestination("fifth", 4);
        testsupport::PdfFactory b;
        b.AddPage("B1").AddPage("B2").AddPage("B3").AddNamedDestination("start", 1).AddBookmark("Second", 2);
        testsupport::PdfFactory c(1);
        return std::map<std::string, std::string>{{"a.pdf", a.Build()}, {"b.pdf", b.Build()}, {"c.pdf", c.Build()}};
    }();
    return documents;
}

std::string Folder()
{
    return fuzzsupport::WorkDir() + "/docs";
}

// The path in the harness's folder that stands for a stored path: the file
// of the same name there (white space around the path is the stored path's).
CString InFolder(const CString& stored)
{
    CString trimmed = stored;
    trimmed.Trim();
    CString name = GetFileName(trimmed);
    MakeValidFileName(name);
    if (name.IsEmpty() || name == "." || name == "..")
        name = "none.pdf";
    return CString(Folder().c_str()) + "/" + name;
}

bool SameInstruction(const CDocumentUpdateInstruction& a, const CDocumentUpdateInstruction& b)
{
    return a.m_nOperation == b.m_nOperation && a.m_strDestDocID == b.m_strDestDocID &&
           a.m_strDestDocPath == b.m_strDestDocPath && a.m_strDestStartPage == b.m_strDestStartPage &&
           a.m_nDestPageCount == b.m_nDestPageCount && a.m_strSourceDocID == b.m_strSourceDocID &&
           a.m_strSourceDocPath == b.m_strSourceDocPath && a.m_strSourceStartPage == b.m_strSourceStartPage &&
           a.m_nSourcePageCount == b.m_nSourcePageCount;
}

bool SameFiles(const CMapStringToString& a, const CMapStringToString& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    POSITION position = a.GetStartPosition();
    while (position != nullptr) {
        CString key, value, other;
        a.GetNextAssoc(position, key, value);
        if (!b.Lookup(key, other) || other != value)
            return false;
    }
    return true;
}

// Writes and reads back the job: the same documents and instructions.
void CheckRoundTrip(const CDocumentUpdateJob& job)
{
    const std::string copy = fuzzsupport::WorkDir() + "/copy.upd";
    Check(job.SaveInstructionFile(copy.c_str()), "a job read is written");
    CDocumentUpdateJob again;
    Check(again.LoadInstructionFile(copy.c_str()), "a written job is read");
    Check(SameFiles(job.m_FileMap, again.m_FileMap), "a job read back has the same documents");
    Check(again.m_arrInstructions.GetSize() == job.m_arrInstructions.GetSize(),
          "a job read back has the same instructions");
    for (INT_PTR i = 0; i < job.m_arrInstructions.GetSize(); ++i)
        Check(SameInstruction(job.m_arrInstructions[i], again.m_arrInstructions[i]),
              "every instruction reads back the same");
}

// Runs the job on fresh copies of the documents: it runs when its checks
// pass, a refused job changes no file, and every document opens after it.
void CheckRun(CDocumentUpdateJob& job)
{
    fs::remove_all(Folder());
    fs::create_directory(Folder());
    for (const auto& document : Documents())
        testsupport::WriteFile(Folder() + "/" + document.first, document.second);
    CMapStringToString files;
    POSITION position = job.m_FileMap.GetStartPosition();
    while (position != nullptr) {
        CString name, path;
        job.m_FileMap.GetNextAssoc(position, name, path);
        files.SetAt(name, InFolder(path));
    }
    job.m_FileMap = files;
    for (INT_PTR i = 0; i < job.m_arrInstructions.GetSize(); ++i) {
        CDocumentUpdateInstruction& instruction = job.m_arrInstructions[i];
        instruction.m_strDestDocPath = InFolder(instruction.m_strDestDocPath);
        instruction.m_strSourceDocPath = InFolder(instruction.m_strSourceDocPath);
    }

    // The checks trim what they check: they run on a copy.
    CDocumentUpdateJob checked;
    checked.m_FileMap = job.m_FileMap;
    checked.m_arrInstructions.Copy(job.m_arrInstructions);
    CString message;
    const bool valid = checked.ValidateInstructions(message);
    const std::string report = fuzzsupport::WorkDir() + "/report.htm";
    fs::remove(report);
    CStringArray errors;
    CRunFiles account;
    CString reportPath(report.c_str());
    const bool ran = job.UpdateDocuments(account, reportPath, errors, nullptr);
    Check(ran == valid, "a job runs when its checks pass");
    if (!ran) {
        Check(errors.GetSize() == 1 && errors[0] == message, "a refused job gives its check's text");
        Check(!fs::exists(report), "a refused job writes no report");
        for (const auto& document : Documents())
            Check(testsupport::ReadFile(Folder() + "/" + document.first) == document.second,
                  "a refused job changes no document");
        return;
    }
    std::set<std::string> destinations;
    for (INT_PTR i = 0; i < job.m_arrInstructions.GetSize(); ++i) {
        CString key = job.m_arrInstructions[i].m_strDestDocPath;
        key.MakeLower();
        destinations.insert(key.GetString());
    }
    Check(job.m_nNumUpdatedDocuments <= static_cast<int>(destinations.size()),
          "no document is counted as updated twice");
    for (const auto& entry : fs::directory_iterator(Folder())) {
        Check(Documents().count(entry.path().filename().string()) == 1, "the run leaves no other file");
        CAcrobatDoc document;
        Check(document.Open(entry.path().c_str()), "every document opens after the run");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Host();
    const std::string path = fuzzsupport::WorkDir() + "/job.upd";
    fuzzsupport::WriteInput(path, data, size);
    CDocumentUpdateJob job;
    if (!job.LoadInstructionFile(path.c_str())) {
        Check(job.m_FileMap.GetCount() == 0 && job.m_arrInstructions.GetSize() == 0,
              "a file that does not read leaves the job as it was");
        return 0;
    }
    CheckRoundTrip(job);
    if (job.m_arrInstructions.GetSize() <= kMaxRunInstructions)
        CheckRun(job);
    return 0;
}
