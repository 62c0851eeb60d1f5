/*
 * Runs the dialog that edits a set of page label options: which number styles to look for, a
 * custom pattern, a prefix and suffix, and the page areas to search. Everything lives in
 * m_Settings. Area edits change its array at once and then rebuild the list when rows change,
 * while check boxes and text fields reach it only through ReadControls, on OK or when saving to a
 * file. Handlers that change the areas, the selection or the custom check box finish with
 * RefreshEnabling, so the buttons follow the current state.
 */
#include "DlgCreatePageLabels.h"

#include "ComboHelpers.h"
#include "DialogIcons.h"
#include "DlgTextFromPage.h"
#include "HelpFile.h"
#include "HostUi.h"
#include "RegularExpression.h"
#include "SettingsCabinet.h"
#include "host/ASExtra.h"
#include "host/AcroView.h"
#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"
#include "mfc/FileDialog.h"
#include "mfc/WinApp.h"

namespace {

const char kAreaMessage[] =
    "This dialog provides a way to define location of the text that will be searched for matching text patterns.";

// Ties a check box to the option it edits through a pointer to member, so one loop can serve all
// the boxes in either direction.
struct CheckBinding {
    int id;
    bool CPageLabelOptions::*member;
};

// WriteControls and ReadControls both walk this table, so a check box added here is shown, read
// back and saved in m_Settings without further code in either method.
const CheckBinding kChecks[] = {
    {CDlgCreatePageLabels::IDC_FIND_NUMBERS, &CPageLabelOptions::m_bFindRegularNumbers},
    {CDlgCreatePageLabels::IDC_FIND_ROMAN, &CPageLabelOptions::m_bFindRoman},
    {CDlgCreatePageLabels::IDC_FIND_ALPHA1, &CPageLabelOptions::m_bFindAlpha1},
    {CDlgCreatePageLabels::IDC_FIND_ALPHA_BRACKETS, &CPageLabelOptions::m_bFindAlphaWithBrackets},
    {CDlgCreatePageLabels::IDC_FIND_ALPHA2, &CPageLabelOptions::m_bFindAlpha2},
    {CDlgCreatePageLabels::IDC_FIND_CUSTOM, &CPageLabelOptions::m_bFindCustom},
    {CDlgCreatePageLabels::IDC_APPEND, &CPageLabelOptions::m_bAppendToExisting},
    {CDlgCreatePageLabels::IDC_REMOVE_SPACES, &CPageLabelOptions::m_bRemoveSpaces},
};

}  // namespace

// Selecting a row and clicking the custom pattern box only alter what is enabled, so both go to
// the same handler. A double-click on the list edits the area just as the button does.
BEGIN_MESSAGE_MAP(CDlgCreatePageLabels, CAcrobatDialog)
    ON_BN_CLICKED(IDC_ADD_AREA, &CDlgCreatePageLabels::OnAddArea)
    ON_BN_CLICKED(IDC_EDIT_AREA, &CDlgCreatePageLabels::OnEditArea)
    ON_LBN_DBLCLK(IDC_AREAS, &CDlgCreatePageLabels::OnEditArea)
    ON_LBN_SELCHANGE(IDC_AREAS, &CDlgCreatePageLabels::OnRefreshEnabling)
    ON_BN_CLICKED(IDC_REMOVE_AREA, &CDlgCreatePageLabels::OnRemoveArea)
    ON_BN_CLICKED(IDC_REMOVE_ALL, &CDlgCreatePageLabels::OnRemoveAll)
    ON_BN_CLICKED(IDC_LOAD_SETTINGS, &CDlgCreatePageLabels::OnLoadSettings)
    ON_BN_CLICKED(IDC_SAVE_SETTINGS, &CDlgCreatePageLabels::OnSaveSettings)
    ON_BN_CLICKED(IDC_PATTERN_HELP, &CDlgCreatePageLabels::OnPatternHelp)
    ON_BN_CLICKED(IDC_FIND_CUSTOM, &CDlgCreatePageLabels::OnRefreshEnabling)
END_MESSAGE_MAP()

CDlgCreatePageLabels::CDlgCreatePageLabels(CWnd* pParent) : CAcrobatDialog(kTemplateId, pParent) {}

// The controls merely use the font and icon they were sent and do not free them, so the dialog
// releases both here, after the window has stopped using them.
CDlgCreatePageLabels::~CDlgCreatePageLabels()
{
    if (m_hBoldFont != nullptr)
        DeleteObject(m_hBoldFont);
    if (m_hInfoIcon != nullptr)
        DestroyIcon(m_hInfoIcon);
}

BOOL CDlgCreatePageLabels::OnInitDialog()
{
    CAcrobatDialog::OnInitDialog();
    ReplaceFont(m_hBoldFont, CreateFontA(11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
    for (int id : {IDC_GROUP_INFORMATION, IDC_GROUP_STYLE, IDC_GROUP_AREAS, IDC_PATTERN}) {
        if (CWnd* item = GetDlgItem(id))
            item->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hBoldFont), TRUE);
    }
    ReloadIconImage(m_hInfoIcon, kIconPageLabels);
    SendDlgItemMessage(IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hInfoIcon));

    m_linkLearnMore.SubclassDlgItem(IDC_LEARN_MORE, this);
    m_linkLearnMore.SetClickHandler([] { ShowHelpTopic("CreatePageLabels.htm"); });
    m_linkLearnMore.SetToolTipText("Click to open a help topic that explains how to create page labels by text search");
    m_linkLearnMore.SetUnderline(true);
    m_linkLearnMore.SetLinkCursor(LoadCursorA(nullptr, IDC_HAND));
    m_linkLearnMore.SetColours(RGB(0, 0, 128), RGB(0, 0, 128), RGB(62, 62, 62));

    // The list must be subclassed before it is filled, and RefreshEnabling must come last, because
    // it reads the list selection and the custom check box that WriteControls sets.
    m_listAreas.SubclassDlgItem(IDC_AREAS, this);
    FillAreaList(-1);
    WriteControls();
    RefreshEnabling();
    return TRUE;
}

void CDlgCreatePageLabels::WriteControls()
{
    for (const CheckBinding& binding : kChecks)
        CheckDlgButton(binding.id, m_Settings.*binding.member ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_PATTERN, m_Settings.m_strCustomPattern);
    SetDlgItemText(IDC_PREFIX, m_Settings.m_strPrefix);
    SetDlgItemText(IDC_SUFFIX, m_Settings.m_strSuffix);
}

// The pattern is read even while its field is disabled, so the text survives switching the custom
// search off and on.
void CDlgCreatePageLabels::ReadControls()
{
    for (const CheckBinding& binding : kChecks)
        m_Settings.*binding.member = IsDlgButtonChecked(binding.id) == BST_CHECKED;
    GetDlgItemText(IDC_PATTERN, m_Settings.m_strCustomPattern);
    GetDlgItemText(IDC_PREFIX, m_Settings.m_strPrefix);
    GetDlgItemText(IDC_SUFFIX, m_Settings.m_strSuffix);
}

// Rebuilds the list from the array. A row's index is used directly as the array index, so rows
// must stay in insertion order. Rows carry only a position: after removing the second of three
// areas, the former "Search Area 3" becomes "Search Area 2". Passing -1 leaves nothing selected.
void CDlgCreatePageLabels::FillAreaList(int nSelect)
{
    m_listAreas.ResetContent();
    for (INT_PTR i = 0; i < m_Settings.m_arrAreas.GetSize(); ++i) {
        CString line;
        line.Format("Search Area %d", static_cast<int>(i) + 1);
        m_listAreas.AddString(line);
    }
    if (nSelect >= 0 && nSelect < m_listAreas.GetCount())
        m_listAreas.SetCurSel(nSelect);
}

void CDlgCreatePageLabels::RefreshEnabling()
{
    // GetCurSel gives LB_ERR, which is -1, when no row is selected. Editing and removing need a
    // selection, but removing all depends only on the array holding something.
    const bool selected = m_listAreas.GetCurSel() >= 0;
    EnableDialogItem(this, IDC_PATTERN, IsDlgButtonChecked(IDC_FIND_CUSTOM) == BST_CHECKED);
    EnableDialogItem(this, IDC_EDIT_AREA, selected);
    EnableDialogItem(this, IDC_REMOVE_AREA, selected);
    EnableDialogItem(this, IDC_REMOVE_ALL, m_Settings.m_arrAreas.GetSize() > 0);
}

void CDlgCreatePageLabels::OnRefreshEnabling()
{
    RefreshEnabling();
}

// Here area is both input and output: the picker starts from it, and it is overwritten only on OK.
// Callers can therefore drop a cancelled pick without restoring anything.
bool CDlgCreatePageLabels::PickArea(LPCSTR caption, host::ASFixedRect& area)
{
    CDlgTextFromPage picker(this);
    picker.m_strCaption = caption;
    picker.m_strMessage = kAreaMessage;
    picker.m_rectArea = area;
    if (picker.DoModal() != IDOK)
        return false;
    area = picker.m_rectArea;
    return true;
}

void CDlgCreatePageLabels::OnAddArea()
{
    host::ASFixedRect area{0, 0, 0, 0};
    if (!PickArea("Add Text Search Area", area))
        return;
    m_Settings.m_arrAreas.Add(area);
    FillAreaList(static_cast<int>(m_Settings.m_arrAreas.GetSize()) - 1);
    RefreshEnabling();
}

void CDlgCreatePageLabels::OnEditArea()
{
    const int index = m_listAreas.GetCurSel();
    // A double-click can arrive without a selected row, whatever the button's state, so the index
    // is checked again here.
    if (index < 0 || index >= m_Settings.m_arrAreas.GetSize())
        return;
    host::ASFixedRect area = m_Settings.m_arrAreas[index];
    if (!PickArea("Text Search Area", area))
        return;
    // The row text shows just the position, so the list needs no refill and keeps its selection.
    m_Settings.m_arrAreas[index] = area;
    RefreshEnabling();
}

void CDlgCreatePageLabels::OnRemoveArea()
{
    const int index = m_listAreas.GetCurSel();
    if (index >= 0 && index < m_Settings.m_arrAreas.GetSize()) {
        m_Settings.m_arrAreas.RemoveAt(index);
        FillAreaList(-1);
    }
    RefreshEnabling();
}

void CDlgCreatePageLabels::OnRemoveAll()
{
    bool yes = false;
    // A question the host cannot ask is a no.
    host::RunInFrame([&] { yes = host::AcroView::AlertYesNo("Are you sure you want to remove all processing areas?"); });
    if (!yes)
        return;
    m_Settings.m_arrAreas.RemoveAll();
    FillAreaList(-1);
    RefreshEnabling();
}

void CDlgCreatePageLabels::OnLoadSettings()
{
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, PAGE_LABEL_SETTINGS_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    host::CabHolder cab(LoadCabFromFile(picker.GetPathName()));
    // Reading goes into a separate object, so a file that fails halfway leaves the current
    // settings and controls untouched. On success the whole set is replaced, areas included.
    CPageLabelOptions loaded;
    const host::FrameResult read = host::RunInFrame([&] {
        if (!cab.IsNull())
            loaded.LoadFromCab(cab.Get());
    });
    if (cab.IsNull() || read.Failed()) {
        AlertHostNote("Error reading settings file.");
        return;
    }
    m_Settings = loaded;
    WriteControls();
    FillAreaList(-1);
    RefreshEnabling();
}

void CDlgCreatePageLabels::OnSaveSettings()
{
    // Takes in the current control values first, so the file holds what is on screen. They stay in
    // m_Settings even if the file picker is cancelled.
    ReadControls();
    CFileDialog picker(FALSE, "plabels", "Page Label Settings", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       PAGE_LABEL_SETTINGS_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    // Stays false if the host raises an error at any step inside the frame, so the single test
    // below covers building the cabinet as well as writing it.
    bool saved = false;
    host::RunInFrame([&] {
        host::CabHolder cab(host::ASExtra::CabNew());
        m_Settings.SaveToCab(cab.Get());
        saved = SaveCabToFile(picker.GetPathName(), cab.Get());
    });
    if (!saved)
        AlertHostNote("An error occured while saving settings into a file");
}

void CDlgCreatePageLabels::OnPatternHelp()
{
    ShowHelpTopic("RegularExpressions.htm");
}

void CDlgCreatePageLabels::OnOK()
{
    // The checks below work on m_Settings, so the controls are read first. A failed check returns
    // before EndDialog, which keeps the dialog open for correction.
    ReadControls();
    CRegularExpression pattern;
    if (!pattern.CompileQuery(m_Settings.m_strCustomPattern, true, false, false)) {
        AlertHostNote("Invalid custom search pattern. Please check text pattern syntax and try again.");
        return;
    }
    if (m_Settings.m_arrAreas.GetSize() == 0) {
        AlertHostNote("Please define at least one search area.\nPress \"Add Search Area...\" button to specify an area on "
                  "the page where to search for labels.");
        return;
    }
    EndDialog(IDOK);
}
