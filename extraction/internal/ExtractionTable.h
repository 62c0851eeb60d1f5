// One per-input table of an extraction run (comma-separated or
// SpreadsheetML), written under a temporary name and given its own name
// when closed complete, so a run stopped on the way leaves no cut table
// and nothing at the name is written through. A write that fails (a full
// disk) ends the table: it is dropped and its failure kept.
#pragma once

#include "EmbeddedFileInfo.h"
#include "ExcelXLSWriter.h"

#include "mfc/String.h"

class CRunFiles;

class CExtractionTable {
public:
    CExtractionTable() = default;
    // Drops a table still open.
    ~CExtractionTable();
    CExtractionTable(const CExtractionTable&) = delete;
    CExtractionTable& operator=(const CExtractionTable&) = delete;

    // Opens the table for the path in the writer's form (kTable...) with the
    // extraction columns: the ten fixed ones and one per custom key. Its
    // name is claimed from the run's account now (numbered when taken), so
    // nothing the run writes before Close takes it. False, with the
    // failure, when it cannot be created.
    bool Open(LPCSTR path, const CStringArray& customKeys, int nType, bool bLinks, CRunFiles& runFiles);
    // One row of the record (see WriteExtractionTableRow); nothing once the
    // table failed.
    void WriteRow(LPCSTR inputPath, LPCSTR parentPath, const CEmbeddedFileInfo& record,
                  const CStringArray& customKeys);
    // A row of cells made by MakeExtractionTableCells (one set serves every
    // table of the run); nothing once the table failed.
    void WriteCells(const CExcelXLSFieldArray& cells);
    // Whether rows are still written: open and not failed.
    bool TakesRows() const { return IsOpen() && m_strFailure.IsEmpty(); }
    // Closes the table and gives it its name. False when it was not open or
    // failed (nothing is left under the name then).
    bool Close();

    bool IsOpen() const { return m_writer.IsOpen(); }
    // "<path>: <reason>" of the first failure; empty when none.
    const CString& GetFailure() const { return m_strFailure; }
    // The table's name (after Close, the one it was given).
    const CString& GetPath() const { return m_strPath; }

private:
    void Fail(LPCSTR reason);
    // A write's failure kept and the table dropped.
    void WriteFailed(CException* error);

    CExcelXLSWriter m_writer;
    CString m_strPath;
    CString m_strTemporaryPath;
    CRunFiles* m_pRunFiles = nullptr;
    CString m_strFailure;
};

// The columns of an extraction table: "Portfolio Name" to "Parent
// Document", then one per custom key, every one a String of width 100.
void GetExtractionTableColumns(const CStringArray& customKeys, CExcelXLSFieldArray& columns);
