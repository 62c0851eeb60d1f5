/*
 * Expands angle-bracket placeholders in a file-name text. The matches are collected first, then
 * each one is looked up and replaced in turn. Values come from the document, the clock or the
 * system, and a name that is not known gives an empty string, so that placeholder vanishes from
 * the text.
 */
#include "FileNamePlaceholders.h"

#include "NamingDocument.h"
#include "RegularExpression.h"
#include "ShellHelpers.h"

#include "mfc/Time.h"

namespace {

CString InfoEntry(INamingDocument* document, LPCSTR key)
{
    CString value;
    if (document == nullptr || !document->GetInfo(key, value))
        return CString();
    return value;
}

CString Number(const char* format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// Compares a lowered copy, so "<Title>" and "<TITLE>" both reach the "<title>" case. Month 3 gives
// "03", while a page count of 7 stays "7".
CString PlaceholderValue(INamingDocument* document, const CString& placeholder)
{
    CString name = placeholder;
    name.MakeLower();
    if (name == "<title>")
        return InfoEntry(document, "Title");
    if (name == "<subject>")
        return InfoEntry(document, "Subject");
    if (name == "<author>")
        return InfoEntry(document, "Author");
    if (name == "<pagecount>")
        return document != nullptr ? Number("%d", document->GetPageCount()) : CString();
    if (name == "<year>")
        return Number("%d", CTime::GetCurrentTime().GetYear());
    if (name == "<month>")
        return Number("%02d", CTime::GetCurrentTime().GetMonth());
    if (name == "<day>")
        return Number("%02d", CTime::GetCurrentTime().GetDay());
    if (name == "<hour>")
        return Number("%02d", CTime::GetCurrentTime().GetHour());
    if (name == "<minute>")
        return Number("%02d", CTime::GetCurrentTime().GetMinute());
    if (name == "<second>")
        return Number("%02d", CTime::GetCurrentTime().GetSecond());
    if (name == "<user>")
        return GetUserNameText();
    if (name == "<computer>")
        return GetComputerNameText();
    return CString();
}

}  // namespace

void ExpandFileNamePlaceholders(INamingDocument* document, LPCSTR text, CString& result)
{
    result = text != nullptr ? text : "";
    CRegularExpression expression;
    CStringArray matches;
    if (!expression.CompileNoCase("<[a-z]+>") || !expression.FindAll(result, matches))
        return;
    // The match keeps its spelling from the text, because Replace looks for exactly that; the
    // lowered form would miss "<Title>".
    for (const CString& match : matches)
        result.Replace(match, PlaceholderValue(document, match));
}
