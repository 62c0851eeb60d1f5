// The split settings dialog's option dialogs: security, output options,
// post-processing, the separator options of each separator kind, and the
// dialogs that add and edit the parts of the output names.
#include "DlgSplitSettings.h"

#include "AcrobatDoc.h"
#include "ComboHelpers.h"
#include "HostUi.h"
#include "DlgBlankPageSettings.h"
#include "DlgExecuteJavaScript.h"
#include "DlgOutputOptions.h"
#include "DlgSecuritySettings.h"
#include "DlgSelectWhatToAddToFilename.h"
#include "DlgSplitByPageSizeOptions.h"
#include "DlgTextSearch.h"
#include "DlgTextFromPage.h"
#include "DlgTextSeparatorSettings.h"
#include "FileNamePart.h"
#include "FileNamePartDialogs.h"
#include "HostUi.h"

namespace {

// Runs the modal dialogs behind the options of the split settings dialog. A handler copies the
// current values into a new child dialog, shows it, and copies them back only on IDOK, so
// cancelling leaves the edited values alone. Several separator kinds share m_TextChangeQuery and
// m_nBlankImageThreshold, so a value accepted for one kind is what another kind's dialog starts
// with. A new name part is built in a local object and joins m_arrFileNameParts only after both
// its kind and its settings are accepted.
int ToFlag(bool value)
{
    return value ? 1 : 0;
}

const char kPartAreaMessage[] =
    "This dialog provides a way to define location of the text that will be used as part of the output file name."
    " Morvantis automatically extracts text located in the specified area and appends it to the output file name.";

}  // namespace

// Gives the area pickers their page source. Without an open document it returns a
// default-constructed handle, and the pickers are opened with that.
host::PDDoc CDlgSplitSettings::SamplePDDoc() const
{
    return m_pDocument != nullptr ? m_pDocument->GetPDDoc() : host::PDDoc{};
}

void CDlgSplitSettings::OnSecuritySettings()
{
    CDlgSecuritySettings dialog(this);
    // The child edits its own copy of the record. Whether outputs are secured is not settled here
    // alone: StoreSettings sets that flag from m_bSecureOutputs after copying the record.
    dialog.m_Security.CopyFrom(m_Security);
    if (dialog.DoModal() == IDOK)
        m_Security.CopyFrom(dialog.m_Security);
}

void CDlgSplitSettings::OnOutputOptions()
{
    CDlgOutputOptions dialog(this);
    // Members compared with zero here are integer flags, the others are bool. Both reach the child
    // as exactly 0 or 1, so an integer flag holding 2 arrives as 1.
    dialog.m_bCreateFolders = ToFlag(m_bCreateFolders != 0);
    dialog.m_bNameFilesByBookmarkTitles = ToFlag(m_bNameFilesByBookmarkTitles);
    dialog.m_bUseParentBookmarkTitles = ToFlag(m_bUseParentBookmarkTitles);
    dialog.m_bOverwriteExistingFiles = ToFlag(m_bOverwriteExistingFiles != 0);
    dialog.m_bPreserveFileVersion = ToFlag(m_bPreserveFileVersion != 0);
    dialog.m_bPadWithBlankPage = ToFlag(m_bPadWithBlankPage);
    dialog.m_bDeleteFirstPage = ToFlag(m_bDeleteFirstPage);
    dialog.m_bDeleteLastPage = ToFlag(m_bDeleteLastPage);
    dialog.m_bDeleteNonLocalBookmarks = ToFlag(m_bDeleteNonLocalBookmarks);
    dialog.m_bLimitPages = ToFlag(m_bLimitPages);
    dialog.m_nPagesLimit = m_nPagesLimit;
    dialog.m_nFileNameCase = m_nFileNameCase;
    dialog.m_nMaxNameLength = m_nMaxNameLength;
    dialog.m_bRemoveNonAlphanumeric = ToFlag(m_bRemoveNonAlphanumeric);
    dialog.m_bUseRenamingRules = ToFlag(m_bUseRenamingRules);
    dialog.m_arrRenameRules.Append(m_arrRenameRules);
    dialog.m_bInsertCoverDocument = ToFlag(m_bInsertCoverDocument);
    dialog.m_strCoverDocumentPath = m_strCoverDocumentPath;
    dialog.m_bAppendDocument = ToFlag(m_bAppendDocument);
    dialog.m_strAppendDocumentPath = m_strAppendDocumentPath;
    if (dialog.DoModal() != IDOK)
        return;
    // An option needs a line in this block and one in the block before DoModal. With only one of
    // them, it would either not be shown or not be kept.
    m_bCreateFolders = ToFlag(dialog.m_bCreateFolders != 0);
    m_bNameFilesByBookmarkTitles = dialog.m_bNameFilesByBookmarkTitles != 0;
    m_bUseParentBookmarkTitles = dialog.m_bUseParentBookmarkTitles != 0;
    m_bOverwriteExistingFiles = ToFlag(dialog.m_bOverwriteExistingFiles != 0);
    m_bPreserveFileVersion = ToFlag(dialog.m_bPreserveFileVersion != 0);
    m_bPadWithBlankPage = dialog.m_bPadWithBlankPage != 0;
    m_bDeleteFirstPage = dialog.m_bDeleteFirstPage != 0;
    m_bDeleteLastPage = dialog.m_bDeleteLastPage != 0;
    m_bDeleteNonLocalBookmarks = dialog.m_bDeleteNonLocalBookmarks != 0;
    m_bLimitPages = dialog.m_bLimitPages != 0;
    m_nPagesLimit = dialog.m_nPagesLimit;
    m_nFileNameCase = dialog.m_nFileNameCase;
    m_nMaxNameLength = dialog.m_nMaxNameLength;
    m_bRemoveNonAlphanumeric = dialog.m_bRemoveNonAlphanumeric != 0;
    m_bUseRenamingRules = dialog.m_bUseRenamingRules != 0;
    // Append adds at the end, so the old rules have to go first. Without this, accepting two
    // unchanged rules would leave four.
    m_arrRenameRules.RemoveAll();
    m_arrRenameRules.Append(dialog.m_arrRenameRules);
    m_bInsertCoverDocument = dialog.m_bInsertCoverDocument != 0;
    m_strCoverDocumentPath = dialog.m_strCoverDocumentPath;
    m_bAppendDocument = dialog.m_bAppendDocument != 0;
    m_strAppendDocumentPath = dialog.m_strAppendDocumentPath;
}

void CDlgSplitSettings::OnPostProcessing()
{
    CDlgExecuteJavaScript dialog(this);
    dialog.m_bRunJavaScript = ToFlag(m_bRunJavaScript);
    dialog.m_strJavaScriptCode = m_strJavaScriptCode;
    dialog.m_strScriptCode = m_strScriptCode;
    dialog.m_bRunScript = ToFlag(m_bRunScript);
    if (dialog.DoModal() != IDOK)
        return;
    m_bRunJavaScript = dialog.m_bRunJavaScript != 0;
    m_strJavaScriptCode = dialog.m_strJavaScriptCode;
    m_strScriptCode = dialog.m_strScriptCode;
    m_bRunScript = dialog.m_bRunScript != 0;
    // Accepting the dialog fixes the language, replacing whatever LoadSettings took from a record.
    m_strScriptLanguage = "VBScript";
}

void CDlgSplitSettings::OnSeparatorOptions()
{
    // The kind is read from the combo box and stored before a child opens, so it stays chosen even
    // if that child is cancelled.
    m_nSeparatorKind = static_cast<int>(GetComboSelectedData(m_comboSeparator, kSeparatorBlankPage));
    switch (m_nSeparatorKind) {
    case kSeparatorMatchingText: {
        CDlgTextSeparatorSettings dialog(this);
        dialog.m_Query = m_SeparatorQuery;
        if (dialog.DoModal() == IDOK)
            m_SeparatorQuery = dialog.m_Query;
        break;
    }
    case kSeparatorTextChange: {
        // This kind edits just the area and the combine flag of m_TextChangeQuery. The other
        // fields of the query stay as the pattern change dialog left them.
        CDlgTextFromPage picker(this);
        picker.m_strCaption = "Select Page Area";
        picker.m_strMessage = "Select area on the page where to look for text changes. Pages where text change is "
                              "detected will be used to split the document.";
        picker.m_pdDoc = SamplePDDoc();
        picker.m_rectArea = m_TextChangeQuery.m_rectArea;
        picker.m_bCombine = ToFlag(m_TextChangeQuery.m_bCombineIntoOneDocumentBasedOnText);
        picker.m_bCombineEnabled = true;
        if (picker.DoModal() == IDOK) {
            m_TextChangeQuery.m_rectArea = picker.m_rectArea;
            m_TextChangeQuery.m_bCombineIntoOneDocumentBasedOnText = picker.m_bCombine != 0;
        }
        break;
    }
    case kSeparatorPatternChange: {
        CDlgTextSearch dialog(this);
        dialog.m_strCaption = "Define Text Pattern";
        dialog.m_strInfo = "Enter a search expression to use for finding a text pattern on each page. Document will "
                           "be split at pages where the text that matches this pattern is actually changing. Pages "
                           "that do not contain this pattern will be ignored.";
        dialog.m_Query = m_TextChangeQuery;
        // Set after the copy, which would otherwise overwrite it. The flag is forced on the
        // child's query and reaches m_TextChangeQuery only on IDOK.
        dialog.m_Query.m_bUseRegExp = true;
        dialog.m_bRegExpRequired = true;
        dialog.m_bCombineEnabled = true;
        if (dialog.DoModal() == IDOK)
            m_TextChangeQuery = dialog.m_Query;
        break;
    }
    case kSeparatorStamps: {
        CDlgSplitByStampedPages dialog(this);
        dialog.m_bCombine = ToFlag(m_TextChangeQuery.m_bCombineIntoOneDocumentBasedOnText);
        if (dialog.DoModal() == IDOK)
            m_TextChangeQuery.m_bCombineIntoOneDocumentBasedOnText = dialog.m_bCombine != 0;
        break;
    }
    case kSeparatorBlankImage: {
        CDlgBlankPageSettings dialog(this);
        dialog.m_nSensitivity = m_nBlankImageThreshold;
        if (dialog.DoModal() == IDOK)
            m_nBlankImageThreshold = dialog.m_nSensitivity;
        break;
    }
    case kSeparatorPageSizeChange: {
        CDlgSplitByPageSizeOptions dialog(this);
        // The tolerance lives in the same member as the blank image sensitivity. Accepting 15 here
        // makes 15 the starting sensitivity for kSeparatorBlankImage, and the other way round.
        dialog.m_nTolerance = m_nBlankImageThreshold;
        dialog.m_bCombine = ToFlag(m_TextChangeQuery.m_bCombineIntoOneDocumentBasedOnText);
        if (dialog.DoModal() == IDOK) {
            m_nBlankImageThreshold = dialog.m_nTolerance;
            m_TextChangeQuery.m_bCombineIntoOneDocumentBasedOnText = dialog.m_bCombine != 0;
        }
        break;
    }
    default:
        break;
    }
}

void CDlgSplitSettings::OnPartAdd()
{
    CFileNamePart part;
    CDlgSelectWhatToAddToFilename chooser(this);
    chooser.m_nKind = part.m_nFileConstructionMode;
    if (chooser.DoModal() != IDOK)
        return;
    part.m_nFileConstructionMode = chooser.m_nKind;
    if (!EditFileNamePart(part))
        return;
    m_arrFileNameParts.Add(part);
    // The new part is the last one, so its index is the size minus one: 2 after a third part is
    // added.
    FillNamePartList(static_cast<int>(m_arrFileNameParts.GetSize() - 1));
    UpdateControls();
}

// Returns true when the part is ready for use; OnPartAdd drops it on false.
// EditFileNamePartSettings gets the first try, and only its NoDialog answer leads to the second
// switch, which accepts the kinds that need no settings and runs the area picker for the one that
// needs a page.
bool CDlgSplitSettings::EditFileNamePart(CFileNamePart& part)
{
    switch (EditFileNamePartSettings(this, part)) {
    case PartDialogResult::Accepted:
        return true;
    case PartDialogResult::Cancelled:
        return false;
    case PartDialogResult::NoDialog:
        break;
    }
    switch (part.m_nFileConstructionMode) {
    case kPartLetters:
    case kPartPageRange:
    case kPartPageLabel:
    case kPartInputName:
        return true;
    case kPartAreaText: {
        CDlgTextFromPage picker(this);
        picker.m_strMessage = kPartAreaMessage;
        picker.m_pdDoc = SamplePDDoc();
        picker.m_rectArea = part.m_rectPage;
        if (picker.DoModal() != IDOK)
            return false;
        part.m_rectPage = picker.m_rectArea;
        return true;
    }
    // A kind that neither switch handles is refused, so OnPartAdd cannot put it in the list.
    default:
        return false;
    }
}
