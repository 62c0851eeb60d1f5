#include "CompressedRTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/Exception.h"

namespace {

CByteArray FromHex(const std::string& hex)
{
    CByteArray bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.Add(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string Text(const CByteArray& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::size_t>(bytes.GetSize()));
}

void PutUInt32(CByteArray& bytes, INT_PTR at, DWORD value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<BYTE>(value >> (8 * k));
}

// One token: a literal byte, or a reference of offset and length.
struct Token {
    int literal;  // -1 for a reference
    int offset;
    int length;
};
Token Literal(char ch)
{
    return {static_cast<unsigned char>(ch), 0, 0};
}
Token Reference(int offset, int length)
{
    return {-1, offset, length};
}

// A compressed stream of the tokens, with a correct COMPSIZE and CRC.
CByteArray Compress(DWORD rawSize, const std::vector<Token>& tokens, DWORD type = kCompressedRTFTypeLZFu)
{
    CByteArray stream;
    stream.SetSize(16);
    for (std::size_t first = 0; first < tokens.size(); first += 8) {
        INT_PTR control = stream.Add(0);
        for (std::size_t i = first; i < tokens.size() && i < first + 8; ++i) {
            const Token& token = tokens[i];
            if (token.literal >= 0) {
                stream.Add(static_cast<BYTE>(token.literal));
            } else {
                stream[control] = static_cast<BYTE>(stream[control] | (1 << (i - first)));
                stream.Add(static_cast<BYTE>(token.offset >> 4));
                stream.Add(static_cast<BYTE>(((token.offset & 0x0F) << 4) | (token.length - 2)));
            }
        }
    }
    PutUInt32(stream, 0, static_cast<DWORD>(stream.GetSize() - 4));
    PutUInt32(stream, 4, rawSize);
    PutUInt32(stream, 8, type);
    PutUInt32(stream, 12, ComputeRTFCRC(stream, 16, stream.GetSize() - 16));
    return stream;
}

CByteArray Stored(DWORD rawSize, const std::string& data)
{
    CByteArray stream;
    stream.SetSize(16);
    for (char ch : data)
        stream.Add(static_cast<BYTE>(ch));
    PutUInt32(stream, 0, static_cast<DWORD>(stream.GetSize() - 4));
    PutUInt32(stream, 4, rawSize);
    PutUInt32(stream, 8, kCompressedRTFTypeMELA);
    return stream;
}

bool Raises(const CByteArray& stream)
{
    CByteArray output;
    try {
        DecompressRTF(stream, output);
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(CompressedRTFTest, PublishedExamplesDecodeByteForByte)
{
    struct Case {
        const char* hex;
        std::string text;
    };
    const Case cases[] = {
        // A reference to the dictionary's line end gives CR LF.
        {"2d0000002b0000004c5a4675f1c5c7a703000a0072637067313235423 20af32068656c0900206277"
         "05b06c647d0a800fa0",
         "{\\rtf1\\ansi\\ansicpg1252\\pard hello world}\r\n"},
        // A reference that runs into the bytes it writes repeats them.
        {"1a0000001c0000004c5a4675e2d44b51410004205758595a0d6e7d010eb0", "{\\rtf1 WXYZWXYZWXYZWXYZWXYZ}"},
    };
    for (const Case& c : cases) {
        std::string hex;
        for (const char* p = c.hex; *p != 0; ++p)
            if (*p != ' ')
                hex += *p;
        CByteArray stream = FromHex(hex);
        EXPECT_EQ(ComputeRTFCRC(stream, 16, stream.GetSize() - 16), ReadUInt32At(stream, 12));
        CByteArray output;
        ASSERT_TRUE(DecompressRTF(stream, output)) << c.text;
        EXPECT_EQ(Text(output), c.text);
    }
}

TEST(CompressedRTFTest, TokensReachTheDictionaryAndWrapItsWindow)
{
    CByteArray output;
    ASSERT_TRUE(DecompressRTF(Compress(7, {Reference(0, 5), Reference(168, 2)}), output));
    EXPECT_EQ(Text(output), "{\\rtf\r\n");

    ASSERT_TRUE(DecompressRTF(Compress(0, {}), output));
    EXPECT_EQ(output.GetSize(), 0);

    // 4000 literals carry the write position past the 4096-byte window; a
    // reference to dictionary offset 100 then reads what the output wrote
    // there (output byte 3989), not the preamble.
    std::vector<Token> tokens;
    std::string expected;
    for (int i = 0; i < 4000; ++i) {
        char ch = static_cast<char>('a' + i % 26);
        tokens.push_back(Literal(ch));
        expected += ch;
    }
    tokens.push_back(Reference(100, 4));
    expected += expected.substr(3989, 4);
    ASSERT_TRUE(DecompressRTF(Compress(4004, tokens), output));
    EXPECT_EQ(Text(output), expected);
}

TEST(CompressedRTFTest, StoredStreamsGiveTheirBytes)
{
    CByteArray output;
    ASSERT_TRUE(DecompressRTF(Stored(3, "abc"), output));
    EXPECT_EQ(Text(output), "abc");
    // Writers that count the header fields in RAWSIZE.
    ASSERT_TRUE(DecompressRTF(Stored(15, "abc"), output));
    EXPECT_EQ(Text(output), "abc");
    ASSERT_TRUE(DecompressRTF(Stored(2, "abc"), output));
    EXPECT_EQ(Text(output), "ab");
}

TEST(CompressedRTFTest, HeadersThatDoNotFitAreRefused)
{
    CByteArray good = Compress(5, {Reference(0, 5)});
    CByteArray shortStream = FromHex("0c000000050000004c5a46");
    CByteArray wrongSize = good;
    PutUInt32(wrongSize, 0, static_cast<DWORD>(good.GetSize() - 5));
    CByteArray wrongCrc = good;
    PutUInt32(wrongCrc, 12, ReadUInt32At(good, 12) ^ 1);
    CByteArray wrongType = Compress(5, {Reference(0, 5)}, 0x12345678);
    // A size no stream of this length can produce is refused before the
    // buffer is allocated.
    CByteArray hugeSize = good;
    PutUInt32(hugeSize, 4, 0xFFFFFFF0u);
    for (const CByteArray* stream : {&shortStream, &wrongSize, &wrongCrc, &wrongType, &hugeSize}) {
        CByteArray output;
        EXPECT_FALSE(DecompressRTF(*stream, output));
    }
}

TEST(CompressedRTFTest, DamagedTokenStreamsRaise)
{
    // An offset the first window has not written yet, tokens that run out,
    // and a reference longer than the text still to come.
    EXPECT_TRUE(Raises(Compress(5, {Reference(300, 5)})));
    EXPECT_TRUE(Raises(Compress(10, {Literal('a'), Literal('b'), Literal('c')})));
    EXPECT_TRUE(Raises(Compress(3, {Reference(0, 5)})));
    EXPECT_FALSE(Raises(Compress(5, {Reference(0, 5)})));

    CByteArray bytes = FromHex("0102");
    EXPECT_EQ(ReadByteAt(bytes, 1), 2);
    bool raised = false;
    try {
        ReadUInt32At(bytes, 0);
    } catch (CInvalidArgException* e) {
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised);
}

}  // namespace
