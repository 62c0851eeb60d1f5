/*
 * Encodes text, bytes and numbers by hand into the named streams and storages of a message file,
 * so tests control each byte the reader sees. The small builders each return one element, and the
 * recipient and attachment builders nest those elements in a numbered storage. Nothing touches the
 * disk until WriteMessage passes the finished tree to the compound file writer.
 */
#include "MessageFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "win32/CodePage.h"

namespace msgtest {

std::string PropertyName(DWORD identifier, DWORD type)
{
    // The prefix takes 12 characters and two 16-bit numbers take 8, so 0x3001 with 0x001F gives
    // "__substg1.0_3001001F". Even two full 32-bit values need only 29 bytes with the terminator.
    char name[32];
    std::snprintf(name, sizeof name, "__substg1.0_%04X%04X", static_cast<unsigned>(identifier),
                  static_cast<unsigned>(type));
    return name;
}

CompoundElement Unicode(DWORD identifier, const std::string& utf8)
{
    std::u16string text = win32::Utf8ToUtf16(utf8);
    std::string bytes;
    // Low byte first, so "A" becomes 41 00. No terminator is added, unlike in String8.
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return CompoundElement::Stream(PropertyName(identifier, 0x001F), bytes);
}

CompoundElement String8(DWORD identifier, const std::string& bytes)
{
    return CompoundElement::Stream(PropertyName(identifier, 0x001E), bytes + std::string(1, '\0'));
}

CompoundElement Binary(DWORD identifier, const std::string& bytes)
{
    return CompoundElement::Stream(PropertyName(identifier, 0x0102), bytes);
}

CompoundElement FixedProperties(int headerSize, const std::vector<Fixed>& entries)
{
    std::string bytes(static_cast<std::size_t>(headerSize), '\0');
    for (const Fixed& entry : entries) {
        // Bytes 4 to 7 of the record stay zero. Type 0x0003 with identifier 0x0C15 starts it as 03
        // 00 15 0C, and the value fills bytes 8 to 15, low byte first.
        std::string record(16, '\0');
        record[0] = static_cast<char>(entry.type & 0xFF);
        record[1] = static_cast<char>(entry.type >> 8);
        record[2] = static_cast<char>(entry.identifier & 0xFF);
        record[3] = static_cast<char>(entry.identifier >> 8);
        for (int k = 0; k < 8; ++k)
            record[8 + k] = static_cast<char>((entry.value >> (8 * k)) & 0xFF);
        bytes += record;
    }
    return CompoundElement::Stream("__properties_version1.0", bytes);
}

CompoundElement Recipient(int index, const std::string& name, const std::string& address, long type)
{
    char storage[40];
    std::snprintf(storage, sizeof storage, "__recip_version1.0_#%08X", index);
    Elements elements{FixedProperties(8, {{0x0003, 0x0C15, static_cast<unsigned long long>(type)}})};
    // An empty name or address leaves its stream out entirely instead of writing an empty one.
    if (!name.empty())
        elements.push_back(Unicode(0x3001, name));
    if (!address.empty())
        elements.push_back(Unicode(0x39FE, address));
    return CompoundElement::Storage(storage, elements);
}

CompoundElement Attachment(int index, Elements elements)
{
    char storage[40];
    std::snprintf(storage, sizeof storage, "__attach_version1.0_#%08X", index);
    return CompoundElement::Storage(storage, std::move(elements));
}

CompoundElement FileAttachment(int index, const std::string& longName, const std::string& data)
{
    return Attachment(index, {FixedProperties(8, {{0x0003, 0x3705, 1}}), Unicode(0x3707, longName),
                              Binary(0x3701, data)});
}

CompoundElement MessageAttachment(int index, Elements message)
{
    // The embedded message is a storage, not a stream, so its elements nest one level below the
    // attachment.
    return Attachment(index, {FixedProperties(8, {{0x0003, 0x3705, 5}}),
                              CompoundElement::Storage("__substg1.0_3701000D", std::move(message))});
}

void WriteMessage(const std::string& path, const Elements& elements)
{
    ASSERT_TRUE(testsupport::WriteCompoundFile(path, elements)) << path;
}

}  // namespace msgtest
