// CCSVReader: reads a delimited text file (any encoding CTextFileRead knows)
// row by row into arrays of UTF-16 fields.
//
// Quote characters open and close quoting and are not part of a field; two
// in a row inside quoted text stand for one; separators and line ends inside
// quoted text belong to the field (a line end as LF); text after a closing
// quote joins the same field. A separator at the very end of a line ends the
// row without an empty last field. Blank lines between rows are skipped.
// Malformed quoting never fails: an open quote runs on to the next balancing
// quote or the end of the file, where a field still open is dropped.
//
// Open reads the first row as the header, so the first ReadRow returns the
// second row; Rewind goes back to the first row (after any byte-order mark).
// Read errors of the file pass as CTextFileException.
#pragma once

#include "TextFileRead.h"

class CCSVReader {
public:
    CCSVReader();
    virtual ~CCSVReader();
    CCSVReader(const CCSVReader&) = delete;
    CCSVReader& operator=(const CCSVReader&) = delete;

    // Closes any open file and opens the path; false when it cannot be
    // opened. Then reads the header row (true even when there is none).
    bool Open(LPCSTR path, WCHAR separator = ',');
    // Empties the row, then fills it with the next row's fields; false when
    // the file is not open, is at its end, or no field was found before it.
    bool ReadRow(CArray<CStringW>& row);
    // Back to the first row; false when the file is not open.
    bool Rewind();
    void Close();

    const CString& GetPath() const { return m_strPath; }
    const CArray<CStringW>& GetHeader() const { return m_header; }
    // -1 before the first data row, then the index of the row read last.
    int GetRowIndex() const { return m_nRowIndex; }

private:
    WCHAR m_chSeparator;
    WCHAR m_chQuote;
    CTextFileRead m_file;
    CString m_strPath;
    CArray<CStringW> m_header;
    int m_nRowIndex;
};
