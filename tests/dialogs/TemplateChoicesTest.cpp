// The fixed choices a dialog template announces (what `pdfhost --dialog ID`
// prints for a combo box) are the entries the live dialog fills in, in
// the order it shows them, so an answer written from the template applies.
#include <functional>
#include <string>
#include <vector>

#include "ShellTestFixture.h"

#include "DlgCombineDocumentSettings.h"
#include "DlgCombineDocuments.h"
#include "DlgEnterCustomText.h"
#include "DlgInputFolderInformation.h"
#include "DlgMergeDocumentProperties.h"
#include "DlgOutputOptions.h"
#include "DlgSecuritySettings.h"
#include "MergeCommand.h"
#include "PdfFactory.h"

#include "win32/DialogTemplate.h"

namespace {

// Reads the same combo box twice, once from the template's JSON file and once from the open
// dialog, and returns both as string vectors, so one comparison covers texts, count and order.
// Each helper returns a marker text when its source can't be found, which makes the mismatch name
// the cause.
class TemplateChoicesTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        StartHost();
    }

    // The "choices" of the control in the template file beside the plug-in.
    static std::vector<std::string> TemplateChoices(int templateId, int controlId)
    {
        const std::string path = testsupport::OutputDir() + "/dialogs/" + std::to_string(templateId) + ".json";
        win32::DialogTemplate dialogTemplate;
        std::string error;
        // EXPECT rather than ASSERT, because the fatal macros return nothing and so can't be used
        // in a function with a result.
        EXPECT_TRUE(win32::DialogTemplateStore::Read(testsupport::ReadFile(path), dialogTemplate, error)) << error;
        for (const win32::DialogItemTemplate& item : dialogTemplate.items) {
            if (item.id == controlId)
                return item.choices;
        }
        return {"no control " + std::to_string(controlId)};
    }

    // The entries of the live dialog's combo box, read when the dialog
    // opens; the dialog is then cancelled.
    std::vector<std::string> LiveChoices(int templateId, int controlId, const std::function<void()>& run)
    {
        // Stays as the result if the dialog never opens; the callback clears it before reading.
        std::vector<std::string> entries{"not opened"};
        // Queued before run(), since DoModal returns only once the dialog has ended. The reference
        // captures hold because run() is called before this function returns.
        Driver().Push(win32::UiAnswer::Dialog(templateId).Callback([&](win32::UiDialog& ui, int) {
            CDialog* dialog = CDialog::FromUi(ui);
            const HWND combo = GetDlgItem(dialog->m_hWnd, controlId);
            entries.clear();
            const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                // CB_GETLBTEXT is given no buffer size, so an entry must fit in 511 characters
                // plus the terminator.
                char text[512] = {};
                SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                entries.push_back(text);
            }
            dialog->EndDialog(IDCANCEL);
            return true;
        }));
        run();
        return entries;
    }
};

}  // namespace

TEST_F(TemplateChoicesTest, EachComboShowsTheChoicesItsTemplateAnnounces)
{
    const std::string pdf = m_dir.File("in.pdf");
    testsupport::PdfFactory(3).Write(pdf);
    MergeCommand job;
    // Template 302 has two rows because LiveChoices reads one combo per opening. The lambdas
    // capture job and pdf by reference, and both outlive the loop.
    const struct {
        int templateId;
        int controlId;
        std::function<void()> run;
    } cases[] = {
        {143, 1145, [&] { CDlgCombineDocuments(job).DoModal(); }},
        {144, 1189,
         [&] {
             CDlgCombineDocumentSettings editor;
             editor.m_Entry.m_strInputDocument = pdf.c_str();
             editor.m_Entry.m_nLastPage = -1;
             editor.DoModal();
         }},
        {146, 1172,
         [&] {
             CDlgInputFolderInformation editor;
             editor.m_Entry.m_strInputDocument = m_dir.Path().c_str();
             editor.DoModal();
         }},
        {152, 1235, [] { CDlgMergeDocumentProperties().DoModal(); }},
        {301, 1513, [] { CDlgOutputOptions().DoModal(); }},
        {302, 1547, [] { CDlgSecuritySettings().DoModal(); }},
        {302, 1548, [] { CDlgSecuritySettings().DoModal(); }},
        {309, 1682, [] { CDlgEnterCustomText().DoModal(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.templateId) + "/" + std::to_string(c.controlId));
        const std::vector<std::string> announced = TemplateChoices(c.templateId, c.controlId);
        // Two empty lists would compare equal, so an empty announcement is ruled out first.
        EXPECT_FALSE(announced.empty());
        EXPECT_EQ(LiveChoices(c.templateId, c.controlId, c.run), announced);
    }
}
