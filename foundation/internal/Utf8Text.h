// UTF-8 helpers the foundation's text operations share: the system code page
// is UTF-8, and no helper may cut a text inside a multi-byte character.
#pragma once

#include <cstddef>

namespace foundation::internal {

// True for a byte that continues a multi-byte sequence (10xxxxxx).
inline bool IsUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The number of bytes of the character that starts at text[index] (at least
// 1, at most the bytes left). A malformed sequence counts byte by byte.
std::size_t Utf8CharLength(const char* text, std::size_t length, std::size_t index);

// The code point of the character at text[index] (Utf8CharLength bytes); a
// byte that is not part of a valid sequence gives its own value.
unsigned Utf8CodePoint(const char* text, std::size_t length, std::size_t index);

// The largest byte count not above maxBytes that ends on a character
// boundary of the text (which is length bytes long).
std::size_t Utf8CutLength(const char* text, std::size_t length, std::size_t maxBytes);

}  // namespace foundation::internal
