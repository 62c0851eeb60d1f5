/*
 * Splits a delimited text file into rows with a state machine that ReadRow runs over the
 * characters of each line. Open takes the header through the same ReadRow that later serves the
 * data rows. A row can span several lines, since the count of quotes in a field tells whether a
 * line end closes it.
 */
#include "CSVReader.h"

namespace {

// AfterOpeningQuote is kept apart from AfterQuote because a second quote there closes an empty
// quoted part instead of standing for a quote character.
enum class FieldState { Start, InField, AfterOpeningQuote, AfterQuote };

}  // namespace

CCSVReader::CCSVReader() : m_chSeparator(','), m_chQuote('"'), m_nRowIndex(-1)
{
}

CCSVReader::~CCSVReader()
{
    Close();
}

bool CCSVReader::Open(LPCSTR path, WCHAR separator)
{
    Close();
    if (!m_file.Open(path))
        return false;
    m_chSeparator = separator;
    m_strPath = path;
    m_file.Rewind();
    m_header.RemoveAll();
    ReadRow(m_header);
    // Reading the header counted it as a row; the reset gives the first data row index 0.
    m_nRowIndex = -1;
    return true;
}

bool CCSVReader::Rewind()
{
    if (!m_file.IsOpen())
        return false;
    m_file.Rewind();
    // The header is not read again: the next ReadRow returns the first row as an ordinary one,
    // with index 0.
    m_header.RemoveAll();
    m_nRowIndex = -1;
    return true;
}

void CCSVReader::Close()
{
    m_file.Close();
    m_strPath.Empty();
    m_header.RemoveAll();
}

bool CCSVReader::ReadRow(CArray<CStringW>& row)
{
    row.RemoveAll();
    if (!m_file.IsOpen() || m_file.IsEof())
        return false;
    CStringW field;
    int quotes = 0;
    FieldState state = FieldState::Start;
    auto endField = [&]() {
        row.Add(field);
        field.Empty();
        quotes = 0;
        state = FieldState::Start;
    };
    CStringW line;
    while (m_file.ReadLineW(line)) {
        if (line.IsEmpty() && state == FieldState::Start)
            continue;
        line += u'\n';
        for (int i = 0; i < line.GetLength(); ++i) {
            WCHAR c = line[i];
            bool isQuote = c == m_chQuote;
            bool ends = c == m_chSeparator || c == u'\n';
            switch (state) {
            case FieldState::Start:
                if (isQuote) {
                    quotes = 1;
                    state = FieldState::AfterOpeningQuote;
                } else if (c == u'\n') {
                } else if (c == m_chSeparator) {
                    row.Add(CStringW());
                } else {
                    field += c;
                    state = FieldState::InField;
                }
                break;
            case FieldState::InField:
                if (isQuote) {
                    // An odd count means quoted text is open: in "a,b" the comma comes at count 1
                    // and stays in the field, the line end comes at 2 and closes it.
                    ++quotes;
                    state = FieldState::AfterQuote;
                } else if (ends && quotes % 2 == 0) {
                    endField();
                } else {
                    field += c;
                }
                break;
            case FieldState::AfterOpeningQuote:
            case FieldState::AfterQuote:
                if (isQuote && state == FieldState::AfterOpeningQuote) {
                    // The quoted part was empty.
                    quotes = 2;
                    state = FieldState::AfterQuote;
                } else if (isQuote) {
                    field += m_chQuote;
                    // Takes back the count of the pair's first quote, so the quoted text stays
                    // open: "a""b" counts 1, 2, 1, 2 and gives a"b.
                    if (quotes > 1)
                        --quotes;
                    state = FieldState::InField;
                } else if (ends && quotes % 2 == 0) {
                    endField();
                } else {
                    field += c;
                    state = FieldState::InField;
                }
                break;
            }
        }
        if (m_file.IsEof() || state == FieldState::Start)
            break;
    }
    if (row.GetSize() == 0)
        return false;
    ++m_nRowIndex;
    return true;
}
