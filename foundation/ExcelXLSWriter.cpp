#include "ExcelXLSWriter.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "PathText.h"
#include "TextEscapes.h"

namespace {

bool IsSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

bool IsWordCharacter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}

// True when the text starts with an absolute path (either separator) of
// names without <>:"|?* and a name has an extension: one or more times a
// separator and a name, then a dot and a letter, digit or underscore.
bool StartsWithFilePath(const char* text)
{
    if (!IsSeparator(text[0]))
        return false;
    for (std::size_t i = 1; text[i] != '\0'; ++i) {
        const char ch = text[i];
        switch (ch) {
        case '<': case '>': case ':': case '"': case '|': case '?': case '*':
            return false;
        default:
            break;
        }
        const bool afterSeparator = IsSeparator(text[i - 1]);
        if (IsSeparator(ch) && afterSeparator)
            return false;
        if (ch == '.' && !afterSeparator && IsWordCharacter(text[i + 1]))
            return true;
    }
    return false;
}

// True when the text starts with a web address: "http:", "https:", "ftp:"
// or "www.", in either case.
bool StartsWithWebAddress(const char* text)
{
    // Most texts start with none of the prefixes' first letters.
    switch (text[0]) {
    case 'h': case 'H': case 'f': case 'F': case 'w': case 'W':
        break;
    default:
        return false;
    }
    for (const char* prefix : {"http:", "https:", "ftp:", "www."}) {
        if (strncasecmp(text, prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

// A text as workbook content: valid UTF-8, XML characters only, escaped.
CString WorkbookText(const CString& text)
{
    CString value(text);
    RemoveNonXMLCharacters(value);
    MakeValidUTF8(value);
    EscapeXMLText(value);
    return value;
}

// How AppendWorkbookText takes each byte: as it is, as an entity, or, for
// any byte that is not ASCII XML takes as it is, through WorkbookText.
enum WorkbookByte : unsigned char { kPlainByte, kEntityByte, kOtherByte };

struct WorkbookBytes {
    WorkbookByte kind[256] = {};
    constexpr WorkbookBytes()
    {
        for (int byte = 0; byte < 256; ++byte) {
            if (byte >= 0x80 || (byte < 0x20 && byte != 0x09 && byte != 0x0A && byte != 0x0D))
                kind[byte] = kOtherByte;
        }
        for (const char ch : {'&', '<', '>', '"', '\''})
            kind[static_cast<unsigned char>(ch)] = kEntityByte;
    }
};
constexpr WorkbookBytes kWorkbookBytes;

const char* WorkbookEntity(char ch)
{
    switch (ch) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return "&apos;";
    }
}

// WorkbookText(text) appended to out.
void AppendWorkbookText(std::string& out, const CString& text)
{
    const std::string& source = text.GetStdString();
    const std::size_t start = out.size();
    // Runs of text that need no escape are copied whole; a byte that is
    // not plain ASCII sends the whole text through WorkbookText.
    const char* const end = source.data() + source.size();
    const char* run = source.data();
    for (const char* p = run; p != end; ++p) {
        const WorkbookByte kind = kWorkbookBytes.kind[static_cast<unsigned char>(*p)];
        if (kind == kPlainByte)
            continue;
        if (kind == kOtherByte) {
            out.resize(start);
            out += WorkbookText(text).GetStdString();
            return;
        }
        out.append(run, static_cast<size_t>(p - run));
        out += WorkbookEntity(*p);
        run = p + 1;
    }
    out.append(run, static_cast<size_t>(end - run));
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
    // A close that failed on the way leaves the stream to close here, while
    // its buffer is still there.
    Abort();
}

bool CExcelXLSWriter::OpenAs(LPCSTR path, const CExcelXLSFieldArray& columns, int type)
{
    if (path == nullptr)
        return false;
    CloseTable();
    m_strPath = path;
    m_strLinkFolder = GetFolderWithBackslash(m_strPath);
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
    const size_t bufferSize = 64 * 1024;
    if (m_buffer == nullptr)
        m_buffer.reset(new char[bufferSize]);
    // A stream the library refuses the buffer keeps its own.
    (void)std::setvbuf(m_pStream, m_buffer.get(), _IOFBF, bufferSize);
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
    // Only a text whose first character after spaces is a separator can
    // start with a file path: no other is copied and trimmed.
    const char* first = cell.m_strText.GetString();
    while (*first == ' ')
        ++first;
    CString trimmed;
    if (IsSeparator(*first)) {
        trimmed = cell.m_strText;
        trimmed.Trim(" ");
    }
    if (!trimmed.IsEmpty() && StartsWithFilePath(trimmed)) {
        if (!m_bRelativeLinks)
            return cell.m_strText;
        return MakeRelativePath(trimmed, m_strLinkFolder);
    }
    if (StartsWithWebAddress(cell.m_strText))
        return cell.m_strText;
    return CString();
}

void CExcelXLSWriter::WriteWorkbookRow(const CExcelXLSFieldArray& cells)
{
    // The row is made whole, then written at once; room for most rows is
    // taken at the start.
    std::size_t room = 32;
    for (INT_PTR i = 0; i < cells.GetSize(); ++i)
        room += 96 + 2 * cells[i].m_strText.GetLength() + cells[i].m_strLink.GetLength();
    std::string row;
    row.reserve(room);
    row += "<ss:Row>\n";
    for (INT_PTR i = 0; i < cells.GetSize(); ++i) {
        const CExcelXLSField& cell = cells[i];
        const CString link = LinkOf(cell);
        if (!link.IsEmpty()) {
            row += "<ss:Cell ss:StyleID=\"s62\" ss:HRef=\"";
            AppendWorkbookText(row, link);
            row += "\"><ss:Data ss:Type=\"";
        } else {
            row += "<ss:Cell><ss:Data ss:Type=\"";
        }
        AppendWorkbookText(row, cell.m_strType);
        row += "\">";
        AppendWorkbookText(row, cell.m_strText);
        row += "</ss:Data></ss:Cell>\n";
    }
    row += "</ss:Row>\n";
    Write(row.data(), static_cast<UINT>(row.size()));
}

void CExcelXLSWriter::WriteTextRow(const CExcelXLSFieldArray& cells)
{
    std::string line;
    for (INT_PTR i = 0; i < cells.GetSize(); ++i) {
        if (i > 0)
            line += m_chSeparator;
        AppendDelimitedField(line, cells[i].m_strText.GetStdString(), m_chSeparator);
    }
    line += '\n';
    WriteString(line.c_str());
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
