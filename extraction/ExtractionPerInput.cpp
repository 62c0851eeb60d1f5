// ReportPerInput: every input extracted by a run of its own into a subfolder
// named after it, with "Processing Report.htm" linking the runs.
#include "PortfolioExtractionSettings.h"

#include "BestEffortTextFile.h"
#include "HostFileSystem.h"
#include "NewFiles.h"
#include "PathText.h"
#include "RunFiles.h"
#include "ShellHelpers.h"
#include "TextEscapes.h"

#include "mfc/Time.h"

// Runs the job once for each input: a copy of these settings is cut down to one input, extracted,
// and its counts, warnings and left-out entries are added back here. The summary's name is claimed
// and its file opened before the first run, so a summary that cannot be written stops the job
// before anything is extracted.
bool CPortfolioExtractionSettings::ExtractEachInput(CRunFiles& runFiles)
{
    // The result is kept rather than acted on: an empty input list is reported first, and the
    // failure text needs the folder name built below.
    const bool folderMade = PrepareRun();
    if (GetSize() == 0) {
        m_strStopReason = "there is no input document";
        return false;
    }
    // The folder is a prefix of every name below: it ends with a separator.
    CString outputFolder = m_strOutputFolder;
    outputFolder.Trim();
    EnsureTrailingBackslash(outputFolder);
    if (!folderMade) {
        m_strStopReason.Format("the output folder %s cannot be created", outputFolder.GetString());
        return false;
    }
    if (m_bCreateCoverPage)
        WriteCoverPage();

    // The summary is written last: its name is taken now.
    CString reason;
    m_strReportPath = outputFolder + "Processing Report.htm";
    if (!runFiles.ClaimForLater(m_strReportPath, CRunFiles::Numbering::Underscore, false, reason)) {
        m_strStopReason = "the summary report cannot be written: " + reason;
        m_strReportPath.Empty();
        return false;
    }
    CBestEffortTextFile report;
    if (!report.Open(runFiles, m_strReportPath, CNewFileRule::Own(m_strReportPath))) {
        m_strStopReason = "the summary report cannot be written: " + report.GetFailure();
        // Once the name is claimed, a way out without a summary has to give the claim back and
        // empty the path, so that no report is named that does not exist.
        runFiles.DropClaim(m_strReportPath);
        m_strReportPath.Empty();
        return false;
    }
    report.Write("<html>\n<head>\n");
    report.Write("<title>Ostrevallian&#153; Processing Report</title>");
    report.Write("<style TYPE=\"text/css\">body {font: 10pt arial } h2 {font: 12pt arial; font-weight: bold}</style>"
                 "<BODY>\n");
    CString text;
    // The folder and the user name are free text, so both are escaped before they enter the page.
    text.Format("<h1>Ostrevallian&#153; Processing Report For Multiple Input Files</h1><h2>Total Number of PDF "
                "Portfolios Processed: %d<br/>Output Folder: %s<br/>\n",
                static_cast<int>(GetSize()), EscapeHTMLText(outputFolder).GetString());
    report.Write(text);
    text.Format("Processing Date: %s<br />", CTime::GetCurrentTime().Format("%c").GetString());
    report.Write(text);
    text.Format("User Name: %s</h2>", EscapeHTMLText(GetUserNameText()).GetString());
    report.Write(text);
    report.Write("<dl>\n");

    // Every run counts: one failed input fails the job even when a later
    // one succeeds.
    bool bResult = true;
    for (int k = 0; k < GetSize(); ++k) {
        // The copy carries every option of the job; the lines below change only what must differ
        // for a single input.
        CPortfolioExtractionSettings single(*this);
        single.RemoveAll();
        single.Add(GetAt(k));
        const CString inputPath = GetAt(k).m_strInputPath;
        const CString escapedInput = EscapeHTMLText(inputPath);
        text.Format("<dt><a href=\"file://%s\">%d. Input file: %s</a></dt><br />\n", escapedInput.GetString(), k + 1,
                    escapedInput.GetString());
        report.Write(text);

        const CString name = GetFileNameWithoutExtension(inputPath);
        // A new folder of its own: a name taken by anything (a link to a
        // folder elsewhere included) gets the next number.
        single.m_strOutputFolder = outputFolder + name + "/";
        CString folderError;
        // A failure here is only noted and the run still starts, but the entry makes the job's
        // final result false.
        if (!CreateNewFolder(single.m_strOutputFolder, folderError))
            m_arrLeftOut.Add(inputPath + ": its output folder cannot be made: " + folderError);
        // The input's name goes in front: Case.pdf with the combined name All.pdf gives "Case
        // All.pdf".
        single.m_strCombinedDocumentName.Format("%s %s", name.GetString(), m_strCombinedDocumentName.GetString());
        // The copy already has a single input and must not be split again. The cover page was
        // written once above for the whole job.
        single.m_bReportPerInput = false;
        single.m_bCreateCoverPage = false;
        single.m_bOpenCombinedDocument = false;
        // A failed run does not end the loop: its lines still go into the summary and the next
        // input follows.
        if (!single.ExtractPortfolios(runFiles))
            bResult = false;
        m_arrLeftOut.Append(single.m_arrLeftOut);
        m_arrWarnings.Append(single.m_arrWarnings);
        // A run's stop reason becomes a left-out entry under its input's path, so it also counts
        // against the job's result.
        if (!single.m_strStopReason.IsEmpty())
            m_arrLeftOut.Add(inputPath + ": " + single.m_strStopReason);
        m_nNumExtractedFiles += single.m_nNumExtractedFiles;
        m_nNumExtractedAttachments += single.m_nNumExtractedAttachments;
        m_nNumExpandedContainers += single.m_nNumExpandedContainers;

        // Read after the run, so the links show the folder and report path as the run left them.
        const CString folder = EscapeHTMLText(single.m_strOutputFolder);
        const CString runReport = EscapeHTMLText(single.m_strReportPath);
        text.Format("<dd><a href=\"file://%s\">Output folder: %s</a></dd>\n", folder.GetString(), folder.GetString());
        report.Write(text);
        text.Format("<dd><a href=\"file://%s\">Processing report: %s</a></dd>\n", runReport.GetString(),
                    runReport.GetString());
        report.Write(text);
        text.Format("<dd>Total number of processed files: %d</dd>\n", single.m_nNumExtractedFiles);
        report.Write(text);
        text.Format("<dd>Total number of extracted attachments: %d</dd><br />\n", single.m_nNumExtractedAttachments);
        report.Write(text);
        // Tested after the input's lines are written, so the run that was cancelled still appears
        // in the summary.
        if (single.m_bCancelled) {
            // The user's cancel ends the whole job, not one input.
            m_bCancelled = true;
            m_strStopReason = single.m_strStopReason;
            break;
        }
    }
    report.Write("</dl></body>\n");
    report.Write("</html>\n");
    // Closing decides whether the summary exists. On success the path is read back from the writer
    // and the claim becomes a written file; on failure the claim is dropped and an entry is added,
    // which makes the result false.
    if (report.Close()) {
        m_strReportPath = report.GetPath();
        runFiles.ClaimWritten(m_strReportPath);
    } else {
        m_arrLeftOut.Add("the summary report cannot be written: " + report.GetFailure());
        runFiles.DropClaim(m_strReportPath);
        m_strReportPath.Empty();
    }
    // Runs that all returned true are not enough: one left-out entry, from a run or from this
    // method, gives false.
    return bResult && m_arrLeftOut.IsEmpty();
}
