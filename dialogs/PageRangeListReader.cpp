/*
 * Turns the lines of a page-range list into calls on a sink. ReadFile feeds lines to ReadLine,
 * which drops blanks and comments, then looks for a known key and otherwise parses the line as
 * ranges. Key lines change the kept description or the process-wide match switches, so the order
 * of lines matters: information has to stand before the document it describes.
 */
#include "PageRangeListReader.h"

#include <cstring>

#include "GroupOfPageRanges.h"

#include "mfc/Exception.h"
#include "mfc/StdioFile.h"

namespace {

enum class ListKey { None, Document, Title, Keywords, Subject, Author, MatchCase, WholeWords };

struct KeyEntry {
    const char* key;
    ListKey kind;
};

const KeyEntry kKeys[] = {
    {"Document=", ListKey::Document},
    {"Title=", ListKey::Title},
    {"Keywords=", ListKey::Keywords},
    {"Subject=", ListKey::Subject},
    {"Author=", ListKey::Author},
    {"DefaultMatchCase=", ListKey::MatchCase},
    {"DefaultMatchWholeWords=", ListKey::WholeWords},
};

// The value of the key in the line: after the key and any tabs, up to the
// next tab or the end, trimmed; empty when the key does not occur.
CString KeyValue(const CString& line, const char* key)
{
    // The search is case-sensitive and looks at the first occurrence of the key alone.
    int at = line.Find(key);
    if (at < 0)
        return CString();
    int start = at + static_cast<int>(std::strlen(key));
    while (start < line.GetLength() && line[start] == '\t')
        ++start;
    int end = line.Find('\t', start);
    CString value = end < 0 ? line.Mid(start) : line.Mid(start, end - start);
    value.Trim();
    return value;
}

// The first key of the table that occurs in the line with a value.
ListKey ClassifyKeyLine(const CString& line, CString& value)
{
    // Table order decides, not position in the line: a line with "Title=A", a tab and
    // "Document=b.pdf" is a document line, and its title is not read.
    for (const KeyEntry& entry : kKeys) {
        value = KeyValue(line, entry.key);
        // A key without a value does not count, so a bare "Title=" cannot clear the title; it goes
        // on to be parsed as a range list.
        if (!value.IsEmpty())
            return entry.kind;
    }
    value.Empty();
    return ListKey::None;
}

}  // namespace

void CPageRangeListReader::ReadLine(CString line)
{
    line.Trim();
    if (line.IsEmpty() || line.Left(2) == "//" || line.Left(1) == "|")
        return;
    CString value;
    // A reference into the kept description, so the values set below last beyond this line.
    COutputDocProperties& properties = m_description.m_DocProperties;
    switch (ClassifyKeyLine(line, value)) {
    case ListKey::Document:
        m_description.m_strFileName = value;
        m_description.m_bFileNameGiven = true;
        m_sink.AddDocument(m_description);
        break;
    case ListKey::Title:
        properties.m_strTitle = value;
        properties.m_bOverwrite = true;
        break;
    case ListKey::Keywords:
        properties.m_strKeywords = value;
        properties.m_bOverwrite = true;
        break;
    case ListKey::Subject:
        properties.m_strSubject = value;
        properties.m_bOverwrite = true;
        break;
    case ListKey::Author:
        properties.m_strAuthor = value;
        properties.m_bOverwrite = true;
        break;
    case ListKey::MatchCase:
        // The setter takes both switches at once, so the one not named in the line is passed back
        // with its current value.
        SetPageRangeListDefaults(value.CompareNoCase("yes") == 0, GetPageRangeListDefaultMatchWholeWords());
        break;
    case ListKey::WholeWords:
        SetPageRangeListDefaults(GetPageRangeListDefaultMatchCase(), value.CompareNoCase("yes") == 0);
        break;
    case ListKey::None: {
        CGroupOfPageRanges group;
        CStringArray errors;
        if (group.ParseRangeList(line, ",", errors))
            m_sink.AddRanges(m_description, group);
        break;
    }
    }
}

bool CPageRangeListReader::ReadFile(LPCSTR path)
{
    CStdioFile file;
    if (path == nullptr || *path == '\0' ||
        !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
        return false;
    // Covers the sink's calls too: a CException thrown there also ends the reading, and the result
    // is still true.
    try {
        CString line;
        while (file.ReadString(line))
            ReadLine(line);
    } catch (CException* failure) {
        failure->Delete();
    }
    // Abort closes the file without throwing, unlike Close, which suits the path after a read
    // error.
    file.Abort();
    return true;
}
