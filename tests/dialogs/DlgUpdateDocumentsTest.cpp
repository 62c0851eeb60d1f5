// The update dialog as it looks: its picture shows the icons of its
// buttons, its bold group captions, the grid's headings and its grey help
// links, and the links explain themselves in tool-tips.
#include "DlgUpdateDocuments.h"

#include <cstdlib>
#include <string>

#include "SplitDialogTestFixture.h"

#include "win32/PngFile.h"

using win32::UiAnswer;
using D = CDlgUpdateDocuments;

namespace {

// The rectangle of a control in its dialog's client coordinates.
RECT ClientRectOf(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class DlgUpdateDocumentsTest : public SplitDialogTestFixture {};

}  // namespace

TEST_F(DlgUpdateDocumentsTest, ThePictureShowsIconsBoldCaptionsAndGreyLinks)
{
    const std::string dest = WritePdf(2, "dest.pdf");
    D dialog;
    dialog.AddDocument(dest.c_str());
    const char* keep = std::getenv("MORVANTIS_UI_PICTURES");
    const std::string png = (keep != nullptr && *keep != '\0' ? std::string(keep) : m_dir.Path()) + "/update.png";
    RECT removeOne{}, removeAll{}, addFiles{}, add{}, link{}, group{}, grid{};
    COLORREF linkColour = 0;
    LOGFONTA groupFont{};
    Driver().Push(UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
        CDialog* live = CDialog::FromUi(ui);
        removeOne = ClientRectOf(live->m_hWnd, D::IDC_DELETE_FILE);
        removeAll = ClientRectOf(live->m_hWnd, D::IDC_DELETE_ALL_FILES);
        addFiles = ClientRectOf(live->m_hWnd, D::IDC_ADD_FILES);
        add = ClientRectOf(live->m_hWnd, D::IDC_ADD_INSTRUCTION);
        link = ClientRectOf(live->m_hWnd, D::IDC_HELP_UPDATE);
        group = ClientRectOf(live->m_hWnd, D::IDC_FILES_GROUP);
        grid = ClientRectOf(live->m_hWnd, D::IDC_INSTRUCTION_GRID);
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
    EXPECT_EQ(linkColour, RGB(32, 32, 32));
    EXPECT_EQ(groupFont.lfWeight, 700);
    EXPECT_STREQ(groupFont.lfFaceName, "Tahoma");

    win32::PngImage image;
    std::string error;
    ASSERT_TRUE(win32::ReadPng(png, image, error)) << error;
    auto count = [&](const RECT& area, auto predicate) {
        int n = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                n += predicate(image.Pixel(x, y)) ? 1 : 0;
        return n;
    };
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
}
