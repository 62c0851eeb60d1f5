// Page labels from text, as a person starts it: the page-label dialog over
// the settings of the last run, the labels searched and set on the front
// document, the counts told and the pages without a label offered as an HTML
// report.
#include "PageLabelCommand.h"

#include "AcrobatDoc.h"
#include "CancelStatus.h"
#include "CommandGate.h"
#include "CommandOutcome.h"
#include "CommandProcs.h"
#include "DlgCreatePageLabels.h"
#include "HTMLReportFile.h"
#include "HostUi.h"
#include "LanguageTable.h"
#include "PageLabelSearchSettings.h"
#include "ShellHelpers.h"
#include "UniqueNames.h"

#include "host/AcroView.h"
#include "host/Core.h"
#include "host/ExceptionFrame.h"
#include "mfc/Exception.h"

namespace {

// Runs the page-label command from the menu to the report. OnAssignPageLabels hands
// AssignPageLabels to RunMenuCommand, and that one function takes the steps in order: gate,
// document check, dialog, search, message, report. The chosen options live in a single static
// object that is written on OK and seeds the next run's dialog. BuildPageLabelPattern turns them
// into the one expression the document search takes, and the same options fill the report's
// settings list. Past the gate each path reports an outcome: bad input, cancelled, failed or done.
const char kPatternRoman[] = "(\\([ivxIVX]+\\))";
// One capital, a hyphen with at most one space on either side, then digits: "A-1" and "B - 25"
// match, "AB1" does not.
const char kPatternAlpha1[] = "([A-Z][ ]?-[ ]?\\d+)";
const char kPatternAlphaBrackets[] = "([A-Z][ ]?-[ ]?\\d+[ ]?\\(\\d+\\))";
const char kPatternAlpha2[] = "([A-Z]&[A-Z][ ]?-[ ]?\\d+)";
// The white space on both sides is required and belongs to the match: " 12 " matches, while the
// digits in "A-12" do not.
const char kPatternNumbers[] = "(\\s\\d+\\s)";
const char kReportName[] = "Creating Pages Labels Report.htm";
const char kReportTitle[] = "Morvantis Page Label Creating Report";

// Both the first use and the reset build their settings here, so the two states cannot drift
// apart.
CPageLabelOptions InitialSettings()
{
    CPageLabelOptions settings;
    settings.m_bFindRegularNumbers = true;
    return settings;
}

void SetViewState(host::AVDoc view, int32_t state)
{
    // The view's state is the host's business; a refusal changes nothing here.
    host::RunInFrame([&] {
        if (!host::IsNull(view))
            host::AcroView::ViewSetState(view, state);
    });
}

// The report of the pages without a label; false when it cannot be written.
bool WriteReport(CRunFiles& files, CString& path, CAcrobatDoc& document, const CPageLabelOptions& settings,
                 const CStringArray& notFound)
{
    CHTMLReportFile report;
    try {
        if (!report.Open(files, path, CNewFileRule(), kReportTitle, kReportTitle))
            return false;
        // From here on the path is the one the report gives, so the caller opens the file that was
        // written rather than the name it asked for.
        path = report.GetPath();
        report.WriteRule();
        CString section;
        section.Format("Processing Document: %s", document.GetPath().GetString());
        report.WriteSection(section);
        report.WriteRaw("<h2>Page Label Style Settings</h2>\n<ul>\n");
        if (settings.m_bFindRegularNumbers)
            report.WriteNameValue("Search for regular numbers such as 1,2,3,4...", "");
        if (settings.m_bFindRoman)
            report.WriteNameValue("Search for roman numerals such as (ii) or (vii)", "");
        if (settings.m_bFindAlpha1)
            report.WriteNameValue("Search for alphanumeric labels such as A-1 or B-25", "");
        if (settings.m_bFindAlphaWithBrackets)
            report.WriteNameValue("Search for alphanumeric labels such as A-15(1) or B-45(2)", "");
        if (settings.m_bFindAlpha2)
            report.WriteNameValue("Search for alphanumeric labels such as A&B-2 or C&B-15", "");
        if (settings.m_bFindCustom)
            report.WriteNameValue("Custom search pattern", settings.m_strCustomPattern);
        if (!settings.m_strPrefix.IsEmpty())
            report.WriteNameValue("Insert this text before each page label", settings.m_strPrefix);
        if (!settings.m_strSuffix.IsEmpty())
            report.WriteNameValue("Append this text after each page label", settings.m_strSuffix);
        if (settings.m_bAppendToExisting)
            report.WriteNameValue("Append a found page label to the existing page label", "");
        if (settings.m_bRemoveSpaces)
            report.WriteNameValue("Remove all spaces from page label text", "");
        report.WriteRaw("</ul>\n<h2>Pages where labels where not found according to the processing settings:</h2>\n"
                        "<ul>\n");
        for (INT_PTR i = 0; i < notFound.GetSize(); ++i)
            report.WriteNameValue("Page", notFound[i]);
        report.WriteRaw("</ul>\n");
        report.WriteRule();
        report.Close();
        path = report.GetPath();
    } catch (CException* error) {
        // MFC exceptions are caught by pointer and must be deleted by whoever catches them. The
        // caller sees the same false as for a report that did not open.
        error->Delete();
        return false;
    }
    return true;
}

}  // namespace

CPageLabelOptions& GetPageLabelCommandSettings()
{
    // Built on the first call and returned by reference, so an assignment through the result is
    // what the next run starts from.
    static CPageLabelOptions settings = InitialSettings();
    return settings;
}

void ResetPageLabelCommandSettings()
{
    // Assigns into the same object instead of replacing it, so references obtained earlier stay
    // valid and see the reset values.
    GetPageLabelCommandSettings() = InitialSettings();
}

CString BuildPageLabelPattern(const CPageLabelOptions& settings)
{
    CString pattern;
    // The bar goes in only when something already stands in the pattern, so it never leads. Roman
    // numerals plus regular numbers give "(\([ivxIVX]+\))|(\s\d+\s)"; one style alone gives its
    // part with no bar.
    auto add = [&](bool chosen, LPCSTR part) {
        if (!chosen)
            return;
        if (!pattern.IsEmpty())
            pattern += "|";
        pattern += part;
    };
    add(settings.m_bFindRoman, kPatternRoman);
    add(settings.m_bFindAlpha1, kPatternAlpha1);
    add(settings.m_bFindAlphaWithBrackets, kPatternAlphaBrackets);
    add(settings.m_bFindAlpha2, kPatternAlpha2);
    // The typed text goes in unescaped and without a group of its own, so a "|" inside it adds
    // further alternatives to the whole pattern.
    add(settings.m_bFindCustom, settings.m_strCustomPattern);
    add(settings.m_bFindRegularNumbers, kPatternNumbers);
    return pattern;
}

namespace {

void AssignPageLabels(CRunFiles& files)
{
    if (!PassCommandGate())
        return;
    CAcrobatDoc document = CAcrobatDoc::BorrowFrontDocument();
    host::AVDoc view{};
    // Starts as refused, so only the branch that passes both checks clears it.
    bool refused = true;
    CString refusal;
    // A host error while asking counts as a refusal.
    const host::FrameResult asked = host::RunInFrame([&] {
        view = host::AcroView::ActiveDocView();
        if (!document.HasDocument()) {
            refusal = "No valid document is available. Please open a document and try again.";
            host::AcroView::AlertNote(refusal);
        } else if (document.RequestDocPermission(4) != 0) {
            refusal = GetLanguageText("IDS_SECURITY_NOT_PERMITING",
                                      "The security settings of this document do not permit this operation.");
            AlertLanguageText("IDS_SECURITY_NOT_PERMITING", "");
        } else {
            refused = false;
        }
    });
    // Must be tested before the refusal: a host error leaves refused true with the text possibly
    // still empty, and would otherwise be told as bad input.
    if (asked.Failed()) {
        ReportCommandFailed(asked.Text());
        return;
    }
    if (refused) {
        ReportCommandBadInput(refusal);
        return;
    }

    CPageLabelOptions& kept = GetPageLabelCommandSettings();
    {
        CDlgCreatePageLabels dialog(nullptr);
        // The dialog edits a copy. A cancel returns before the copy is written back, so the kept
        // settings survive it unchanged.
        dialog.m_Settings = kept;
        if (dialog.DoModal() != IDOK) {
            ReportCommandCancelled("the page label dialog was cancelled");
            return;
        }
        kept = dialog.m_Settings;
    }

    CPageLabelSearchSettings search;
    search.m_strPattern = BuildPageLabelPattern(kept);
    search.m_bMatchCase = false;
    search.m_bWholeWord = false;
    search.m_searchAreas.Append(kept.m_arrAreas);
    search.m_strPrefix = kept.m_strPrefix;
    search.m_strSuffix = kept.m_strSuffix;
    search.m_bRemoveSpaces = kept.m_bRemoveSpaces;
    search.m_bAppendToExisting = kept.m_bAppendToExisting;

    SetViewState(view, 1);
    CStringArray notFound;
    // Taken before the search so that an error code left over from earlier work is not mistaken
    // for a cancel. Only a code that changed during the search and is the cancel's own counts as
    // cancelled; any other failure is reported as failed.
    const host::ASErrorCode errorBefore = host::Core::CurrentErrorCode();
    if (!document.CollectTextInSearchAreas(search, notFound)) {
        const host::ASErrorCode error = host::Core::CurrentErrorCode();
        if (error != errorBefore && IsCanceledByUser(error)) {
            ReportCommandCancelled("the page label search was cancelled; the labels it set before stay");
        } else {
            CString reason = "the page labels could not be assigned";
            // Only the first collected error is told, and its line breaks become spaces so that
            // the reason stays on one line.
            if (!document.GetErrors().IsEmpty())
                reason += ": " + document.GetErrors()[0];
            reason.Replace('\n', ' ');
            ReportCommandFailed(reason);
        }
        AlertHostNote("Operation did not complete successfully.");
        return;
    }
    // The outcome is settled before the message and the report, so declining the report, or
    // failing to write it, still leaves the run reported as done.
    ReportCommandDone();
    const int pages = document.GetNumPages();
    // Takes each entry of the list as one page: 10 pages with 3 entries are told as 7 assigned and
    // 3 not detected.
    const int missing = static_cast<int>(notFound.GetSize());
    CString message;
    message.Format("%d page(s) have been assigned new page label(s).\nPages label(s) were not detected in %d page(s).",
                   pages - missing, missing);
    AlertHostNote(message);
    // With nothing missing the question is not even asked, since the left side of the test already
    // decides.
    if (missing == 0 || !AskHostYesNo("Do you want to display a processing report?"))
        return;
    CString path;
    if (!GetAppDataFolder(path))
        return;
    path += "/";
    path += kReportName;
    // A report that cannot be written is skipped without a word.
    if (!WriteReport(files, path, document, kept, notFound))
        return;
    ShellExecuteWithVerb(path, "open", "");
    SetViewState(view, 2);
}

}  // namespace

void OnAssignPageLabels(void*)
{
    RunMenuCommand(&AssignPageLabels);
}
