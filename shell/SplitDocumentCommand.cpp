// The split as a person starts it: the split settings dialog over the front
// document with the last settings, the settings stored back, the split run
// and its results shown.
#include "CommandProcs.h"

#include "AcrobatDoc.h"
#include "CancelStatus.h"
#include "CommandGate.h"
#include "CommandOutcome.h"
#include "DlgSplitResults.h"
#include "DlgSplitSettings.h"
#include "HostText.h"
#include "HostUi.h"
#include "LanguageTable.h"
#include "MessagePumps.h"
#include "SettingsCabinet.h"
#include "SettingsFile.h"
#include "SplitCommand.h"
#include "SplitRunner.h"
#include "ZembrolinApp.h"

#include "host/ASExtra.h"
#include "host/ExceptionFrame.h"
#include "host/Host.h"
#include "host/HostHolders.h"

namespace {

const char kSplitSettingsKey[] = "SplitSettings";

CString SettingsFilePath()
{
    CZembrolinApp* app = GetZembrolinApp();
    return app != nullptr ? app->GetSettingsFilePath() : CString();
}

// The last settings of the split, when the settings file holds them.
void LoadLastSettings(CDlgSplitSettings& dialog)
{
    CString path = SettingsFilePath();
    if (path.IsEmpty())
        return;
    host::CabHolder settings(LoadCabFromFile(path));
    if (settings.IsNull())
        return;
    // Settings that do not read leave the dialog with the registry's.
    host::RunInFrame([&] {
        host::ASCab split = host::ASExtra::CabGetCab(settings.Get(), kSplitSettingsKey);
        if (!host::IsNull(split))
            dialog.LoadFromCab(split);
    });
}

// The dialog's settings as the settings file's "SplitSettings"; a failure
// leaves the file as it was and is not reported.
void StoreLastSettings(const CDlgSplitSettings& dialog)
{
    CString path = SettingsFilePath();
    if (path.IsEmpty())
        return;
    host::RunInFrame([&] {
        host::CabHolder split(host::ASExtra::CabNew());
        if (!dialog.SaveToCab(split.Get()))
            return;
        host::CabHolder settings(OpenSettingsForUpdate(path));
        if (settings.IsNull())
            return;
        host::ASExtra::CabPutCab(settings.Get(), kSplitSettingsKey, split.Detach());
        SaveSettings(path, settings.Get());
    });
}

// The reason as a sentence of its own: its first letter in upper case.
CString AsSentence(const CString& reason)
{
    CString sentence = reason;
    if (!sentence.IsEmpty() && sentence[0] >= 'a' && sentence[0] <= 'z')
        sentence.SetAt(0, static_cast<char>(sentence[0] - 'a' + 'A'));
    return sentence;
}

// How the split ended, for the run's status: outputs and no problem, or
// what went wrong first (the problems the outputs met, also when they left
// no output, as the batch command tells them).
void ReportSplitOutcome(const CSplitCommand& command, const CAcrobatDoc& document)
{
    const int documents = static_cast<int>(command.m_arrGroups.GetSize());
    const CStringArray& errors = document.GetErrors();
    CString reason;
    if (!errors.IsEmpty()) {
        ReportCommandFailed(command.DescribeProblems(errors));
    } else if (documents == 0) {
        reason = GetLanguageText("IDS_SPLIT_FINAL_REPORT_NO_OUTPUT", "The split produced no output file.");
        if (!command.m_strNoOutputReason.IsEmpty())
            reason += " " + AsSentence(command.m_strNoOutputReason);
        ReportCommandFailed(reason);
    } else {
        ReportCommandDone();
    }
}

// How far a cancelled split got.
CString DescribeCancel(const CSplitCommand& command)
{
    CString reason;
    reason.Format("the split was cancelled after %d of %d output document(s)",
                  static_cast<int>(command.m_arrOutputFiles.GetSize()), static_cast<int>(command.m_arrGroups.GetSize()));
    return reason;
}

void ShowResults(CSplitCommand& command, CAcrobatDoc& document)
{
    ReportSplitOutcome(command, document);
    const int documents = static_cast<int>(command.m_arrGroups.GetSize());
    if (documents == 0) {
        AlertLanguageText("IDS_SPLIT_FINAL_REPORT_NO_OUTPUT", "");
        return;
    }
    const int errors = static_cast<int>(document.GetErrors().GetSize());
    CDlgSplitResults results(nullptr);
    if (errors != 0)
        results.m_strMessage.Format("Number of documents created: %d\nNumber of errors: %d", documents, errors);
    else
        results.m_strMessage.Format("Operation completed successfully.\nNumber of documents created: %d", documents);
    for (INT_PTR i = 0; i < command.m_arrGroups.GetSize(); ++i)
        results.m_arrOutputPaths.Add(command.m_arrGroups[i].GetFileName());
    results.m_strOutputFolder = command.m_Settings.m_FilenameSettings.m_strOutPutFolder;
    results.m_strErrorLogPath = command.m_strErrorLogPath;
    results.DoModal();
}

void SplitDocument(CRunFiles& files)
{
    if (!PassCommandGate())
        return;
    CAcrobatDoc document = CAcrobatDoc::BorrowFrontDocument();
    bool refused = true;
    CString refusal;
    // A host error while asking counts as a refusal.
    const host::FrameResult asked = host::RunInFrame([&] {
        refusal = SplitInputFileProblem(document);
        if (!refusal.IsEmpty()) {
            AlertHostNote(refusal);
        } else if (document.GetNumPages() < 2) {
            refusal = GetLanguageText("IDS_LESS_THAN_2_PAGES", "The document has fewer than 2 pages and cannot be "
                                                               "split.");
            AlertLanguageText("IDS_LESS_THAN_2_PAGES", "");
        } else if (!IsSplitPermitted(document)) {
            refusal = SplitRefusedBySecurityText();
            AlertLanguageText("IDS_SECURITY_NOT_PERMITING", "");
        } else {
            refused = false;
        }
    });
    if (asked.Failed()) {
        ReportCommandFailed(asked.Text());
        return;
    }
    if (refused) {
        ReportCommandBadInput(refusal);
        return;
    }

    {
        CDlgSplitSettings dialog(nullptr);
        dialog.m_pDocument = &document;
        dialog.m_nPageCount = document.GetNumPages();
        LoadLastSettings(dialog);
        const INT_PTR result = dialog.DoModal();
        PumpWindowMessages(nullptr);
        if (result != IDOK) {
            ReportCommandCancelled("the split settings dialog was cancelled");
        } else if (!AskHostYesNo("Do you want to start splitting the current document?")) {
            ReportCommandCancelled("the split was not started");
        } else {
            StoreLastSettings(dialog);
            CSplitCommand command;
            dialog.FillSplitCommand(command);
            bool split = false;
            const host::FrameResult run = host::RunInFrame([&] { split = command.Run(document, files); });
            if (run.Succeeded() && split) {
                ShowResults(command, document);
            } else {
                // The split leaves its reason as the host's current error.
                const host::ASErrorCode code = run.Failed() ? run.Code() : host::Core::CurrentErrorCode();
                CString reason = run.Failed() ? CString(run.Text()) : CString();
                if (reason.IsEmpty() && host::IsErrorCode(code))
                    GetHostErrorText(reason);
                if (reason.IsEmpty())
                    reason = "the split failed";
                reason.Replace('\n', ' ');
                if (IsCanceledByUser(code))
                    ReportCommandCancelled(DescribeCancel(command));
                else
                    ReportCommandFailed(reason);
                // The host's current error tells why; an alert that fails too has nothing left to say.
                host::RunInFrame([] { AlertHostError(); });
            }
        }
    }
    document.SetOwnedDocumentOption();
}

}  // namespace

void OnSplitDocument(void*)
{
    RunMenuCommand(&SplitDocument);
}
