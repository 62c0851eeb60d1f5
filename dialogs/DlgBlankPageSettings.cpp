/*
 * Edits one sensitivity number, by slider or by measuring a sample page of the front document. The
 * slider is the master for the sensitivity and is read back on scrolling and on OK, while the page
 * number goes through ReadSamplePage, which corrects it and moves the preview. OnSetFromPage
 * measures the page's white ratio inside a host frame, turns it into a sensitivity and shows it
 * with RefreshFields. Without an active document the page controls are disabled and the slider
 * still works.
 */
#include "DlgBlankPageSettings.h"

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "HelpFile.h"
#include "HostUi.h"
#include "NumericHelpers.h"

#include "host/ExceptionFrame.h"
#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

BEGIN_MESSAGE_MAP(CDlgBlankPageSettings, CDialog)
    ON_EN_CHANGE(IDC_PAGE_NUMBER, &CDlgBlankPageSettings::OnSamplePageChanged)
    ON_BN_CLICKED(IDC_DEFAULT, &CDlgBlankPageSettings::OnSetToDefault)
    ON_BN_CLICKED(IDC_SET_FROM_PAGE, &CDlgBlankPageSettings::OnSetFromPage)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgBlankPageSettings::OnHelpButton)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CDlgBlankPageSettings::Measure CDlgBlankPageSettings::SensitivityFromWhiteRatio(double ratio, int& sensitivity)
{
    // Mostly white and mostly black pages are treated alike: 0.99755 becomes 0.00245, scaled 24.5,
    // and gives 24 + 1 = 25. A ratio of 0.95 becomes 0.05, scaled 500, and is out of range. One
    // above 1, such as 1.2, turns negative and counts as not measured.
    if (ratio > 0.5)
        ratio = 1.0 - ratio;
    if (ratio < 0)
        return Measure::NotMeasured;
    const double scaled = ratio * 10000.0;
    if (scaled > kMaxSensitivity)
        return Measure::OutOfRange;
    sensitivity = static_cast<int>(scaled) + 1;
    return Measure::Taken;
}

CDlgBlankPageSettings::CDlgBlankPageSettings(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDlgBlankPageSettings::OnInitDialog()
{
    m_nSensitivity = ClampToRange(m_nSensitivity, 0, kMaxSensitivity);
    CDialog::OnInitDialog();
    m_slider.SubclassDlgItem(IDC_SENSITIVITY, this);
    m_slider.SetRange(0, kMaxSensitivity);
    m_slider.SetPageSize(10);
    m_slider.SetLineSize(1);
    m_slider.SetTicFreq(10);
    m_slider.SetPos(m_nSensitivity);

    CAcrobatDoc front = CAcrobatDoc::BorrowFrontDocument();
    m_nActivePages = front.HasDocument() ? front.GetNumPages() : 0;
    m_spin.SubclassDlgItem(IDC_PAGE_SPIN, this);
    m_spin.SetBuddy(GetDlgItem(IDC_PAGE_NUMBER));
    // The upper end is kept at 1 when there are no pages, so the range is not reversed.
    m_spin.SetRange32(1, m_nActivePages > 0 ? m_nActivePages : 1);
    const bool active = m_nActivePages > 0;
    for (int id : {IDC_PAGE_NUMBER, IDC_PAGE_SPIN, IDC_SET_FROM_PAGE})
        EnableItem(this, id, active);

    m_preview.SubclassDlgItem(IDC_PREVIEW, this);
    m_preview.m_pdDoc = front.GetPDDoc();
    m_preview.m_nPageIndex = active ? 0 : -1;
    RefreshFields();
    // Filling the page field raises EN_CHANGE. Until this flag is set, OnSamplePageChanged ignores
    // those messages.
    m_bInitialised = true;
    return TRUE;
}

void CDlgBlankPageSettings::RefreshFields()
{
    if (m_nSamplePage < 1)
        m_nSamplePage = 1;
    m_spin.SetPos32(m_nSamplePage);
    UpdateData(FALSE);
    m_slider.SetPos(m_nSensitivity);
}

void CDlgBlankPageSettings::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PAGE_NUMBER, m_nSamplePage);
}

void CDlgBlankPageSettings::ReadSamplePage()
{
    BOOL read = FALSE;
    const int page = static_cast<int>(GetDlgItemInt(IDC_PAGE_NUMBER, &read, TRUE));
    // An empty or unreadable field counts as page 1, and with 12 pages a typed 40 becomes 12,
    // preview index 11. The field's text is not rewritten, so the user can go on typing.
    m_nSamplePage = read != FALSE && page >= 1 ? page : 1;
    if (m_nActivePages > 0 && m_nSamplePage > m_nActivePages)
        m_nSamplePage = m_nActivePages;
    if (m_nActivePages > 0) {
        m_preview.m_nPageIndex = m_nSamplePage - 1;
        m_preview.Invalidate();
    }
}

void CDlgBlankPageSettings::OnSamplePageChanged()
{
    if (m_bInitialised)
        ReadSamplePage();
}

void CDlgBlankPageSettings::OnSetToDefault()
{
    m_nSensitivity = kDefaultSensitivity;
    m_slider.SetPos(m_nSensitivity);
}

void CDlgBlankPageSettings::OnSetFromPage()
{
    ReadSamplePage();
    if (m_nActivePages <= 0)
        return;
    // Stays negative when the page cannot be acquired or measured or the host raises an error,
    // which SensitivityFromWhiteRatio reports as NotMeasured.
    double ratio = -1.0;
    host::RunInFrame([&] {
        CAcrobatDoc front = CAcrobatDoc::BorrowFrontDocument();
        CAcrobatPage page;
        double measured = 0.0;
        if (front.HasDocument() && front.AcquirePage(page, m_nSamplePage - 1) && page.GetWhiteRatio(measured))
            ratio = measured;
    });
    int sensitivity = m_nSensitivity;
    switch (SensitivityFromWhiteRatio(ratio, sensitivity)) {
    case Measure::NotMeasured:
        AlertHostNote("Please select a different page.");
        return;
    case Measure::OutOfRange:
        AlertHostNote("Image parameters are outside of the valid range for a blank page. Please select a different "
                      "page.");
        return;
    case Measure::Taken:
        break;
    }
    m_nSensitivity = sensitivity;
    RefreshFields();
}

void CDlgBlankPageSettings::OnHScroll(UINT, UINT, CScrollBar*)
{
    // The position is asked from the slider because the message carries it only for thumb moves,
    // not for arrow or page steps.
    m_nSensitivity = m_slider.GetPos();
}

void CDlgBlankPageSettings::OnHelpButton()
{
    ShowHelpTopic("SplitByBlankImage.htm");
}

void CDlgBlankPageSettings::OnOK()
{
    // Reads the page without UpdateData, so a bad number is corrected here and does not stop the
    // dialog from closing.
    ReadSamplePage();
    m_nSensitivity = m_slider.GetPos();
    EndDialog(IDOK);
}
