/*
 * Edits one page range in a modal dialog and hands it back as a CRangeOfPages. SetRange loads the
 * members before DoModal, DoDataExchange moves them to and from the controls, and GetRange builds
 * a range from them, as a trial in OnOK and for the caller. While the dialog is open, the first,
 * last and count fields are recomputed from one another in their change handlers. Writing a field
 * raises the same notification as typing, so m_bSettingFields silences those handlers during the
 * program's own writes.
 */
#include "DlgPageRange.h"

#include "AcrobatDoc.h"
#include "DlgSelectBookmark.h"
#include "HostUi.h"
#include "LanguageTable.h"
#include "NumericHelpers.h"

#include "host/ExceptionFrame.h"
#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

BEGIN_MESSAGE_MAP(CDlgPageRange, CDialog)
    ON_EN_CHANGE(IDC_FIRST_PAGE, &CDlgPageRange::OnFirstPageChanged)
    ON_EN_CHANGE(IDC_LAST_PAGE, &CDlgPageRange::OnLastPageChanged)
    ON_EN_CHANGE(IDC_PAGE_COUNT, &CDlgPageRange::OnPageCountChanged)
    ON_BN_CLICKED(IDC_EVEN, &CDlgPageRange::OnParityClicked)
    ON_BN_CLICKED(IDC_ODD, &CDlgPageRange::OnParityClicked)
    ON_BN_CLICKED(IDC_WATERMARK, &CDlgPageRange::OnWatermarkClicked)
    ON_BN_CLICKED(IDC_FIRST_FROM_BOOKMARK, &CDlgPageRange::OnFirstFromBookmark)
    ON_BN_CLICKED(IDC_LAST_FROM_BOOKMARK, &CDlgPageRange::OnLastFromBookmark)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CString& CDlgPageRange::LastWatermarkText()
{
    static CString text;
    return text;
}

CDlgPageRange::CDlgPageRange(CWnd* pParent) : CDialog(kTemplateId, pParent), m_strWatermark(LastWatermarkText()) {}

void CDlgPageRange::SetRange(int nTotalPages, const CRangeOfPages& range)
{
    m_nTotalPages = nTotalPages;
    // The range counts pages from 0 and the dialog from 1: start 4 with 3 pages gives first 5 and
    // last 7.
    m_nFirstPage = static_cast<UINT>(range.m_nStartPage + 1);
    m_nLastPage = static_cast<UINT>(range.m_nStartPage + range.m_nNumPages);
    m_nPageCount = static_cast<UINT>(range.m_nNumPages);
    const int parity = range.m_nOptions & (kRangeOddPages | kRangeEvenPages);
    // Without the parity == 0 case a range of all pages would open with both boxes clear, and
    // UpdateOkButton would disable OK.
    m_bEven = (range.m_nOptions & kRangeEvenPages) != 0 || parity == 0 ? 1 : 0;
    m_bOdd = (range.m_nOptions & kRangeOddPages) != 0 || parity == 0 ? 1 : 0;
    m_bWatermark = (range.m_nOptions & kRangeWatermark) != 0 ? 1 : 0;
    m_bReverse = (range.m_nOptions & kRangeReverseOrder) != 0 ? 1 : 0;
    m_strWatermark = range.m_strWatermark;
    m_nTransparency = range.m_nTransparencyLevel;
    m_bBehind = range.m_bWatermarkBehindText ? 1 : 0;
    m_nFontSize = range.m_nWatermarkFontSize;
    m_bPad = range.m_bPadToEvenNumberOfPages ? 1 : 0;
}

// The watermark and padding fields are written before the first-page test, so they change even
// when the result is false; the pages and options change only on success.
bool CDlgPageRange::GetRange(CRangeOfPages& range) const
{
    int options = 0;
    if (m_bEven != 0 && m_bOdd == 0)
        options = kRangeEvenPages;
    else if (m_bOdd != 0 && m_bEven == 0)
        options = kRangeOddPages;
    if (m_bReverse != 0)
        options |= kRangeReverseOrder;
    // An empty text drops the watermark flag even with the box ticked, so loading the range again
    // shows the box clear.
    if (m_bWatermark != 0 && !m_strWatermark.IsEmpty())
        options |= kRangeWatermark;
    range.m_strWatermark = m_strWatermark;
    range.m_nTransparencyLevel = m_nTransparency;
    range.m_bWatermarkBehindText = m_bBehind != 0;
    range.m_nWatermarkFontSize = m_nFontSize;
    range.m_bPadToEvenNumberOfPages = m_bPad != 0;
    if (m_nFirstPage == 0)
        return false;
    range.Clear();
    range.m_nStartPage = static_cast<int>(m_nFirstPage - 1);
    if (m_nPageCount > 0)
        range.m_nNumPages = static_cast<int>(m_nPageCount);
    range.m_nOptions = options;
    range.ComputeActualPages();
    return true;
}

BOOL CDlgPageRange::OnInitDialog()
{
    if (m_nTotalPages != 0)
        m_strInfo.Format(GetLanguageText("IDS_THERE_ARE_TOTAL_N_PAGES_IN_CURRENT_DOCUMENT", ""), m_nTotalPages);
    m_nTransparency = ClampToRange(m_nTransparency, 0, 100);
    // The base call copies the members into the controls, which raises change notifications;
    // unguarded, the handlers would recompute fields from others not yet filled.
    m_bSettingFields = true;
    CDialog::OnInitDialog();
    m_bSettingFields = false;
    SetDlgItemText(IDC_INFO, m_strInfo);
    m_slider.SubclassDlgItem(IDC_TRANSPARENCY, this);
    m_slider.SetRange(0, 100);
    m_slider.SetTicFreq(10);
    m_slider.SetPos(m_nTransparency);
    SetTransparencyText();
    // This and UpdateOkButton read the controls, so both must follow the data exchange.
    UpdateWatermarkControls();
    UpdateOkButton();
    return TRUE;
}

void CDlgPageRange::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FIRST_PAGE, m_nFirstPage);
    DDX_Text(pDX, IDC_LAST_PAGE, m_nLastPage);
    DDX_Text(pDX, IDC_PAGE_COUNT, m_nPageCount);
    DDX_Check(pDX, IDC_EVEN, m_bEven);
    DDX_Check(pDX, IDC_ODD, m_bOdd);
    DDX_Check(pDX, IDC_REVERSE, m_bReverse);
    DDX_Check(pDX, IDC_PAD, m_bPad);
    DDX_Check(pDX, IDC_WATERMARK, m_bWatermark);
    DDX_Text(pDX, IDC_WATERMARK_TEXT, m_strWatermark);
    DDX_Check(pDX, IDC_BEHIND, m_bBehind);
}

UINT CDlgPageRange::FieldValue(int id) const
{
    return GetDlgItemInt(id, nullptr, FALSE);
}

// The notification arrives inside SetDlgItemInt, so the flag is needed only around that call. It
// is cleared rather than restored, so a call from within another guarded stretch would end that
// guard early.
void CDlgPageRange::SetField(int id, UINT value)
{
    m_bSettingFields = true;
    SetDlgItemInt(id, value, FALSE);
    m_bSettingFields = false;
}

void CDlgPageRange::UpdateOkButton()
{
    const bool parity = CheckValue(this, IDC_EVEN) != 0 || CheckValue(this, IDC_ODD) != 0;
    EnableItem(this, IDOK,
               parity && FieldValue(IDC_FIRST_PAGE) != 0 && FieldValue(IDC_LAST_PAGE) != 0 &&
                   FieldValue(IDC_PAGE_COUNT) != 0);
}

void CDlgPageRange::UpdateWatermarkControls()
{
    const bool on = CheckValue(this, IDC_WATERMARK) != 0;
    for (int id : {IDC_WATERMARK_TEXT, IDC_TRANSPARENCY_TEXT, IDC_BEHIND})
        EnableItem(this, id, on);
}

void CDlgPageRange::SetTransparencyText()
{
    CString text;
    text.Format("%d%%", m_nTransparency);
    SetDlgItemText(IDC_TRANSPARENCY_TEXT, text);
}

void CDlgPageRange::OnFirstPageChanged()
{
    if (m_bSettingFields)
        return;
    const UINT first = FieldValue(IDC_FIRST_PAGE);
    // The count is kept and the last page moves: first 5 with count 3 gives last 7.
    SetField(IDC_LAST_PAGE, first + FieldValue(IDC_PAGE_COUNT) - 1);
}

void CDlgPageRange::OnLastPageChanged()
{
    if (m_bSettingFields)
        return;
    const UINT last = FieldValue(IDC_LAST_PAGE);
    UINT first = FieldValue(IDC_FIRST_PAGE);
    // A last page below the first pulls the first down: first 5 with last 3 becomes 3 to 3, count
    // 1. Without this the unsigned subtraction below would wrap around.
    if (first > last) {
        first = last;
        SetField(IDC_FIRST_PAGE, first);
    }
    SetField(IDC_PAGE_COUNT, last - first + 1);
    UpdateOkButton();
}

void CDlgPageRange::OnPageCountChanged()
{
    if (m_bSettingFields)
        return;
    UINT count = FieldValue(IDC_PAGE_COUNT);
    // Zero, which a blank field also reads as, is replaced at once; first + 0 - 1 would put the
    // last page before the first.
    if (count == 0) {
        count = 1;
        SetField(IDC_PAGE_COUNT, count);
    }
    UINT first = FieldValue(IDC_FIRST_PAGE);
    const UINT last = FieldValue(IDC_LAST_PAGE);
    if (first > last) {
        first = last;
        SetField(IDC_FIRST_PAGE, first);
    }
    SetField(IDC_LAST_PAGE, first + count - 1);
    UpdateOkButton();
}

void CDlgPageRange::OnParityClicked()
{
    UpdateOkButton();
}

void CDlgPageRange::OnWatermarkClicked()
{
    UpdateWatermarkControls();
}

void CDlgPageRange::OnHScroll(UINT, UINT, CScrollBar*)
{
    // The slider has no entry in DoDataExchange, so its position is copied to the member here and
    // again in OnOK.
    m_nTransparency = m_slider.GetPos();
    SetTransparencyText();
}

// Writes nPage only on success. Cancelling the picker returns false without an alert from this
// method.
bool CDlgPageRange::PickBookmarkPage(UINT& nPage)
{
    if (m_pDocument == nullptr) {
        AlertLanguageText("IDS_BOOKMARKS_NOT_AVAILABLE", "");
        return false;
    }
    CDlgSelectBookmark picker(this);
    picker.m_pDocument = m_pDocument;
    if (picker.DoModal() != IDOK)
        return false;
    // These defaults mean failure, so a lookup cut short by a host error ends in the same alert as
    // a bookmark with no target page.
    int page = -1;
    bool found = false;
    host::RunInFrame([&] { found = m_pDocument->GetBookmarkTargetPage(picker.m_bookmark, page); });
    if (!found || page < 0) {
        AlertLanguageText("IDS_CANT_COMPUTE_RANGE_FROM_BOOKMARK", "");
        return false;
    }
    nPage = static_cast<UINT>(page + 1);
    return true;
}

void CDlgPageRange::OnFirstFromBookmark()
{
    UINT page = 0;
    if (!PickBookmarkPage(page))
        return;
    // SetField silences the change handler, so the handler is called directly to bring the last
    // page in step.
    SetField(IDC_FIRST_PAGE, page);
    OnFirstPageChanged();
}

void CDlgPageRange::OnLastFromBookmark()
{
    UINT page = 0;
    if (!PickBookmarkPage(page))
        return;
    SetField(IDC_LAST_PAGE, page);
    OnLastPageChanged();
}

void CDlgPageRange::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_nTransparency = m_slider.GetPos();
    if (m_nFirstPage == 0) {
        AlertLanguageText("IDS_INVALID_PAGE_NUMBER_SPECIFIED_PAGE_NUMBERS_START_FROM_1", "");
        return;
    }
    if (m_nTotalPages > 0 && m_nLastPage > static_cast<UINT>(m_nTotalPages)) {
        CString message;
        message.Format(GetLanguageText("IDS_PAGE_NUMBER_OUT_OF_BOUNDS", ""), m_nTotalPages);
        AlertHostNote(message);
        return;
    }
    // This trial range is discarded; the caller fetches its own with GetRange after IDOK. The
    // watermark text is remembered only once the trial succeeds.
    CRangeOfPages range;
    if (GetRange(range) && range.m_nNumActualPages > 0) {
        LastWatermarkText() = m_strWatermark;
        EndDialog(IDOK);
        return;
    }
    AlertLanguageText("IDS_THERE_ARE_ZERO_PAGES_IN_THIS_RANGE", "");
}
