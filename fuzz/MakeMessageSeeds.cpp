// Writes the seeds of the message and compressed-rtf harnesses into
// corpus/message/ and corpus/compressed-rtf/ under the folder given: small
// message files made with the tests' compound-file writer, and compressed
// rich-text streams of each form. The seeds are kept in the repository; run
// this only to make them again:
//   cmake --build build --target make_message_seeds
//   build/bin/make_message_seeds fuzz
#include "CompressedRTF.h"
#include "MessageFileBuilder.h"
#include "TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace msgtest;

namespace {

std::string Bytes(const CByteArray& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

// Compressed data of the text as literals, eight to a control byte of 0.
std::string Literals(const std::string& text)
{
    std::string data;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i % 8 == 0)
            data.push_back('\0');
        data.push_back(text[i]);
    }
    return data;
}

// A reference token's two bytes: 12 bits of offset, 4 of length minus 2.
std::string Reference(int offset, int length)
{
    return {static_cast<char>(offset >> 4), static_cast<char>(((offset & 0x0F) << 4) | (length - 2))};
}

std::string HexBytes(const char* hex)
{
    std::string bytes;
    for (const char* p = hex; p[0] != '\0' && p[1] != '\0'; p += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_message_seeds <fuzz folder>\n");
        return 2;
    }
    const std::filesystem::path rtf = std::filesystem::path(argv[1]) / "corpus" / "compressed-rtf";
    const std::filesystem::path msg = std::filesystem::path(argv[1]) / "corpus" / "message";
    std::filesystem::create_directories(rtf);
    std::filesystem::create_directories(msg);

    const std::string rtfText = "{\\rtf1\\ansi\\ansicpg1252\\pard hello world}\r\n";
    // A reference to the start of the dictionary, one that runs into the
    // bytes it writes (tokens 0 and 6 of the group), and 4096 literals that
    // carry the write position round the window before a reference reads
    // back what they wrote.
    const std::string repeat = "\x41" + Reference(0, 6) + " WXYZ" + Reference(214, 16) + "}";
    std::string window;
    for (int i = 0; i < 4096; ++i)
        window.push_back(static_cast<char>('a' + i % 26));
    const std::string windowData = Literals(window) + "\x01" + Reference(100, 17);
    const struct {
        const char* name;
        std::string bytes;
    } rtfSeeds[] = {
        {"published.bin", HexBytes("2d0000002b0000004c5a4675f1c5c7a703000a0072637067313235423"
                                   "20af32068656c090020627705b06c647d0a800fa0")},
        {"literals.bin", Bytes(RTFStream(static_cast<DWORD>(rtfText.size()), kCompressedRTFTypeLZFu, Literals(rtfText)))},
        {"references.bin", Bytes(RTFStream(28, kCompressedRTFTypeLZFu, repeat))},
        {"window.bin", Bytes(RTFStream(4113, kCompressedRTFTypeLZFu, windowData))},
        {"stored.bin", Bytes(RTFStream(static_cast<DWORD>(rtfText.size()), kCompressedRTFTypeMELA, rtfText))},
    };
    for (const auto& seed : rtfSeeds)
        testsupport::WriteFile((rtf / seed.name).string(), seed.bytes);

    const std::string compressedBody = Bytes(RTFStream(static_cast<DWORD>(rtfText.size()), kCompressedRTFTypeLZFu,
                                                    Literals(rtfText)));
    const struct {
        const char* name;
        Elements elements;
    } messages[] = {
        {"text.msg",
         {FixedProperties(32, {{0x0040, 0x0039, 129083040000000000ull}}), Unicode(0x0037, "Report"),
          Unicode(0x1000, "Hello\r\nWorld"), Unicode(0x0C1A, "Carol"), Unicode(0x0C1F, "carol@example.com"),
          Recipient(0, "Ann", "ann@example.com", 1), Recipient(1, "Bob", "", 2),
          FileAttachment(0, "data.bin", std::string("\x00\x01\xFF", 3))}},
        {"html-8bit.msg",
         {FixedProperties(32, {{0x0003, 0x3FDE, 1251}}), String8(0x0037, "\xCF\xF0\xE8"),
          Binary(0x1013, "<html><body>\xE0\xE2</body></html>"), String8(0x0E04, "x"),
          Binary(0x0047, "c=US;a= ;p=Org;l=HOST-100101123456Z-42"),
          Unicode(0x007D, "Date: Fri, 1 Jan 2010 10:20:30 +0100\r\n")}},
        {"embedded.msg",
         {FixedProperties(32, {}), Unicode(0x0037, "Outer"), Unicode(0x1000, "outer"),
          MessageAttachment(0, {FixedProperties(24, {}), Unicode(0x0037, "Inner"), Unicode(0x1000, "inner"),
                                FileAttachment(0, "inner.txt", "in")}),
          Attachment(1, {Unicode(0x3704, "SHORT.TXT"), Binary(0x3701, "short")})}},
        {"rtf-body.msg", {FixedProperties(32, {}), Unicode(0x0037, "Rich"), Binary(0x1009, compressedBody)}},
        {"names.msg",
         {Unicode(0x0037, "a/b:c"), FileAttachment(0, "../escape.txt", "1"), FileAttachment(1, "..", "2"),
          FileAttachment(2, "C:\\docs\\x.pdf", "3")}},
    };
    for (const auto& message : messages)
        if (!testsupport::WriteCompoundFile((msg / message.name).string(), message.elements)) {
            std::fprintf(stderr, "cannot write %s\n", message.name);
            return 1;
        }
    // Attachment data streams whose entries declare 2^32-1 bytes, more than
    // the file holds, at the top and in an embedded message.
    const std::string oversized = (msg / "oversized.msg").string();
    if (!testsupport::WriteCompoundFile(
            oversized, {Unicode(0x0037, "Oversized"),
                        Attachment(0, {Unicode(0x3707, "top.bin"), Binary(0x3701, std::string(100, 't'))}),
                        MessageAttachment(1, {FixedProperties(24, {}), Unicode(0x0037, "Inner"),
                                              FileAttachment(0, "inner.bin", std::string(5000, 'i'))})})) {
        std::fprintf(stderr, "cannot write oversized.msg\n");
        return 1;
    }
    std::string bytes = testsupport::ReadFile(oversized);
    std::string entryName;
    for (char ch : std::string("__substg1.0_37010102"))
        entryName += std::string(1, ch) + '\0';
    for (size_t at = bytes.find(entryName); at != std::string::npos; at = bytes.find(entryName, at + 1))
        bytes.replace(at + 120, 4, "\xFF\xFF\xFF\xFF");
    testsupport::WriteFile(oversized, bytes);
    // Directories whose links run in one long chain: 36,000 sibling
    // storages or 40,000 nested ones overflowed the compound-file reader's
    // stack; the smaller ones give the fuzzer the shape to grow.
    const struct {
        const char* name;
        int count;
        bool nested;
    } chains[] = {
        {"chain-siblings-36000.msg", 36000, false},
        {"chain-nested-40000.msg", 40000, true},
        {"chain-siblings-600.msg", 600, false},
        {"chain-nested-600.msg", 600, true},
    };
    for (const auto& chain : chains)
        if (!testsupport::WriteChainedCompoundFile((msg / chain.name).string(), chain.count, chain.nested)) {
            std::fprintf(stderr, "cannot write %s\n", chain.name);
            return 1;
        }
    return 0;
}
