/*
 * Checks how a property sheet creates, leaves, confirms and cancels its pages, with two pages that
 * edit one shared record. A page is created when it is first shown, and its data exchange then
 * runs in both directions: from the record into the controls, and back when the page is left or OK
 * is pressed. Counters on the pages show which of these calls took place. The fixture links the
 * pages to the record before any sheet opens, since the exchange uses that pointer unchecked.
 */
#include "mfc/DataExchange.h"
#include "mfc/PropertySheet.h"

#include "UiTestFixture.h"

using win32::UiAnswer;
using win32::UiValue;

namespace {

const char kNamePage[] = R"({
  "id": 940, "caption": "File Name And Description", "rect": [0, 0, 220, 120], "styles": ["child"],
  "controls": [
    {"kind": "edit", "id": 1301, "rect": [10, 10, 150, 12]},
    {"kind": "check", "id": 1302, "text": "Overwrite", "rect": [10, 30, 150, 12]}
  ]})";

const char kEmailPage[] = R"({
  "id": 941, "caption": "Email Options", "rect": [0, 0, 200, 140], "styles": ["child"],
  "controls": [
    {"kind": "edit", "id": 1401, "rect": [10, 10, 150, 12]},
    {"kind": "edit", "id": 1402, "rect": [10, 30, 150, 12], "styles": ["number"]}
  ]})";

// The record both pages edit.
struct Record {
    // These starting values differ from what the tests type, so a field that was not exchanged can
    // be told from one that was.
    CString name = "Split";
    int overwrite = 0;
    CString to = "before@example.org";
    int copies = 1;
};

class CNamePage : public CPropertyPage {
public:
    CNamePage() : CPropertyPage(940) {}
    // Must point at a record before the page is shown, because DoDataExchange dereferences it.
    Record* m_record = nullptr;
    int m_exchanges = 0;
    int m_oks = 0;
    int m_cancels = 0;

    void OnOK() override
    {
        ++m_oks;
        CPropertyPage::OnOK();
    }
    void OnCancel() override { ++m_cancels; }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Loading the controls counts as well as saving them, so a count of 0 means the page was
        // never created.
        ++m_exchanges;
        DDX_Text(pDX, 1301, m_record->name);
        DDX_Check(pDX, 1302, m_record->overwrite);
    }
};

class CEmailPage : public CPropertyPage {
public:
    CEmailPage() : CPropertyPage(941) {}
    Record* m_record = nullptr;
    int m_exchanges = 0;
    int m_oks = 0;

    void OnOK() override { ++m_oks; }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        ++m_exchanges;
        DDX_Text(pDX, 1401, m_record->to);
        DDX_Text(pDX, 1402, m_record->copies);
        // The check must directly follow the exchange of its own field, since a failure is
        // reported against the control exchanged last. The number is already in the record by
        // then: a refused 12 stays there until a good value replaces it.
        DDV_MinMaxInt(pDX, m_record->copies, 1, 9);
    }
};

class CPropertySheetTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        Register(kNamePage);
        Register(kEmailPage);
        name.m_record = &record;
        email.m_record = &record;
        sheet.AddPage(&name);
        sheet.AddPage(&email);
        // Takes away the Apply button. The flag is added to those already set, and before DoModal
        // builds the sheet.
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    }

    // Members are destroyed in reverse order, so the sheet goes before the pages it points to, and
    // the pages before their record.
    Record record;
    CNamePage name;
    CEmailPage email;
    CPropertySheet sheet{"Document Properties"};
};

}  // namespace

TEST_F(CPropertySheetTest, PagesNeverShownExchangeNoData)
{
    // The sheet has no template of its own and answers to id 0, so the caption is checked as well.
    Driver().Push(UiAnswer::Dialog(0).Caption("Document Properties").Set(1301, "Chapter").Check(1302, true)
                      .Button(IDOK));
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(record.name, "Chapter");
    EXPECT_EQ(record.overwrite, 1);
    EXPECT_EQ(record.to, "before@example.org");
    // The second tab was never selected, so its page had no window, no exchange and no OnOK.
    EXPECT_EQ(email.m_exchanges, 0);
    EXPECT_EQ(email.m_oks, 0);
    EXPECT_EQ(name.m_oks, 1);
    EXPECT_EQ(name.m_hWnd, nullptr);
    std::string log = Log();
    EXPECT_NE(log.find("OPEN dialog 0 \"Document Properties\" modal\n"
                       "ANSWER dialog 0 \"Document Properties\" -> OK\n"
                       "  12320 \"\" tab \"File Name And Description\"\n"
                       "  1301 \"\" edit \"Chapter\"\n"
                       "  1302 \"Overwrite\" check 1\n"),
              std::string::npos)
        << log;
    // Not one control of the unshown page may appear in the transcript.
    EXPECT_EQ(log.find("1401"), std::string::npos) << log;
}

TEST_F(CPropertySheetTest, BothPagesShownBothExchangeAndTheTabsSwitchPages)
{
    // The tab must be selected before 1401 is set, as the second page's controls cannot be reached
    // until it is shown.
    Driver().Push(UiAnswer::Dialog(0)
                      .Set(1301, "Chapter")
                      .Select(AFX_IDC_TAB_CONTROL, "Email Options")
                      .Set(1401, "reader@example.org")
                      .Set(1402, "3")
                      .Button(IDOK));
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(record.name, "Chapter");
    EXPECT_EQ(record.to, "reader@example.org");
    EXPECT_EQ(record.copies, 3);
    // Both pages hear OnOK, though only the second is in front when the button is pressed.
    EXPECT_EQ(name.m_oks, 1);
    EXPECT_EQ(email.m_oks, 1);
    EXPECT_NE(Log().find("  12320 \"\" tab \"Email Options\"\n"), std::string::npos) << Log();
}

TEST_F(CPropertySheetTest, RefusedValueKeepsThePageAndTheSheet)
{
    // Opening on the second page leaves the first one uncreated throughout the test.
    sheet.m_psh.nStartPage = 1;
    // 12 copies are refused: the message box, and the tab stays on the page.
    Driver().Push(UiAnswer::Dialog(0).Set(1402, "12").Select(AFX_IDC_TAB_CONTROL, UiValue::Index(0)).NoButton());
    Driver().Push(UiAnswer::MessageBox("between 1 and 9"));
    // This callback only looks. It does not end the sheet, so the next queued answer carries on
    // with it.
    Driver().Push(UiAnswer::Dialog(0).Callback([&](win32::UiDialog&, int) {
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.GetActivePage(), &email);
        EXPECT_EQ(name.m_hWnd, nullptr);
        return true;
    }));
    // OK with the same value is refused too; then a good value ends it.
    Driver().Push(UiAnswer::Dialog(0).Button(IDOK));
    Driver().Push(UiAnswer::MessageBox("between 1 and 9"));
    Driver().Push(UiAnswer::Dialog(0).Set(1402, "4").Button(IDOK));
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(record.copies, 4);
    EXPECT_EQ(name.m_exchanges, 0);
}

TEST_F(CPropertySheetTest, CancelLeavesTheRecordAndHiddenPagesCannotBeReached)
{
    Driver().Push(UiAnswer::Dialog(0)
                      .Set(1301, "Chapter")
                      .Select(AFX_IDC_TAB_CONTROL, "Email Options")
                      .Set(1301, "typed on a hidden page")
                      .Button(IDOK));
    // The third step fails because selecting the other tab has hidden 1301. That cancels the sheet
    // before the OK button is reached.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_NE(Log().find("step 3: control 1301 is hidden"), std::string::npos) << Log();
    // The name page was left (its values saved), but the sheet was cancelled:
    // the page hears OnCancel, never OnOK.
    EXPECT_EQ(name.m_oks, 0);
    EXPECT_EQ(name.m_cancels, 1);
    EXPECT_EQ(record.name, "Chapter");  // the exchange on leaving the page
}
