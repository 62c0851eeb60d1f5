/*
 * Checks the host's text objects by making them from encoded or PDF bytes, reading them back as
 * UTF-8, and comparing bytes exactly. The fixture loads the plug-in into an in-process host before
 * each body, since the calls go through tables that host provides. Texts are handles: a test
 * destroys each one itself, unless a cabinet has taken it over.
 */
#include "InProcessHost.h"
#include "PlugInEntry.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace AX = host::ASExtra;

class ASExtraTextsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }

    std::string Encoded(host::ASText text) { return AX::TextAsEncoded(text, AX::ScriptEncoding(0)); }

    testsupport::InProcessHost m_host{&PlugInMain};
};

TEST_F(ASExtraTextsTest, HostEncodingIsUtf8AndInvalidBytesBecomeReplacementCharacters)
{
    host::ASHostEncoding encoding = AX::ScriptEncoding(0);
    EXPECT_EQ(encoding, host::kHostEncodingUTF8);
    host::ASText text = AX::TextFromEncoded("d\xC3\xA9j\xC3\xA0 \xF0\x9F\x98\x80", encoding);  // déjà 😀
    EXPECT_EQ(Encoded(text), "d\xC3\xA9j\xC3\xA0 \xF0\x9F\x98\x80");
    EXPECT_EQ(std::u16string(AX::TextUnicode(text)), u"d\u00E9j\u00E0 \U0001F600");

    // 0xFF never occurs in UTF-8 and the last 0xC3 lacks its continuation byte, so each becomes
    // U+FFFD, bytes EF BF BD. The literal is split because "\xFFb" would read as one longer hex
    // escape.
    AX::TextSetEncoded(text, "a\xFF" "b\xC3", encoding);
    EXPECT_EQ(Encoded(text), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_THROW(AX::TextFromEncoded("x", 1252), host::HostError);
    AX::TextDestroy(text);
}

TEST_F(ASExtraTextsTest, PDFBytesAreDocEncodingOrUnicodeWithItsMark)
{
    struct Case {
        std::string bytes;
        int32_t length;
        std::string utf8;
    };
    // Explicit lengths let UTF-16 input carry zero bytes. With -1 the host finds the end itself,
    // and after the FE FF mark that is a zero pair, not the first zero byte: 00 42 00 00 gives
    // "B". D8 3D DE 00 is a surrogate pair and becomes one four-byte character.
    const Case cases[] = {
        {"Plain", 5, "Plain"},
        {"\x80 \x95\xA0\xE9", 5, "\xE2\x80\xA2 \xC5\x81\xE2\x82\xAC\xC3\xA9"},  // bullet, Lslash, euro, e-acute
        {std::string("\xFE\xFF\x00\x41\x20\xAC\xD8\x3D\xDE\x00", 10), 10, "A\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {std::string("\xFE\xFF\x00\x42\x00\x00", 6), -1, "B"},
        {"\xEF\xBB\xBFUTF-8 \xC3\xA9", 11, "UTF-8 \xC3\xA9"},
        {"Cut here", 3, "Cut"},
    };
    for (const Case& c : cases) {
        host::ASText text = AX::TextFromPDFBytes(c.bytes.data(), c.length);
        EXPECT_EQ(Encoded(text), c.utf8);
        AX::TextDestroy(text);
    }
}

TEST_F(ASExtraTextsTest, TextBytesAreWindows1252ForWinAnsiFonts)
{
    host::ASText text = AX::TextFromEncoded("\xE2\x82\xAC \xC3\xA9 \xE4\xB8\xAD", AX::ScriptEncoding(0));  // € é 中
    int32_t length = 0;
    // The caller gets a buffer to free with MemFree, and its length separately. The Chinese
    // character has no Windows-1252 code and becomes "?", while the euro sign becomes 0x80.
    char* bytes = AX::TextBytes(text, &length);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)), "\x80 \xE9 ?");
    host::AcroSupport::MemFree(bytes);
    AX::TextDestroy(text);
}

TEST_F(ASExtraTextsTest, CopyEmptyAndOwnership)
{
    host::ASText source = AX::TextFromEncoded("stamp", AX::ScriptEncoding(0));
    host::ASText target = AX::TextNew();
    EXPECT_TRUE(AX::TextIsEmpty(target));
    AX::TextCopy(target, source);
    EXPECT_EQ(Encoded(target), "stamp");
    AX::TextMakeEmpty(source);
    EXPECT_TRUE(AX::TextIsEmpty(source));
    EXPECT_EQ(Encoded(target), "stamp");

    host::ASCab cab = AX::CabNew();
    // The cabinet takes the handle itself rather than a copy, so the lookup below returns the same
    // handle.
    AX::CabPutText(cab, "held", target);
    EXPECT_THROW(AX::TextDestroy(target), host::HostError);  // the cabinet owns it
    EXPECT_EQ(AX::CabGetText(cab, "held"), target);
    AX::CabDestroy(cab);
    EXPECT_THROW(AX::TextIsEmpty(target), host::HostError);  // gone with the cabinet
    AX::TextDestroy(source);
}

}  // namespace
