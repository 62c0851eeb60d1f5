// CDlgBlankPageSettings: "Blank Image Page Settings" (template 320), how
// sensitive the search for blank scanned pages is (0..400 on a slider,
// stored by the split as its blank-image threshold), with a preview of a
// sample page of the active document. "Set From Page" measures the sample
// page and takes the sensitivity that would find it blank.
#pragma once

#include "mfc/Dialog.h"
#include "mfc/SliderCtrl.h"
#include "mfc/SpinButtonCtrl.h"

#include "PageViewControl.h"

class CDlgBlankPageSettings : public CDialog {
public:
    static const UINT kTemplateId = 320;
    enum : int {
        IDC_SENSITIVITY = 1901,
        IDC_DEFAULT = 1903,
        IDC_PAGE_NUMBER = 1904,
        IDC_PAGE_SPIN = 1905,
        IDC_SET_FROM_PAGE = 1906,
        IDC_PREVIEW = 1907,
        IDC_HELP_BUTTON = 1908,
    };
    static const int kMaxSensitivity = 400;
    static const int kDefaultSensitivity = 10;

    // What a page's white ratio makes of the sensitivity.
    enum class Measure { Taken, NotMeasured, OutOfRange };
    // A ratio above 0.5 counts from the other end (1 - ratio); a negative
    // one is no measure. Taken: the integer part of ratio x 10000, plus 1,
    // when that part is at most 400.
    static Measure SensitivityFromWhiteRatio(double ratio, int& sensitivity);

    explicit CDlgBlankPageSettings(CWnd* pParent = nullptr);

    int m_nSensitivity = kDefaultSensitivity;
    int m_nSamplePage = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The sample page number read, made 1 at least and at most the active
    // document's page count; the preview follows it.
    void ReadSamplePage();
    // The sample page number, its spin and the slider from the members.
    void RefreshFields();
    void OnSamplePageChanged();
    void OnSetToDefault();
    void OnSetFromPage();
    void OnHelpButton();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    CSliderCtrl m_slider;
    CSpinButtonCtrl m_spin;
    CPageViewControl m_preview;
    int m_nActivePages = 0;  // 0: no active document
    bool m_bInitialised = false;

    DECLARE_MESSAGE_MAP()
};
