/*
 * Copies the settings of one file-name part into the dialog for its kind, runs that dialog
 * modally, and copies the result back after OK. The dialogs edit their own members, so Cancel
 * needs no undo: the part has not been touched yet. A mode without a case here opens nothing and
 * returns NoDialog.
 */
#include "FileNamePartDialogs.h"

#include "DlgEnterCustomText.h"
#include "DlgFileNumberingSettings.h"
#include "DlgTextSearch.h"

namespace {

PartDialogResult ResultOf(INT_PTR button)
{
    // Everything but IDOK counts as a cancel, including the -1 DoModal returns when the dialog
    // cannot be created.
    return button == IDOK ? PartDialogResult::Accepted : PartDialogResult::Cancelled;
}

}  // namespace

PartDialogResult EditFileNamePartSettings(CWnd* pParent, CFileNamePart& part)
{
    switch (part.m_nFileConstructionMode) {
    case kPartNumber: {
        CDlgFileNumberingSettings dialog(pParent);
        dialog.m_nStartingNumber = part.m_nStartingNumber;
        dialog.m_nIncrement = part.m_nIncrementBy;
        dialog.m_nDigits = part.m_nNumPadWithZeroes;
        dialog.m_bLeadingSpace = part.m_bAddSpaceInFront ? 1 : 0;
        if (dialog.DoModal() != IDOK)
            return PartDialogResult::Cancelled;
        part.m_nStartingNumber = dialog.m_nStartingNumber;
        part.m_nIncrementBy = dialog.m_nIncrement;
        part.m_nNumPadWithZeroes = dialog.m_nDigits;
        part.m_bAddSpaceInFront = dialog.m_bLeadingSpace != 0;
        return PartDialogResult::Accepted;
    }
    case kPartSearchText: {
        CDlgTextSearch dialog(pParent);
        dialog.m_strInfo = "Enter a search expression to use for finding text to add to the output filename.";
        dialog.m_Query = part.m_SearchQuery;
        // Set on the dialog's copy of the query, so a part whose search was not a regular
        // expression keeps its flag when the dialog is cancelled.
        dialog.m_Query.m_bUseRegExp = true;
        dialog.m_bRegExpRequired = true;
        const PartDialogResult result = ResultOf(dialog.DoModal());
        if (result == PartDialogResult::Accepted)
            part.m_SearchQuery = dialog.m_Query;
        return result;
    }
    case kPartCustomText: {
        CDlgEnterCustomText dialog(pParent);
        dialog.m_strCustomText = part.m_strCustomText;
        const PartDialogResult result = ResultOf(dialog.DoModal());
        if (result == PartDialogResult::Accepted)
            part.m_strCustomText = dialog.m_strCustomText;
        return result;
    }
    default:
        return PartDialogResult::NoDialog;
    }
}
