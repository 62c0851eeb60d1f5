/*
 * Builds a table in a temporary file and puts it under a claimed name only if no step failed. Open
 * claims the name, makes the temporary file beside it and starts the writer there; rows then go to
 * the writer until the first error. That error stays in m_strFailure, which both stops further
 * rows and makes Close delete the temporary file instead of publishing it. The CRunFiles passed to
 * Open must outlive Close, which settles the claim through the kept pointer.
 */
#include "internal/ExtractionTable.h"

#include "ExtractionReports.h"
#include "NewFiles.h"
#include "RunFiles.h"
#include "UniqueNames.h"

#include "mfc/Exception.h"
#include "win32/FileApi.h"

void GetExtractionTableColumns(const CStringArray& customKeys, CExcelXLSFieldArray& columns)
{
    // What the caller's array held is dropped first, so 2 custom keys give 12 columns, the custom
    // ones at indexes 10 and 11.
    columns.RemoveAll();
    for (LPCSTR title : {"Portfolio Name", "File Name", "Original Filename", "Description", "Creation Date",
                         "Last Modified", "File Size", "MD5 Hash", "Attachments", "Parent Document"})
        columns.Add(CExcelXLSField(title));
    for (INT_PTR i = 0; i < customKeys.GetSize(); ++i)
        columns.Add(CExcelXLSField(customKeys[i]));
}

CExtractionTable::~CExtractionTable()
{
    if (!IsOpen())
        return;
    // A failure set before Close makes it drop the table; without one, Close would publish the
    // rows written so far.
    Fail("the table was not finished");
    Close();
}

bool CExtractionTable::Open(LPCSTR path, const CStringArray& customKeys, int nType, bool bLinks, CRunFiles& runFiles)
{
    // A table still open is finished under its old path first, so this must come before the resets
    // below.
    Close();
    m_strFailure.Empty();
    m_strPath = path;
    CString reason;
    if (!runFiles.ClaimForLater(m_strPath, CRunFiles::Numbering::Underscore, false, reason)) {
        m_strFailure = reason;
        return false;
    }
    m_pRunFiles = &runFiles;
    if (!CreateTemporaryBeside(m_strPath, m_strTemporaryPath, m_strFailure)) {
        runFiles.DropClaim(m_strPath);
        m_pRunFiles = nullptr;
        return false;
    }
    m_writer.m_bAutomaticLinks = bLinks;
    m_writer.m_bRelativeLinks = bLinks;
    CExcelXLSFieldArray columns;
    GetExtractionTableColumns(customKeys, columns);
    try {
        if (m_writer.OpenAs(m_strTemporaryPath, columns, nType))
            return true;
        Fail("the table cannot be created");
    } catch (CException* error) {
        error->Delete();
        Fail("the table cannot be written");
    }
    // The failure set above sends Close down its dropping branch: temporary file deleted, claim
    // given up.
    Close();
    return false;
}

void CExtractionTable::WriteRow(LPCSTR inputPath, LPCSTR parentPath, const CEmbeddedFileInfo& record,
                                const CStringArray& customKeys)
{
    if (!TakesRows())
        return;
    try {
        WriteExtractionTableRow(m_writer, inputPath, parentPath, record, customKeys);
    } catch (CException* error) {
        WriteFailed(error);
    }
}

void CExtractionTable::WriteCells(const CExcelXLSFieldArray& cells)
{
    if (!TakesRows())
        return;
    try {
        m_writer.WriteRow(cells);
    } catch (CException* error) {
        WriteFailed(error);
    }
}

// Called only after TakesRows found no failure, so assigning m_strFailure directly overwrites
// nothing. The exception is deleted here, not by the caller.
void CExtractionTable::WriteFailed(CException* error)
{
    char reason[512] = "";
    if (!error->GetErrorMessage(reason, sizeof reason) || reason[0] == '\0')
        Fail("the table cannot be written");
    else
        m_strFailure = reason;
    // The writer was given the temporary name, so an error text that mentions it is turned to the
    // table's own path.
    m_strFailure.Replace(m_strTemporaryPath, m_strPath);
    error->Delete();
}

bool CExtractionTable::Close()
{
    if (m_strTemporaryPath.IsEmpty())
        return false;
    // Emptying the member before any work makes a second Close return false at once.
    const CString temporary = m_strTemporaryPath;
    m_strTemporaryPath.Empty();
    if (m_writer.IsOpen()) {
        try {
            m_writer.CloseTable();
        } catch (CException* error) {
            error->Delete();
            if (m_strFailure.IsEmpty())
                Fail("the table cannot be written");
            m_writer.Abort();
        }
    }
    // The name is the run's own: what is there is its placeholder.
    CString failure;
    CRunFiles* runFiles = m_pRunFiles;
    m_pRunFiles = nullptr;
    if (m_strFailure.IsEmpty() && runFiles != nullptr &&
        PublishTemporaryFile(*runFiles, temporary, m_strPath, CNewFileRule::Own(m_strPath), failure)) {
        if (runFiles != nullptr)
            runFiles->ClaimWritten(m_strPath);
        return true;
    }
    if (m_strFailure.IsEmpty())
        m_strFailure = failure;
    DeleteFileA(temporary);
    if (runFiles != nullptr)
        runFiles->DropClaim(m_strPath);
    return false;
}

void CExtractionTable::Fail(LPCSTR reason)
{
    if (m_strFailure.IsEmpty())
        m_strFailure = m_strPath + ": " + reason;
}
