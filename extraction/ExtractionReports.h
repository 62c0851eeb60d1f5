// The files an extraction run describes its work in: the HTML report, its
// comma-separated companion, the per-input tables and the cover page.
//
// Every text that goes into HTML is escaped for HTML, every link target for
// URLs (and its ampersands for the attribute); companion fields are escaped
// for comma-separated text. Table cells go to the table writer, which
// quotes or encodes them itself.
#pragma once

#include "EmbeddedFileInfo.h"
#include "ExcelXLSWriter.h"

#include "mfc/Array.h"
#include "mfc/String.h"

// The report row and the companion row of one record, each ending "\n".
// The report row links to the file by its path relative to the report's
// folder (reportFolder; no link when empty). parentPath is empty for a
// first-level file.
void WriteExtractionReportRows(bool bAttachment, LPCSTR inputPath, LPCSTR parentPath, const CEmbeddedFileInfo& record,
                               LPCSTR reportFolder, CString& reportRow, CString& companionRow);
// The cells of a per-input table's row: the fixed cells, then the record's
// value of each custom key.
void MakeExtractionTableCells(LPCSTR inputPath, LPCSTR parentPath, const CEmbeddedFileInfo& record,
                              const CStringArray& customKeys, CExcelXLSFieldArray& cells);
// One row of a per-input table (MakeExtractionTableCells). The writer's
// result.
bool WriteExtractionTableRow(CExcelXLSWriter& writer, LPCSTR inputPath, LPCSTR parentPath,
                             const CEmbeddedFileInfo& record, const CStringArray& customKeys);
// The keys of the records' properties in order of first appearance, each
// once.
void CollectCustomPropertyKeys(const CArray<CEmbeddedFileInfo>& records, CStringArray& keys);
// The record's property keys in the order its map gives them.
void GetPropertyKeys(const CEmbeddedFileInfo& record, CStringArray& keys);

// A record's date text as shown: a PDF date in the locale's date-and-time
// form, anything else the current time.
CString FormatRecordDate(LPCSTR pdfDate);
// "file://" and the absolute path, escaped for URLs and for an attribute.
CString FileUrl(LPCSTR path);

// Pieces of the HTML report.
CString ExtractionReportHead();
CString ExtractionReportOpening(int nInputs, LPCSTR outputFolder, LPCSTR companionPath, LPCSTR loadFilePath);
CString ExtractionReportInputLine(LPCSTR inputPath);
CString ExtractionReportCounts(int nFiles, int nAttachments);
CString ExtractionReportTableHead();
CString ExtractionReportSummary(int nConverted, int nNotConverted, int nCannotInsert);
// A row spanning the table, shaded in the colour.
CString ExtractionReportNote(LPCSTR colour, LPCSTR text);
// The companion's header line.
CString ExtractionCompanionHeader();
