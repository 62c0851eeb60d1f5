/*
 * Lists folders by wildcard through FindFirstFile and FindNextFile and checks matching, order and
 * error codes, in the narrow and the UTF-16 form.
 */
#include "win32/FindFile.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/CodePage.h"
#include "win32/WinError.h"

namespace {

// Returns the names in the order found, or an empty list when the search cannot start. The last
// error is checked before FindClose, which could change it.
std::vector<std::string> List(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    FindClose(find);
    return names;
}

TEST(FindFileTest, SortedCaseInsensitiveWildcards)
{
    testsupport::TempDir dir;
    for (const char* name : {"b.pdf", "A.PDF", "c.txt", "notes", "a2.pdf.bak", "é.pdf"})
        testsupport::WriteFile(dir.File(name), "x");
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);

    EXPECT_EQ(List(dir.File("*.pdf")), (std::vector<std::string>{"A.PDF", "b.pdf", "é.pdf"}));
    // "?" stands for one character and not one byte, so it matches "é", which takes two bytes in
    // UTF-8.
    EXPECT_EQ(List(dir.File("?.pdf")), (std::vector<std::string>{"A.PDF", "b.pdf", "é.pdf"}));
    // "*.*" also matches names without a dot, such as "notes". Order ignores case, and "A.PDF"
    // precedes "a2.pdf.bak" because "." sorts before "2".
    EXPECT_EQ(List(dir.Path() + "\\*.*"),
              (std::vector<std::string>{".", "..", "A.PDF", "a2.pdf.bak", "b.pdf", "c.txt", "notes", "sub",
                                        "é.pdf"}));
    EXPECT_EQ(List(dir.File("notes")), (std::vector<std::string>{"notes"}));

    WIN32_FIND_DATAA data{};
    EXPECT_EQ(FindFirstFileA(dir.File("*.doc").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA(dir.File("none/*.pdf").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // Without a wildcard the folder itself is found, not its content.
    HANDLE find = FindFirstFileA(dir.File("sub").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(find);

    WIN32_FIND_DATAW wide{};
    std::u16string pattern = win32::Utf8ToUtf16(dir.File("é*"));
    find = FindFirstFileW(pattern.c_str(), &wide);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(wide.cFileName), u"é.pdf");
    FindClose(find);
}

}  // namespace
