/*
 * Holds user-visible texts by key in one table that the whole process shares. Loading reads a file
 * line by line, cuts each line into chunks, splits a chunk at its first '=' and stores it through
 * the same setter that other code calls. Lookups hand out pointers into the table rather than
 * copies.
 */
#include "LanguageTable.h"

#include "host/AcroView.h"
#include "mfc/Map.h"
#include "mfc/StdioFile.h"

#include "internal/Utf8Text.h"

#include <string>
#include <string_view>

namespace {

// Bytes of one read: the system reads lines into a buffer of 512.
const std::size_t kLineChunk = 511;

CMapStringToString& Table()
{
    // Built at the first call, so it exists even when another static object's constructor uses it.
    static CMapStringToString table;
    return table;
}

// key and value: buffers kept from line to line.
void StoreLine(std::string_view chunk, std::string& key, std::string& value)
{
    // The shortest usable entry is a one-letter key and '='.
    if (chunk.size() < 2)
        return;
    // "key = value": the key without the white space around it, the value
    // without the white space after it; a line starting with '#' is a comment.
    static const char kSpace[] = " \t\r\n\v\f";
    const std::size_t start = chunk.find_first_not_of(kSpace);
    if (start == std::string_view::npos || chunk[start] == '#')
        return;
    const std::size_t equals = chunk.find('=', start);
    if (equals == std::string_view::npos || equals == start)
        return;
    // The character at start is not white space and lies before the '=', so this search finds
    // something. "KEY = text" gives the key "KEY" and the value " text".
    const std::size_t keyEnd = chunk.find_last_not_of(kSpace, equals - 1) + 1;
    const std::size_t valueEnd = chunk.find_last_not_of(kSpace) + 1;
    key.assign(chunk.substr(start, keyEnd - start));
    // When only white space follows the '=', valueEnd does not pass it and the entry gets an empty
    // text.
    if (valueEnd > equals + 1)
        value.assign(chunk.substr(equals + 1, valueEnd - equals - 1));
    else
        value.clear();
    SetLanguageText(key.c_str(), value.c_str());
}

}  // namespace

bool LoadLanguageFile(LPCSTR path)
{
    CStdioFile file;
    if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
        return false;
    try {
        CString line;
        std::string text, key, value;
        while (file.ReadString(line)) {
            // The line with its line feed, in chunks that end between characters.
            text.assign(line.GetStdString());
            text += '\n';
            std::size_t start = 0;
            while (start < text.size()) {
                std::size_t take = foundation::internal::Utf8CutLength(text.data() + start, text.size() - start,
                                                                       kLineChunk);
                // A cut of 0 would leave start where it is and the loop would not end, so one byte
                // is taken anyway.
                if (take == 0)
                    take = 1;
                StoreLine(std::string_view(text).substr(start, take), key, value);
                start += take;
            }
        }
        file.Close();
    } catch (CException* error) {
        // Entries stored before a read error stay in the table, and the load still counts as done.
        error->Delete();
    }
    return true;
}

void SetLanguageText(LPCSTR key, LPCSTR text)
{
    if (key == nullptr)
        return;
    Table()[key] = text != nullptr ? text : "";
}

LPCSTR GetLanguageText(LPCSTR key, LPCSTR defaultText)
{
    const CString* value = key != nullptr ? Table().LookupValue(key) : nullptr;
    // An entry with an empty text counts as found, so the default is not used for it.
    return value != nullptr ? value->GetString() : defaultText;
}

CString GetMonthName(int month)
{
    static const char* const kKeys[12] = {
        "IDS_MONTH_JAN", "IDS_MONTH_FEB", "IDS_MONTH_MAR", "IDS_MONTH_APR", "IDS_MONTH_MAY", "IDS_MONTH_JUN",
        "IDS_MONTH_JUL", "IDS_MONTH_AUG", "IDS_MONTH_SEP", "IDS_MONTH_OCT", "IDS_MONTH_NOV", "IDS_MONTH_DEC"};
    if (month < 1 || month > 12)
        return CString("Unknown");
    return CString(GetLanguageText(kKeys[month - 1], ""));
}

void AlertLanguageText(LPCSTR key, LPCSTR defaultText)
{
    LPCSTR text = GetLanguageText(key, defaultText);
    host::AcroView::AlertNote(text != nullptr ? text : "");
}

void ClearLanguageTable()
{
    Table().RemoveAll();
}
