/*
 * Checks the helpers that work on paths and file names as text: splitting, changing extensions,
 * cleaning, shortening and building relative paths. No test creates the paths it names. Slash and
 * backslash both count as separators, whatever the platform. The cleaning functions edit the
 * string in place and return true when no character had to be replaced; cutting a long name does
 * not make them return false.
 */
#include "PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One path and the result expected from each of the six functions called in the loop below.
struct PartsCase {
    const char* path;
    const char* fileName;
    const char* withoutExtension;
    const char* extension;
    const char* removedExtension;
    const char* folderWith;
    const char* folderWithout;
};

TEST(PathTextTest, PartsOfAPath)
{
    // A path without a separator is taken whole as the folder, so "report.pdf" gives
    // "report.pdf/". An empty path stays empty and gains no separator.
    const PartsCase cases[] = {
        {"/out/report.final.pdf", "report.final.pdf", "report.final", "pdf", "/out/report.final", "/out/", "/out"},
        // A '.' in a folder is no extension, but RemoveExtension cuts at it.
        {"/a.b/file", "file", "file", "", "/a", "/a.b/", "/a.b"},
        {"report.pdf", "report.pdf", "report", "pdf", "report", "report.pdf/", "report.pdf"},
        // A backslash from a Windows setting separates too.
        {"C:\\dir\\x.txt", "x.txt", "x", "txt", "C:\\dir\\x", "C:\\dir\\", "C:\\dir"},
        {"", "", "", "", "", "", ""},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileName(c.path), c.fileName);
        EXPECT_EQ(GetFileNameWithoutExtension(c.path), c.withoutExtension);
        EXPECT_EQ(GetFileExtension(c.path), c.extension);
        EXPECT_EQ(RemoveExtension(c.path), c.removedExtension);
        EXPECT_EQ(GetFolderWithBackslash(c.path), c.folderWith);
        EXPECT_EQ(GetFolderWithoutBackslash(c.path), c.folderWithout);
    }
}

TEST(PathTextTest, ChangeFileExtension)
{
    CString path = "/dir/report";
    // The result tells whether an old extension was replaced: false when ".pdf" is merely
    // appended, true when ".txt" takes its place.
    EXPECT_FALSE(ChangeFileExtension(path, "pdf"));
    EXPECT_EQ(path, "/dir/report.pdf");
    EXPECT_TRUE(ChangeFileExtension(path, "txt"));
    EXPECT_EQ(path, "/dir/report.txt");
    path = "/a.b/file";
    // The dot belongs to the folder, so the extension is appended; RemoveExtension would cut at
    // that dot.
    EXPECT_FALSE(ChangeFileExtension(path, "pdf"));
    EXPECT_EQ(path, "/a.b/file.pdf");
    EXPECT_FALSE(ChangeFileExtension(path, nullptr));
    EXPECT_EQ(path, "/a.b/file.pdf");
}

TEST(PathTextTest, FolderOfPathAndSplitter)
{
    CString folder;
    EXPECT_TRUE(GetFolderOfPath("/usr/lib/Morvantis.api", folder));
    EXPECT_EQ(folder, "/usr/lib/");
    // Without a folder part the call fails and empties the output, which still held "/usr/lib/".
    EXPECT_FALSE(GetFolderOfPath("Morvantis.api", folder));
    EXPECT_EQ(folder, "");
    EXPECT_FALSE(GetFolderOfPath("/x", folder));  // the separator is the first character

    // The drive starts as "x" to show that SplitPath overwrites it with an empty string when the
    // path has none.
    CString drive = "x", directory, title, extension;
    SplitPath("/out/archive.tar.gz", &drive, &directory, &title, &extension);
    EXPECT_EQ(drive, "");
    EXPECT_EQ(directory, "/out/");
    EXPECT_EQ(title, "archive.tar");
    // SplitPath keeps the dot with the extension, while GetFileExtension leaves it out.
    EXPECT_EQ(extension, ".gz");

    CString name;
    GetFileNameFromPath("/out/a.pdf", name, false);
    EXPECT_EQ(name, "a");
    GetFileNameFromPath("/out/a.pdf", name, true);
    EXPECT_EQ(name, "a.pdf");
}

TEST(PathTextTest, SeparatorsAndTrailingSeparator)
{
    // A pair becomes one separator and the scan moves on without looking at the result again, so
    // "///" ends as "//". A path that starts with two separators is left as it is.
    const struct {
        const char* in;
        const char* out;
    } collapse[] = {
        {"C:\\a\\\\\\b", "C:\\a\\\\b"},  // three backslashes leave two
        {"/out//x///y", "/out/x//y"},
        {"//server/share//a", "//server/share//a"},  // UNC: untouched
        {"\\\\server\\\\a", "\\\\server\\\\a"},
    };
    for (const auto& c : collapse) {
        CString path = c.in;
        CollapseDoubleSeparators(path);
        EXPECT_EQ(path, c.out) << c.in;
    }

    CString path = "/out/";
    EXPECT_TRUE(EnsureTrailingBackslash(path));
    EXPECT_EQ(path, "/out/");
    path = "/out";
    EXPECT_TRUE(EnsureTrailingBackslash(path));
    EXPECT_EQ(path, "/out/");
    // A separator of either kind is enough, so no slash is added after the backslash.
    path = "C:\\out\\";
    EXPECT_TRUE(EnsureTrailingBackslash(path));
    EXPECT_EQ(path, "C:\\out\\");
    path = "";
    // An empty path is refused, since adding a separator would turn it into the root folder.
    EXPECT_FALSE(EnsureTrailingBackslash(path));
    EXPECT_EQ(path, "");
}

TEST(PathTextTest, MakeValidFileName)
{
    // Invalid characters become '_' and runs of '_' then shrink to one, so "a::b" goes through
    // "a__b" to "a_b". Bytes of UTF-8 characters are kept.
    const struct {
        const char* in;
        const char* out;
        bool clean;
    } cases[] = {
        {"a:b?c", "a_b_c", false},
        {"a::b", "a_b", false},
        {"a/b\\c", "a_b_c", false},
        {"tab\there\x7f", "tab_here_", false},
        {"x__y", "x_y", true},  // collapsing alone does not count
        {"R\xC3\xA9sum\xC3\xA9.pdf", "R\xC3\xA9sum\xC3\xA9.pdf", true},
    };
    for (const auto& c : cases) {
        CString name = c.in;
        EXPECT_EQ(MakeValidFileName(name), c.clean) << c.in;
        EXPECT_EQ(name, c.out) << c.in;
    }

    CString longName(std::string(300, 'n'));
    EXPECT_TRUE(MakeValidFileName(longName));
    EXPECT_EQ(longName, CString(std::string(240, 'n')));

    // 239 bytes and then a two-byte character: the cut keeps the character out.
    CString utf8Name(std::string(239, 'n') + "\xC3\xA9" + "tail");
    EXPECT_TRUE(MakeValidFileName(utf8Name));
    EXPECT_EQ(utf8Name, CString(std::string(239, 'n')));
}

// A long name is cut in its title; its extension stays when short.
TEST(PathTextTest, ShortenFileNameKeepingExtension)
{
    // The limit counts the bytes of the whole name: with 240 bytes and ".txt" to keep, 236 remain
    // for the title.
    const std::string longTitle(10000, 'n');
    const std::string longExtension(40, 'e');
    const struct {
        std::string in;
        int maxBytes;
        std::string out;
    } cases[] = {
        {longTitle + ".txt", 240, std::string(236, 'n') + ".txt"},
        {"short.txt", 240, "short.txt"},
        {longTitle, 240, std::string(240, 'n')},
        // An extension longer than 32 bytes is no extension to keep.
        {"a." + longExtension, 20, "a." + std::string(18, 'e')},
        // A name that starts with its only dot keeps no extension.
        {"." + longTitle, 10, "." + std::string(9, 'n')},
        // 5 bytes of title left: the two-byte character that would be cut
        // stays out whole.
        {"nnnn\xC3\xA9nnnn.pdf", 9, "nnnn.pdf"},
    };
    for (const auto& c : cases) {
        CString name(c.in.c_str());
        ShortenFileNameKeepingExtension(name, c.maxBytes);
        // The message shows just the first 40 bytes, because some inputs are 10,000 characters
        // long.
        EXPECT_EQ(std::string(name), c.out) << c.in.substr(0, 40);
    }
}

TEST(PathTextTest, MakeValidFileNameW)
{
    // U+0085 is a control character and is replaced; the accented letter before it stays.
    CStringW name(u"a:b\u00e9\u0085c");
    EXPECT_FALSE(MakeValidFileNameW(name));
    EXPECT_EQ(name, CStringW(u"a_b\u00e9_c"));

    // 200 three-byte characters are 600 UTF-8 bytes: 80 of them stay.
    CStringW wide(std::u16string(200, u'\u4e2d'));
    EXPECT_TRUE(MakeValidFileNameW(wide));
    EXPECT_EQ(wide.GetLength(), 80);

    // In UTF-16 this character is two code units, a surrogate pair, and it has to survive as a
    // whole.
    CStringW pair(u"x\U0001F600y");
    EXPECT_TRUE(MakeValidFileNameW(pair));
    EXPECT_EQ(pair, CStringW(u"x\U0001F600y"));
    // Half a pair stands for no character, so it is replaced like an invalid one.
    CStringW lone(u"x\xD800y");
    EXPECT_FALSE(MakeValidFileNameW(lone));
    EXPECT_EQ(lone, CStringW(u"x_y"));
}

TEST(PathTextTest, MakeValidPathTextKeepsFolders)
{
    // Separators of both kinds survive here, whereas MakeValidFileName replaces them.
    CString path = "/out/dir\\sub/a:b*.pdf";
    EXPECT_FALSE(MakeValidPathText(path));
    EXPECT_EQ(path, "/out/dir\\sub/a_b_.pdf");
    path = "/out/clean.pdf";
    EXPECT_TRUE(MakeValidPathText(path));
}

TEST(PathTextTest, IsValidPDFPath)
{
    // The extension is compared without regard to case.
    EXPECT_TRUE(IsValidPDFPath("/Dir/File.PDF"));
    EXPECT_TRUE(IsValidPDFPath("/out/a b/c.pdf"));
    EXPECT_FALSE(IsValidPDFPath("file.pdf"));             // relative
    EXPECT_FALSE(IsValidPDFPath("//server/share/a.pdf"));  // UNC
    EXPECT_FALSE(IsValidPDFPath("/out/a?.pdf"));
    EXPECT_FALSE(IsValidPDFPath("/out/a.txt"));
    EXPECT_FALSE(IsValidPDFPath(""));
}

TEST(PathTextTest, UNCAndLongPathForms)
{
    EXPECT_TRUE(IsUNCPath("\\\\server\\share"));
    EXPECT_TRUE(IsUNCPath("//server/share"));
    EXPECT_FALSE(IsUNCPath("/server"));
    EXPECT_FALSE(IsUNCPath(nullptr));

    CStringW wide;
    // The UTF-8 bytes C3 A9 arrive as the single character U+00E9; nothing else in this path
    // changes.
    EXPECT_TRUE(ToLongPathFormW("/out/\xC3\xA9.pdf", wide));
    EXPECT_EQ(wide, CStringW(u"/out/\u00e9.pdf"));
    CString folder;
    // Spaces around the path are dropped and a trailing separator is added; one that is already
    // there is not doubled.
    ToLongPathFolderForm("  /out/dir  ", folder);
    EXPECT_EQ(folder, "/out/dir/");
    ToLongPathFolderForm("/out/", folder);
    EXPECT_EQ(folder, "/out/");
}

TEST(PathTextTest, InvalidCharacters)
{
    // The backslash is not in this list although MakeValidFileName replaces it, so the list is not
    // the full set of replaced characters.
    EXPECT_EQ(GetInvalidNameCharacters(), "\"/*?<>:|\t\n\r");
}

TEST(PathTextTest, MakeRelativePath)
{
    // Leading folders that match are dropped, and each folder left in the base adds one "..". From
    // /a/b/c to /a/f.txt, "a" matches while b and c remain, giving "../../f.txt". Matching stops
    // at the first difference, so "same" under /x and /y does not count. Case matters, and
    // repeated or mixed separators count as one.
    const struct {
        const char* target;
        const char* base;
        const char* relative;
    } cases[] = {
        {"/out/sub/a.pdf", "/out/", "sub/a.pdf"},
        {"/a/f.txt", "/a/b/c", "../../f.txt"},
        {"/y/same/f.txt", "/x/same", "../../y/same/f.txt"},
        {"/OUT/a.pdf", "/out/", "../OUT/a.pdf"},
        {"\\a\\\\b\\c.pdf", "/a//", "b/c.pdf"},
        {"/a", "/a/b/", ".."},
        {"/a/b", "/a/b/", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRelativePath(c.target, c.base), c.relative) << c.target << " from " << c.base;
}

}  // namespace
