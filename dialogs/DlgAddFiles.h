// CDlgAddFiles: "Select Input Files" (template 210): the list of PDF files a
// command processes, added through the multi-select picker (each file once,
// however its path is written: IsSameFile) and removed by selection.
//
// The caller may fill m_SelectedFiles and set an information text, runs the
// dialog and on OK reads m_SelectedFiles (full paths, in list order).
//
// Answers files: the list 1201 (a list view), "  Add Files..." 1251 with
// its file picker, "Remove File(s)" 1069.
#pragma once

#include "AcrobatDialog.h"

#include "IconButton.h"
#include "mfc/ImageList.h"
#include "mfc/ListCtrl.h"

class CDlgAddFiles : public CAcrobatDialog {
public:
    static const UINT kTemplateId = 210;
    enum : int {
        IDC_REMOVE_FILES = 1069,
        IDC_FILES = 1201,
        IDC_INFORMATION = 1227,
        IDC_ADD_FILES = 1251,
        IDC_COUNT = 1346,
    };

    explicit CDlgAddFiles(CWnd* pParent = nullptr);
    ~CDlgAddFiles() override;

    CStringArray m_SelectedFiles;
    // Replaces the hint above the list when not empty.
    CString m_strInformation;

protected:
    BOOL OnInitDialog() override;

    void OnAddFiles();
    void OnRemoveFiles();
    void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult);

    // Refills the list keeping the selected position, then the count and
    // the buttons.
    void RefreshFileList();
    void RefreshButtons();

    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
    CImageList m_images;
    CIconButton m_buttonAdd;
    CIconButton m_buttonRemove;
};
