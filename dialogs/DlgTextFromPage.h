// CDlgTextFromPage: "Extract Text From Page" (template 220): the page-area
// picker. A person defines one rectangle of a page by typing its four
// distances in a unit of the units combo, by dragging it on the preview of
// a sample page (CPageViewControl), or from the text selected in the
// viewer's active view.
//
// The caller sets the members, runs the dialog and on OK takes the area and
// the combine choice back; Cancel leaves them as the dialog found them only
// in the caller's copy (the members may have changed). The area is a view
// rectangle: 16.16 points from the top-left corner of the crop box as the
// page shows (rotation applied), x right, y down, left <= right, top <=
// bottom. The unit is kept in the registry profile ("TextFromPage",
// "Units").
//
// Answers files drive it by control id: the distances 1102 (Left), 1103
// (Right), 1104 (Top), 1105 (Bottom), the units combo 1106 ("Inches",
// "Centimeters", "Millimeters", "Points"), the page number 1108, the tools
// 1110 (zoom), 1111 (whole page), 1112 (area), a drag on the preview 1107
// ({"drag": 1107, "from": [20, 30], "to": [120, 60]}), "Set From Selected
// Text" 1113 and the combine check box 1116.
#pragma once

#include "AcrobatDialog.h"
#include "PageViewControl.h"

#include "IconButton.h"
#include "host/Types.h"
#include "mfc/ComboBox.h"
#include "mfc/SpinButtonCtrl.h"
#include "mfc/String.h"

class CDlgTextFromPage : public CAcrobatDialog {
public:
    static const UINT kTemplateId = 220;
    enum : int {
        IDC_DIALOG_ICON = 1100,
        IDC_MESSAGE = 1101,
        IDC_LEFT = 1102,
        IDC_RIGHT = 1103,
        IDC_TOP = 1104,
        IDC_BOTTOM = 1105,
        IDC_UNITS = 1106,
        IDC_PREVIEW = 1107,
        IDC_PAGE_NUMBER = 1108,
        IDC_PAGE_SPIN = 1109,
        IDC_TOOL_ZOOM = 1110,
        IDC_TOOL_WHOLE_PAGE = 1111,
        IDC_TOOL_AREA = 1112,
        IDC_SET_FROM_SELECTION = 1113,
        IDC_INFO_ICON = 1114,
        IDC_INFO_TEXT = 1115,
        IDC_COMBINE = 1116,
        IDC_GROUP_SAMPLE = 1117,
    };

    explicit CDlgTextFromPage(CWnd* pParent = nullptr);
    ~CDlgTextFromPage() override;

    // In and out: the view rectangle.
    host::ASFixedRect m_rectArea{};
    // Replaces the window title when not empty.
    CString m_strCaption;
    // Shown at the top beside the dialog's icon.
    CString m_strMessage;
    // The sample document; null: the active view's, and without one the
    // dialog runs without a preview.
    host::PDDoc m_pdDoc{};
    // In and out: the combine check box (0 or 1), enabled only when asked.
    int m_bCombine = 0;
    bool m_bCombineEnabled = false;

    // The distances as the fields show them, in the unit of the combo.
    double GetLeft() const { return m_dLeft; }
    double GetRight() const { return m_dRight; }
    double GetTop() const { return m_dTop; }
    double GetBottom() const { return m_dBottom; }
    bool HasPreview() const { return !m_bNoPreview; }
    CPageViewControl& GetPreview() { return m_preview; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void OnDistanceChanged(UINT nID);
    void OnUnitsChanged();
    void OnPageNumberChanged();
    void OnToolZoom();
    void OnToolWholePage();
    void OnToolArea();
    void OnSetFromSelectedText();
    BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

    // The four fields, read in the combo's unit, as the area.
    void StoreAreaFromFields();
    // The area in the unit as the four distances (not yet shown).
    void DistancesFromArea(int unit);
    // The area in the combo's unit into the four fields.
    void AreaToFields();
    // The area through the preview page's geometry as the preview's
    // selection; nothing when the page cannot be had.
    void UpdatePreviewSelection();
    void UpdateInfoText();
    void OnAreaSelected(const host::ASFixedRect& selection, int nPageIndex);
    static void AreaSelectedCallback(const host::ASFixedRect& selection, int nPageIndex, void* pUserData);

    DECLARE_MESSAGE_MAP()

private:
    int CurrentUnit() const;
    // Reads the four fields without validating; false when one is not a
    // number.
    bool ReadDistances();
    void WriteDistances();
    // Clamps distances beyond the largest page to it and says so; true when
    // nothing needed it.
    bool ClampDistances();
    void SetToolChecks();

    double m_dLeft = 0;
    double m_dRight = 0;
    double m_dTop = 0;
    double m_dBottom = 0;
    int m_nPageNumber = 1;
    CString m_strInfo;
    bool m_bNoPreview = true;
    bool m_bWritingFields = false;
    bool m_bInitialised = false;

    CPageViewControl m_preview;
    CComboBox m_comboUnits;
    CSpinButtonCtrl m_spin;
    CIconButton m_toolZoom;
    CIconButton m_toolWholePage;
    CIconButton m_toolArea;
    HICON m_hDialogIcon = nullptr;
    HICON m_hWarningIcon = nullptr;
    HCURSOR m_hZoomCursor = nullptr;
};
