/*
 * Splits, changes and compares paths purely as text, mostly by finding the rightmost separator or
 * dot and cutting there. The narrow name and path cleaners share ReplaceAndCollapse and differ in
 * the characters they refuse; the UTF-16 cleaner has its own loop because it must judge surrogate
 * pairs as units. MakeRelativePath instead walks two paths component by component. No state is
 * kept between calls, so the functions can be called in any order.
 */
#include "PathText.h"

#include <cstring>
#include <string>
#include <string_view>

#include "RegularExpression.h"
#include "internal/Utf8Text.h"

namespace {

const char kInvalidNameCharacters[] = "\"/*?<>:|\t\n\r";

// The -1 for no separator lets callers use the result + 1 as a start or length, which then becomes
// 0.
int LastSeparator(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (IsPathSeparator(path[i]))
            return i;
    }
    return -1;
}

bool IsControlByte(unsigned char ch)
{
    return ch < 32 || ch == 127;
}

// Replaces the characters the predicate refuses by '_' and collapses "__";
// true when nothing was replaced.
template <class Text, class Refused>
bool ReplaceAndCollapse(Text& text, Refused refused)
{
    bool clean = true;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (refused(text[i])) {
            text.SetAt(i, '_');
            clean = false;
        }
    }
    typename Text::XCHAR twice[3] = {'_', '_', 0};
    typename Text::XCHAR once[2] = {'_', 0};
    // One Replace pass leaves pairs in long runs: "____" becomes "__", then "_". Each pass
    // shortens the text, so the loop ends.
    while (text.Find(twice) >= 0)
        text.Replace(twice, once);
    return clean;
}

bool IsInvalidNameCharacter(unsigned ch)
{
    // strchr also finds the terminator, so 0 is excluded. The limit of 128 matters for wide units:
    // strchr narrows its argument to char, and U+0122 would otherwise match the double quote,
    // 0x22.
    return ch != 0 && ch < 128 && std::strchr(kInvalidNameCharacters, static_cast<int>(ch)) != nullptr;
}

}  // namespace

CString GetInvalidNameCharacters()
{
    return CString(kInvalidNameCharacters);
}

bool IsPathSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

CString GetFileName(LPCSTR path)
{
    CString text(path);
    return text.Mid(LastSeparator(text) + 1);
}

CString GetFileNameWithoutExtension(LPCSTR path)
{
    CString name = GetFileName(path);
    // "a.tar.gz" gives "a.tar"; a name whose one dot comes first, such as ".profile", gives an
    // empty text.
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

CString GetFileExtension(LPCSTR path)
{
    CString text(path);
    int dot = text.ReverseFind('.');
    if (dot < 0 || dot < LastSeparator(text))
        return CString();
    return text.Mid(dot + 1);
}

CString RemoveExtension(LPCSTR path)
{
    CString text(path);
    int dot = text.ReverseFind('.');
    return dot >= 0 ? text.Left(dot) : text;
}

bool ChangeFileExtension(CString& path, LPCSTR extension)
{
    if (extension == nullptr)
        return false;
    int dot = path.ReverseFind('.');
    if (dot >= 0 && dot > LastSeparator(path)) {
        // The dot is kept from the path, so the extension comes without one: "pdf" turns "a.txt"
        // into "a.pdf".
        path = path.Left(dot + 1) + extension;
        return true;
    }
    path += ".";
    path += extension;
    return false;
}

CString GetFolderWithBackslash(LPCSTR path)
{
    CString text(path);
    // An empty path stays empty; adding the separator would turn it into the root.
    if (text.IsEmpty())
        return text;
    int separator = LastSeparator(text);
    return separator >= 0 ? text.Left(separator + 1) : text + "/";
}

CString GetFolderWithoutBackslash(LPCSTR path)
{
    CString text(path);
    int separator = LastSeparator(text);
    return separator >= 0 ? text.Left(separator) : text;
}

bool GetFolderOfPath(LPCSTR path, CString& folder)
{
    CString text(path);
    folder.Empty();
    int last = -1;
    for (int i = text.GetLength() - 1; i >= 0 && last < 0; --i) {
        if (std::strchr("\\/:?*\"<>|", text[i]) != nullptr && text[i] != 0)
            last = i;
    }
    if (last <= 0)
        return false;
    folder = text.Left(last + 1);
    return true;
}

bool GetFileNameFromPath(LPCSTR path, CString& name, bool withExtension)
{
    CString extension;
    SplitPath(path, nullptr, nullptr, &name, &extension);
    if (withExtension)
        name += extension;
    return true;
}

bool SplitPath(LPCSTR path, CString* drive, CString* folder, CString* title, CString* extension)
{
    CString text(path);
    int separator = LastSeparator(text);
    CString name = text.Mid(separator + 1);
    // Searched in the name alone, so "/a.b/file" has the title "file" and no extension, while
    // "a/b.pdf" splits into "a/", "b" and ".pdf".
    int dot = name.ReverseFind('.');
    if (drive != nullptr)
        drive->Empty();
    if (folder != nullptr)
        *folder = text.Left(separator + 1);
    if (title != nullptr)
        *title = dot >= 0 ? name.Left(dot) : name;
    if (extension != nullptr)
        *extension = dot >= 0 ? name.Mid(dot) : CString();
    return true;
}

bool IsUNCPath(LPCSTR path)
{
    return path != nullptr && ((path[0] == '\\' && path[1] == '\\') || (path[0] == '/' && path[1] == '/'));
}

void CollapseDoubleSeparators(CString& path)
{
    // Collapsing would take one of the two leading separators and with it the UNC form.
    if (IsUNCPath(path))
        return;
    path.Replace("\\\\", "\\");
    path.Replace("//", "/");
}

bool EnsureTrailingBackslash(CString& path)
{
    if (path.IsEmpty())
        return false;
    if (!IsPathSeparator(path[path.GetLength() - 1]))
        path += '/';
    return true;
}

bool MakeValidFileName(CString& name)
{
    if (name.GetLength() > kMaxValidFileNameLength) {
        std::size_t keep = foundation::internal::Utf8CutLength(
            name.GetString(), static_cast<std::size_t>(name.GetLength()), kMaxValidFileNameLength);
        name = name.Left(static_cast<int>(keep));
    }
    return ReplaceAndCollapse(name, [](char ch) {
        unsigned char byte = static_cast<unsigned char>(ch);
        return IsInvalidNameCharacter(byte) || ch == '\\' || IsControlByte(byte);
    });
}

void ShortenFileNameKeepingExtension(CString& name, int maxBytes)
{
    if (maxBytes <= 0 || name.GetLength() <= maxBytes)
        return;
    const int kMaxKeptExtension = 32;
    const int dot = name.ReverseFind('.');
    CString extension;
    // A dot at position 0 starts the title, not an extension. The last condition leaves room for
    // at least one byte of title: with maxBytes 8, "report.pdf" keeps ".pdf" and 4 bytes of title,
    // giving "repo.pdf".
    if (dot > 0 && name.GetLength() - dot <= kMaxKeptExtension && name.GetLength() - dot < maxBytes)
        extension = name.Mid(dot);
    const CString title = extension.IsEmpty() ? name : name.Left(dot);
    const std::size_t keep = foundation::internal::Utf8CutLength(
        title.GetString(), static_cast<std::size_t>(title.GetLength()),
        static_cast<std::size_t>(maxBytes - extension.GetLength()));
    name = title.Left(static_cast<int>(keep)) + extension;
}

bool MakeValidFileNameW(CStringW& name)
{
    // Cut where the UTF-8 form would pass the limit, between whole characters.
    int bytes = 0;
    int keep = 0;
    while (keep < name.GetLength()) {
        char16_t unit = name[keep];
        int units = 1;
        // The bytes this unit takes in UTF-8. A lone surrogate counts as 3 but later becomes a
        // one-byte '_', so the limit still holds.
        int width = unit < 0x80 ? 1 : (unit < 0x800 ? 2 : 3);
        if (unit >= 0xD800 && unit <= 0xDBFF && keep + 1 < name.GetLength() && name[keep + 1] >= 0xDC00 &&
            name[keep + 1] <= 0xDFFF) {
            units = 2;
            width = 4;
        }
        // Stops before the character that would pass the limit: at 238 bytes a surrogate pair
        // would make 242 and stays out whole.
        if (bytes + width > kMaxValidFileNameLength)
            break;
        bytes += width;
        keep += units;
    }
    if (keep < name.GetLength())
        name = name.Left(keep);

    // A lone surrogate cannot become a UTF-8 name: it counts as a control.
    bool clean = true;
    for (int i = 0; i < name.GetLength(); ++i) {
        char16_t unit = name[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < name.GetLength() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            // Steps over the low half as well, which would otherwise look like a lone surrogate in
            // the next round.
            ++i;
            continue;
        }
        bool control = unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || high || low;
        if (control || IsInvalidNameCharacter(unit) || unit == u'\\') {
            name.SetAt(i, u'_');
            clean = false;
        }
    }
    while (name.Find(u"__") >= 0)
        name.Replace(u"__", u"_");
    return clean;
}

bool MakeValidPathText(CString& path)
{
    return ReplaceAndCollapse(path, [](char ch) {
        unsigned char byte = static_cast<unsigned char>(ch);
        // The character table holds '/', so it is let through here; '\' is not in the table and
        // passes by itself.
        return (IsInvalidNameCharacter(byte) && ch != '/') || IsControlByte(byte);
    });
}

bool IsValidPDFPath(LPCSTR path)
{
    CRegularExpression pattern;
    // The lookahead refuses a second leading separator, and the + asks for at least one character
    // before the extension, so "/.pdf" fails. A pattern that does not compile gives false.
    return pattern.CompileNoCase("^[/\\\\](?![/\\\\])[^:*?<>|\"]+\\.pdf$") && pattern.IsMatch(path, 0);
}

bool ToLongPathFormW(LPCSTR path, CStringW& widePath)
{
    widePath = CStringW(path != nullptr ? path : "");
    return true;
}

void ToLongPathFolderForm(LPCSTR folder, CString& path)
{
    path = folder;
    path.Trim();
    if (path.IsEmpty() || !IsPathSeparator(path[path.GetLength() - 1]))
        path += '/';
}

namespace {

// The components of a path one after the other, pointing into it.
class PathComponentWalk {
public:
    // Components are views into the caller's text, which must outlive them; a null path acts as an
    // empty one.
    explicit PathComponentWalk(LPCSTR path) : m_next(path != nullptr ? path : "") {}

    // The next component; false when there is none left.
    bool Next(std::string_view& component)
    {
        while (*m_next != '\0' && IsPathSeparator(*m_next))
            ++m_next;
        if (*m_next == '\0')
            return false;
        const char* start = m_next;
        while (*m_next != '\0' && !IsPathSeparator(*m_next))
            ++m_next;
        component = std::string_view(start, static_cast<std::size_t>(m_next - start));
        return true;
    }

private:
    const char* m_next;
};

}  // namespace

CString MakeRelativePath(LPCSTR target, LPCSTR baseFolder)
{
    // Walked side by side: nothing is copied until the paths part.
    PathComponentWalk to(target);
    PathComponentWalk from(baseFolder);
    std::string_view toComponent;
    std::string_view fromComponent;
    bool inTo = to.Next(toComponent);
    bool inFrom = from.Next(fromComponent);
    // The loop leaves the first unequal components in toComponent and fromComponent, so the loops
    // below use them before calling Next. "/a/b/c.pdf" from "/a/d/e" parts at b and d and gives
    // "../../b/c.pdf".
    while (inTo && inFrom && toComponent == fromComponent) {
        inTo = to.Next(toComponent);
        inFrom = from.Next(fromComponent);
    }
    std::string result;
    for (; inFrom; inFrom = from.Next(fromComponent))
        result += result.empty() ? ".." : "/..";
    for (; inTo; inTo = to.Next(toComponent)) {
        // No separator goes before the first component, which keeps the result relative.
        if (!result.empty())
            result += '/';
        result += toComponent;
    }
    return CString(std::move(result));
}
