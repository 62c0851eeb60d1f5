// UTF-8 encoding and decoding shared by every layer that handles text: the
// system code page is UTF-8, so this is the one place the byte rules live.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win32 {

// U+FFFD, the character that stands for anything that cannot be decoded or
// encoded.
constexpr char32_t kUtf8Replacement = 0xFFFD;

// How strictly a sequence is judged.
enum class Utf8Rules {
    // Unicode's rules: shortest form only, no surrogate (D800-DFFF), nothing
    // above U+10FFFF.
    Strict,
    // Only the byte structure: a lead byte C2-F4 followed by its number of
    // continuation bytes. Overlong three- and four-byte forms, surrogates in
    // their three-byte form and values up to U+13FFFF pass; the code point
    // is what the bits say. For texts that must count such a sequence as one
    // character.
    Structural,
};

// Appends the code point as one to four bytes. A surrogate or a value above
// U+10FFFF is no character and is appended as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the sequence that starts at text[index] (text is length bytes).
// Returns its length in bytes (1 to 4) and sets codePoint; returns 0 and sets
// codePoint to U+FFFD when no valid sequence starts there: index at or past
// the end, a continuation byte or an invalid lead byte, a missing or cut
// continuation byte, or a value the rules refuse. ASCII is always length 1.
std::size_t DecodeUtf8(const char* text, std::size_t length, std::size_t index, char32_t& codePoint,
                       Utf8Rules rules = Utf8Rules::Strict);

inline std::size_t DecodeUtf8(std::string_view text, std::size_t index, char32_t& codePoint,
                              Utf8Rules rules = Utf8Rules::Strict)
{
    return DecodeUtf8(text.data(), text.size(), index, codePoint, rules);
}

// True when the whole text decodes under the strict rules.
bool IsValidUtf8(std::string_view text);

}  // namespace win32
