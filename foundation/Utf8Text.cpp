#include "internal/Utf8Text.h"

namespace foundation::internal {

std::size_t Utf8CharLength(const char* text, std::size_t length, std::size_t index)
{
    if (index >= length)
        return 0;
    unsigned char lead = static_cast<unsigned char>(text[index]);
    std::size_t expected = 1;
    if (lead >= 0xF0 && lead <= 0xF4)
        expected = 4;
    else if (lead >= 0xE0)
        expected = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC2)
        expected = 2;
    if (expected == 1 || index + expected > length)
        return 1;
    for (std::size_t i = 1; i < expected; ++i) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[index + i])))
            return 1;
    }
    return expected;
}

unsigned Utf8CodePoint(const char* text, std::size_t length, std::size_t index)
{
    std::size_t bytes = Utf8CharLength(text, length, index);
    unsigned lead = static_cast<unsigned char>(text[index]);
    if (bytes <= 1)
        return lead;
    unsigned codePoint = lead & (0xFFu >> (bytes + 1));
    for (std::size_t i = 1; i < bytes; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[index + i]) & 0x3Fu);
    return codePoint;
}

std::size_t Utf8CutLength(const char* text, std::size_t length, std::size_t maxBytes)
{
    if (maxBytes >= length)
        return length;
    std::size_t position = 0;
    while (position < length) {
        std::size_t next = position + Utf8CharLength(text, length, position);
        if (next > maxBytes)
            break;
        position = next;
    }
    return position;
}

}  // namespace foundation::internal
