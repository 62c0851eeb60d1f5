/*
 * Checks the host's translation between PDF text strings and UTF-8 in both directions: fixed
 * examples each way, then a round trip of the single-byte codes. ToHost and ToPdf wrap the two
 * calls, and their size argument lets a test shrink the output buffer to see where text is cut.
 */
#include "PdfDocTestBase.h"

namespace {

namespace PD = host::PDModel;

class TextTranslationTest : public PdfDocTestBase {
protected:
    static std::string ToHost(const std::string& pdf, int32_t size = 256)
    {
        // Filled with a nonzero byte, so the terminator checked below must have been written by
        // the call.
        std::string buffer(static_cast<size_t>(size), '\x7F');
        int32_t written = PD::PDFTextToHost(pdf.data(), static_cast<int32_t>(pdf.size()), buffer.data(), size);
        EXPECT_EQ(buffer[static_cast<size_t>(written)], '\0');
        return buffer.substr(0, static_cast<size_t>(written));
    }

    static std::string ToPdf(bool unicode, const std::string& text, int32_t size = 256)
    {
        std::string buffer(static_cast<size_t>(size), '\x7F');
        int32_t written = PD::HostToPDFText(unicode, text.data(), static_cast<int32_t>(text.size()), buffer.data(), size);
        return buffer.substr(0, static_cast<size_t>(written));
    }
};

TEST_F(TextTranslationTest, PdfTextBecomesHostText)
{
    struct Case {
        std::string pdf;
        std::string host;
    };
    // Strings holding zero bytes carry an explicit length, as a bare literal would end at the
    // first one. "\x00" "A" is split so the hex escape doesn't swallow the A.
    const Case cases[] = {
        {"plain", "plain"},
        {"\x80 \xA0 \x93\x94 \xE9", "\xE2\x80\xA2 \xE2\x82\xAC \xEF\xAC\x81\xEF\xAC\x82 \xC3\xA9"},  // bullet, euro, fi, fl
        {std::string("\xFE\xFF\x00" "A\x03\xC0", 6), "A\xCF\x80"},
        {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},  // a surrogate pair
        {std::string("\xFE\xFF\xDE\x00", 4), "\xEF\xBF\xBD"},            // an unpaired surrogate
        {"\xEF\xBB\xBF\xCF\x80", "\xCF\x80"},                              // UTF-8 with its mark
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToHost(c.pdf), c.host) << c.host;

    // Never a cut UTF-8 sequence: three bytes of room hold one pi.
    EXPECT_EQ(ToHost(std::string("\xFE\xFF\x03\xC0\x03\xC0", 6), 4), "\xCF\x80");
    // With no buffer the call only measures: two pi at two bytes each, terminator not counted.
    EXPECT_EQ(PD::PDFTextToHost("\xFE\xFF\x03\xC0\x03\xC0", 6, nullptr, 0), 4);
    // Without a length: up to the 16-bit terminator after a mark.
    char out[16] = {};
    EXPECT_EQ(PD::PDFTextToHost("\xFE\xFF\x00" "A\x00" "B\x00\x00", -1, out, sizeof out), 2);
    EXPECT_STREQ(out, "AB");
}

TEST_F(TextTranslationTest, HostTextBecomesPdfText)
{
    EXPECT_EQ(ToPdf(false, "caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \xA0");
    // Pi has no single-byte code, so a question mark takes its place.
    EXPECT_EQ(ToPdf(false, "\xCF\x80"), "?");
    EXPECT_EQ(ToPdf(true, "A\xCF\x80"), std::string("\xFE\xFF\x00" "A\x03\xC0", 6));
    EXPECT_EQ(ToPdf(true, ""), "\xFE\xFF");
    // A surrogate pair is never parted; room for the 16-bit terminator stays.
    EXPECT_EQ(ToPdf(true, "A\xF0\x9F\x98\x80", 8), std::string("\xFE\xFF\x00" "A", 4));
    // Mark 2, A 2, surrogate pair 4: 8 bytes without the terminator, which is why 8 bytes of room
    // above lose the pair.
    EXPECT_EQ(PD::HostToPDFText(true, "A\xF0\x9F\x98\x80", -1, nullptr, 0), 8);
    EXPECT_EQ(ToPdf(false, "abcdef", 4), "abc");
}

TEST_F(TextTranslationTest, EveryPdfDocEncodingCharacterComesBackAsItWent)
{
    int defined = 0;
    for (int byte = 1; byte < 256; ++byte) {
        std::string pdf(1, static_cast<char>(byte));
        std::string host = ToHost(pdf);
        if (host == "\xEF\xBF\xBD")
            continue;  // no character at that code
        ++defined;
        EXPECT_EQ(ToPdf(false, host), pdf) << "byte " << byte;
        // The 16-bit form differs from the original byte, so this trip is compared as host text.
        std::string wide = ToPdf(true, host);
        EXPECT_EQ(ToHost(wide), host) << "byte " << byte;
    }
    // Keeps the skip above from passing the test with hardly a character compared.
    EXPECT_GT(defined, 220);
}

}  // namespace
