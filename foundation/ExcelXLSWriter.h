// CExcelXLSWriter: one table written as a SpreadsheetML 2003 workbook (XML
// that spreadsheet programs open as a workbook), as comma-separated text or
// as tab-separated text. A table is a header row of column definitions, then
// rows of cells; both are CExcelXLSField records.
//
// In the workbook a cell can be a hyperlink: its own link, or, with
// automatic links on, its text when that looks like a file path (an absolute
// path whose name has an extension of 1 to 8 word characters; blanks around
// it are ignored) or a web address (beginning "http:", "https:", "ftp:" or
// "www.", any letter case). With relative links on as well, a file path
// links relative to the table's own folder (MakeRelativePath).
//
// The workbook is UTF-8 as it declares: bytes that are not valid UTF-8
// become U+FFFD and characters XML does not allow are left out. The files
// are written in text mode (every line ends with CR LF), the stream keeping
// up to 64 kB before handing it to the system (a table of thousands of rows
// takes a few dozen calls). Write errors are the stream's (CFileException*,
// from the write that hands its bytes over, or from the close) and are not
// caught.
#pragma once

#include <memory>

#include "mfc/Mfc.h"

// One column definition (title and width) or one cell (type, text, link).
class CExcelXLSField {
public:
    CExcelXLSField() = default;
    explicit CExcelXLSField(LPCSTR text, int width = 100) : m_strText(text), m_nWidth(width) {}
    virtual ~CExcelXLSField() = default;

    // The SpreadsheetML data type: "String" or "Number".
    CString m_strType = "String";
    // The cell's text; in a column definition, the column title.
    CString m_strText;
    // The cell's hyperlink target; empty for none.
    CString m_strLink;
    // The column width in points (column definitions).
    int m_nWidth = 100;
};

typedef CArray<CExcelXLSField, const CExcelXLSField&> CExcelXLSFieldArray;

const int kTableWorkbook = 0;
const int kTableCommaSeparated = 1;
const int kTableTabSeparated = 2;

class CExcelXLSWriter : public CStdioFile {
public:
    CExcelXLSWriter();
    ~CExcelXLSWriter() override;

    // Creates the file (replacing one) in the form of the type (kTable...)
    // and writes the head and the columns as the first row. False for an
    // unknown type, when the file cannot be created or the link expressions
    // do not compile.
    bool OpenAs(LPCSTR path, const CExcelXLSFieldArray& columns, int type);
    // OpenAs with the type last used (the workbook at first).
    bool Open(LPCSTR path, const CExcelXLSFieldArray& columns);
    using CStdioFile::Open;
    // One row; false when the file is not open.
    bool WriteRow(const CExcelXLSFieldArray& cells);
    // Writes the workbook's tail and closes; true (also when not open).
    bool CloseTable();
    void Close() override;
    bool IsOpen() const { return m_pStream != nullptr; }

    const CString& GetPath() const { return m_strPath; }
    int GetOutputType() const { return m_nOutputType; }

    // Set before writing rows.
    bool m_bAutomaticLinks;
    bool m_bRelativeLinks;

private:
    int m_nOutputType;
    char m_chSeparator;
    CString m_strPath;
    // The folder relative links start from: the table's own.
    CString m_strLinkFolder;
    // The stream's buffer: the stream is closed before it goes.
    std::unique_ptr<char[]> m_buffer;

    CString LinkOf(const CExcelXLSField& cell) const;
    void WriteWorkbookRow(const CExcelXLSFieldArray& cells);
    void WriteTextRow(const CExcelXLSFieldArray& cells);
};
