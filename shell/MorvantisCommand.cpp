/*
 * Implements the batch split command: registration, default parameters, description, settings
 * dialog and the split of one document. The parameters travel as a cabinet, which CSplitCommand
 * reads and writes; the dialog edits that cabinet and Execute loads it afresh for each document.
 * Execute first refuses documents that cannot be split, then leaves the work to
 * RunSplitCommandOnDocument and turns its lists into warnings or an error text. The one command
 * object is reached through TheSplitCommand.
 */
#include "MorvantisCommand.h"

#include "BatchCommandProcs.h"
#include "BatchParamKeys.h"
#include "AcrobatDoc.h"
#include "BatchCommands.h"
#include "DlgSplitSettings.h"
#include "HostText.h"
#include "LanguageTable.h"
#include "RunFiles.h"
#include "SettingsCabinet.h"
#include "SplitCommand.h"
#include "SplitRunner.h"

#include "host/ASExtra.h"
#include "host/AcroView.h"

namespace {

CMorvantisCommand g_splitCommand;

// The separator goes before every text but the first, so "a", "b" and "c" with ", " give "a, b,
// c", and an empty array gives an empty text.
CString JoinTexts(const CStringArray& texts, LPCSTR separator)
{
    CString joined;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
        if (i > 0)
            joined += separator;
        joined += texts[i];
    }
    return joined;
}

// The first description line of a split by separators; a separator type not listed here gives an
// empty line.
CString SeparatorLine(const COutputSettings& output)
{
    CString line;
    switch (output.m_nSeparatorType) {
    case kSeparatorBlankPage:
        line = "Split by blank page";
        break;
    case kSeparatorBlankImage:
        line = "Split by blank image page";
        break;
    case kSeparatorMatchingText:
        line.Format("Split by separator page with matching text: %s", output.m_SeparatorQuery.m_strPattern.GetString());
        break;
    case kSeparatorTextChange:
        line = "Split at the page where text changes";
        break;
    case kSeparatorPatternChange:
        line.Format("Split where pattern changes: %s", output.m_TextChangeQuery.m_strPattern.GetString());
        break;
    default:
        break;
    }
    return line;
}

}  // namespace

CBatchCommand& TheSplitCommand()
{
    return g_splitCommand;
}

bool RegisterSplitCommand()
{
    // The accessor is the template's argument, which ties the set of procedures to this one object
    // without a client pointer being passed here.
    return g_splitCommand.RegisterHandler("TLVN_MorvantisCommand", "Split Document",
                                          CBatchCommandProcs<&TheSplitCommand>::Set());
}

void UnregisterSplitCommand()
{
    g_splitCommand.Release();
}

bool CMorvantisCommand::ListReadParams(CCabinetKeys& keys) const
{
    // Replaces whatever the caller's list held.
    keys = batchkeys::SplitCommand();
    return true;
}

void CMorvantisCommand::InitializeDefaultParams()
{
    host::ASCab defaults = PrepareDefaultParams();
    // A freshly constructed command is written out, so the batch defaults are the constructor's
    // own and need no second list here.
    CSplitCommand().SaveToCab(defaults);
}

// Puts a command into up to three lines of text. The first depends on the split mode and is empty
// for an unknown one, the second is set in either case, and the third stays empty unless the
// output is password protected. With 10 pages per file the first reads "Split by equal number of
// pages (10 pages per file)".
void CMorvantisCommand::DescribeSplitCommand(const CSplitCommand& command, CString& line1, CString& line2,
                                             CString& line3)
{
    const COutputSettings& output = command.m_Settings.m_OutputSettings;
    line1.Empty();
    switch (command.m_nSplitMode) {
    case kSplitEqualPages:
        line1.Format("Split by equal number of pages (%d pages per file)", output.m_nEqualPagesNumber);
        break;
    case kSplitBookmarks:
        line1.Format("Split by bookmarks (from level %d to %d)", output.m_nStartBookmarkLevel,
                     output.m_nEndBookmarkLevel);
        break;
    case kSplitPageRanges:
        line1.Format("Split by page ranges (%d output files defined)",
                     static_cast<int>(command.m_arrGroups.GetSize()));
        break;
    case kSplitSeparators:
        line1 = SeparatorLine(output);
        break;
    default:
        break;
    }
    const CFilenameSettings& naming = command.m_Settings.m_FilenameSettings;
    if (naming.m_bUseInputFolder)
        line2 = "Output folder: use input document folder";
    else
        line2.Format("Output folder: %s", naming.m_strOutPutFolder.GetString());
    line3.Empty();
    if (command.m_Settings.m_SecuritySettings.m_bPasswordProtect)
        line3 = "Password protect output files / Restrict file access";
}

void CMorvantisCommand::DescribeParams(host::ASCab params, host::ASCab description)
{
    CSplitCommand command;
    // The result is not looked at: the description shows whatever the command holds after the
    // read.
    command.LoadFromCab(params);
    CString line1, line2, line3;
    DescribeSplitCommand(command, line1, line2, line3);
    PutCabText("1", description, line1);
    PutCabText("2", description, line2);
    // The key "3" is written only when there is something to say.
    if (!line3.IsEmpty())
        PutCabText("3", description, line3);
}

int CMorvantisCommand::ShowParamsDialog(host::ASCab* params)
{
    if (params == nullptr || host::IsNull(*params))
        return kParamsDialogCancelled;
    // Paired with RestoreCapture below, which has to run however the dialog ends; so no return may
    // come between the two.
    HWND parent = SaveCaptureAndGetModalParent();
    CDlgSplitSettings dialog(parent != nullptr ? CWnd::FromHandle(parent) : nullptr);
    dialog.LoadFromCab(*params);
    INT_PTR result = dialog.DoModal();
    RestoreCapture();
    // Settings that could not be written back are answered as a cancel, so the host is not told OK
    // for them.
    if (result == IDOK && !dialog.SaveToCab(*params))
        result = kParamsDialogCancelled;
    return static_cast<int>(result);
}

// Splits one document of a batch run. The checks go from the parameters to the document and end at
// the first refusal, before any output is written. The account of files comes from the caller and
// is passed on to the split.
bool CMorvantisCommand::Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                                host::HostProgressMonitor* monitor, CRunFiles& files)
{
    CSplitCommand split;
    CString problem;
    if (!split.LoadFromCab(params, &problem))
        return FailParams("The split parameters cannot be read: " + problem);
    // Missing settings do not stop the split, but the user is told which ones were filled in.
    if (!split.m_strDefaultedSettings.IsEmpty())
        ReportWarning(command, "The split settings lack " + split.m_strDefaultedSettings + ", read as the defaults.");
    // The menu's split refuses such a document too; a document opened with
    // its owner password is permitted everything.
    bool permitted = false;
    CString notPdf;
    {
        // The wrapper lives only for these two questions and does not end the document, which is
        // still used after this block.
        CAcrobatDoc document(doc, DocOwnership::Wrap);
        notPdf = SplitInputFileProblem(document);
        permitted = IsSplitPermitted(document);
    }
    if (!notPdf.IsEmpty())
        return SetErrorText(notPdf);
    if (!permitted)
        return SetErrorText(SplitRefusedBySecurityText());
    // The menu's split settings refuse a split by bookmarks of a document
    // that has none, and so does the batch command: that document is not
    // done, whatever the other files of the run are.
    if (split.m_nSplitMode == kSplitBookmarks && !CAcrobatDoc(doc, DocOwnership::Wrap).HasBookmarks())
        return SetErrorText(GetLanguageText("IDS_CANT_SPLIT_BY_BOOKMARKS",
                                            "The document cannot be split by bookmarks because it has none."));
    // No output of one batch run replaces a file of the run (another
    // input, an output of an earlier document): the run's account.
    CString problems;
    const bool succeeded = RunSplitCommandOnDocument(split, doc, command, monitor, files, problems);
    // Numbered names are a warning and leave the result as it is. Names taken by earlier outputs
    // and by other files of the run are kept in separate lists, so each warning gives its own
    // cause.
    if (!split.m_arrNumberedApart.IsEmpty()) {
        CString text;
        text.Format("%d output name(s) were taken by outputs of earlier documents of this run and were numbered: ",
                    static_cast<int>(split.m_arrNumberedApart.GetSize()));
        ReportWarning(command, text + JoinTexts(split.m_arrNumberedApart, ", "));
    }
    if (!split.m_arrNumberedFromOthers.IsEmpty()) {
        CString text;
        text.Format("%d output name(s) were taken by other files of this run and were numbered: ",
                    static_cast<int>(split.m_arrNumberedFromOthers.GetSize()));
        ReportWarning(command, text + JoinTexts(split.m_arrNumberedFromOthers, ", "));
    }
    // A split that succeeds without writing anything still counts as success, so the reason is
    // given as a warning.
    if (succeeded && split.m_arrOutputFiles.IsEmpty())
        ReportWarning(command, "no output documents: " + split.m_strNoOutputReason);
    // Problems noted during an otherwise successful split become the document's error text, so
    // they are not lost behind a plain success.
    if (succeeded && !problems.IsEmpty())
        return SetErrorText(problems);
    return succeeded;
}
