/*
 * Fills combo boxes whose entries carry a value as item data, and reads or selects entries by that
 * value, so that a dialog need not rely on an entry's position or text.
 */
#include "ComboHelpers.h"

#include "PageSubset.h"

void FillPageSubsetCombo(CComboBox& combo)
{
    const struct {
        const char* text;
        int subset;
    } entries[] = {{"All Pages", kPageSubsetAll}, {"Odd Pages Only", kPageSubsetOdd}, {"Even Pages Only", kPageSubsetEven}};
    for (const auto& entry : entries) {
        int index = combo.AddString(entry.text);
        // A negative index is an error from AddString: there is no entry to give the value to.
        if (index >= 0)
            combo.SetItemData(index, static_cast<DWORD_PTR>(entry.subset));
    }
}

void AddComboStringWithData(CComboBox& combo, LPCSTR text, DWORD_PTR value)
{
    int index = combo.AddString(text != nullptr ? text : "");
    if (index >= 0)
        combo.SetItemData(index, value);
}

DWORD_PTR GetComboSelectedData(const CComboBox& combo, DWORD_PTR defaultData)
{
    int selected = combo.GetCurSel();
    return selected == CB_ERR ? defaultData : combo.GetItemData(selected);
}

bool SelectComboItemByData(CComboBox& combo, DWORD_PTR value)
{
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (combo.GetItemData(i) == value) {
            combo.SetCurSel(i);
            return true;
        }
    }
    // An empty combo has no entry 0, so it stays without a selection and GetComboSelectedData
    // gives its default.
    combo.SetCurSel(0);
    return false;
}

void EnableDialogItem(CWnd* dialog, int id, bool enable)
{
    if (CWnd* item = dialog != nullptr ? dialog->GetDlgItem(id) : nullptr)
        item->EnableWindow(enable ? TRUE : FALSE);
}
