/*
 * Lets a person choose a rectangle on a page by typing four distances, by dragging in a preview or
 * from the text selected in the viewer. m_rectArea, in fixed-point points, is what these ways
 * share. Typed numbers pass through ReadDistances and StoreAreaFromFields into it, and
 * UpdatePreviewSelection draws it; a dragged or selected rectangle is mapped into it and
 * AreaToFields writes the fields. Two flags, m_bWritingFields and m_bInitialised, keep the
 * dialog's own writes from being taken for typing. OnOK validates and stores everything once more
 * before closing. Without a document only the fields work.
 */
#include "DlgTextFromPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "ComboHelpers.h"
#include "DialogIcons.h"
#include "DistanceUnits.h"
#include "NumericHelpers.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/ExceptionFrame.h"
#include "mfc/DataExchange.h"
#include "mfc/MessageBox.h"
#include "mfc/WinApp.h"

#include "internal/DialogControls.h"

namespace {

const char kProfileSection[] = "TextFromPage";
const char kProfileUnits[] = "Units";
// Bounds the typed number whatever its unit; ClampDistances checks the limit in points separately.
const double kMaxDistance = 100000.0;

const ToolTipText kToolTips[] = {
    {CDlgTextFromPage::IDC_TOOL_ZOOM, "Use this tool to zoom in page content"},
    {CDlgTextFromPage::IDC_TOOL_WHOLE_PAGE, "Press this button to display whole page in the preview window"},
    {CDlgTextFromPage::IDC_TOOL_AREA, "Use this tool to specify an area on the page"},
};

// The text as a number; false for an empty text, trailing characters other
// than blanks, or what strtod reads but is no distance ("nan", "inf").
bool ParseDistance(const CString& text, double& value)
{
    const char* start = text.GetString();
    char* end = nullptr;
    // The value is written even when the result is false, so callers should pass a temporary, as
    // ReadDistances does. A number too large for a double becomes infinite and is refused below.
    value = std::strtod(start, &end);
    if (end == start || !std::isfinite(value))
        return false;
    // "12.5 " passes, as the blank is skipped and the end reached; "12.5mm" stops at the m and
    // fails.
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

}  // namespace

// The range entry sends the edits of every control numbered from IDC_LEFT to IDC_BOTTOM to one
// handler, so the ids of the other two distance fields must lie between these.
BEGIN_MESSAGE_MAP(CDlgTextFromPage, CAcrobatDialog)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_LEFT, IDC_BOTTOM, &CDlgTextFromPage::OnDistanceChanged)
    ON_CBN_SELCHANGE(IDC_UNITS, &CDlgTextFromPage::OnUnitsChanged)
    ON_EN_CHANGE(IDC_PAGE_NUMBER, &CDlgTextFromPage::OnPageNumberChanged)
    ON_BN_CLICKED(IDC_TOOL_ZOOM, &CDlgTextFromPage::OnToolZoom)
    ON_BN_CLICKED(IDC_TOOL_WHOLE_PAGE, &CDlgTextFromPage::OnToolWholePage)
    ON_BN_CLICKED(IDC_TOOL_AREA, &CDlgTextFromPage::OnToolArea)
    ON_BN_CLICKED(IDC_SET_FROM_SELECTION, &CDlgTextFromPage::OnSetFromSelectedText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CDlgTextFromPage::OnToolTipText)
END_MESSAGE_MAP()

CDlgTextFromPage::CDlgTextFromPage(CWnd* pParent) : CAcrobatDialog(kTemplateId, pParent) {}

CDlgTextFromPage::~CDlgTextFromPage()
{
    // The static controls only display these icons, so the dialog has to destroy them itself. The
    // zoom cursor is not released here, being a shared system cursor.
    if (m_hDialogIcon != nullptr)
        DestroyIcon(m_hDialogIcon);
    if (m_hWarningIcon != nullptr)
        DestroyIcon(m_hWarningIcon);
}

BOOL CDlgTextFromPage::OnInitDialog()
{
    CAcrobatDialog::OnInitDialog();
    // A document the caller has set is kept; otherwise the one in the active view serves as the
    // sample.
    if (host::IsNull(m_pdDoc)) {
        // Without a viewer document the dialog runs without a preview.
        host::RunInFrame([&] {
            host::AVDoc view = host::AcroView::ActiveDocView();
            if (!host::IsNull(view))
                m_pdDoc = host::AcroView::ViewDoc(view);
        });
    }

    RegisterDialogIcons();
    SubclassIconButton(m_toolZoom, this, IDC_TOOL_ZOOM, kIconZoomTool);
    SubclassIconButton(m_toolWholePage, this, IDC_TOOL_WHOLE_PAGE, kIconWholePage);
    SubclassIconButton(m_toolArea, this, IDC_TOOL_AREA, kIconAreaTool);
    ReloadIconImage(m_hDialogIcon, kIconPageArea);
    SendDlgItemMessage(IDC_DIALOG_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hDialogIcon));
    ReloadIconImage(m_hWarningIcon, kIconWarning);
    SendDlgItemMessage(IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hWarningIcon));
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    SetDlgItemText(IDC_MESSAGE, m_strMessage);

    m_comboUnits.SubclassDlgItem(IDC_UNITS, this);
    distance::FillUnitsCombo(m_comboUnits);
    const int unit = AfxGetApp() != nullptr ? AfxGetApp()->GetProfileInt(kProfileSection, kProfileUnits, 0) : 0;
    // A stored unit that the combo box does not list leaves nothing selected, and OnOK then saves
    // no unit.
    if (!SelectComboItemByData(m_comboUnits, static_cast<DWORD_PTR>(unit)))
        m_comboUnits.SetCurSel(-1);
    // Only fills the members; the fields get their text from UpdateData below.
    DistancesFromArea(unit);

    m_spin.SubclassDlgItem(IDC_PAGE_SPIN, this);
    m_spin.SetBuddy(GetDlgItem(IDC_PAGE_NUMBER));
    m_preview.SubclassDlgItem(IDC_PREVIEW, this);

    // Decided once, after the attempt to find a document. The handlers that need the preview or
    // the host test this flag first.
    m_bNoPreview = host::IsNull(m_pdDoc);
    if (m_bNoPreview) {
        for (int id : {IDC_PAGE_SPIN, IDC_PREVIEW, IDC_PAGE_NUMBER, IDC_SET_FROM_SELECTION})
            EnableItem(this, id, false);
        m_preview.m_nPageIndex = -1;
    } else {
        // Page numbers count from 1 for the person and from 0 for the host: page 1 is index 0.
        m_preview.m_nPageIndex = m_nPageNumber - 1;
        m_preview.m_bShowSelection = true;
        m_preview.m_bAreaToolsEnabled = true;
        m_preview.m_pfnSelectionCallback = &CDlgTextFromPage::AreaSelectedCallback;
        // Handed back to the static AreaSelectedCallback, which needs it to find this dialog.
        m_preview.m_pUserData = this;
        m_preview.m_pdDoc = m_pdDoc;
        // Stays 1 if the host fails to give the count, so that the spin range is still valid.
        int pages = 1;
        host::RunInFrame([&] { pages = std::max(1, CAcrobatDoc(m_pdDoc, DocOwnership::Borrow).GetNumPages()); });
        m_spin.SetRange32(1, pages);
    }
    m_hZoomCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(kCursorZoom));
    m_preview.m_hZoomCursor = m_hZoomCursor;
    EnableToolTips(TRUE);
    EnableItem(this, IDC_COMBINE, m_bCombineEnabled);

    // Setting an edit control's text raises EN_CHANGE at once; the flag makes the handlers ignore
    // it.
    m_bWritingFields = true;
    UpdateData(FALSE);
    m_bWritingFields = false;
    SetToolChecks();
    UpdatePreviewSelection();
    UpdateInfoText();
    // Set last: until here the controls and the preview are not all ready, and change
    // notifications must do nothing.
    m_bInitialised = true;
    return TRUE;
}

void CDlgTextFromPage::DoDataExchange(CDataExchange* pDX)
{
    CAcrobatDialog::DoDataExchange(pDX);
    // Each DDV call has to follow the DDX call of its own field, since a failed check puts the
    // focus on the field exchanged last. Writing goes through WriteDistances instead, which
    // formats the numbers for the selected unit.
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, IDC_LEFT, m_dLeft);
        DDV_MinMaxDouble(pDX, m_dLeft, 0, kMaxDistance);
        DDX_Text(pDX, IDC_RIGHT, m_dRight);
        DDV_MinMaxDouble(pDX, m_dRight, 0, kMaxDistance);
        DDX_Text(pDX, IDC_TOP, m_dTop);
        DDV_MinMaxDouble(pDX, m_dTop, 0, kMaxDistance);
        DDX_Text(pDX, IDC_BOTTOM, m_dBottom);
        DDV_MinMaxDouble(pDX, m_dBottom, 0, kMaxDistance);
    } else {
        WriteDistances();
    }
    DDX_Text(pDX, IDC_PAGE_NUMBER, m_nPageNumber);
    DDX_Check(pDX, IDC_COMBINE, m_bCombine);
}

int CDlgTextFromPage::CurrentUnit() const
{
    return static_cast<int>(GetComboSelectedData(m_comboUnits, static_cast<DWORD_PTR>(-1)));
}

bool CDlgTextFromPage::ReadDistances()
{
    // All four fields must parse before a member changes, so a half-typed field cannot leave a mix
    // of old and new distances.
    double values[4] = {};
    const int ids[4] = {IDC_LEFT, IDC_RIGHT, IDC_TOP, IDC_BOTTOM};
    for (int i = 0; i < 4; ++i) {
        CString text;
        GetDlgItemText(ids[i], text);
        if (!ParseDistance(text, values[i]))
            return false;
    }
    m_dLeft = values[0];
    m_dRight = values[1];
    m_dTop = values[2];
    m_dBottom = values[3];
    return true;
}

void CDlgTextFromPage::WriteDistances()
{
    const int unit = CurrentUnit();
    // The earlier state is restored rather than cleared: during OnInitDialog the flag is already
    // set and must stay so while the page number is written after this call.
    const bool writing = m_bWritingFields;
    m_bWritingFields = true;
    SetDlgItemText(IDC_LEFT, distance::FormatDistance(m_dLeft, unit));
    SetDlgItemText(IDC_RIGHT, distance::FormatDistance(m_dRight, unit));
    SetDlgItemText(IDC_TOP, distance::FormatDistance(m_dTop, unit));
    SetDlgItemText(IDC_BOTTOM, distance::FormatDistance(m_dBottom, unit));
    m_bWritingFields = writing;
}

// Sorts each pair, so the edges may be typed in either order: 200 for left and 50 for right are
// stored as left 50 and right 200. The members keep the numbers as typed. ASFixed has 16 fraction
// bits, so 72 points are stored as 72 * 65536 = 4718592.
void CDlgTextFromPage::StoreAreaFromFields()
{
    const int unit = CurrentUnit();
    m_rectArea.left = DoubleToASFixed(distance::ConvertUnitsToPoints(std::min(m_dLeft, m_dRight), unit));
    m_rectArea.right = DoubleToASFixed(distance::ConvertUnitsToPoints(std::max(m_dLeft, m_dRight), unit));
    m_rectArea.top = DoubleToASFixed(distance::ConvertUnitsToPoints(std::min(m_dTop, m_dBottom), unit));
    m_rectArea.bottom = DoubleToASFixed(distance::ConvertUnitsToPoints(std::max(m_dTop, m_dBottom), unit));
}

// The reverse of StoreAreaFromFields: dividing by 65536 turns the fixed-point values into points,
// so 4718592 gives 72. It takes the unit as a parameter because OnInitDialog passes the one read
// from the profile.
void CDlgTextFromPage::DistancesFromArea(int unit)
{
    const double x1 = distance::ConvertPointsToUnits(m_rectArea.left / 65536.0, unit);
    const double x2 = distance::ConvertPointsToUnits(m_rectArea.right / 65536.0, unit);
    const double y1 = distance::ConvertPointsToUnits(m_rectArea.top / 65536.0, unit);
    const double y2 = distance::ConvertPointsToUnits(m_rectArea.bottom / 65536.0, unit);
    m_dLeft = std::min(x1, x2);
    m_dRight = std::max(x1, x2);
    m_dTop = std::min(y1, y2);
    m_dBottom = std::max(y1, y2);
}

void CDlgTextFromPage::AreaToFields()
{
    DistancesFromArea(CurrentUnit());
    // Writes without triggering OnDistanceChanged, so m_rectArea is not recomputed from the
    // formatted text.
    WriteDistances();
}

// Returns true when nothing had to change. Otherwise it puts the limit into the members and the
// fields, tells the person and returns false, which makes OnOK leave the dialog open so that the
// new numbers can be seen.
bool CDlgTextFromPage::ClampDistances()
{
    const int unit = CurrentUnit();
    const double limit = distance::MaxDistance(unit);
    bool clamped = false;
    for (double* value : {&m_dLeft, &m_dRight, &m_dTop, &m_dBottom}) {
        if (distance::ConvertUnitsToPoints(*value, unit) > distance::kMaxPoints) {
            *value = limit;
            clamped = true;
        }
    }
    if (!clamped)
        return true;
    WriteDistances();
    CString unitName;
    // With no unit selected there is no item text to fetch, and the name stays empty.
    if (m_comboUnits.GetCurSel() >= 0)
        m_comboUnits.GetLBText(m_comboUnits.GetCurSel(), unitName);
    CString message;
    message.Format("A page area lies within %.0f points of the page corner. Distances beyond that are set to %s %s.",
                   distance::kMaxPoints, distance::FormatDistance(limit, unit).GetString(),
                   unitName.MakeLower().GetString());
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CDlgTextFromPage::OnDistanceChanged(UINT)
{
    // EN_CHANGE comes with each keystroke. An empty field or a lone "-" does not parse, and the
    // last readable area stays in place without a message.
    if (m_bWritingFields || !m_bInitialised || !ReadDistances())
        return;
    StoreAreaFromFields();
    UpdatePreviewSelection();
}

// The numbers stay and are read in the new unit, so the area itself changes: going from a unit of
// 72 points to one of 1 point, a distance of 2 shrinks from 144 points to 2.
void CDlgTextFromPage::OnUnitsChanged()
{
    if (!ReadDistances())
        return;
    StoreAreaFromFields();
    UpdatePreviewSelection();
}

void CDlgTextFromPage::OnPageNumberChanged()
{
    if (m_bWritingFields || !m_bInitialised)
        return;
    BOOL translated = FALSE;
    const int number = static_cast<int>(GetDlgItemInt(IDC_PAGE_NUMBER, &translated, FALSE));
    // An empty field is no number; the page chosen before stays.
    if (!translated)
        return;
    m_nPageNumber = number;
    if (m_bNoPreview)
        return;
    // Must come before the calls below, which work on the page the preview holds. The same area is
    // mapped afresh for that page.
    m_preview.m_nPageIndex = number - 1;
    UpdatePreviewSelection();
    m_preview.Invalidate();
    UpdateInfoText();
}

// Shows the two tools as a pair with one pressed, both derived from m_bZoomMode. BM_SETSTATE
// changes just the look and raises no click.
void CDlgTextFromPage::SetToolChecks()
{
    m_toolZoom.SendMessage(BM_SETSTATE, m_preview.m_bZoomMode ? TRUE : FALSE);
    m_toolArea.SendMessage(BM_SETSTATE, m_preview.m_bZoomMode ? FALSE : TRUE);
}

void CDlgTextFromPage::OnToolZoom()
{
    m_preview.m_bZoomMode = true;
    SetToolChecks();
}

void CDlgTextFromPage::OnToolArea()
{
    m_preview.m_bZoomMode = false;
    SetToolChecks();
}

void CDlgTextFromPage::OnToolWholePage()
{
    // Resets the view only; the chosen tool and the area stay.
    m_preview.ResetZoom();
    m_preview.Invalidate();
}

void CDlgTextFromPage::UpdatePreviewSelection()
{
    if (m_bNoPreview)
        return;
    // A page the host cannot give leaves the preview as it is.
    host::RunInFrame([&] {
        CAcrobatDoc document(m_pdDoc, DocOwnership::Borrow);
        CAcrobatPage page;
        if (!document.AcquirePage(page, m_preview.m_nPageIndex))
            return;
        // Mapped into a local first, so a failed mapping keeps the selection the preview already
        // has.
        host::ASFixedRect selection;
        if (page.ViewToPageRect(m_rectArea, selection)) {
            m_preview.m_rectSelection = selection;
            m_preview.Invalidate();
        }
    });
}

void CDlgTextFromPage::AreaSelectedCallback(const host::ASFixedRect& selection, int nPageIndex, void* pUserData)
{
    if (pUserData != nullptr)
        static_cast<CDlgTextFromPage*>(pUserData)->OnAreaSelected(selection, nPageIndex);
}

// Takes over a rectangle drawn in the preview, given in page coordinates. The fields are updated
// only after a successful mapping, and the preview is not told, as the selection came from it.
void CDlgTextFromPage::OnAreaSelected(const host::ASFixedRect& selection, int nPageIndex)
{
    bool mapped = false;
    // A page the host cannot give leaves the area as it is.
    host::RunInFrame([&] {
        CAcrobatDoc document(m_pdDoc, DocOwnership::Borrow);
        CAcrobatPage page;
        if (document.AcquirePage(page, nPageIndex))
            mapped = page.PageToViewRect(selection, m_rectArea);
    });
    if (mapped)
        AreaToFields();
}

void CDlgTextFromPage::OnSetFromSelectedText()
{
    if (m_bNoPreview)
        return;
    bool mapped = false;
    // A host error here leaves the area as it was.
    host::RunInFrame([&] {
        host::AVDoc view = host::AcroView::ActiveDocView();
        if (host::IsNull(view)) {
            host::AcroView::AlertNote("No valid document is available. Please open a document and try again.");
            return;
        }
        if (host::AcroView::ViewSelectionType(view) != host::Core::AtomFromText("Text")) {
            host::AcroView::AlertNote(
                "No valid text selection is available. Close all dialogs and use \"Select Text\" tool to select "
                "text in the document view and then try again.");
            return;
        }
        host::ASFixedRect bounds{};
        int32_t pageIndex = 0;
        if (!host::AcroView::ViewTextSelectionBounds(view, &bounds, &pageIndex))
            return;
        // The selection belongs to the document in front, so its page is taken from there and not
        // from m_pdDoc. The sample page shown in the preview does not change.
        CAcrobatDoc document = CAcrobatDoc::BorrowFrontDocument();
        CAcrobatPage page;
        if (document.AcquirePage(page, pageIndex))
            mapped = page.PageToViewRect(bounds, m_rectArea);
    });
    if (!mapped)
        return;
    AreaToFields();
    // Unlike after a drag, the preview does not know this area yet.
    UpdatePreviewSelection();
}

void CDlgTextFromPage::UpdateInfoText()
{
    bool warning = true;
    // Tested first, because without a document there is no page to ask the preview about.
    if (m_bNoPreview) {
        m_strInfo = "No sample page preview is available in the batch mode. Open a sample document before using this "
                    "dialog.";
    } else if (m_preview.HasSearchableText()) {
        m_strInfo = "The current sample page has searchable text elements.";
        warning = false;
    } else {
        m_strInfo = "The current sample page has no searchable text elements. It is not possible to extract any text "
                    "from this page.";
    }
    SetDlgItemText(IDC_INFO_TEXT, m_strInfo);
    if (CWnd* icon = GetDlgItem(IDC_INFO_ICON))
        icon->ShowWindow(warning ? SW_SHOW : SW_HIDE);
}

void CDlgTextFromPage::OnOK()
{
    // Reads and checks the fields; when a check fails, MFC tells the person and the dialog stays
    // open.
    if (!UpdateData(TRUE))
        return;
    if (!ClampDistances())
        return;
    // Comes after the clamping, so the area handed to the caller is built from distances that
    // passed both checks.
    StoreAreaFromFields();
    if (AfxGetApp() != nullptr && m_comboUnits.GetCurSel() >= 0)
        AfxGetApp()->WriteProfileInt(kProfileSection, kProfileUnits, CurrentUnit());
    EndDialog(IDOK);
}

BOOL CDlgTextFromPage::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    // TRUE marks the notification as handled; FALSE lets MFC go on looking for another handler.
    return AnswerToolTip(pNMHDR, pResult, kToolTips) ? TRUE : FALSE;
}
