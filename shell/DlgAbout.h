// CDlgAbout: the about box (template 131, "About Morvantis Plug-in"): the
// product's group box titled by the language text "IDS_MORVANTIS_PLUGIN",
// the version and build date in static 1097, static 1098 empty.
#pragma once

#include "mfc/Dialog.h"
#include "mfc/String.h"

class CDlgAbout : public CDialog {
public:
    static const UINT kTemplateId = 131;
    static const int kVersionId = 1097;
    static const int kSecondLineId = 1098;
    static const int kGroupId = 1107;

    explicit CDlgAbout(CWnd* pParent = nullptr);

    // "Version 4.7, Build date: <Mmm dd yyyy>" (day padded with a space).
    static CString VersionText();

    CString m_strVersion;
    CString m_strSecondLine;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
