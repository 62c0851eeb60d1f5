/*
 * Checks link controls and tool-tips in a modal dialog driven by queued answers. The dialog turns
 * two static controls into links while it initialises; a click on one ends in the dialog's own
 * handler, a click on the other in the shell opener, which the fixture replaces with a recorder.
 * Tips come by two routes: a link holds its own text, while a button's text is asked of the dialog
 * by notification.
 */
#include "mfc/Dialog.h"
#include "mfc/HyperLink.h"
#include "win32/Shell.h"

#include "UiTestFixture.h"

#include <cstring>
#include <vector>

using win32::UiAnswer;

namespace {

const char kHelpTemplate[] = R"({
  "id": 970, "caption": "Update Documents", "rect": [0, 0, 220, 100],
  "controls": [
    {"kind": "static", "id": 1334, "text": "How does it work?", "rect": [10, 10, 150, 12]},
    {"kind": "static", "id": 1335, "text": "Visit the site", "rect": [10, 30, 150, 12]},
    {"kind": "push", "id": 1026, "text": "Sort", "rect": [10, 50, 40, 14]},
    {"kind": "push", "id": 1027, "text": "Sort down", "rect": [60, 50, 40, 14]},
    {"kind": "defpush", "id": 1, "text": "OK", "rect": [100, 80, 50, 14]},
    {"kind": "push", "id": 2, "text": "Cancel", "rect": [160, 80, 50, 14]}
  ]})";

// Two links (one opens a help topic through its handler, one a URL) and
// buttons whose tool-tips the dialog answers itself.
class CHelpDlg : public CDialog {
public:
    CHelpDlg() : CDialog(970) {}

    std::vector<CString> m_topics;
    CHyperLink m_topic;
    CHyperLink m_site;

protected:
    BOOL OnInitDialog() override
    {
        // Ties the member to the static control already created from the template.
        m_topic.SubclassDlgItem(1334, this);
        // The handler keeps a bare pointer to the dialog, which holds since the link is a member
        // of it.
        m_topic.SetClickHandler([this] { m_topics.push_back("WhatIsUpdateDocuments.htm"); });
        m_topic.SetColours(RGB(32, 32, 32), RGB(32, 32, 32), RGB(62, 62, 62));
        m_topic.SetToolTipText("Click to open a help topic");
        m_site.SubclassDlgItem(1335, this);
        m_site.SetURL("https://example.org/help");
        EnableToolTips(TRUE);
        return CDialog::OnInitDialog();
    }
    BOOL OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
    {
        auto* info = reinterpret_cast<TOOLTIPTEXT*>(pNMHDR);
        // For these tips idFrom carries the control's window handle, not its number, so the number
        // has to be looked up.
        int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom));
        const char* text = id == 1026 ? "Sort input documents in ascending order" : nullptr;
        // FALSE marks the request as not handled, so a control other than 1026 gets no text from
        // here.
        if (text == nullptr)
            return FALSE;
        // Copies at most one character less than the array holds. The text has 39 characters, and
        // strncpy fills the rest with zeros, which also ends the string.
        std::strncpy(info->szText, text, sizeof info->szText - 1);
        *pResult = 0;
        return TRUE;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpDlg, CDialog)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CHelpDlg::OnToolTipText)
END_MESSAGE_MAP()

class CHyperLinkTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kHelpTemplate);
        // The call returns the opener it replaces, which is kept for TearDown. The recorder
        // answers true, as if the target had been opened, and starts no browser.
        m_previousOpener = win32::SetShellOpener([this](const std::string& target, const std::string&) {
            m_opened.push_back(target);
            return true;
        });
    }
    void TearDown() override
    {
        // The recorder points into this fixture, so it has to be replaced before the fixture goes
        // away.
        win32::SetShellOpener(m_previousOpener);
        UiTestFixture::TearDown();
    }
    std::vector<std::string> m_opened;
    win32::ShellOpener m_previousOpener;
};

}  // namespace

TEST_F(CHyperLinkTest, ClicksOpenTheirTargetsAndHoversShowTheTips)
{
    CHelpDlg dlg;
    Driver().Push(UiAnswer::Dialog(970)
                      .Click(1334)
                      .Click(1335)
                      .Hover(1334)
                      .Hover(1026)
                      .Button(IDOK));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_topics, std::vector<CString>{"WhatIsUpdateDocuments.htm"});
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.org/help"});
    // A click counts as a visit even when a handler took it instead of a URL.
    EXPECT_TRUE(dlg.m_topic.GetVisited());
    std::string log = Log();
    EXPECT_NE(log.find("TIP dialog 970 \"Update Documents\" 1334 \"Click to open a help topic\"\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("TIP dialog 970 \"Update Documents\" 1026 \"Sort input documents in ascending order\"\n"),
              std::string::npos)
        << log;
}

TEST_F(CHyperLinkTest, ControlWithoutTipCancelsTheHover)
{
    CHelpDlg dlg;
    // The failed hover ends the answer before its OK button, hence IDCANCEL.
    Driver().Push(UiAnswer::Dialog(970).Hover(1027).Button(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_NE(Log().find("step 1: control 1027 shows no tool-tip"), std::string::npos) << Log();
}

TEST_F(CHyperLinkTest, LinkDrawsInItsColourUnderlined)
{
    CHelpDlg dlg;
    Driver().Push(UiAnswer::Dialog(970).Callback([&](win32::UiDialog&, int) {
        HDC dc = win32::CaptureWindow(dlg.m_topic.m_hWnd);
        int link = 0;
        for (int x = 0; x < 150; ++x) {
            for (int y = 0; y < 12; ++y)
                link += GetPixel(dc, x, y) == RGB(32, 32, 32) ? 1 : 0;
        }
        // Text and a full-width underline under it.
        EXPECT_GT(link, 100);
        EXPECT_EQ(GetPixel(dc, 3, 10), RGB(32, 32, 32));
        // The bitmap must be fetched while the DC still exists, and deleted after it, because GDI
        // does not delete a bitmap that is selected into a DC.
        HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
        DeleteDC(dc);
        DeleteObject(bitmap);
        dlg.EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
