/*
 * Edits a list of page-update instructions that refer to PDF documents by name. m_FileMap, from
 * name to path, and m_arrInstructions hold the data, and the two grids show it. A change to the
 * documents goes into the map at once and then into the list and the drop-down choices of the
 * instruction rows. Edits to instructions stay in the grid until GatherInstructions rebuilds the
 * array from it, which has to happen before saving or validating. Loading a settings file runs the
 * other way, through FillInstructionGrid.
 */
#include "DlgUpdateDocuments.h"

#include <algorithm>

#include "AcrobatDoc.h"
#include "DialogIcons.h"
#include "FilePickers.h"
#include "HelpFile.h"
#include "HostUi.h"
#include "IntegerFormat.h"
#include "LanguageTable.h"

#include "mfc/DataExchange.h"
#include "mfc/FileDialog.h"
#include "mfc/MessageBox.h"
#include "mfc/WaitCursor.h"
#include "mfc/WinApp.h"

namespace {

// The two operation names are labels and keys at once: they fill the drop-down, and OnCellSet and
// GetInstructionFromRow compare the cell text with them.
const char kInsertPages[] = "Insert Pages";
const char kReplacePages[] = "Replace Pages";
// Placeholder of a new row. As an operation it matches neither name above, so it reads back as
// kUpdateOperationNone.
const char kClickToSelect[] = "Click to Select";
const COLORREF kHeadingBack = RGB(132, 132, 132);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kUnreadableBack = RGB(255, 50, 50);
const COLORREF kOutsideCells = RGB(162, 163, 162);
// The help links: dark grey, a lighter grey under the mouse.
const COLORREF kLinkColour = RGB(32, 32, 32);
const COLORREF kLinkHoverColour = RGB(62, 62, 62);
// A negative height asks for the character height, without the internal leading a positive one
// would include.
const int kGridFontHeight = -12;
const int kGroupFontHeight = -11;

// The document list's columns.
const struct {
    const char* heading;
    int width;
} kDocumentColumns[] = {{"Document Name", 150}, {"Pages", 55}, {"Title", 150}, {"Document Location", 350}};

// The instruction grid's columns.
const struct {
    // Entries stand in the order of the MyCug column numbers, which index this table.
    const char* heading;
    // Only a starting width; FitColumns shares out the window's width afterwards.
    int width;
} kInstructionColumns[] = {{"Operation", 110}, {"Destination Document", 250}, {"First Page", 75}, {"Page Count", 75},
                           {"Source Document", 250}, {"First Page", 75}, {"Page Count", 75}};

CString Number(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

}  // namespace

// --- The instruction grid -------------------------------------------------------

void MyCug::OnSetup()
{
    SetUpGrid();
}

// Sets the columns, fonts and colours and leaves the grid without rows. The defaults are read,
// changed and written back, so settings not named here keep their values.
void MyCug::SetUpGrid()
{
    SetNumberCols(kNumCols);
    SetNumberRows(0);
    SetMultiSelectMode(TRUE);
    // Created once only, since a font object that already owns a handle must not be created again.
    if (m_font.GetSafeHandle() == nullptr)
        m_font.CreateFont(kGridFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                          "Tahoma");
    CUGCell cells;
    GetGridDefault(&cells);
    cells.SetFont(&m_font);
    SetGridDefault(&cells);
    CUGCell heading;
    GetHeadingDefault(&heading);
    heading.SetBackColor(kHeadingBack);
    heading.SetTextColor(kWhite);
    heading.SetFont(&m_font);
    SetHeadingDefault(&heading);
    SetOutsideColor(kOutsideCells);
    for (int col = 0; col < kNumCols; ++col) {
        QuickSetText(col, -1, kInstructionColumns[col].heading);
        SetColWidth(col, kInstructionColumns[col].width);
    }
    // Kept as the base for FitColumns, which raises the real heading height; measuring from the
    // raised height would add to it on each call.
    m_nOneLineHeadingHeight = GetTH_Height();
}

// Fits the columns to the window, then moves width from roomy columns to those too narrow for
// their heading. With widths 50, 100, 90 and least widths 60, 70, 80, the deficit is 10 and the
// spare 40: the second column gives 7, the third 2, and the rounding pass takes 1 more from the
// second. The result is 60, 92, 88, with the same total of 240.
void MyCug::FitColumns()
{
    FitToWindow(0, kNumCols - 1);
    // Without a window there is no device context to measure the headings with.
    if (m_hWnd == nullptr)
        return;
    CClientDC dc(this);
    CFont* before = dc.SelectObject(&m_font);
    // The grid draws a cell's text 3 pixels in from either side.
    const int kMargins = 6;
    int widths[kNumCols];
    int least[kNumCols];
    int deficit = 0;
    int spare = 0;
    for (int col = 0; col < kNumCols; ++col) {
        // A heading can wrap between words but not inside one, so its widest word sets the least
        // width.
        least[col] = WidestWordWidth(dc, kInstructionColumns[col].heading) + kMargins;
        widths[col] = GetColWidth(col);
        if (widths[col] < least[col])
            deficit += least[col] - widths[col];
        else
            spare += widths[col] - least[col];
    }
    // Columns below their least width take it from the others, in
    // proportion to what these have over theirs.
    const int taken = std::min(deficit, spare);
    int given = 0;
    // The test on spare guards the division below; with no spare width, taken is 0 as well.
    for (int col = 0; col < kNumCols && spare > 0; ++col) {
        if (widths[col] > least[col]) {
            // The product is formed in 64 bits so that it cannot overflow. The division rounds
            // down, so the cuts together never exceed taken.
            const int cut = static_cast<int>(static_cast<long long>(widths[col] - least[col]) * taken / spare);
            widths[col] -= cut;
            given += cut;
        }
    }
    // Collects the pixels lost to rounding, one per column. Each column lost less than a pixel,
    // and one that lost a fraction still stands above its least width, so a single pass is enough.
    for (int col = 0; col < kNumCols && given < taken; ++col) {
        if (widths[col] > least[col]) {
            --widths[col];
            ++given;
        }
    }
    int headingHeight = m_nOneLineHeadingHeight;
    for (int col = 0; col < kNumCols; ++col) {
        // Raises the narrow columns to their least width even when the spare could not cover the
        // whole deficit; the columns are then wider together than the window.
        widths[col] = std::max(widths[col], least[col]);
        SetColWidth(col, widths[col]);
        CRect text(0, 0, widths[col] - kMargins, 0);
        // DT_CALCRECT draws nothing: it sets the rectangle's height to what the heading needs when
        // wrapped at this column's width.
        dc.DrawText(kInstructionColumns[col].heading, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        const int oneLine = dc.GetTextExtent(kInstructionColumns[col].heading).cy;
        // Only the height beyond one line is added. If one line takes 14 pixels and the wrapped
        // text 28, the heading row grows by 14, and the tallest heading decides for all columns.
        if (text.Height() > oneLine)
            headingHeight = std::max(headingHeight, m_nOneLineHeadingHeight + text.Height() - oneLine);
    }
    SetTH_Height(headingHeight);
    // The context must give up m_font before it is destroyed.
    dc.SelectObject(before);
}

// Starts editing in the four page columns when bUp is set; the drop-down columns are left out.
void MyCug::OnCellClick(int col, long, BOOL bUp)
{
    if (bUp && (col == kColDestStartPage || col == kColDestPageCount || col == kColSourceStartPage ||
                col == kColSourcePageCount))
        StartEdit();
}

// Makes a click on a row heading a toggle: the row becomes the only selection, or loses it if it
// was the first selected row. OnDeleteInstruction takes its row from this selection.
void MyCug::OnRowHeadingClick(long row, BOOL bUp)
{
    if (!bUp)
        return;
    int firstCol = 0;
    long firstRow = -1;
    // Asked before ClearSelections, which would wipe the answer.
    const bool wasFirst = EnumFirstSelected(&firstCol, &firstRow) == UG_SUCCESS && firstRow == row;
    ClearSelections();
    if (!wasFirst)
        SelectRange(-1, row, kNumCols - 1, row);
}

// Keeps the destination page count locked while the operation is "Insert Pages" and opens it for
// any other text. Headings, at row -1, are passed over.
void MyCug::OnCellSet(int col, long row, CUGCell* cell)
{
    if (col != kColOperation || row < 0 || cell == nullptr)
        return;
    QuickSetReadOnly(kColDestPageCount, row, CString(cell->GetText()) == kInsertPages);
}

void MyCug::OnDrawFocusRect(CDC* pDC, RECT* rect)
{
    // Works on a copy, so the caller's rectangle stays as it was.
    RECT smaller = *rect;
    --smaller.right;
    --smaller.bottom;
    CUGCtrl::OnDrawFocusRect(pDC, &smaller);
}

// --- The dialog -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgUpdateDocuments, CDialog)
    ON_BN_CLICKED(IDC_ADD_FILES, &CDlgUpdateDocuments::OnAddFiles)
    ON_BN_CLICKED(IDC_DELETE_FILE, &CDlgUpdateDocuments::OnDeleteFile)
    ON_BN_CLICKED(IDC_DELETE_ALL_FILES, &CDlgUpdateDocuments::OnDeleteAllFiles)
    ON_BN_CLICKED(IDC_ADD_INSTRUCTION, &CDlgUpdateDocuments::OnAddInstruction)
    ON_BN_CLICKED(IDC_DELETE_INSTRUCTION, &CDlgUpdateDocuments::OnDeleteInstruction)
    ON_BN_CLICKED(IDC_DELETE_ALL_INSTRUCTIONS, &CDlgUpdateDocuments::OnDeleteAllInstructions)
    ON_BN_CLICKED(IDC_SAVE_SETTINGS, &CDlgUpdateDocuments::OnSaveSettings)
    ON_BN_CLICKED(IDC_LOAD_SETTINGS, &CDlgUpdateDocuments::OnLoadSettings)
END_MESSAGE_MAP()

CDlgUpdateDocuments::CDlgUpdateDocuments(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

CDlgUpdateDocuments::~CDlgUpdateDocuments()
{
    // A plain font handle without an owning object, so it has to be deleted by hand.
    if (m_hBoldFont != nullptr)
        DeleteObject(m_hBoldFont);
}

void CDlgUpdateDocuments::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_GridControl(pDX, IDC_DOCUMENT_LIST, m_documentList);
}

BOOL CDlgUpdateDocuments::OnInitDialog()
{
    // Comes first because its data exchange attaches m_documentList to its control, and the calls
    // below need that.
    CDialog::OnInitDialog();
    m_grid.AttachGrid(this, IDC_INSTRUCTION_GRID);
    m_grid.FitColumns();

    RegisterDialogIcons();
    // A button's place in this table is also its index in m_iconButtons, so that array needs an
    // element for every entry here.
    static const struct {
        int id;
        WORD icon;
    } kIconButtons[] = {{IDC_ADD_FILES, kIconAddFiles},          {IDC_ADD_INSTRUCTION, kIconAddRange},
                        {IDC_DELETE_FILE, kIconRemove},          {IDC_DELETE_ALL_FILES, kIconRemoveAll},
                        {IDC_DELETE_INSTRUCTION, kIconRemove},   {IDC_DELETE_ALL_INSTRUCTIONS, kIconRemoveAll}};
    for (size_t i = 0; i < sizeof kIconButtons / sizeof kIconButtons[0]; ++i) {
        SubclassIconButton(m_iconButtons[i], this, kIconButtons[i].id, kIconButtons[i].icon);
        // The captions in the dialog's own size, beside their icons.
        m_iconButtons[i].m_nFontHeight = kGroupFontHeight;
        // Called after m_nFontHeight is set, so that the font is built with the new height.
        m_iconButtons[i].CreateButtonFont();
    }

    const struct {
        CHyperLink& link;
        int id;
        void (CDlgUpdateDocuments::*open)();
        const char* tip;
    } links[] = {{m_linkUpdate, IDC_HELP_UPDATE, &CDlgUpdateDocuments::OnHelpUpdate,
                  "Click to open a help topic that explains how to use this operation to update PDF documents"},
                 {m_linkInstructions, IDC_HELP_INSTRUCTIONS, &CDlgUpdateDocuments::OnHelpInstructions,
                  "Click to open a help topic that explains all details about different update instructions"}};
    for (const auto& entry : links) {
        entry.link.SubclassDlgItem(entry.id, this);
        // The handler runs long after this function has returned, so it captures a copy of the
        // member pointer and not a reference into the local table.
        entry.link.SetClickHandler([this, open = entry.open] { (this->*open)(); });
        entry.link.SetToolTipText(entry.tip);
        entry.link.SetUnderline(true);
        entry.link.SetLinkCursor(LoadCursorA(nullptr, IDC_HAND));
        entry.link.SetColours(kLinkColour, kLinkColour, kLinkHoverColour);
    }

    ReplaceFont(m_hBoldFont, CreateFontA(kGroupFontHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0,
                                         0, 0, 0, "Tahoma"));
    for (int group : {IDC_FILES_GROUP, IDC_INSTRUCTIONS_GROUP})
        if (CWnd* frame = GetDlgItem(group))
            frame->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hBoldFont), TRUE);

    m_documentList.SetEditable(FALSE);
    m_documentList.SetListMode(TRUE);
    m_documentList.SetSingleRowSelection(TRUE);
    m_documentList.SetFixedBkColor(kHeadingBack);
    m_documentList.SetFixedTextColor(kWhite);
    m_documentList.SetColumnCount(4);
    // Row 0 is the heading, so documents start at row 1.
    m_documentList.SetFixedRowCount(1);
    m_documentList.SetRowCount(1);
    for (int col = 0; col < 4; ++col) {
        m_documentList.SetItemText(0, col, kDocumentColumns[col].heading);
        m_documentList.SetColumnWidth(col, kDocumentColumns[col].width);
    }
    RebuildDocumentList();
    FillInstructionGrid();
    return TRUE;
}

// Derives the button states from the map and the grid, so it has to run after either changes.
// Adding an instruction depends on the documents, because a row needs some to choose from;
// deleting one depends on the rows.
void CDlgUpdateDocuments::RefreshButtons()
{
    const BOOL haveDocuments = m_FileMap.GetCount() > 0;
    const BOOL haveRows = m_grid.GetNumberRows() > 0;
    for (int id : {IDC_DELETE_FILE, IDC_DELETE_ALL_FILES, IDC_ADD_INSTRUCTION})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(haveDocuments);
    for (int id : {IDC_DELETE_INSTRUCTION, IDC_DELETE_ALL_INSTRUCTIONS})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(haveRows);
}

// Opens the file to read its page count and title. One that cannot be opened still gets a row, in
// red and with no page count, and stays in the map.
void CDlgUpdateDocuments::AddDocumentRow(const CString& name, const CString& path)
{
    const int row = m_documentList.InsertRow(name);
    CAcrobatDoc document;
    if (document.Open(path)) {
        CString title;
        document.GetInfo("Title", title);
        m_documentList.SetItemText(row, 1, Number(document.GetNumPages()));
        m_documentList.SetItemText(row, 2, title);
    } else {
        m_documentList.SetItemText(row, 2, "Cannot open file");
        for (int col = 0; col < 4; ++col) {
            m_documentList.SetItemBkColour(row, col, kUnreadableBack);
            m_documentList.SetItemFgColour(row, col, kWhite);
        }
    }
    m_documentList.SetItemText(row, 3, path);
}

void CDlgUpdateDocuments::RebuildDocumentList()
{
    // Each document is opened again for its row, which can take a while.
    CWaitCursor wait;
    m_documentList.DeleteNonFixedRows();
    // Rows follow the map's own order, which need not be the order in which files were added.
    POSITION position = m_FileMap.GetStartPosition();
    while (position != nullptr) {
        CString name;
        CString path;
        m_FileMap.GetNextAssoc(position, name, path);
        AddDocumentRow(name, path);
    }
    RefreshButtons();
}

// Builds the drop-down text with a line break after each name: "a.pdf" and "b.pdf" give
// "a.pdf\nb.pdf\n". An empty map gives an empty text.
CString CDlgUpdateDocuments::DocumentChoices() const
{
    CString choices;
    POSITION position = m_FileMap.GetStartPosition();
    while (position != nullptr) {
        CString name;
        CString path;
        m_FileMap.GetNextAssoc(position, name, path);
        choices += name + "\n";
    }
    return choices;
}

// Renews the row's number and the choices of its two document cells. The chosen texts are not
// touched, so a row can go on naming a document that has left the map.
void CDlgUpdateDocuments::RefreshRowDocumentLists(long row)
{
    // Column -1 is the row heading; the row index counts from 0 and the label from 1.
    m_grid.QuickSetText(-1, row, Number(static_cast<int>(row) + 1));
    const CString choices = DocumentChoices();
    m_grid.QuickSetLabelText(MyCug::kColDestDocument, row, choices);
    m_grid.QuickSetLabelText(MyCug::kColSourceDocument, row, choices);
}

void CDlgUpdateDocuments::RefreshAllRowDocumentLists()
{
    for (long row = 0; row < m_grid.GetNumberRows(); ++row)
        RefreshRowDocumentLists(row);
}

// The single way a row enters the grid, for new and for loaded instructions. It prepares the cell
// types, choices and count formats first, then fills in the texts.
void CDlgUpdateDocuments::AddInstructionRow(LPCSTR operation, LPCSTR destDocument, LPCSTR destStartPage,
                                            LPCSTR destPageCount, LPCSTR sourceDocument, LPCSTR sourceStartPage,
                                            LPCSTR sourcePageCount)
{
    m_grid.AppendRow();
    const long row = m_grid.GetNumberRows() - 1;
    CString operations;
    operations.Format("%s\n%s\n", kReplacePages, kInsertPages);
    for (int col : {MyCug::kColOperation, MyCug::kColDestDocument, MyCug::kColSourceDocument})
        m_grid.QuickSetCellType(col, row, UGCT_DROPLIST);
    m_grid.QuickSetLabelText(MyCug::kColOperation, row, operations);
    GetDestPageCountFormat().Apply(m_grid, MyCug::kColDestPageCount, row);
    GetSourcePageCountFormat().Apply(m_grid, MyCug::kColSourcePageCount, row);
    // Must stay in the order of the column numbers, since the loop below uses the index as the
    // column.
    const LPCSTR texts[] = {operation, destDocument, destStartPage, destPageCount,
                            sourceDocument, sourceStartPage, sourcePageCount};
    for (int col = 0; col < MyCug::kNumCols; ++col)
        m_grid.QuickSetText(col, row, texts[col]);
    RefreshRowDocumentLists(row);
    m_grid.FitColumns();
    m_grid.GotoCell(0, row);
}

// The reverse of GetInstructionFromRow. An operation other than insert or replace leaves its cell
// blank, which reads back as kUpdateOperationNone.
void CDlgUpdateDocuments::AddInstructionToGrid(const CDocumentUpdateInstruction& instruction)
{
    LPCSTR operation = "";
    if (instruction.m_nOperation == kUpdateOperationInsert)
        operation = kInsertPages;
    else if (instruction.m_nOperation == kUpdateOperationReplace)
        operation = kReplacePages;
    AddInstructionRow(operation, instruction.m_strDestDocID, instruction.m_strDestStartPage,
                      GetDestPageCountFormat().Format(instruction.m_nDestPageCount), instruction.m_strSourceDocID,
                      instruction.m_strSourceStartPage,
                      GetSourcePageCountFormat().Format(instruction.m_nSourcePageCount));
}

void CDlgUpdateDocuments::FillInstructionGrid()
{
    m_grid.SetNumberRows(0);
    for (INT_PTR i = 0; i < m_arrInstructions.GetSize(); ++i)
        AddInstructionToGrid(m_arrInstructions[i]);
    // Comes after the rows are in place, because it ends in RefreshButtons, which counts them.
    RebuildDocumentList();
}

// Turns one row back into an instruction; false only when the row does not exist. Incomplete rows
// are read as they stand, and judging them is left to ValidateInstructions.
bool CDlgUpdateDocuments::GetInstructionFromRow(long row, CDocumentUpdateInstruction& instruction)
{
    if (row < 0 || row >= m_grid.GetNumberRows())
        return false;
    const CString operation = m_grid.QuickGetText(MyCug::kColOperation, row);
    if (operation.CompareNoCase(kReplacePages) == 0)
        instruction.m_nOperation = kUpdateOperationReplace;
    else if (operation.CompareNoCase(kInsertPages) == 0)
        instruction.m_nOperation = kUpdateOperationInsert;
    else
        instruction.m_nOperation = kUpdateOperationNone;
    instruction.m_strDestDocID = m_grid.QuickGetText(MyCug::kColDestDocument, row);
    // The grid holds only names, so the path comes from the map. A failed lookup leaves its output
    // alone, so the path is emptied explicitly; otherwise an instruction passed in with an old
    // path would keep it.
    if (!m_FileMap.Lookup(instruction.m_strDestDocID, instruction.m_strDestDocPath))
        instruction.m_strDestDocPath.Empty();
    instruction.m_strDestStartPage = m_grid.QuickGetText(MyCug::kColDestStartPage, row);
    // Read by the same format object that wrote the cell, so that a count survives the round trip.
    instruction.m_nDestPageCount = GetDestPageCountFormat().Read(m_grid.QuickGetText(MyCug::kColDestPageCount, row));
    instruction.m_strSourceDocID = m_grid.QuickGetText(MyCug::kColSourceDocument, row);
    if (!m_FileMap.Lookup(instruction.m_strSourceDocID, instruction.m_strSourceDocPath))
        instruction.m_strSourceDocPath.Empty();
    instruction.m_strSourceStartPage = m_grid.QuickGetText(MyCug::kColSourceStartPage, row);
    instruction.m_nSourcePageCount =
        GetSourcePageCountFormat().Read(m_grid.QuickGetText(MyCug::kColSourcePageCount, row));
    return true;
}

// Replaces the whole array with what the grid shows, in row order. The result of
// GetInstructionFromRow can be ignored because the loop stays within the rows.
void CDlgUpdateDocuments::GatherInstructions()
{
    m_arrInstructions.RemoveAll();
    for (long row = 0; row < m_grid.GetNumberRows(); ++row) {
        CDocumentUpdateInstruction instruction;
        GetInstructionFromRow(row, instruction);
        m_arrInstructions.Add(instruction);
    }
}

void CDlgUpdateDocuments::OnAddFiles()
{
    if (m_FileMap.GetCount() >= kMaxDocuments) {
        CString text;
        text.Format("Cannot add more files. The maximum allowed number of files is %d.", kMaxDocuments);
        AlertHostNote(text);
        return;
    }
    CStringArray paths;
    if (!ChoosePDFFilesDialog(paths))
        return;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        AddDocument(paths[i]);
    // Done once after the loop, as it opens every document in the map. The instruction rows come
    // next, so that their drop-downs offer the new names.
    RebuildDocumentList();
    RefreshAllRowDocumentLists();
}

void CDlgUpdateDocuments::OnDeleteFile()
{
    const CCellRange selected = m_documentList.GetSelectedCellRange();
    if (!selected.IsValid())
        return;
    const int row = selected.GetMinRow();
    // The heading row can be part of a selection but is no document.
    if (row < m_documentList.GetFixedRowCount())
        return;
    // Column 0 holds the map's key, so it has to be read before the row is deleted.
    m_FileMap.RemoveKey(m_documentList.GetItemText(row, 0));
    m_documentList.DeleteRow(row);
    const int rows = m_documentList.GetRowCount();
    if (rows > m_documentList.GetFixedRowCount()) {
        // Selects the row that moved up, or the new last one. With three documents in rows 1 to 3,
        // deleting row 1 selects row 1 again and deleting row 3 selects row 2. When only the
        // heading is left, nothing is selected.
        const int next = row < rows ? row : rows - 1;
        m_documentList.SetSelectedRange(next, 0, next, 3);
    }
    m_documentList.Invalidate();
    RefreshButtons();
    RefreshAllRowDocumentLists();
}

void CDlgUpdateDocuments::OnDeleteAllFiles()
{
    if (!AskHostYesNo("Do you really want to delete all file records?"))
        return;
    m_documentList.DeleteNonFixedRows();
    m_FileMap.RemoveAll();
    RefreshButtons();
    // The instruction rows stay; their drop-downs become empty, and the names they show no longer
    // lead to a path.
    RefreshAllRowDocumentLists();
}

void CDlgUpdateDocuments::OnAddInstruction()
{
    if (m_grid.GetNumberRows() >= kMaxInstructions) {
        CString text;
        text.Format("Cannot add more instructions. The maximum allowed number of instructions is %d.",
                    kMaxInstructions);
        AlertHostNote(text);
        return;
    }
    // The placeholders make the row an unfinished instruction until the person picks an operation
    // and documents.
    AddInstructionRow(kClickToSelect, kClickToSelect, "", "0", kClickToSelect, "", "0");
    RefreshButtons();
}

void CDlgUpdateDocuments::OnDeleteInstruction()
{
    int col = 0;
    long row = -1;
    // Takes the first selected row only, although the grid allows several; row -1 would be the
    // column headings.
    if (m_grid.EnumFirstSelected(&col, &row) == UG_SUCCESS && row >= 0) {
        m_grid.DeleteRow(row);
        m_grid.RedrawAll();
    } else {
        AfxMessageBox("Please select an instruction row you want to delete. Click on the first column of the row to "
                      "select it.");
    }
    RefreshButtons();
}

void CDlgUpdateDocuments::OnDeleteAllInstructions()
{
    // The question is asked only when there is something to delete.
    if (m_grid.GetNumberRows() > 0 && AskHostYesNo("Do you want to delete all instructions?"))
        m_grid.SetNumberRows(0);
    RefreshButtons();
}

void CDlgUpdateDocuments::OnSaveSettings()
{
    // Gathered first, so that the file gets the cells as they stand and not the array from an
    // earlier load or save.
    GatherInstructions();
    // The picker itself asks before overwriting and adds "upd" to a name typed without an
    // extension.
    CFileDialog picker(FALSE, "upd", GetLanguageText("IDS_DEFAULT", ""), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, UPDATE_INSTRUCTIONS_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    if (!SaveInstructionFile(picker.GetPathName()))
        AlertHostNote("An error occured while trying to save the settings file.");
}

void CDlgUpdateDocuments::OnLoadSettings()
{
    CFileDialog picker(TRUE, nullptr, nullptr, 0, UPDATE_INSTRUCTIONS_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    if (!LoadInstructionFile(picker.GetPathName()))
        AlertHostNote("An error occured while trying to load the settings file.");
    // Runs after a failed load too, so that both grids show what the array and the map now hold.
    FillInstructionGrid();
}

void CDlgUpdateDocuments::OnHelpUpdate()
{
    ShowHelpTopic("WhatIsUpdateDocuments.htm");
}

void CDlgUpdateDocuments::OnHelpInstructions()
{
    ShowHelpTopic("WhatAreUpdateInstructions.htm");
}

// Validation follows the gathering because the grid's edits reach the array only there. A refusal
// shows its reason and leaves the dialog open with the rows unchanged.
void CDlgUpdateDocuments::OnOK()
{
    GatherInstructions();
    CString message;
    if (!ValidateInstructions(message)) {
        AlertHostNote(message);
        return;
    }
    EndDialog(IDOK);
}
