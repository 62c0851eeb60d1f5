#include "MergeListFile.h"

#include <cstdlib>
#include <vector>

#include "AcrobatDoc.h"
#include "ConversionRequest.h"
#include "HostFileSystem.h"
#include "MergeCommand.h"
#include "MergeOutputPaths.h"
#include "NumericHelpers.h"
#include "PathText.h"
#include "SameFile.h"

#include "mfc/Mfc.h"

namespace {

// Indents beyond this level are read as it.
const int kMaxIndent = 100;

const char* const kHeader[] = {
    "| Morvantis Plug-in / Document Merging / Comma Delimited Text Export & Import",
    "| File format description: ",
    "| Any line in the file that starts with \"|\" symbol is treated as comments and is not processed.",
    "| Current folder path for input documents is set by Path=... declaration. It is applied to all subsequent "
    "documents.",
    "| If Path=... declaration is omitted then the location of the file is used as a default value.",
    "| Use TransferBookmarks=YES or TransferBookmarks=NO keywords either at the begining of the file or after each "
    "file description to turn On/Off bookmark transfer.",
    "| Each output document entry consists of: DocumentName, Starting Page (optional), Ending Page Number "
    "(optional), Bookmark Title(optional), TransferBookmarks=YES or TransferBookmarks=NO (Optional), "
    "BookmarkIndent=X (Optional, X is a bookmark level)",
    "| Each entry is separated by a comma.",
    "| Document names should always include proper file extension.",
    "| If document is not found or cannot be opened then it is skipped. Warning will be reported.",
    "| If Starting and Ending page numbers are omitted then all pages from this document are used.",
    "| If Starting page number is greater than ending page number, then numbers are automatically switched. "
    "However, warning will be reported.",
    "| It is possible to use keyword ALL in place of Starting and Ending page numbers to indicate that all pages "
    "should be used.",
    "| Blank lines are allowed in the file and will be ignored.",
};

// One field of a line: its text without the quotes, and whether it began
// with a quote (such a field is data, never a declaration).
struct CField {
    CString text;
    bool quoted = false;
};

// The fields of a line, split at commas outside quotes and trimmed; a
// quote toggles quoting anywhere, two in a row inside quotes stand for one.
std::vector<CField> SplitFields(const CString& line)
{
    std::vector<CField> fields;
    CField field;
    bool inQuotes = false;
    int quotedLength = 0;  // the field's length at its last closing quote
    // Ends the field: white space outside its quotes is trimmed.
    auto finish = [&] {
        CString tail = field.text.Mid(quotedLength);
        tail.Trim();
        field.text = field.text.Left(quotedLength) + tail;
        if (!field.quoted)
            field.text.TrimLeft();
        fields.push_back(field);
        field = CField();
        quotedLength = 0;
    };
    for (int i = 0; i < line.GetLength(); ++i) {
        const char ch = line[i];
        if (ch == '"') {
            if (inQuotes && i + 1 < line.GetLength() && line[i + 1] == '"') {
                field.text += '"';
                ++i;
                continue;
            }
            CString before = field.text.Mid(quotedLength);
            if (!inQuotes && before.Trim().IsEmpty() && quotedLength == 0) {
                field.quoted = true;
                field.text.Empty();
            }
            inQuotes = !inQuotes;
            if (!inQuotes)
                quotedLength = field.text.GetLength();
        } else if (ch == ',' && !inQuotes) {
            finish();
        } else {
            field.text += ch;
        }
    }
    finish();
    return fields;
}

// The value of the first unquoted field that begins with the key, trimmed;
// empty when there is none.
CString KeyValue(const std::vector<CField>& fields, LPCSTR key)
{
    const int length = static_cast<int>(strlen(key));
    for (const CField& field : fields) {
        if (!field.quoted && field.text.Left(length) == key) {
            CString value = field.text.Mid(length);
            return value.Trim();
        }
    }
    return CString();
}

// The leading decimal digits of the text (after an optional sign) as a
// number, 0 without any; bounded to the limit either way.
long LeadingNumber(const CString& text, long limit)
{
    long value = strtol(text, nullptr, 10);
    if (value > limit)
        value = limit;
    if (value < -limit)
        value = -limit;
    return value;
}

bool IsAbsolutePath(const CString& path)
{
    return !path.IsEmpty() && IsPathSeparator(path[0]);
}

// The text as a field: between quotes when a reader could take it for
// something else (or when it is empty and must still count as a field).
CString QuoteField(const CString& text)
{
    // White space at either end is what the reader trims (form feeds and
    // vertical tabs too), so such a field goes quoted.
    CString trimmed = text;
    trimmed.Trim();
    const bool plain = !text.IsEmpty() && text.FindOneOf(",\"=|") < 0 && trimmed == text;
    if (plain)
        return text;
    CString quoted = text;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

// A key's value: quoted when it holds a comma or a quote, or white space at
// either end.
CString QuoteValue(const CString& text)
{
    CString trimmed = text;
    trimmed.Trim();
    return text.FindOneOf(",\"") < 0 && trimmed == text ? text : QuoteField(text);
}

// Checks the entry's document as the import does; false when it is
// dropped. Problems go into the list.
bool CheckDocument(CCombineEntry& entry, const CStringArray& extensions, int lineNumber,
                   CArray<CProblemDescription>& problems)
{
    const CString& path = entry.m_strInputDocument;
    int pages = 0;
    if (!MergeCommand::IsUsableInput(path, extensions, &pages)) {
        problems.Add(CProblemDescription("File not found or is unusable. Please check file permissions.", path,
                                         lineNumber, true));
        return false;
    }
    // A file of another type is converted when merged: its pages are not known.
    if (pages < 0)
        return true;
    CString text;
    if (entry.m_nStartPage < 0 || entry.m_nStartPage >= pages) {
        text.Format("Start page number (%d) is invalid. Document has only %d page(s).", entry.m_nStartPage + 1,
                    pages);
        problems.Add(CProblemDescription(text, path, lineNumber, false));
        if (entry.m_nStartPage < 0)
            entry.m_nStartPage = 0;
    }
    if (entry.m_nLastPage >= 0 && entry.m_nLastPage < entry.m_nStartPage) {
        text.Format("Start page number (%d) is greater than last page number (%d).", entry.m_nStartPage + 1,
                    entry.m_nLastPage + 1);
        problems.Add(CProblemDescription(text, path, lineNumber, false));
        const int first = entry.m_nLastPage;
        entry.m_nLastPage = entry.m_nStartPage;
        entry.m_nStartPage = first;
    }
    if (entry.m_nLastPage >= pages) {
        text.Format("Last page number (%d) is invalid. Document has only %d page(s).", entry.m_nLastPage + 1, pages);
        problems.Add(CProblemDescription(text, path, lineNumber, false));
    }
    return true;
}

}  // namespace

bool CMergeListFile::Export(LPCSTR path, const CArray<CCombineEntry>& entries)
{
    CStdioFile file;
    if (path == nullptr || !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return false;
    try {
        for (size_t i = 0; i < sizeof(kHeader) / sizeof(kHeader[0]); ++i) {
            file.WriteString(kHeader[i]);
            file.WriteString("\n");
        }
        file.WriteString("\n");
        CString currentFolder;
        for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
            const CCombineEntry& entry = entries[i];
            CString line;
            if (FolderExists(entry.m_strInputDocument)) {
                line.Format("Folder=%s,IncludeSubfolders=%d,Sort=%d,SortOrder=%d,CreateSubFolderBookmarks=%d",
                            QuoteValue(entry.m_strInputDocument).GetString(), entry.m_bIncludeSubfolders ? 1 : 0,
                            entry.m_bSortFilesInFolder ? 1 : 0, entry.m_nSortOrder,
                            entry.m_bHierarchicalFolderBookmarks ? 1 : 0);
                // The import reads a folder's indent as a document's.
                if (entry.m_nIndent != 0)
                    line.AppendFormat(",BookmarkIndent=%d", entry.m_nIndent);
                file.WriteString(line + "\n");
                continue;
            }
            CString folder, title, extension;
            SplitPath(entry.m_strInputDocument, nullptr, &folder, &title, &extension);
            if (folder != currentFolder && !IsSameFile(folder, currentFolder)) {
                file.WriteString("Path=" + QuoteValue(folder) + "\n");
                currentFolder = folder;
            }
            const char* transfer = entry.m_bTransferBookmarks ? "YES" : "NO";
            const CString name = QuoteField(title + extension);
            const CString bookmark = QuoteField(entry.m_strBookmarkTitle);
            if (entry.m_nLastPage >= 0)
                line.Format("%s,%d,%d,%s,TransferBookmarks=%s,BookmarkIndent=%d\n", name.GetString(),
                            entry.m_nStartPage + 1, entry.m_nLastPage + 1, bookmark.GetString(), transfer,
                            entry.m_nIndent);
            else if (entry.m_nStartPage > 0)
                line.Format("%s,%d,All,%s,TransferBookmarks=%s,BookmarkIndent=%d\n", name.GetString(),
                            entry.m_nStartPage + 1, bookmark.GetString(), transfer, entry.m_nIndent);
            else
                line.Format("%s,All,%s,TransferBookmarks=%s,BookmarkIndent=%d\n", name.GetString(),
                            bookmark.GetString(), transfer, entry.m_nIndent);
            file.WriteString(line);
        }
        file.Close();
    } catch (CException* error) {
        error->Delete();
        file.Abort();
        return false;
    }
    return true;
}

CString CMergeListFile::ImportProblemsHeading(LPCSTR path)
{
    CString text;
    text.Format("The following errors and warnings have been encountered while importing data from \"%s\" text file.",
                path);
    return text;
}

bool CMergeListFile::Import(LPCSTR path, CArray<CCombineEntry>& entries, CArray<CProblemDescription>& problems)
{
    CStdioFile file;
    if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::typeText))
        return false;
    const CString listFolder = GetFolderWithBackslash(AbsolutePath(path));
    CString currentFolder = listFolder;
    bool transfer = true;
    CStringArray extensions;
    CollectConvertibleExtensions(extensions);

    CString line;
    int lineNumber = 0;
    try {
        while (file.ReadString(line)) {
            ++lineNumber;
            if (line.GetLength() > kMaxLineLength) {
                CString text;
                text.Format("The line is longer than %d characters and is skipped.", kMaxLineLength);
                problems.Add(CProblemDescription(text, path, lineNumber, true));
                continue;
            }
            line.Trim();
            if (line.IsEmpty() || line[0] == '|')
                continue;
            const std::vector<CField> fields = SplitFields(line);

            CString value = KeyValue(fields, "Path=");
            if (!value.IsEmpty()) {
                currentFolder = IsAbsolutePath(value) ? value : listFolder + value;
                EnsureTrailingBackslash(currentFolder);
                continue;
            }
            value = KeyValue(fields, "TransferBookmarks=");
            if (!value.IsEmpty()) {
                transfer = value.CompareNoCase("No") != 0;
                if (!fields[0].quoted && fields[0].text.Left(18) == "TransferBookmarks=")
                    continue;
            }
            const int indent = static_cast<int>(LeadingNumber(KeyValue(fields, "BookmarkIndent="), kMaxIndent));

            CCombineEntry entry;
            entry.m_nStartPage = 0;
            entry.m_nLastPage = -1;
            entry.m_nNumPagesPerInsert = 1;
            entry.m_nIndent = indent < 0 ? 0 : indent;
            value = KeyValue(fields, "Folder=");
            if (!value.IsEmpty()) {
                // A relative folder is the list file's, like a relative document,
                // never the current folder of whatever program reads the list.
                entry.m_strInputDocument = IsAbsolutePath(value) ? value : listFolder + value;
                CString flag = KeyValue(fields, "IncludeSubfolders=");
                if (!flag.IsEmpty())
                    entry.m_bIncludeSubfolders = flag == "1";
                flag = KeyValue(fields, "CreateSubFolderBookmarks=");
                if (!flag.IsEmpty())
                    entry.m_bHierarchicalFolderBookmarks = flag == "1";
                flag = KeyValue(fields, "Sort=");
                if (!flag.IsEmpty())
                    entry.m_bSortFilesInFolder = flag == "1";
                flag = KeyValue(fields, "SortOrder=");
                if (!flag.IsEmpty())
                    entry.m_nSortOrder = static_cast<int>(LeadingNumber(flag, 1));
                entries.Add(entry);
                continue;
            }

            entry.m_bTransferBookmarks = transfer;
            int number = 0;
            for (const CField& field : fields) {
                if (field.text.IsEmpty() && !field.quoted)
                    continue;
                ++number;
                const bool all = !field.quoted && field.text.CompareNoCase("All") == 0;
                if (number == 1) {
                    entry.m_strInputDocument =
                        IsAbsolutePath(field.text) ? field.text : currentFolder + field.text;
                    if (line[line.GetLength() - 1] != ',')
                        entry.m_strBookmarkTitle = field.text;
                } else if (number == 2) {
                    if (all) {
                        entry.m_nStartPage = 0;
                        entry.m_nLastPage = -1;
                        ++number;
                    } else {
                        entry.m_nStartPage = static_cast<int>(LeadingNumber(field.text, kMaxSettingNumber)) - 1;
                    }
                } else if (number == 3) {
                    if (all)
                        entry.m_nLastPage = -1;
                    else
                        entry.m_nLastPage = static_cast<int>(LeadingNumber(field.text, kMaxSettingNumber)) - 1;
                } else if (number == 4) {
                    entry.m_strBookmarkTitle = field.text;
                } else {
                    break;
                }
            }
            // A page number that is no page (a word, 0 or less) reads as the
            // first page or the end; the merge takes it so, and a list written
            // back says the same.
            if (entry.m_nLastPage < 0)
                entry.m_nLastPage = -1;
            if (!CheckDocument(entry, extensions, lineNumber, problems))
                continue;
            if (entry.m_nStartPage < 0)
                entry.m_nStartPage = 0;
            entries.Add(entry);
        }
    } catch (CException* error) {
        error->Delete();
        problems.Add(CProblemDescription("The file could not be read to its end.", path, lineNumber, true));
    }
    return true;
}
