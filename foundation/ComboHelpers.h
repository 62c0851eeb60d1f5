// Combo-box and dialog-item helpers the dialogs share: item data, the
// page-subset choice (PageSubset.h) and enabling items. They keep no state.
#pragma once

#include "mfc/Mfc.h"

// Adds "All Pages" (kPageSubsetAll), "Odd Pages Only" (kPageSubsetOdd),
// "Even Pages Only" (kPageSubsetEven).
void FillPageSubsetCombo(CComboBox& combo);
// Appends the text with the value as the new entry's item data.
void AddComboStringWithData(CComboBox& combo, LPCSTR text, DWORD_PTR value);
// The selected entry's item data, or the default when nothing is selected.
DWORD_PTR GetComboSelectedData(const CComboBox& combo, DWORD_PTR defaultData);
// Selects the first entry holding the value and returns true; otherwise
// selects the first entry and returns false.
bool SelectComboItemByData(CComboBox& combo, DWORD_PTR value);
// Enables or disables the dialog's item, when it has one of that id.
void EnableDialogItem(CWnd* dialog, int id, bool enable);
