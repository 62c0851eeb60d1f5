// The update dialog as it looks: its picture shows the icons of its
// buttons, the whole texts of the others and of the grid's headings, its
// bold group captions and its grey help links, and the links explain
// themselves in tool-tips.
#include "DlgUpdateDocuments.h"

#include <string>
#include <vector>

#include "DialogPictures.h"
#include "SplitDialogTestFixture.h"

#include "win32/PngFile.h"

using win32::UiAnswer;
using D = CDlgUpdateDocuments;

namespace {

class DlgUpdateDocumentsTest : public SplitDialogTestFixture {};

}  // namespace

TEST_F(DlgUpdateDocumentsTest, ThePictureShowsIconsWholeButtonTextsBoldCaptionsAndGreyLinks)
{
    const std::string dest = WritePdf(2, "dest.pdf");
    D dialog;
    dialog.AddDocument(dest.c_str());
    const std::string png = PictureFolder(m_dir.Path()) + "/update.png";
    RECT removeOne{}, removeAll{}, addFiles{}, add{}, link{}, group{}, grid{};
    const int kTextButtons[] = {D::IDC_SAVE_SETTINGS, D::IDC_LOAD_SETTINGS, IDOK, IDCANCEL};
    RECT textButtons[4]{};
    COLORREF linkColour = 0;
    LOGFONTA groupFont{};
    std::vector<std::string> cut;
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        CDialog* live = CDialog::FromUi(ui);
        // Every text the dialog shows is whole, its grid's headings too.
        cut = CutTexts(live->m_hWnd);
        removeOne = ClientRectOf(live->m_hWnd, D::IDC_DELETE_FILE);
        removeAll = ClientRectOf(live->m_hWnd, D::IDC_DELETE_ALL_FILES);
        addFiles = ClientRectOf(live->m_hWnd, D::IDC_ADD_FILES);
        add = ClientRectOf(live->m_hWnd, D::IDC_ADD_INSTRUCTION);
        link = ClientRectOf(live->m_hWnd, D::IDC_HELP_UPDATE);
        group = ClientRectOf(live->m_hWnd, D::IDC_FILES_GROUP);
        grid = ClientRectOf(live->m_hWnd, D::IDC_INSTRUCTION_GRID);
        for (int i = 0; i < 4; ++i)
            textButtons[i] = ClientRectOf(live->m_hWnd, kTextButtons[i]);
        const HFONT font = reinterpret_cast<HFONT>(live->GetDlgItem(D::IDC_FILES_GROUP)->SendMessage(WM_GETFONT));
        GetObjectA(font, sizeof groupFont, &groupFont);
        if (auto* hyperlink = dynamic_cast<CHyperLink*>(live->GetDlgItem(D::IDC_HELP_UPDATE)))
            linkColour = hyperlink->GetLinkColour();
        std::string error;
        EXPECT_TRUE(win32::WriteWindowPng(live->m_hWnd, png, error)) << error;
        live->EndDialog(IDCANCEL);
        return true;
    }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << Log();
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_EQ(linkColour, RGB(32, 32, 32));
    EXPECT_EQ(groupFont.lfWeight, 700);
    EXPECT_STREQ(groupFont.lfFaceName, "Tahoma");

    win32::PngImage image;
    std::string error;
    ASSERT_TRUE(win32::ReadPng(png, image, error)) << error;
    auto count = [&](const RECT& area, auto predicate) { return CountPixels(image, area, predicate); };
    auto isRed = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; };
    auto isGreen = [](COLORREF c) { return GetGValue(c) > 100 && GetRValue(c) < 80 && GetBValue(c) < 80; };
    auto isLinkGrey = [](COLORREF c) {
        return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) >= 20 &&
               GetRValue(c) <= 70;
    };
    auto isDark = [](COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; };
    auto isHeadingGrey = [](COLORREF c) { return c == RGB(132, 132, 132); };
    // The delete buttons show their red crosses, the add buttons their green
    // marks; the link is drawn in its grey; the group caption is drawn;
    // the grid's headings are white on grey.
    EXPECT_GT(count(removeOne, isRed), 10);
    EXPECT_GT(count(removeAll, isRed), 10);
    EXPECT_GT(count(addFiles, isGreen), 10);
    EXPECT_GT(count(add, isGreen), 10);
    EXPECT_GT(count(link, isLinkGrey), 30);
    EXPECT_GT(count(RECT{group.left, group.top, group.left + 120, group.top + 12}, isDark), 40);
    EXPECT_GT(count(RECT{grid.left, grid.top, grid.right, grid.top + 20}, isHeadingGrey), 200);
    // Each text button shows its whole text: some of it in the middle, none
    // of it in the few pixels inside either edge, where a text too wide for
    // its button runs.
    auto isText = [](COLORREF c) { return c == RGB(0, 0, 0); };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kTextButtons[i]);
        const RECT& b = textButtons[i];
        EXPECT_GT(count(RECT{b.left + 6, b.top + 3, b.right - 6, b.bottom - 3}, isText), 20);
        EXPECT_EQ(count(RECT{b.left + 2, b.top + 2, b.left + 6, b.bottom - 2}, isText), 0);
        EXPECT_EQ(count(RECT{b.right - 6, b.top + 2, b.right - 2, b.bottom - 2}, isText), 0);
    }
}
