// CFileDialog: the open and save pickers of the class library.
#pragma once

#include "mfc/Dialog.h"
#include "mfc/Position.h"
#include "mfc/String.h"
#include "win32/CommonDialogs.h"

#include <string>
#include <vector>

// DoModal asks the UI driver (see GetOpenFileNameA and GetSaveFileNameA):
// IDOK with the choice, IDCANCEL on Cancel or failure. The filter is the
// "Name|pattern|Name|pattern||" form. Callers that expect many files give
// m_ofn.lpstrFile a buffer of their own (and its size in m_ofn.nMaxFile)
// before DoModal; the default buffer holds one path of MAX_PATH bytes.
class CFileDialog : public CDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

    INT_PTR DoModal() override;

    // The full path of the one chosen file (with several files: their folder).
    CString GetPathName() const;
    // The first chosen file's name, its extension (without the dot) and its
    // name without the extension.
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    // Walks every chosen file's full path; null when there is none.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAMEA m_ofn;

private:
    // The chosen full paths, read from m_ofn.lpstrFile.
    std::vector<std::string> ChosenPaths() const;

    BOOL m_bOpenFileDialog;
    std::string m_filter;
    std::string m_defExt;
    std::vector<char> m_fileBuffer;
};
