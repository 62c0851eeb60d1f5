// The commands of the "PDF Portfolio" submenu: extracting the embedded files
// of chosen documents into a chosen folder, and exporting their metadata
// into a workbook or a comma-separated table.
#include "CommandProcs.h"

#include "CommandGate.h"
#include "CommandOutcome.h"
#include "FilePickers.h"
#include "PathDialog.h"
#include "PortfolioExtractionSettings.h"
#include "ShellHelpers.h"

#include "host/Host.h"
#include "mfc/FileDialog.h"

namespace {

const char kPdfPickerFilter[] = "Adobe Acrobat Files (*.pdf)|*.pdf||";

// The folder of the last extraction, for the next one.
CString g_extractionFolder;

// Shows a note inside a host exception frame and drops the frame's result, so a host error here
// cannot stop the caller from going on to its status report.
void Alert(LPCSTR text)
{
    (void)host::RunInFrame([&] { host::AcroView::AlertNote(text); });  // an alert that fails shows nothing
}

// Asks for the documents and then the folder, fills one job with both and runs it. The run's
// status is reported before the closing message, so it does not depend on how the user answers
// that.
void ExtractPortfolios(CRunFiles& runFiles)
{
    if (!PassCommandGate())
        return;
    CStringArray inputs;
    // A cancelled dialog and an accepted one with no files end the same way here, as a cancelled
    // command without an alert.
    if (!ChooseFilesDialog(inputs, "*.pdf", kPdfPickerFilter) || inputs.GetSize() == 0) {
        ReportCommandCancelled("no documents were chosen to extract from");
        return;
    }
    CPathDialog picker("Output Folder", "Select output folder for extracted files:", g_extractionFolder);
    if (picker.DoModal() != 1) {
        ReportCommandCancelled("the output folder picker was cancelled");
        return;
    }
    // Kept only after the picker was accepted, so a cancelled picker leaves the earlier folder as
    // the next proposal. The slash is added here: a pick of C:/Out is stored as C:/Out/, and the
    // job receives it in that form.
    g_extractionFolder = picker.GetPathName() + "/";

    CPortfolioExtractionSettings job;
    for (INT_PTR i = 0; i < inputs.GetSize(); ++i)
        job.AddInputDocument(inputs[i]);
    job.m_strOutputFolder = g_extractionFolder;
    // This command only extracts: combining, converting, deleting and the job's own messages are
    // switched off, and the cover page is the one option left on. The messages to the user come
    // from this function instead.
    job.m_bCombineIntoOneDocument = false;
    job.m_bOpenCombinedDocument = false;
    job.m_bShowMessages = false;
    job.m_bDeleteExtractedFiles = false;
    job.m_bConvertAttachments = false;
    job.m_bCombineAttachments = false;
    job.m_bCreateCoverPage = true;
    const bool extracted = job.ExtractPortfolios(runFiles);

    // Both counts are read after the run and shown as one number: 5 files and 2 attachments are
    // told as 7 files.
    const int files = job.m_nNumExtractedFiles + job.m_nNumExtractedAttachments;
    const int portfolios = static_cast<int>(job.GetSize());
    const CString outcome = job.DescribeOutcome();
    // The order decides the status: a cancelled run counts as cancelled even when it also returned
    // false, and a bad folder counts as bad input rather than as a failure. Warnings alone do not
    // change the status; a run that extracted is done, and its warnings appear only in the
    // question below.
    if (job.m_bCancelled)
        ReportCommandCancelled("the extraction was cancelled: " + outcome);
    else if (job.m_bBadOutputFolder)
        ReportCommandBadInput(outcome);
    else if (!extracted)
        ReportCommandFailed("the extraction is incomplete: " + outcome);
    else
        ReportCommandDone();
    // Without a report there is nothing to display: the alert says what
    // happened.
    if (job.GetReportPath().IsEmpty()) {
        Alert("The embedded files could not be extracted: " + outcome);
        return;
    }
    // Three wordings for a run that left a report: clean, extracted with warnings, and incomplete.
    // The last two include the job's outcome text.
    CString question;
    if (extracted && job.m_arrWarnings.IsEmpty())
        question.Format("%d file(s) have been extracted from %d PDF portfolio(s). Do you want to display processing "
                        "report?",
                        files, portfolios);
    else if (extracted)
        question.Format("%d file(s) have been extracted from %d PDF portfolio(s).\nWarning: %s\nDo you want to "
                        "display processing report?",
                        files, portfolios, outcome.GetString());
    else
        question.Format("An error occured while extracting files.\n%s\n%d file(s) have been extracted from %d PDF "
                        "portfolio(s).\nDo you want to display processing report?",
                        outcome.GetString(), files, portfolios);
    if (AskHostYesNo(question))
        ShellExecuteWithVerb(job.GetReportPath(), "open", nullptr);
}

// Writes the metadata of the files embedded in the chosen documents to one file. It uses the same
// job class as the extraction but sets no output folder or extraction option, only the inputs and
// the metadata file.
void ExportContentMetadata(CRunFiles& runFiles)
{
    if (!PassCommandGate())
        return;
    CStringArray inputs;
    if (!ChooseFilesDialog(inputs, "*.pdf", kPdfPickerFilter)) {
        ReportCommandCancelled("no documents were chosen to export the metadata of");
        return;
    }
    // Unlike the extraction, an accepted dialog without files gets an alert of its own. This test
    // must also come before inputs[0] is read below.
    if (inputs.GetSize() == 0) {
        Alert("No input files have been selected.");
        ReportCommandCancelled("no input files have been selected");
        return;
    }
    // The first document gives the proposed name: C:/Docs/Offer.pdf proposes C:/Docs/Offer, and
    // the dialog adds xml when the user types no extension.
    CString proposed = inputs[0];
    proposed.Replace(".pdf", "");
    CFileDialog saver(FALSE, "xml", proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      "Microsoft Excel XML File (*.xml)|*.xml|Text CSV File (*.csv)|*.csv||");
    if (saver.DoModal() != IDOK) {
        ReportCommandCancelled("the save dialog for the metadata file was cancelled");
        return;
    }

    CPortfolioExtractionSettings job;
    for (INT_PTR i = 0; i < inputs.GetSize(); ++i)
        job.AddInputDocument(inputs[i]);
    // The job is told the chosen format by nothing but this path.
    job.m_strMetadataFile = saver.GetPathName();
    const bool exported = job.ExportEmbeddedFileMetadata(runFiles);
    const int files = job.m_nNumExtractedFiles + job.m_nNumExtractedAttachments;
    const int inputCount = static_cast<int>(inputs.GetSize());
    // The count of documents read picks the wording after a successful export: with 3 chosen and 2
    // read, the text says 2 of 3 and adds the job's outcome.
    CString text;
    if (!exported)
        text.Format("Operation did not complete successfully. Metadata for %d embedded files have been exported.\n%s",
                    files, job.DescribeOutcome().GetString());
    else if (job.m_nNumDocumentsRead == inputCount)
        text.Format("%d PDF file(s) have been processed. Metadata for %d embedded files have been exported.",
                    inputCount, files);
    else
        text.Format("%d of %d PDF file(s) have been processed; %s. Metadata for %d embedded files have been "
                    "exported.",
                    job.m_nNumDocumentsRead, inputCount, job.DescribeOutcome().GetString(), files);
    Alert(text);
    // A document left out makes the status a failure although the export itself succeeded and the
    // alert speaks of processed files. Whoever reads the status thus learns that the table is not
    // complete.
    if (!exported)
        ReportCommandFailed(job.DescribeOutcome());
    else if (!job.m_arrLeftOut.IsEmpty())
        ReportCommandFailed("not every document was read: " + job.DescribeOutcome());
    else
        ReportCommandDone();
}

}  // namespace

void OnExtractPortfolios(void*)
{
    RunMenuCommand(&ExtractPortfolios);
}

void OnExportContentMetadata(void*)
{
    RunMenuCommand(&ExportContentMetadata);
}
