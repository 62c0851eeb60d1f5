// The split settings dialog's page-range list import: a text file of output
// documents, their document information and their page ranges, added to the
// tree as document and range nodes.
#include "DlgSplitSettings.h"

#include "DlgSelectInputTextFile.h"
#include "GroupOfPageRanges.h"
#include "LanguageTable.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"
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
    int at = line.Find(key);
    if (at < 0)
        return CString();
    int start = at + static_cast<int>(strlen(key));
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
    for (const KeyEntry& entry : kKeys) {
        value = KeyValue(line, entry.key);
        if (!value.IsEmpty())
            return entry.kind;
    }
    value.Empty();
    return ListKey::None;
}

}  // namespace

void CDlgSplitSettings::ImportPageRanges()
{
    CDlgSelectInputTextFile picker(this);
    if (picker.DoModal() != IDOK)
        return;
    ImportPageRangesFromFile(picker.m_strInputFile);
}

bool CDlgSplitSettings::ImportPageRangesFromFile(LPCSTR path)
{
    CStdioFile file;
    if (path == nullptr || *path == '\0' || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
        // An alert the host cannot show has no one to tell.
        host::RunInFrame([] { host::AcroView::AlertNote("Error opening input file."); });
        return false;
    }
    COutputDocumentInfo description;
    HTREEITEM document = nullptr;
    try {
        CString line;
        // Whole lines, however long: a line is never cut into several.
        while (file.ReadString(line)) {
            line.Trim();
            if (line.IsEmpty() || line.Left(2) == "//" || line.Left(1) == "|")
                continue;
            CString value;
            switch (ClassifyKeyLine(line, value)) {
            case ListKey::Document:
                description.m_strFileName = value;
                description.m_bFileNameGiven = true;
                document = AddDocumentNode(false, description);
                break;
            case ListKey::Title:
                description.m_DocProperties.m_strTitle = value;
                description.m_DocProperties.m_bOverwrite = true;
                break;
            case ListKey::Keywords:
                description.m_DocProperties.m_strKeywords = value;
                description.m_DocProperties.m_bOverwrite = true;
                break;
            case ListKey::Subject:
                description.m_DocProperties.m_strSubject = value;
                description.m_DocProperties.m_bOverwrite = true;
                break;
            case ListKey::Author:
                description.m_DocProperties.m_strAuthor = value;
                description.m_DocProperties.m_bOverwrite = true;
                break;
            case ListKey::MatchCase:
                SetPageRangeListDefaults(value.CompareNoCase("yes") == 0, GetPageRangeListDefaultMatchWholeWords());
                break;
            case ListKey::WholeWords:
                SetPageRangeListDefaults(GetPageRangeListDefaultMatchCase(), value.CompareNoCase("yes") == 0);
                break;
            case ListKey::None: {
                CGroupOfPageRanges group;
                CStringArray errors;
                if (!group.ParseRangeList(line, ",", errors))
                    break;
                if (document == nullptr)
                    document = AddDocumentNode(true, description);
                for (INT_PTR i = 0; i < group.m_arrRanges.GetSize(); ++i)
                    AddRangeNode(document, group.m_arrRanges[i]);
                break;
            }
            }
        }
    } catch (CException* failure) {
        failure->Delete();
    }
    file.Abort();
    UpdateControls();
    return true;
}
