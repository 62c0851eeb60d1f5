/*
 * Turns the bytes of one text run into host text. GetTextRunText reads the run's bytes,
 * ExpandLigatures spells out the ligature codes that FindLigature recognises, and the host
 * converts the result through the run's font. Expansion has to come before conversion, because the
 * codes belong to the font's own encoding.
 */
#include "TextRunText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "host/Host.h"

namespace {

struct CLigature {
    uint8_t standardCode;
    uint8_t macRomanCode;
    uint8_t furtherCodes[2];
    char letters[6];
    int32_t letterCount;
};

// Searched from the top, and the first match wins. MacRomanEncoding has two codes for "fi", hence
// two rows; both carry 0xAE, so a StandardEncoding lookup stops at the first.
const CLigature kLigatures[] = {
    {0xAE, 0xDE, {0x00, 0x93}, "fi", 2},
    {0xAE, 0x8C, {0x00, 0x93}, "fi", 2},
    {0xAF, 0xDF, {0x00, 0x94}, "fl", 2},
};

// The two encoding atoms, made once.
host::ASAtom StandardEncodingAtom()
{
    static const host::ASAtom atom = host::Core::AtomFromText("StandardEncoding");
    return atom;
}

host::ASAtom MacRomanEncodingAtom()
{
    static const host::ASAtom atom = host::Core::AtomFromText("MacRomanEncoding");
    return atom;
}

}  // namespace

const char* FindLigature(host::ASAtom encoding, uint8_t code, int32_t& count)
{
    count = 0;
    if (encoding == host::kNullAtom)
        return nullptr;
    const bool macRoman = encoding == MacRomanEncodingAtom();
    const bool standard = !macRoman && encoding == StandardEncodingAtom();
    if (!macRoman && !standard)
        return nullptr;
    for (const CLigature& ligature : kLigatures) {
        const uint8_t ligatureCode = macRoman ? ligature.macRomanCode : ligature.standardCode;
        if (ligatureCode == code) {
            count = ligature.letterCount;
            return ligature.letters;
        }
    }
    return nullptr;
}

// With StandardEncoding the bytes 0x41 0xAE 0x42 become "AfiB": length is 4 and the zero byte sits
// at index 4.
void ExpandLigatures(host::ASAtom encoding, const uint8_t* source, int32_t count, uint8_t* destination,
                     int32_t& length)
{
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t letterCount = 0;
        const char* letters = FindLigature(encoding, source[i], letterCount);
        if (letters != nullptr) {
            for (int32_t k = 0; k < letterCount; ++k)
                destination[written++] = static_cast<uint8_t>(letters[k]);
        } else {
            destination[written++] = source[i];
        }
    }
    destination[written] = 0;
    length = written;
}

char* GetTextRunText(host::PDEText text, int32_t nRunIndex, int32_t& length)
{
    length = 0;
    if (host::PDFEditRead::TextRunTest(text, nRunIndex) < 0)
        return nullptr;
    // The call with a null buffer only asks for the byte count; the second call fills the buffer.
    const int32_t n = host::PDFEditRead::TextRunBytes(text, 1, nRunIndex, nullptr);
    if (n <= 0)
        return nullptr;
    // Room for the worst case, in which each byte is a two-letter ligature: 3 bytes grow to 6 plus
    // the zero, within the 8 reserved.
    const size_t size = 2 * static_cast<size_t>(n) + 2;
    std::vector<uint8_t> bytes(size, 0);
    host::PDFEditRead::TextRunBytes(text, 1, nRunIndex, bytes.data());

    host::PDEFont font = host::PDFEditRead::TextRunFont(text, 1, nRunIndex);
    host::PDEFontAttrs attributes;
    host::PDFEditRead::FontAttributes(font, &attributes);
    std::vector<uint8_t> expanded(size, 0);
    int32_t expandedLength = 0;
    ExpandLigatures(attributes.encoding, bytes.data(), n, expanded.data(), expandedLength);

    host::CosObj fontObj = host::PDFEditRead::FontCosObj(font);
    host::PDFont hostFont = host::PDModel::FontFromCosObj(fontObj);
    // Host text is UTF-8, which may need more room than the font's bytes.
    const int32_t needed =
        host::PDModel::FontBytesToHost(hostFont, expanded.data(), expandedLength, nullptr, 0, fontObj);
    // At least one byte more than the host asked for, so the zeroed buffer still ends in a zero.
    // With n = 3 the size is 8; if needed is 10, the capacity is 11. A negative answer counts as
    // 0.
    const size_t capacity = std::max(size, static_cast<size_t>(std::max(needed, 0)) + 1);
    std::unique_ptr<char[]> result(new char[capacity]);
    std::memset(result.get(), 0, capacity);
    length = host::PDModel::FontBytesToHost(hostFont, expanded.data(), expandedLength, result.get(),
                                            static_cast<int32_t>(capacity), fontObj);
    return result.release();
}
