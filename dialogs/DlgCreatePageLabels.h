// CDlgCreatePageLabels: "Create Page Labels By Text Search" (template 198):
// the settings with which the page-label command labels every page of the
// front document from text found on it: label styles, a custom pattern,
// texts around each label, two options and the areas to search (added and
// edited through the page-area picker). It loads and saves them as
// page-label settings files ("*.plabels"); the search itself is the
// command's.
//
// The caller fills m_Settings, runs the dialog and takes m_Settings back on
// OK. OK refuses a custom pattern that does not compile (also when the
// custom style is off) and a list without areas, with a host alert each.
//
// Answers files: the style check boxes 1338 (regular numbers), 1337
// (Roman), 1339, 1344 (A-15(1)), 1340 (A&B-15), 1341 (custom) with
// the pattern 1065; prefix 1349, suffix 1350; 1351 (append to the existing
// label), 1352 (remove spaces); the area list 1297 ("Search Area 1", ...)
// with 1250 (add), 1126 (edit), 1298 (remove), 1299 (remove all); 1342
// (load) and 1343 (save) with their file pickers.
#pragma once

#include "AcrobatDialog.h"
#include "PageLabelOptions.h"

#include "mfc/HyperLink.h"
#include "mfc/ListBox.h"

// The filter of the settings-file pickers.
#define PAGE_LABEL_SETTINGS_FILTER "Morvantis Page Labels Settings (*.plabels)|*.plabels; *.plabels|All Files (*.*)|*.*||"

class CDlgCreatePageLabels : public CAcrobatDialog {
public:
    static const UINT kTemplateId = 198;
    enum : int {
        IDC_PATTERN = 1065,
        IDC_EDIT_AREA = 1126,
        IDC_ADD_AREA = 1250,
        IDC_AREAS = 1297,
        IDC_REMOVE_AREA = 1298,
        IDC_REMOVE_ALL = 1299,
        IDC_FIND_ROMAN = 1337,
        IDC_FIND_NUMBERS = 1338,
        IDC_FIND_ALPHA1 = 1339,
        IDC_FIND_ALPHA2 = 1340,
        IDC_FIND_CUSTOM = 1341,
        IDC_LOAD_SETTINGS = 1342,
        IDC_SAVE_SETTINGS = 1343,
        IDC_FIND_ALPHA_BRACKETS = 1344,
        IDC_PATTERN_HELP = 1345,
        IDC_GROUP_INFORMATION = 1346,
        IDC_GROUP_STYLE = 1347,
        IDC_GROUP_AREAS = 1348,
        IDC_PREFIX = 1349,
        IDC_SUFFIX = 1350,
        IDC_APPEND = 1351,
        IDC_REMOVE_SPACES = 1352,
        IDC_LEARN_MORE = 1353,
        IDC_INFO_ICON = 1360,
    };

    explicit CDlgCreatePageLabels(CWnd* pParent = nullptr);
    ~CDlgCreatePageLabels() override;

    CPageLabelOptions m_Settings;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnAddArea();
    void OnEditArea();
    void OnRemoveArea();
    void OnRemoveAll();
    void OnLoadSettings();
    void OnSaveSettings();
    void OnPatternHelp();
    void OnRefreshEnabling();

    void FillAreaList(int nSelect);
    // The controls into m_Settings (the areas are the list's already).
    void ReadControls();
    void WriteControls();
    void RefreshEnabling();
    // The page-area picker over the area; true on OK.
    bool PickArea(LPCSTR caption, host::ASFixedRect& area);

    DECLARE_MESSAGE_MAP()

private:
    CListBox m_listAreas;
    CHyperLink m_linkLearnMore;
    HFONT m_hBoldFont = nullptr;
    HICON m_hInfoIcon = nullptr;
};
