#include "internal/Utf8Text.h"

#include "win32/Utf8.h"

namespace foundation::internal {

// Structural rules: an overlong form or a surrogate half still counts as one
// character, so no operation here splits it.
std::size_t Utf8CharLength(const char* text, std::size_t length, std::size_t index)
{
    if (index >= length)
        return 0;
    char32_t codePoint = 0;
    std::size_t bytes = win32::DecodeUtf8(text, length, index, codePoint, win32::Utf8Rules::Structural);
    return bytes != 0 ? bytes : 1;
}

unsigned Utf8CodePoint(const char* text, std::size_t length, std::size_t index)
{
    char32_t codePoint = 0;
    if (win32::DecodeUtf8(text, length, index, codePoint, win32::Utf8Rules::Structural) == 0)
        return static_cast<unsigned char>(text[index]);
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
