// CPathDialog: the folder picker. It runs the shell's browse-for-folder
// dialog with a caption of the caller's choice, starting at a given folder
// (the current folder when none is given), and checks the choice when the
// user presses OK: a folder that does not exist is offered for creation;
// one that is invalid or cannot be created is refused with a message while
// the dialog stays open. Items that have no file-system path disable OK.
//
//     CPathDialog picker("Output Folder", "Select output folder for extracted files:", folder, this);
//     if (picker.DoModal() == 1)
//         folder = picker.GetPathName();
//
// Every question and message goes through the message box, so the UI
// driver answers them.
#pragma once

#include "mfc/Mfc.h"

class CPathDialog;

// Takes over the shell dialog's window to catch OK (command 1) for the
// picker's check.
class CPathDialogSub : public CWnd {
public:
    CPathDialog* m_pPathDialog = nullptr;

protected:
    void OnOK();
    DECLARE_MESSAGE_MAP()
};

// Results of CreateFolderPath.
const int kFolderPathReady = 0;
const int kFolderPathInvalid = 1;
const int kFolderPathNotCreated = 2;

// Creates the folder with every missing folder above it, or with testOnly
// only checks the path's form. kFolderPathInvalid for a null or empty path,
// one longer than 259 bytes (nothing is created) or one that ends with a
// separator (after its folders were made); kFolderPathNotCreated as soon as
// a folder of the path is still missing after the attempt (a file in the
// way, no rights); else kFolderPathReady. '/' and '\' both separate.
int CreateFolderPath(LPCSTR path, bool testOnly);

class CPathDialog {
public:
    // Null caption: the shell's own; null start folder: the current folder.
    CPathDialog(LPCSTR caption, LPCSTR prompt, LPCSTR startFolder, CWnd* parent = nullptr);
    virtual ~CPathDialog() = default;
    CPathDialog(const CPathDialog&) = delete;
    CPathDialog& operator=(const CPathDialog&) = delete;

    // 1 when a folder was accepted by OK; -1 on cancel, close or a shell
    // failure.
    virtual int DoModal();
    // The accepted folder (after 1); after a cancel, the one selected last.
    CString GetPathName() const { return CString(m_szPath); }

private:
    friend class CPathDialogSub;

    CString m_strCaption;
    bool m_bHasCaption;
    CString m_strPrompt;
    CString m_strStartFolder;
    bool m_bHasStartFolder;
    BROWSEINFOA m_browseInfo;
    char m_szPath[1024];
    bool m_bAccepted;
    HWND m_hOwner;
    CPathDialogSub m_sub;

    static int BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);
    void OnInitialized(HWND hwnd);
    void OnSelectionChanged(HWND hwnd, PCIDLIST_ABSOLUTE item);
    // The OK check; true when the dialog may end with OK.
    bool CheckFolder();
};
