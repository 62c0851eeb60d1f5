// What the split dialog tests share: the shell's fixture (application object
// with its registry profile and language tables, temporary folders, an empty
// script) with the plug-in loaded into an in-process host, the split dialog's
// process-wide state emptied, and helpers for documents, cabinets and the
// live dialog.
#pragma once

#include <functional>
#include <string>

#include "ShellTestFixture.h"

#include "AcrobatDoc.h"
#include "DlgSplitSettings.h"
#include "GroupOfPageRanges.h"
#include "PdfFactory.h"
#include "SettingsCabinet.h"
#include "SplitCommand.h"
#include "SplitDialogState.h"

#include "host/ASExtra.h"
#include "host/HostHolders.h"
#include "win32/Window.h"

class SplitDialogTestFixture : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        StartHost();
        GetSplitOutputGroups().RemoveAll();
        GetSplitOutputGroupsDocumentPath().Empty();
        GetLastSplitProfilePath().Empty();
        SetPageRangeListDefaults(false, false);
    }

    // A document of `pages` pages written to the temporary folder.
    std::string WritePdf(int pages, const std::string& name = "in.pdf")
    {
        std::string path = m_dir.File(name);
        testsupport::PdfFactory(pages).Write(path);
        return path;
    }

    // The cabinet's file form (JSON in key order): equal texts, equal
    // cabinets.
    std::string CabText(host::ASCab cab)
    {
        std::string path = m_dir.File("compare.cab");
        EXPECT_TRUE(SaveCabToFile(path.c_str(), cab));
        return testsupport::ReadFile(path);
    }
    std::string CommandText(const CSplitCommand& command)
    {
        host::CabHolder cab(host::ASExtra::CabNew());
        EXPECT_TRUE(command.SaveToCab(cab.Get()));
        return CabText(cab.Get());
    }
    std::string DialogText(const CDlgSplitSettings& dialog)
    {
        host::CabHolder cab(host::ASExtra::CabNew());
        EXPECT_TRUE(dialog.SaveToCab(cab.Get()));
        return CabText(cab.Get());
    }
    // Loads the command into the dialog through its cabinet.
    static bool Load(CDlgSplitSettings& dialog, const CSplitCommand& command)
    {
        host::CabHolder cab(host::ASExtra::CabNew());
        command.SaveToCab(cab.Get());
        return dialog.LoadFromCab(cab.Get());
    }

    // Runs `inspect` on the live dialog (its window handle), then ends it
    // with `end`.
    static win32::UiAnswer Inspect(std::function<void(HWND)> inspect, int end = IDCANCEL)
    {
        return win32::UiAnswer::Dialog(CDlgSplitSettings::kTemplateId)
            .Callback([inspect, end](win32::UiDialog& ui, int) {
                CDialog* dialog = CDialog::FromUi(ui);
                inspect(dialog->m_hWnd);
                dialog->SendMessage(WM_COMMAND, MAKEWPARAM(end, BN_CLICKED));
                return true;
            });
    }
    static bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    static std::string Text(HWND dialog, int id)
    {
        char text[1024] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }

    static CString Profile(LPCSTR key) { return AfxGetApp()->GetProfileString(SPLIT_SETTINGS_SECTION, key, "<absent>"); }
};
