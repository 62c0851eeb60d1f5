/*
 * Turns the record of an extracted file into a row of the HTML report, the matching line of the
 * comma-separated companion and the cells of a table row. The functions return text or fill what
 * the caller passes in; only the table row is handed on to a writer. The HTML pieces depend on
 * their order: the head opens the body, an input line opens a list that the summary closes, and
 * the table head opens a table that stays open for the rows. Row, header and note must agree on
 * the number and order of columns. The only state kept between calls is the short list of recently
 * shown dates.
 */
#include "ExtractionReports.h"

#include <cstdlib>
#include <string>

#include "ExcelXLSWriter.h"
#include "PDFDates.h"
#include "PathText.h"
#include "TextEscapes.h"

#include "mfc/Time.h"

namespace {

CString Html(LPCSTR text)
{
    return EscapeHTMLText(text);
}

CString Csv(LPCSTR text)
{
    return EscapeCSVField(text);
}

// A URL target escaped for an href attribute.
CString Href(LPCSTR target)
{
    // URL escaping comes first, then the ampersands left in the result are escaped for the
    // attribute. In the other order the URL step would work on the text of the entities.
    CString escaped = EscapeURLText(target);
    escaped.Replace("&", "&amp;");
    return escaped;
}

// Gives digits only, which is why the rows below use it without escaping.
CString SizeText(const CEmbeddedFileInfo& record)
{
    CString text;
    text.Format("%llu", static_cast<unsigned long long>(record.m_nSize));
    return text;
}

}  // namespace

CString FormatRecordDate(LPCSTR pdfDate)
{
    // A record's dates are shown in the report and in each table: the last
    // few shown are kept. Only a PDF date whose year is in range is kept, as
    // its text alone gives what is shown.
    struct Shown {
        CString date;
        CString text;
    };
    // Used as a ring: s_next runs 0, 1, 2, 3 and back to 0, so a fifth date overwrites the first.
    static Shown s_shown[4];
    static int s_next = 0;
    const CString date = pdfDate != nullptr ? pdfDate : "";
    for (const Shown& shown : s_shown) {
        // Unused slots hold an empty date. Without the first test an empty input would match one
        // of them and give empty text instead of the current time.
        if (!shown.date.IsEmpty() && shown.date == date)
            return shown.text;
    }
    // Serves as the fallback for text that is no PDF date and as the upper limit of the year. Text
    // that falls back changes with the clock, so it must not be kept.
    const CTime now = CTime::GetCurrentTime();
    const CString text = ParsePDFDate(date, now).Format("%c");
    // Expects the year after a two-character prefix: "D:20230415" gives 2023. Without the prefix,
    // "20230415" gives 2304, which fails the range test, so that date is formatted anew at each
    // call.
    const int year = date.GetLength() >= 6 ? std::atoi(date.Mid(2, 4)) : 0;
    if (IsPDFDateText(date) && year >= 1970 && year <= now.GetYear()) {
        s_shown[s_next] = Shown{date, text};
        s_next = (s_next + 1) % 4;
    }
    return text;
}

CString FileUrl(LPCSTR path)
{
    CString target = path != nullptr ? path : "";
    target.Replace('\\', '/');
    if (target.IsEmpty() || target[0] != '/')
        target = "/" + target;
    return "file://" + Href(target);
}

void WriteExtractionReportRows(bool bAttachment, LPCSTR inputPath, LPCSTR parentPath, const CEmbeddedFileInfo& record,
                               LPCSTR reportFolder, CString& reportRow, CString& companionRow)
{
    const CString fileName = GetFileName(record.m_strName);
    const CString created = FormatRecordDate(record.m_strCreationDate);
    const CString modified = FormatRecordDate(record.m_strModDate);
    // Counts the direct children only, not the attachments of attachments.
    const std::string attachments = std::to_string(static_cast<int>(record.m_arrChildren.GetSize()));
    const CString size = SizeText(record);
    // Class "a" is the shaded cell style that ExtractionReportHead defines; it sets attachment
    // rows apart from first-level files.
    const char* const td = bAttachment ? "<td class=\"a\">" : "<td>";

    // Each row is made in one buffer.
    std::string row;
    row.reserve(512);
    const CString htmlName = Html(fileName);
    row += "<tr>";
    row += td;
    // The link is relative to the report's folder, so it still works when report and files are
    // moved together.
    if (reportFolder != nullptr && *reportFolder != '\0') {
        row += "<A href=\"";
        row += Href(MakeRelativePath(record.m_strName, reportFolder)).GetStdString();
        row += "\">";
        row += htmlName.GetStdString();
        row += "</A>";
    } else {
        row += htmlName.GetStdString();
    }
    row += "</td>";
    const auto cell = [&](const CString& html, const char* after) {
        row += td;
        row += html.GetStdString();
        row += after;
    };
    // The trailing space entity keeps the cell from being empty when the record has no original
    // name.
    cell(Html(record.m_strFileName), "&nbsp;</td>");
    cell(Html(record.m_strDescription), "</td>");
    cell(Html(created), "</td>");
    cell(Html(modified), "</td>");
    cell(size, "</td>");
    cell(Html(record.m_strMD5), "</td>");
    row += td;
    row += attachments;
    row += "</td></tr>\n";
    reportRow = CString(std::move(row));

    std::string line;
    line.reserve(256);
    // The order must match ExtractionCompanionHeader. Each of these eight fields is followed by a
    // comma; the attachment count and the parent path then make up the ten columns.
    for (const CString& field : {Csv(inputPath), Csv(fileName), Csv(record.m_strFileName), Csv(record.m_strDescription),
                                 Csv(created), Csv(modified), size, Csv(record.m_strMD5)}) {
        line += field.GetStdString();
        line += ',';
    }
    line += attachments;
    line += ',';
    line += Csv(parentPath).GetStdString();
    line += '\n';
    companionRow = CString(std::move(line));
}

void MakeExtractionTableCells(LPCSTR inputPath, LPCSTR parentPath, const CEmbeddedFileInfo& record,
                              const CStringArray& customKeys, CExcelXLSFieldArray& cells)
{
    // Every cell starts as a plain string cell: only its text is set.
    cells.RemoveAll();
    // Ten fixed cells come first and custom key i goes to cell 10 + i: three keys give 13 cells,
    // the last at index 12. A new fixed cell means changing this size and the offset below.
    cells.SetSize(10 + customKeys.GetSize());
    cells[0].m_strText = inputPath;
    // The full path goes here, while the report and companion rows show the bare file name.
    cells[1].m_strText = record.m_strName;
    cells[2].m_strText = record.m_strFileName;
    cells[3].m_strText = record.m_strDescription;
    cells[4].m_strText = FormatRecordDate(record.m_strCreationDate);
    cells[5].m_strText = FormatRecordDate(record.m_strModDate);
    cells[6].m_strText = SizeText(record);
    cells[7].m_strText = record.m_strMD5;
    cells[8].m_strText.Format("%d", static_cast<int>(record.m_arrChildren.GetSize()));
    cells[9].m_strText = parentPath;
    for (INT_PTR i = 0; i < customKeys.GetSize(); ++i)
        cells[10 + i].m_strText = record.GetProperty(customKeys[i]);
}

bool WriteExtractionTableRow(CExcelXLSWriter& writer, LPCSTR inputPath, LPCSTR parentPath,
                             const CEmbeddedFileInfo& record, const CStringArray& customKeys)
{
    CExcelXLSFieldArray cells;
    MakeExtractionTableCells(inputPath, parentPath, record, customKeys, cells);
    return writer.WriteRow(cells);
}

void GetPropertyKeys(const CEmbeddedFileInfo& record, CStringArray& keys)
{
    keys.RemoveAll();
    CString key;
    CString value;
    // GetNextAssoc moves the position on and sets it to null after the last entry, which ends the
    // loop. It hands out key and value together, though only the key is used.
    for (POSITION position = record.m_mapProperties.GetStartPosition(); position != nullptr;) {
        record.m_mapProperties.GetNextAssoc(position, key, value);
        keys.Add(key);
    }
}

// The resulting order decides the order of the custom columns, so the rows of one table need the
// same key list.
void CollectCustomPropertyKeys(const CArray<CEmbeddedFileInfo>& records, CStringArray& keys)
{
    keys.RemoveAll();
    CStringArray recordKeys;
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        GetPropertyKeys(records[i], recordKeys);
        for (INT_PTR k = 0; k < recordKeys.GetSize(); ++k) {
            bool seen = false;
            // The comparison is exact, so "Author" and "author" count as two keys. The search
            // stops at the first match.
            for (INT_PTR j = 0; j < keys.GetSize() && !seen; ++j)
                seen = keys[j] == recordKeys[k];
            if (!seen)
                keys.Add(recordKeys[k]);
        }
    }
}

CString ExtractionReportHead()
{
    return "<html>\n<head>\n<meta charset=\"utf-8\">\n<title>PDF Portfolio Extraction Report</title>"
           "<style TYPE=\"text/css\">body {font: 10pt arial } th {font: 12pt arial; font-weight:bold; "
           "background-color:Coral } td.a {font: 10pt arial; background-color:WhiteSmoke } td {font: 10pt arial; } "
           "h2 {font: 12pt arial; font-weight: bold}</style></head><BODY>\n";
}

CString ExtractionReportOpening(int nInputs, LPCSTR outputFolder, LPCSTR companionPath, LPCSTR loadFilePath)
{
    CString text;
    text.Format("<h1>Ostrevallian&#153; Processing Report</h1><h2>Total Number of PDF Portfolios processed: "
                "%d<br/>Output folder: %s<br/>\n",
                nInputs, Html(outputFolder).GetString());
    // Closes the heading that the text above leaves open, so the two parts have to stay together.
    text.AppendFormat("Spreadsheet-ready (CSV text file) version of this report: <a href=\"%s\">%s</a></h2>\n",
                      FileUrl(companionPath).GetString(), Html(companionPath).GetString());
    // Null leaves the load file line out.
    if (loadFilePath != nullptr)
        text.AppendFormat("<h2>Load file (list of all processed files in text format): <a href=\"%s\">%s</a></h2>\n",
                          FileUrl(loadFilePath).GetString(), Html(loadFilePath).GetString());
    return text;
}

// Opens a list that ExtractionReportSummary closes, so each input line needs a summary after it.
CString ExtractionReportInputLine(LPCSTR inputPath)
{
    CString text;
    text.Format("<ul><li>Input PDF Package / File: <a href=\"%s\">%s</a></li>\n", FileUrl(inputPath).GetString(),
                Html(inputPath).GetString());
    return text;
}

// The first figure is the sum of the other two: 3 files and 5 attachments show as 8. nFiles must
// therefore not include the attachments already.
CString ExtractionReportCounts(int nFiles, int nAttachments)
{
    CString text;
    text.Format("<p>Total number of extracted files (first level files plus attachments): %d<br />"
                "Number of extracted files: %d<br />Number of extracted attachments: %d<br /></p>",
                nFiles + nAttachments, nFiles, nAttachments);
    return text;
}

// These eight headings match the cells of a report row in order, and the column span in
// ExtractionReportNote.
CString ExtractionReportTableHead()
{
    return "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr><th>Filename</th><th>Original Filename</th>"
           "<th>Description</th><th>Created</th><th>Modified</th><th>File Size</th><th>MD5 Hash</th>"
           "<th>Num Attachments</th></tr>";
}

CString ExtractionReportSummary(int nConverted, int nNotConverted, int nCannotInsert)
{
    CString text;
    text.Format("<p><strong>Number of non-PDF attachments converted into PDF format: %d<br />\n"
                "Number of non-PDF attachments not converted into PDF format: %d<br />\n"
                "Number of attachments that cannot be inserted into output document(s) due to security or format "
                "restrictions: %d</strong></p>\n</ul>\n",
                nConverted, nNotConverted, nCannotInsert);
    return text;
}

// The colour enters the attribute as it is and must be valid there; only the text is escaped. The
// span of 8 covers the whole table and has to follow a change in its columns.
CString ExtractionReportNote(LPCSTR colour, LPCSTR text)
{
    CString row;
    row.Format("<tr><td bgcolor=\"%s\" colspan=\"8\">%s</td></tr>\n", colour, Html(text).GetString());
    return row;
}

CString ExtractionCompanionHeader()
{
    return "Portfolio Name,File Name,Original Filename,Description,Creation Date,Last Modified,File Size (Bytes),"
           "MD5 Hash,Attachments,Parent Document\n";
}
