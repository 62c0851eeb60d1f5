/*
 * Tests the conversion of text between the host's forms and the plug-in's UTF-8, and the reading
 * and showing of the host's error text. The fixture loads the plug-in entry into an in-process
 * host and puts FakePDFTextToHost into the PDModel table, so PDF text and Cos strings pass through
 * a translation whose result is known byte for byte. The fake leaves the length and buffer size it
 * was given in globals, which SetUp resets because they outlive a test. Tests that need another
 * host function override that entry locally.
 */
#include "HostText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/ASExtra.h"
#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/Cos.h"
#include "host/ExceptionFrame.h"
#include "host/PDModel.h"
#include "win32/CodePage.h"

#include "HostTableOverride.h"
#include "InProcessHost.h"
#include "PlugInEntry.h"

using foundationtest::HostTableOverride;

namespace {

// A stand-in translation: UTF-16BE with its mark to UTF-8, PDFDocEncoding
// byte 0xA0 to the euro sign, every other byte as it is. Remembers what it
// was given.
int32_t g_lastLength = -1;
int32_t g_lastSize = -1;
bool g_writeNothing = false;

int32_t FakePDFTextToHost(const char* pdfText, int32_t length, char* buffer, int32_t size)
{
    g_lastLength = length;
    g_lastSize = size;
    // Returning before the buffer is touched plays a host that translates nothing.
    if (g_writeNothing)
        return 0;
    std::string out;
    if (length >= 2 && static_cast<unsigned char>(pdfText[0]) == 0xFE && static_cast<unsigned char>(pdfText[1]) == 0xFF) {
        std::u16string wide;
        // The loop starts behind the two mark bytes and drops an odd last byte. A length of 6
        // reads two units, at 2 and at 4.
        for (int32_t i = 2; i + 1 < length; i += 2)
            wide.push_back(static_cast<char16_t>((static_cast<unsigned char>(pdfText[i]) << 8) |
                                                 static_cast<unsigned char>(pdfText[i + 1])));
        out = win32::Utf16ToUtf8(wide);
    } else {
        for (int32_t i = 0; i < length; ++i)
            out += static_cast<unsigned char>(pdfText[i]) == 0xA0 ? std::string("\xE2\x82\xAC") : std::string(1, pdfText[i]);
    }
    // One byte is kept for the terminator, which the returned count leaves out. Text that does not
    // fit is cut without an error, so a caller with too small a buffer gets shortened text.
    int32_t written = std::min(static_cast<int32_t>(out.size()), size - 1);
    std::memcpy(buffer, out.data(), static_cast<size_t>(written));
    buffer[written] = 0;
    return written;
}

class HostTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason();
        g_lastLength = g_lastSize = -1;
        g_writeNothing = false;
        m_pdModel.Set(host::PDModel::PDFTextToHost, &FakePDFTextToHost);
    }

    // Declared before the table override, so the host is built first and destroyed last.
    testsupport::InProcessHost m_host{&PlugInMain};
    HostTableOverride m_pdModel{host::TableId::PDModel};
};

TEST_F(HostTextTest, HostTextObjectsRoundTrip)
{
    host::ASText text = HostTextToASText("Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_STREQ(ASTextToHostText(text), "Caf\xC3\xA9 \xE2\x82\xAC");
    host::ASExtra::TextDestroy(text);
    // Null text still makes a text object, which has to be destroyed like the others; only a null
    // handle gives a null pointer back.
    host::ASText empty = HostTextToASText(nullptr);
    EXPECT_STREQ(ASTextToHostText(empty), "");
    host::ASExtra::TextDestroy(empty);
    EXPECT_EQ(ASTextToHostText(host::ASText{}), nullptr);
}

TEST_F(HostTextTest, PDFTextLengthUpToItsTerminator)
{
    CString text;
    ASSERT_TRUE(PDFTextToHostText("Title", text));
    EXPECT_EQ(text, "Title");
    EXPECT_EQ(g_lastLength, 5);

    // UTF-16BE is measured in 16-bit units: a zero byte inside a unit does
    // not end it.
    const char wide[] = "\xFE\xFF\x00" "A" "\x01\x00" "\x00\x00";
    ASSERT_TRUE(PDFTextToHostText(wide, text));
    // The mark and two units make 6 bytes. The bytes at 5 and 6 are both zero but belong to
    // different units; the pair at 6 and 7 is the terminator.
    EXPECT_EQ(g_lastLength, 6);
    EXPECT_EQ(text, "A\xC4\x80");

    std::string limit(4027, 'a');
    ASSERT_TRUE(PDFTextToHostText(limit.c_str(), text));
    EXPECT_EQ(text.GetLength(), 4027);
    // The terminator at 4500 lies too far away to be accepted, although 4027 bytes were. The
    // failure also empties the text left by the call before.
    std::string unterminated(5000, 'a');
    unterminated[4500] = 0;
    EXPECT_FALSE(PDFTextToHostText(unterminated.c_str(), text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(PDFTextToHostText(nullptr, text));
}

TEST_F(HostTextTest, PDFTextIsNeverCutShort)
{
    // Every byte becomes three bytes of UTF-8: the room must hold them all.
    std::string euros(1000, '\xA0');
    CString text;
    ASSERT_TRUE(PDFTextToHostText(euros.c_str(), text));
    EXPECT_EQ(text.GetLength(), 3000);
    // 1000 bytes become 3000, and the terminator needs one more.
    EXPECT_GE(g_lastSize, 3001);

    g_writeNothing = true;
    EXPECT_FALSE(PDFTextToHostText("x", text));
    EXPECT_EQ(text, "");
}

const char* FakeStringBytes(host::CosObj object, int32_t* length)
{
    // The field a picks the behaviour: 1 gives three bytes, 2 raises a host error, anything else
    // gives an empty string.
    if (object.a == 1) {
        *length = 3;
        return "a\xA0z";
    }
    if (object.a == 2)
        host::Core::RaiseError(host::kErrGeneral);
    *length = 0;
    return "";
}

TEST_F(HostTextTest, CosStrings)
{
    HostTableOverride cos(host::TableId::Cos);
    cos.Set(host::Cos::StringBytes, &FakeStringBytes);
    host::CosObj object{};
    object.a = 1;
    CString text;
    ASSERT_TRUE(CosStringToHostText(object, text));
    EXPECT_EQ(text, "a\xE2\x82\xAC" "z");

    object.a = 3;  // empty
    // An empty string counts as no text, so the result is false although nothing was raised.
    EXPECT_FALSE(CosStringToHostText(object, text));
    object.a = 2;  // the host raises
    text = "stale";
    EXPECT_FALSE(CosStringToHostText(object, text));
    EXPECT_EQ(text, "");
    // The raise must not leave an exception frame on the host's stack.
    EXPECT_EQ(m_host.Host().FrameDepth(), 0u);
}

int32_t FakeHostToPDFText(bool unicode, const char* text, int32_t length, char* buffer, int32_t size)
{
    // The buffer must have room for four bytes per input byte and 16 more, which is 28 for "abc".
    EXPECT_GE(size, 4 * length + 16);
    buffer[0] = unicode ? 'U' : 'P';
    std::memcpy(buffer + 1, text, static_cast<size_t>(length));
    // No terminator is written here, so the string comparison in the test depends on the caller's
    // zeroed block.
    return length + 1;
}

TEST_F(HostTextTest, HostTextToPDFTextGivesHostMemory)
{
    m_pdModel.Set(host::PDModel::HostToPDFText, &FakeHostToPDFText);
    int32_t length = -1;
    char* pdfText = HostTextToPDFText("abc", true, length);
    ASSERT_NE(pdfText, nullptr);
    EXPECT_EQ(length, 4);
    EXPECT_STREQ(pdfText, "Uabc");  // the rest of the block is zeroed
    host::AcroSupport::MemFree(pdfText);
    EXPECT_EQ(HostTextToPDFText(nullptr, false, length), nullptr);
}

std::string g_alert;
void FakeAlertNote(const char* text)
{
    g_alert = text;
}

TEST_F(HostTextTest, HostErrorTextAndAlert)
{
    HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::AlertNote, &FakeAlertNote);
    // A text that no alert would show, so that an alert with empty text would be noticed too.
    g_alert = "none";
    AlertHostError();  // no current error: nothing shown
    EXPECT_EQ(g_alert, "none");

    host::ASErrorCode code = host::AcroSupport::RegisterErrorText(1, "Processing has been canceled by user.");
    HOST_DURING
        host::Core::RaiseError(code);
    // The empty handler ends the raise, yet the error stays current and can be read afterwards.
    HOST_HANDLER
    HOST_END_HANDLER
    CString text;
    GetHostErrorText(text);
    EXPECT_EQ(text, "Processing has been canceled by user.");
    AlertHostError();
    EXPECT_EQ(g_alert, "Processing has been canceled by user.");
}

}  // namespace
