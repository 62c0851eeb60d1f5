// Helpers the dialogs, the shell and the engines share: the host's
// choose-folder dialog, the multi-select file picker, combo-box item data
// and the page-subset choice, a brief message pump for progress updates and
// the label of a host toolbar button. They keep no state.
#pragma once

#include "host/Records.h"
#include "mfc/Mfc.h"

// Page subsets (FillPageSubsetCombo's item data).
const int kPageSubsetAll = 0;
const int kPageSubsetOdd = 1;
const int kPageSubsetEven = 2;

// The PDF filter of ChoosePDFFilesDialog.
#define PDF_FILES_FILTER "PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*||"

// The host's choose-folder dialog with the title, starting at the folder
// (none when empty). On a choice the folder becomes the host's display text
// of the chosen path and the result is true; on cancel or a host failure the
// folder is left as it was and the result is false.
bool ChooseFolderWithHostDialog(LPCSTR title, CString& folder);
// Empties the list; false for a null filter. The open-file picker for
// several existing files; on OK every chosen full path is appended in the
// picker's order and the result is true.
bool ChooseFilesDialog(CStringArray& paths, LPCSTR defaultExtension, LPCSTR filter);
bool ChoosePDFFilesDialog(CStringArray& paths);

// Adds "All Pages" (0), "Odd Pages Only" (1), "Even Pages Only" (2).
void FillPageSubsetCombo(CComboBox& combo);
// Subset 1: the page number (index + 1) is odd; 2: it is even; any other
// subset: true.
bool IsPageInSubset(int pageIndex, int subset);
// Appends the text with the value as the new entry's item data.
void AddComboStringWithData(CComboBox& combo, LPCSTR text, DWORD_PTR value);
// The selected entry's item data, or the default when nothing is selected.
DWORD_PTR GetComboSelectedData(const CComboBox& combo, DWORD_PTR defaultData);
// Selects the first entry holding the value and returns true; otherwise
// selects the first entry and returns false.
bool SelectComboItemByData(CComboBox& combo, DWORD_PTR value);

// Null monitor: nothing. Otherwise sets the monitor's current value (when
// it has the procedure), then dispatches at most 11 pending paint messages
// and at most 11 pending mouse messages; nothing else is dispatched.
void PumpProgressMessagesBrief(host::HostProgressMonitor* monitor, int32_t value, void* clientData);

// The host's Yes/No question; true for Yes, false for No or a host error.
bool AskHostYesNo(LPCSTR question);
// The host's note alert with the text; an alert the host cannot show is
// dropped (there is no one to tell).
void AlertHostNote(LPCSTR text);
// The host's alert "<feature> is not available in this build of Morvantis."
// (the feature's name as people read it, e.g. "Merging documents"). Always
// false, so callers can return its result as their failure.
bool ReportFeatureUnavailable(LPCSTR feature);

// The host's label of a toolbar button. Host errors go to the caller's
// frame.
void SetToolButtonLabel(host::AVToolButton button, host::ASText label);
