/*
 * Writes files with chosen bytes, reads them back line by line and compares the lines, the
 * detected encoding and the end state. A mark at the start of the file selects the encoding, and
 * the lines come back as UTF-8 or, through the wide call, as UTF-16. Further tests cover long
 * lines, rewinding, files that cannot be opened and a read that fails.
 */
#include "TextFileRead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

// Reads from the current position until ReadLine returns false, so the same helper also serves
// after a Rewind.
std::vector<std::string> ReadAll(CTextFileRead& file)
{
    std::vector<std::string> lines;
    CString line;
    while (file.ReadLine(line))
        lines.push_back(line.GetString());
    return lines;
}

class TextFileReadTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes)
    {
        // The counter gives each file a new name, so a second file in the same test does not
        // overwrite one that a reader still has open.
        std::string path = m_dir.File("text" + std::to_string(++m_count) + ".txt");
        testsupport::WriteFile(path, bytes);
        return path;
    }
    testsupport::TempDir m_dir;
    int m_count = 0;
};

}  // namespace

TEST_F(TextFileReadTest, LineEndsAndEncodings)
{
    const std::string kSmile = "\xF0\x9F\x98\x80";
    const std::string kReplacement = "\xEF\xBF\xBD";
    // Encoding 0 means no mark, 1 the mark FE FF, 2 FF FE and 3 EF BB BF. A line break always
    // starts another line, so "a\nb\n" has three lines and an empty file has one; "\n\r" counts as
    // two breaks. An incomplete mark is ordinary text, and an odd last byte in UTF-16 is dropped.
    // The UTF-16 rows pass a length because their bytes include zeros.
    const struct {
        std::string bytes;
        int encoding;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 0, {""}},
        {"a\nb", 0, {"a", "b"}},
        {"a\nb\n", 0, {"a", "b", ""}},
        {"a\r\nb", 0, {"a", "b"}},
        {"a\rb", 0, {"a", "b"}},
        {"a\n\rb", 0, {"a", "", "b"}},
        {"\nx", 0, {"", "x"}},
        {"\xEF\xBB\xBF" "A\xC3\xA9", 3, {"A\xC3\xA9"}},
        {"\xEF\xBB" "A", 0, {"\xEF\xBB" "A"}},
        {"\xEF\xBB\xBF\x80", 3, {kReplacement}},
        {"\xEF\xBB\xBF\xF8" "A", 3, {kReplacement + "A"}},
        // Four bytes are one character; the three-byte form of each
        // surrogate half reads as the same character.
        {"\xEF\xBB\xBF" + kSmile + "\r\nz", 3, {kSmile, "z"}},
        {"\xEF\xBB\xBF\xED\xA0\xBD\xED\xB8\x80", 3, {kSmile}},
        {std::string("\xFE\xFF\x00" "A\x00\n\x00" "B", 8), 1, {"A", "B"}},
        {std::string("\xFF\xFE" "A\x00" "B", 5), 2, {"A"}},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), 2, {kSmile}},
    };
    for (const auto& c : cases) {
        CTextFileRead file(Write(c.bytes).c_str());
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetEncoding(), c.encoding) << testing::PrintToString(c.bytes);
        EXPECT_EQ(ReadAll(file), c.lines) << testing::PrintToString(c.bytes);
        EXPECT_TRUE(file.IsEof());
    }
}

TEST_F(TextFileReadTest, WideLinesKeepSurrogatePairs)
{
    CTextFileRead file(Write("\xEF\xBB\xBFx\xF0\x9F\x98\x80y").c_str());
    CStringW line;
    ASSERT_TRUE(file.ReadLineW(line));
    EXPECT_EQ(line, CStringW(u"x\xD83D\xDE00y"));

    // Without a mark the bytes are still decoded as UTF-8 for the wide line: C3 A9 becomes the
    // single unit 00E9.
    CTextFileRead plain(Write("caf\xC3\xA9").c_str());
    ASSERT_TRUE(plain.ReadLineW(line));
    EXPECT_EQ(line, CStringW(u"caf\u00E9"));
}

TEST_F(TextFileReadTest, LongLinesComeBackWhole)
{
    std::string longLine(3000, 'x');
    // Two distinct letters in a run of equal ones make a lost, doubled or swapped character at
    // this position visible.
    longLine[1022] = 'a';
    longLine[1023] = 'b';
    CTextFileRead file(Write(longLine + "\r\nshort\r\n" + longLine).c_str());
    EXPECT_EQ(ReadAll(file), (std::vector<std::string>{longLine, "short", longLine}));

    std::string wide = "\xEF\xBB\xBF";
    // These are 3000 bytes of two-byte characters. The expected line leaves out the three bytes of
    // the mark.
    for (int i = 0; i < 1500; ++i)
        wide += "\xC3\xA9";
    CTextFileRead utf8(Write(wide).c_str());
    EXPECT_EQ(ReadAll(utf8), (std::vector<std::string>{wide.substr(3)}));
}

TEST_F(TextFileReadTest, RewindReturnsToTheFirstLineAfterTheMark)
{
    // Rewinding to offset 0 would put the mark into the first line, so the marked and the unmarked
    // file must give the same result.
    for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
        CTextFileRead file(Write(mark + "first\nsecond").c_str());
        CString line;
        ASSERT_TRUE(file.ReadLine(line));
        ASSERT_TRUE(file.ReadLine(line));
        EXPECT_FALSE(file.ReadLine(line));
        file.Rewind();
        // The failed read above left the reader at its end, and Rewind must clear that state.
        EXPECT_FALSE(file.IsEof());
        EXPECT_EQ(ReadAll(file), (std::vector<std::string>{"first", "second"}));
    }
    // Rewind must also work before the first read, here with a mark of two bytes.
    CTextFileRead utf16(Write(std::string("\xFF\xFE" "a\x00", 4)).c_str());
    utf16.Rewind();
    EXPECT_EQ(ReadAll(utf16), (std::vector<std::string>{"a"}));
}

TEST_F(TextFileReadTest, MissingFileIsClosedAndReadsNothing)
{
    CTextFileRead file(m_dir.File("missing.txt").c_str());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.IsEof());
    CString line;
    EXPECT_FALSE(file.ReadLine(line));

    // A failed Open must leave the reader usable, so the same object then opens a real file.
    CTextFileRead reader;
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.Open(nullptr));
    EXPECT_TRUE(reader.Open(Write("x").c_str()));
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"x"}));
}

TEST_F(TextFileReadTest, ReadFailureClosesAndThrowsTheSystemError)
{
    // Reading this process's memory file at offset 0 fails.
    CTextFileRead file;
    try {
        // No read call follows, so the exception has to come from Open itself.
        file.Open("/proc/self/mem");
        FAIL() << "no exception";
    } catch (const CTextFileException& error) {
        EXPECT_EQ(error.GetErrorCode(), static_cast<DWORD>(ERROR_GEN_FAILURE));
    }
    EXPECT_FALSE(file.IsOpen());
}
