/*
 * Writes UTF-16 text through the writer in each of the four encodings and checks the bytes in the
 * file, or reads them back with the text file reader. The writer adds the mark and converts the
 * text, so the tests look closely at the start of the file and at surrogate pairs. The last two
 * tests cover a disk without space and a file that cannot be created.
 */
#include "TextFileWrite.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "TextFileRead.h"

namespace {

std::string Hex(const std::string& bytes)
{
    std::string text;
    // Two digits, a space and the terminating null fill the four places exactly.
    char digits[4];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

class TextFileWriteTest : public ::testing::Test {
protected:
    // Writes the pieces with Write (a null piece: WriteEndLine) and returns
    // the file's bytes in hex.
    std::string Written(int encoding, std::initializer_list<const char16_t*> pieces)
    {
        std::string path = m_dir.File("out.txt");
        {
            CTextFileWrite file(path.c_str(), encoding);
            EXPECT_TRUE(file.IsOpen());
            for (const char16_t* piece : pieces) {
                if (piece == nullptr)
                    file.WriteEndLine();
                else
                    file.Write(piece);
            }
            // The file is closed before its bytes are read, so the comparison sees all that was
            // written.
            file.Close();
            EXPECT_FALSE(file.IsOpen());
        }
        return Hex(testsupport::ReadFile(path));
    }
    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(TextFileWriteTest, EncodingsAndLineEnds)
{
    // Encoding 0 is UTF-8 without a mark and 3 is UTF-8 with one; 1 stores the high byte first and
    // 2 the low byte. The mark comes before the first output even if that is only a line end.
    const struct {
        int encoding;
        std::string eAcute;
        std::string lineEnd;
    } cases[] = {
        {0, "C3 A9", "0D 0A"},
        {1, "FE FF 00 E9", "FE FF 00 0D 00 0A"},
        {2, "FF FE E9 00", "FF FE 0D 00 0A 00"},
        {3, "EF BB BF C3 A9", "EF BB BF 0D 0A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Written(c.encoding, {u"\u00E9"}), c.eAcute) << c.encoding;
        EXPECT_EQ(Written(c.encoding, {nullptr}), c.lineEnd) << c.encoding;
    }
}

TEST_F(TextFileWriteTest, SurrogatePairsBecomeOneCharacter)
{
    EXPECT_EQ(Written(3, {u"\xD83D\xDE00"}), "EF BB BF F0 9F 98 80");
    // The pair is split over two Write calls and must still give one character, so a high half at
    // the end of a piece has to wait for the next piece.
    EXPECT_EQ(Written(3, {u"\xD83D", u"\xDE00"}), "EF BB BF F0 9F 98 80");
    EXPECT_EQ(Written(0, {u"\xD83D\xDE00"}), "F0 9F 98 80");
    EXPECT_EQ(Written(1, {u"\xD83D\xDE00"}), "FE FF D8 3D DE 00");
    // Lone halves are no characters: each becomes U+FFFD.
    EXPECT_EQ(Written(3, {u"\xD83D" u"a\xDE00"}), "EF BB BF EF BF BD 61 EF BF BD");
    // Nothing follows this half, so it must come out as U+FFFD by the time the file is closed, not
    // vanish.
    EXPECT_EQ(Written(3, {u"\xD83D"}), "EF BB BF EF BF BD");
}

TEST_F(TextFileWriteTest, WhatIsWrittenReadsBack)
{
    // The line is 1502 units long: 3004 bytes in UTF-16, and also 3004 in UTF-8, where the 1500
    // letters take two bytes each and the pair takes four.
    std::u16string longLine(1500, u'\u00E9');
    longLine += u"\xD83D\xDE00";
    for (int encoding = 0; encoding <= 3; ++encoding) {
        std::string path = m_dir.File("round" + std::to_string(encoding) + ".txt");
        {
            // There is no call to Close, so the destructor must complete the file before the
            // reader opens it below the block.
            CTextFileWrite file(path.c_str(), encoding);
            file.WriteLine(longLine.c_str());
            file.WriteLine(u"second");
        }
        CTextFileRead file(path.c_str());
        EXPECT_EQ(file.GetEncoding(), encoding);
        CStringW line;
        ASSERT_TRUE(file.ReadLineW(line));
        EXPECT_EQ(line.GetStdString(), longLine) << encoding;
        ASSERT_TRUE(file.ReadLineW(line));
        EXPECT_EQ(line, CStringW(u"second"));
    }
}

TEST_F(TextFileWriteTest, FullDiskThrowsAndClosesTheFile)
{
    // On Linux this device opens normally but refuses written data for lack of space. The error
    // may show up in Write or only in Close, so both stand inside the try block.
    CTextFileWrite file("/dev/full", 3);
    ASSERT_TRUE(file.IsOpen());
    std::u16string text(2000, u'x');
    try {
        file.Write(text.c_str());
        file.Close();
        FAIL() << "no exception";
    } catch (const CTextFileException& error) {
        EXPECT_EQ(error.GetErrorCode(), static_cast<DWORD>(ERROR_DISK_FULL));
    }
    EXPECT_FALSE(file.IsOpen());
    // After the failure the writer is closed, and further calls must do nothing instead of
    // throwing again.
    file.Write(u"discarded");
    file.Close();
}

TEST_F(TextFileWriteTest, UncreatableFileDiscardsWrites)
{
    // The parent folders do not exist, so the file cannot be created. The writer reports this
    // through IsOpen, and later calls are ignored without an exception.
    CTextFileWrite file(m_dir.File("no/such/folder.txt").c_str(), 0);
    EXPECT_FALSE(file.IsOpen());
    file.WriteLine(u"lost");
    file.Close();
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("no/such/folder.txt")));
}
