#include "ExcelXLSWriter.h"

#include "PathText.h"
#include "TextEscapes.h"

namespace {

// An absolute path (either separator) whose last name has an extension.
const char kPathExpression[] = "^(?:[/\\\\][^<>:\"/\\\\|?*]+)+\\.\\w{1,8}";
const char kWebExpression[] = "^(http\\:|www\\.|https\\:|ftp\\:)";

// A text as workbook content: valid UTF-8, XML characters only, escaped.
CString WorkbookText(const CString& text)
{
    CString value(text);
    RemoveNonXMLCharacters(value);
    MakeValidUTF8(value);
    EscapeXMLText(value);
    return value;
}

}  // namespace

CExcelXLSWriter::CExcelXLSWriter()
    : m_bAutomaticLinks(false), m_bRelativeLinks(false), m_nOutputType(kTableWorkbook), m_chSeparator('\t')
{
}

CExcelXLSWriter::~CExcelXLSWriter()
{
    try {
        CloseTable();
    } catch (CException* error) {
        error->Delete();
    }
}

bool CExcelXLSWriter::OpenAs(LPCSTR path, const CExcelXLSFieldArray& columns, int type)
{
    if (!m_pathExpression.Compile(kPathExpression, kRegexCaseless) ||
        !m_webExpression.Compile(kWebExpression, kRegexCaseless))
        return false;
    if (path == nullptr)
        return false;
    CloseTable();
    m_strPath = path;
    m_nOutputType = type;
    switch (type) {
    case kTableWorkbook:
        break;
    case kTableCommaSeparated:
        m_chSeparator = ',';
        break;
    case kTableTabSeparated:
        m_chSeparator = '\t';
        break;
    default:
        return false;
    }
    if (!CStdioFile::Open(path, modeCreate | modeWrite | shareDenyNone | typeText))
        return false;
    if (type == kTableWorkbook) {
        WriteString("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
        WriteString("<?mso-application progid=\"Excel.Sheet\"?>\n");
        WriteString("<ss:Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n");
        WriteString("<Styles><Style ss:ID=\"s62\" ss:Name=\"Hyperlink\"><Font ss:Color=\"#0000FF\" "
                    "ss:Underline=\"Single\"/></Style></Styles>\n");
        WriteString("<ss:Worksheet ss:Name=\"Sheet1\">\n");
        WriteString("<ss:Table>\n");
        for (INT_PTR i = 0; i < columns.GetSize(); ++i) {
            CString line;
            line.Format("<ss:Column ss:Width=\"%d\"/>\n", columns[i].m_nWidth);
            WriteString(line);
        }
    }
    return WriteRow(columns);
}

bool CExcelXLSWriter::Open(LPCSTR path, const CExcelXLSFieldArray& columns)
{
    return OpenAs(path, columns, m_nOutputType);
}

bool CExcelXLSWriter::WriteRow(const CExcelXLSFieldArray& cells)
{
    if (!IsOpen())
        return false;
    switch (m_nOutputType) {
    case kTableWorkbook:
        WriteWorkbookRow(cells);
        return true;
    case kTableCommaSeparated:
    case kTableTabSeparated:
        WriteTextRow(cells);
        return true;
    default:
        return false;
    }
}

CString CExcelXLSWriter::LinkOf(const CExcelXLSField& cell) const
{
    if (!cell.m_strLink.IsEmpty())
        return cell.m_strLink;
    if (!m_bAutomaticLinks)
        return CString();
    CString trimmed(cell.m_strText);
    trimmed.Trim(" ");
    // Both patterns are anchored: a path starts with a slash or a
    // backslash, a web address with h, w or f.
    const char first = trimmed.IsEmpty() ? '\0' : trimmed[0];
    if ((first == '/' || first == '\\') && m_pathExpression.IsMatch(trimmed, 0)) {
        if (!m_bRelativeLinks)
            return cell.m_strText;
        return MakeRelativePath(trimmed, GetFolderWithBackslash(m_strPath));
    }
    const char lead = cell.m_strText.IsEmpty() ? '\0' : static_cast<char>(cell.m_strText[0] | 0x20);
    if ((lead == 'h' || lead == 'w' || lead == 'f') && m_webExpression.IsMatch(cell.m_strText, 0))
        return cell.m_strText;
    return CString();
}

void CExcelXLSWriter::WriteWorkbookRow(const CExcelXLSFieldArray& cells)
{
    WriteString("<ss:Row>\n");
    for (INT_PTR i = 0; i < cells.GetSize(); ++i) {
        const CExcelXLSField& cell = cells[i];
        CString link = LinkOf(cell);
        CString line;
        if (!link.IsEmpty())
            line.Format("<ss:Cell ss:StyleID=\"s62\" ss:HRef=\"%s\"><ss:Data ss:Type=\"%s\">%s</ss:Data></ss:Cell>\n",
                        WorkbookText(link).GetString(), WorkbookText(cell.m_strType).GetString(),
                        WorkbookText(cell.m_strText).GetString());
        else
            line.Format("<ss:Cell><ss:Data ss:Type=\"%s\">%s</ss:Data></ss:Cell>\n",
                        WorkbookText(cell.m_strType).GetString(), WorkbookText(cell.m_strText).GetString());
        WriteString(line);
    }
    WriteString("</ss:Row>\n");
}

void CExcelXLSWriter::WriteTextRow(const CExcelXLSFieldArray& cells)
{
    CString line;
    for (INT_PTR i = 0; i < cells.GetSize(); ++i) {
        if (i > 0)
            line += m_chSeparator;
        CString cell(cells[i].m_strText);
        QuoteDelimitedField(cell, m_chSeparator);
        line += cell;
    }
    line += '\n';
    WriteString(line);
}

bool CExcelXLSWriter::CloseTable()
{
    if (IsOpen()) {
        if (m_nOutputType == kTableWorkbook) {
            WriteString("</ss:Table>\n");
            WriteString("</ss:Worksheet></ss:Workbook>\n");
        }
        CStdioFile::Close();
    }
    return true;
}

void CExcelXLSWriter::Close()
{
    CloseTable();
}
