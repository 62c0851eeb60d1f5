// What the page-range list import's tests and its measurement share: a list
// imported into the split settings dialog through its file and confirmed
// with OK, and a long line of range items whose ranges are known by their
// place.
#pragma once

#include <string>

#include "SplitDialogTestFixture.h"

class SplitImportFixture : public SplitDialogTestFixture {
protected:
    // Imports the list into a dialog over a 10-page document and confirms it
    // (twice when asked); the output groups it stored.
    const CGroupOfPageRangesArray& ImportAndConfirm(const std::string& list, int times = 1)
    {
        std::string path = m_dir.File("list.txt");
        testsupport::WriteFile(path, list);
        if (m_input.empty())
            m_input = WritePdf(10);
        // Each list starts from an empty tree.
        GetSplitOutputGroups().RemoveAll();
        CAcrobatDoc document(m_input.c_str());
        CDlgSplitSettings dialog(nullptr);
        dialog.m_pDocument = &document;
        dialog.m_nPageCount = 10;
        using D = CDlgSplitSettings;
        Driver().Push(win32::UiAnswer::Dialog(D::kTemplateId).Callback([&](win32::UiDialog& ui, int) {
            auto* live = static_cast<CDlgSplitSettings*>(CDialog::FromUi(ui));
            live->CheckRadioButton(D::IDC_EQUAL_PAGES, D::IDC_SEPARATOR, D::IDC_PAGE_RANGES);
            live->SendMessage(WM_COMMAND, MAKEWPARAM(D::IDC_PAGE_RANGES, BN_CLICKED));
            for (int i = 0; i < times; ++i)
                EXPECT_TRUE(live->ImportPageRangesFromFile(path.c_str()));
            // OK when the tree allows it; the groups are stored then.
            live->SendMessage(WM_COMMAND, MAKEWPARAM(IsWindowEnabled(GetDlgItem(live->m_hWnd, IDOK)) ? IDOK : IDCANCEL,
                                                     BN_CLICKED));
            return true;
        }));
        dialog.DoModal();
        return GetSplitOutputGroups();
    }

    // "Document=Many" and one line of `count` items: item i names page
    // i % 10 + 1, every third item as the backward range from that page to
    // page 1 ("3-1").
    static std::string LongList(int count)
    {
        std::string line = "Document=Many\n";
        line.reserve(static_cast<size_t>(count) * 5 + line.size() + 1);
        for (int i = 0; i < count; ++i) {
            line += i % 3 == 2 ? std::to_string(i % 10 + 1) + "-1" : std::to_string(i % 10 + 1);
            line += ", ";
        }
        return line + "\n";
    }

    // The groups hold the long list's one document with every item, in the
    // order of the line, the backward items as such; every item is checked
    // when `every`, else a few at both ends and in the middle.
    static void ExpectLongList(const CGroupOfPageRangesArray& groups, int count, bool every)
    {
        ASSERT_EQ(groups.GetSize(), 1);
        const CGroupOfPageRanges& group = groups[0];
        EXPECT_EQ(std::string(group.m_strFilename.GetString()), "Many");
        ASSERT_EQ(group.m_arrRanges.GetSize(), count);
        auto check = [&](int i) {
            const CRangeOfPages& range = group.m_arrRanges[i];
            const int page = i % 10 + 1;
            EXPECT_EQ(range.m_nStartPage, i % 3 == 2 ? 0 : page - 1) << i;
            EXPECT_EQ(range.m_nNumPages, i % 3 == 2 ? page : 1) << i;
            EXPECT_EQ((range.m_nOptions & kRangeReverseOrder) != 0, i % 3 == 2 && page > 1) << i;
            return range.m_nStartPage == (i % 3 == 2 ? 0 : page - 1) && range.m_nNumPages == (i % 3 == 2 ? page : 1);
        };
        if (every) {
            for (int i = 0; i < count; ++i) {
                if (!check(i))
                    return;
            }
        } else {
            for (int i : {0, 1, 2, count / 2, count - 2, count - 1})
                check(i);
        }
    }

    std::string m_input;
};
