/*
 * Extracts the files embedded in the document a batch sequence is run on, driven by one text
 * parameter that names the output folder. The host reaches the single object here through the
 * procedures registered for it. Defaults and the folder dialog write the parameter into a cabinet,
 * and Execute later reads it from there, checks it, and hands a job object the input, folder and
 * progress monitor. What the job leaves behind (warnings, left-out items, report path, cancel
 * flag) then decides between success, a silent stop and a failure text.
 */
#include "BatchCommandExtractPackage.h"

#include <cstdint>

#include "AcrobatDoc.h"
#include "BatchCommandProcs.h"
#include "CabinetKeys.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "HostText.h"
#include "PathText.h"
#include "PathDialog.h"
#include "SameFile.h"
#include "PortfolioExtractionSettings.h"
#include "SettingsCabinet.h"
#include "ShellHelpers.h"

#include "host/ASExtra.h"
#include "win32/FileApi.h"

namespace {

CBatchCommandExtractPackage g_extractCommand;

}  // namespace

// The object itself is local to this file, so this function is the way in from outside; its
// address also serves as the template argument that binds the host procedures to this command.
CBatchCommand& TheExtractPackageCommand()
{
    return g_extractCommand;
}

bool RegisterExtractPackageCommand()
{
    return g_extractCommand.RegisterHandler("TLVN_Morvantis_ExtractPackageCommand", "Extract Embedded Files",
                                            CBatchCommandProcs<&TheExtractPackageCommand>::Set());
}

bool CBatchCommandExtractPackage::ListReadParams(CCabinetKeys& keys) const
{
    // The extraction's other options have no parameter: they keep their defaults.
    keys.Add("OutputFolder");
    return true;
}

void CBatchCommandExtractPackage::InitializeDefaultParams()
{
    host::ASCab defaults = PrepareDefaultParams();
    CString folder;
    GetMyDocumentsFolder(folder);
    // The trailing "/" gives the default the same form as a folder stored by ShowParamsDialog.
    PutCabText("OutputFolder", defaults, folder + "/");
}

void CBatchCommandExtractPackage::DescribeParams(host::ASCab params, host::ASCab description)
{
    CString line = "Extract File to Folder: ";
    if (host::ASExtra::CabKnown(params, "OutputFolder"))
        line += GetCabString("OutputFolder", params, "");
    else
        line += "Not specified";
    PutCabText("1", description, line);
}

int CBatchCommandExtractPackage::ShowParamsDialog(host::ASCab* params)
{
    CString folder = GetCabString("OutputFolder", *params, "");
    CPathDialog picker("Output Folder", "Select output folder for extracted files:", folder);
    // Any result other than 1 returns before the cabinet is touched, so the old folder stays.
    if (picker.DoModal() != 1)
        return kParamsDialogCancelled;
    PutCabText("OutputFolder", *params, picker.GetPathName() + "/");
    return kParamsDialogAccepted;
}

bool CBatchCommandExtractPackage::Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                                          host::HostProgressMonitor* monitor, CRunFiles& files)
{
    CAcrobatDoc document(doc, DocOwnership::Borrow);
    // The report links to the input and the load file names it: a full path.
    CString inputPath = document.GetFilePath();
    char fullPath[4096] = "";
    const DWORD length = GetFullPathNameA(inputPath, sizeof fullPath, fullPath, nullptr);
    // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small, so
    // a result of 4096 or more means fullPath holds no usable path; in both cases the document's
    // own path is kept.
    if (length > 0 && length < sizeof fullPath)
        inputPath = fullPath;
    CPortfolioExtractionSettings job;
    job.AddInputDocument(inputPath);
    job.m_strOutputFolder = GetCabString("OutputFolder", params, "");
    CString folder = job.m_strOutputFolder;
    folder.Trim();
    // Text made only of blanks trims to nothing and is refused here, before the next test looks at
    // the first character.
    if (folder.IsEmpty())
        return FailParams("The parameter \"OutputFolder\" is empty: it names the folder the files are extracted into.");
    // Only the first character is tested: "out/files" is refused because it starts with "o".
    if (!IsPathSeparator(folder[0]))
        return FailParams("The parameter \"OutputFolder\" (\"" + folder + "\") is not an absolute path.");
    // A run without a file (on a new empty document) has nothing to extract
    // from, and writes nothing.
    if (document.GetFilePath().IsEmpty()) {
        CStringArray none;
        return ReportOutcome(command, none, true,
                             "There is no document file to extract from: the command extracts the files embedded "
                             "in the PDF files it is run on, and this run was given none.");
    }
    job.m_bCombineIntoOneDocument = true;
    job.m_bOpenCombinedDocument = false;
    job.m_bShowMessages = false;
    job.m_bDeleteExtractedFiles = false;
    job.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    // Parameters that name no folder take the documents folder: the run
    // says where its files went.
    CString documents;
    // The default folder ends in "/" while this one is used as it comes, so the two are compared
    // with IsSameFile and not as text.
    GetMyDocumentsFolder(documents);
    CStringArray notes;
    if (!documents.IsEmpty() && IsSameFile(folder, documents))
        notes.Add("The files are extracted into the documents folder " + folder +
                  " (the parameter \"OutputFolder\" names no other folder).");
    const bool extracted = job.ExtractPortfolios(files);
    if (extracted) {
        // Work done: what was stopped on purpose is told as warnings.
        notes.Append(job.m_arrWarnings);
        // The result is not used: once the extraction succeeded, notes and warnings do not turn
        // the command into a failure.
        ReportOutcome(command, notes, false, nullptr);
        return true;
    }
    // A cancelled run ends without a failure text, and the notes gathered so far are dropped.
    if (job.m_bCancelled)
        return false;
    CString text;
    // Without a report the text can only give the job's outcome; with one it also points to the
    // report for the details.
    if (job.GetReportPath().IsEmpty()) {
        text.Format("The embedded files of %s could not be extracted into \"%s\": %s", inputPath.GetString(),
                    job.m_strOutputFolder.GetString(), job.DescribeOutcome().GetString());
    } else {
        text.Format("The extraction of %s into \"%s\" is incomplete: %s; the report %s lists what was left out.",
                    inputPath.GetString(), folder.GetString(), job.DescribeOutcome().GetString(),
                    job.GetReportPath().GetString());
    }
    CStringArray problems;
    problems.Append(notes);
    problems.Append(job.m_arrWarnings);
    problems.Append(job.m_arrLeftOut);
    return ReportOutcome(command, problems, true, text);
}
