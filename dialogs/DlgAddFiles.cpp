#include "DlgAddFiles.h"

#include "SameFile.h"
#include "ComboHelpers.h"
#include "DialogIcons.h"
#include "FilePickers.h"

BEGIN_MESSAGE_MAP(CDlgAddFiles, CAcrobatDialog)
    ON_BN_CLICKED(IDC_ADD_FILES, &CDlgAddFiles::OnAddFiles)
    ON_BN_CLICKED(IDC_REMOVE_FILES, &CDlgAddFiles::OnRemoveFiles)
    ON_NOTIFY(NM_CLICK, IDC_FILES, &CDlgAddFiles::OnListChanged)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_FILES, &CDlgAddFiles::OnListChanged)
END_MESSAGE_MAP()

CDlgAddFiles::CDlgAddFiles(CWnd* pParent) : CAcrobatDialog(kTemplateId, pParent) {}

CDlgAddFiles::~CDlgAddFiles() = default;

BOOL CDlgAddFiles::OnInitDialog()
{
    CAcrobatDialog::OnInitDialog();
    m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 0);
    if (HICON icon = LoadIconImage(kIconPdfFile)) {
        m_images.Add(icon);
        DestroyIcon(icon);
    }
    m_list.SubclassDlgItem(IDC_FILES, this);
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.InsertColumn(0, "File", LVCFMT_LEFT, 600);
    SubclassIconButton(m_buttonAdd, this, IDC_ADD_FILES, kIconAddFiles);
    SubclassIconButton(m_buttonRemove, this, IDC_REMOVE_FILES, kIconRemove);
    if (!m_strInformation.IsEmpty())
        SetDlgItemText(IDC_INFORMATION, m_strInformation);
    RefreshFileList();
    return TRUE;
}

void CDlgAddFiles::OnAddFiles()
{
    CStringArray chosen;
    if (!ChoosePDFFilesDialog(chosen))
        return;
    for (INT_PTR i = 0; i < chosen.GetSize(); ++i) {
        bool listed = false;
        for (INT_PTR j = 0; j < m_SelectedFiles.GetSize() && !listed; ++j)
            listed = IsSameFile(m_SelectedFiles[j], chosen[i]);
        if (!listed)
            m_SelectedFiles.Add(chosen[i]);
    }
    RefreshFileList();
}

void CDlgAddFiles::OnRemoveFiles()
{
    for (int i = m_list.GetItemCount() - 1; i >= 0; --i) {
        if ((m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0 && i < m_SelectedFiles.GetSize())
            m_SelectedFiles.RemoveAt(i);
    }
    RefreshFileList();
}

void CDlgAddFiles::OnListChanged(NMHDR*, LRESULT* pResult)
{
    RefreshButtons();
    if (pResult != nullptr)
        *pResult = 0;
}

void CDlgAddFiles::RefreshFileList()
{
    int position = m_list.GetNextItem(-1, LVNI_SELECTED);
    m_list.DeleteAllItems();
    for (INT_PTR i = 0; i < m_SelectedFiles.GetSize(); ++i)
        m_list.InsertItem(static_cast<int>(i), m_SelectedFiles[i], 0);
    m_list.SetFocus();
    const int count = m_list.GetItemCount();
    if (position >= count)
        position = count - 1;
    if (position >= 0) {
        m_list.SetItemState(position, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(position, FALSE);
    }
    CString text;
    text.Format("%d file(s) have been selected for processing.", count);
    SetDlgItemText(IDC_COUNT, text);
    RefreshButtons();
}

void CDlgAddFiles::RefreshButtons()
{
    EnableDialogItem(this, IDOK, m_SelectedFiles.GetSize() > 0);
    EnableDialogItem(this, IDC_REMOVE_FILES, m_list.GetSelectedCount() > 0);
}
