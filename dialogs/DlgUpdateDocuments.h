// CDlgUpdateDocuments: "Update Documents by Inserting and/or Replacing
// Pages" (template 196): the update job's documents in a list and its
// instructions in a grid, saved to and loaded from instruction files, and
// checked on OK. The accepted job stays in the dialog's job members after
// the window closes; the caller runs it (CDocumentUpdateJob::UpdateDocuments).
//
// While the dialog is open the grid holds the instructions:
// GatherInstructions takes them into m_arrInstructions (on OK and on "Save
// Settings..."), FillInstructionGrid puts them back (after "Load
// Settings...").
#pragma once

#include "AcrobatDialog.h"
#include "DocumentUpdate.h"

#include "IconButton.h"

#include "mfc/GridCtrl.h"
#include "mfc/HyperLink.h"
#include "mfc/UGCtrl.h"

#define UPDATE_INSTRUCTIONS_FILTER "Morvantis Update Instructions (*.upd)|*.upd; *.upd|All Files (*.*)|*.*||"

// The instruction grid: seven columns (operation, destination document,
// first page, page count, source document, first page, page count).
class MyCug : public CUGCtrl {
public:
    enum : int {
        kColOperation = 0,
        kColDestDocument,
        kColDestStartPage,
        kColDestPageCount,
        kColSourceDocument,
        kColSourceStartPage,
        kColSourcePageCount,
        kNumCols,
    };

    // Seven columns and no rows, cells and headings in Tahoma of 12 pixels,
    // headings white on grey.
    void SetUpGrid();
    // The columns fill the grid's width in the proportions of their starting
    // widths, none narrower than the longest word of its heading: a heading
    // wider than its column goes on over a second line, for which the
    // heading row is made tall enough. Every heading shows whole.
    void FitColumns();

protected:
    void OnSetup() override;
    // Releasing the button on a page or count cell starts editing it.
    void OnCellClick(int col, long row, BOOL bUp) override;
    // Selects the whole row, or clears the selection when that row was the
    // first selected one.
    void OnRowHeadingClick(long row, BOOL bUp) override;
    // The destination page count is read-only while the row inserts.
    void OnCellSet(int col, long row, CUGCell* cell) override;
    void OnDrawFocusRect(CDC* pDC, RECT* rect) override;

private:
    CFont m_font;
    // The heading row's height for headings of one line.
    int m_nOneLineHeadingHeight = 0;
};

class CDlgUpdateDocuments : public CDialog, public CDocumentUpdateJob {
public:
    static const UINT kTemplateId = 196;
    enum : int {
        IDC_ADD_INSTRUCTION = 1250,
        IDC_ADD_FILES = 1251,
        IDC_DELETE_ALL_FILES = 1028,
        IDC_DELETE_ALL_INSTRUCTIONS = 1029,
        IDC_DELETE_FILE = 1030,
        IDC_DELETE_INSTRUCTION = 1031,
        IDC_SAVE_SETTINGS = 1148,
        IDC_LOAD_SETTINGS = 1149,
        IDC_INSTRUCTIONS_GROUP = 1326,
        IDC_FILES_GROUP = 1330,
        IDC_DOCUMENT_LIST = 1332,
        IDC_INSTRUCTION_GRID = 1333,
        IDC_HELP_UPDATE = 1334,
        IDC_HELP_INSTRUCTIONS = 1335,
    };
    static const int kMaxDocuments = 200;
    static const int kMaxInstructions = 1000;

    explicit CDlgUpdateDocuments(CWnd* pParent = nullptr);
    ~CDlgUpdateDocuments() override;

    // The row's instruction; false only for a row outside the grid.
    bool GetInstructionFromRow(long row, CDocumentUpdateInstruction& instruction);
    void GatherInstructions();
    void FillInstructionGrid();
    void AddInstructionToGrid(const CDocumentUpdateInstruction& instruction);
    void AddInstructionRow(LPCSTR operation, LPCSTR destDocument, LPCSTR destStartPage, LPCSTR destPageCount,
                           LPCSTR sourceDocument, LPCSTR sourceStartPage, LPCSTR sourcePageCount);
    void RebuildDocumentList();
    void RefreshRowDocumentLists(long row);
    void RefreshAllRowDocumentLists();
    void RefreshButtons();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnAddFiles();
    void OnDeleteFile();
    void OnDeleteAllFiles();
    void OnAddInstruction();
    void OnDeleteInstruction();
    void OnDeleteAllInstructions();
    void OnSaveSettings();
    void OnLoadSettings();
    void OnHelpUpdate();
    void OnHelpInstructions();

    DECLARE_MESSAGE_MAP()

private:
    void AddDocumentRow(const CString& name, const CString& path);
    CString DocumentChoices() const;

    CGridCtrl m_documentList;
    MyCug m_grid;
    // "Add Files...", "Add" and the four delete buttons, with their icons.
    CIconButton m_iconButtons[6];
    CHyperLink m_linkUpdate;
    CHyperLink m_linkInstructions;
    // The bold font of the two group boxes.
    HFONT m_hBoldFont = nullptr;
};
