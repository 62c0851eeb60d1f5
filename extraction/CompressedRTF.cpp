/*
 * Unpacks compressed RTF, a 16-byte header followed by either plain bytes or an LZ77-style token
 * stream. The header's sizes, type and checksum are tested before decoding, and the token stream
 * is then expanded into a buffer that starts with a fixed dictionary, so early references can
 * point into it. Reads of the input go through bounds-checked helpers that throw, which is how a
 * stream that ends too soon is caught.
 */
#include "CompressedRTF.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "mfc/Exception.h"

// The preamble ends its colour table with CR LF (positions 168 and 169).
const char kCompressedRTFDictionary[] =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern \\fscript "
    "\\fdecor MS Sans SerifSymbolArialTimes New RomanCourier{\\colortbl\\red0\\green0\\blue0\r\n\\par "
    "\\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";

// The extra 1 is the string's terminating zero. The length must be exact, since decoding starts
// writing right behind the preamble and references count from its start.
static_assert(sizeof(kCompressedRTFDictionary) == kCompressedRTFDictionaryLength + 1,
              "the dictionary preamble holds 207 characters");

namespace {

const INT_PTR kHeaderSize = 16;
const INT_PTR kWindowSize = 4096;

// One entry per byte value, so the checksum can take a whole byte per step instead of eight single
// bits.
struct CrcTable {
    DWORD values[256];
    CrcTable()
    {
        for (DWORD i = 0; i < 256; ++i) {
            DWORD value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            values[i] = value;
        }
    }
};

}  // namespace

DWORD ReadUInt32At(const CByteArray& bytes, INT_PTR position)
{
    // Subtracting from the size avoids overflow in position + 4; with fewer than 4 bytes the limit
    // is negative and every position is refused.
    if (position < 0 || position > bytes.GetSize() - 4)
        AfxThrowInvalidArgException();
    const BYTE* data = bytes.GetData() + position;
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
}

BYTE ReadByteAt(const CByteArray& bytes, INT_PTR position)
{
    if (position < 0 || position >= bytes.GetSize())
        AfxThrowInvalidArgException();
    return bytes.GetData()[position];
}

DWORD ComputeRTFCRC(const CByteArray& bytes, INT_PTR start, INT_PTR count)
{
    static const CrcTable table;
    if (count < 0 || start < 0 || start > bytes.GetSize() - count)
        AfxThrowInvalidArgException();
    // Starts at 0 and is not inverted at the end, unlike the common CRC-32 with the same
    // polynomial, so a stock CRC-32 routine gives other values.
    DWORD crc = 0;
    const BYTE* data = bytes.GetData();
    for (INT_PTR i = start; i < start + count; ++i)
        crc = table.values[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// A header that does not fit gives false, while a damaged token stream throws. Either way the
// output is untouched, because it is sized only once the text is complete.
bool DecompressRTF(const CByteArray& compressed, CByteArray& output)
{
    INT_PTR length = compressed.GetSize();
    if (length < kHeaderSize)
        return false;
    DWORD compSize = ReadUInt32At(compressed, 0);
    DWORD rawSize = ReadUInt32At(compressed, 4);
    DWORD compType = ReadUInt32At(compressed, 8);
    DWORD crc = ReadUInt32At(compressed, 12);
    // The size field does not count its own 4 bytes: an input of 100 bytes must declare 96. The
    // sum is made in 64 bits so that a huge value cannot wrap round and match.
    if (static_cast<ULONGLONG>(compSize) + 4 != static_cast<ULONGLONG>(length))
        return false;
    ULONGLONG dataSize = static_cast<ULONGLONG>(length - kHeaderSize);

    if (compType == kCompressedRTFTypeMELA) {
        // Writers differ on whether RAWSIZE counts the header fields after
        // COMPSIZE: the text is what the stream holds, RAWSIZE at most.
        ULONGLONG size = std::min<ULONGLONG>(rawSize, dataSize);
        output.SetSize(static_cast<INT_PTR>(size));
        if (size > 0)
            std::memcpy(output.GetData(), compressed.GetData() + kHeaderSize, static_cast<std::size_t>(size));
        return true;
    }
    if (compType != kCompressedRTFTypeLZFu)
        return false;
    if (ComputeRTFCRC(compressed, kHeaderSize, length - kHeaderSize) != crc)
        return false;
    // Every token takes at least one byte and yields at most 17: a larger
    // declared size cannot be real, and is refused before it is allocated.
    if (static_cast<ULONGLONG>(rawSize) > dataSize * 17 / 2)
        return false;

    // The buffer holds the preamble and the whole text in one piece rather than a 4096-byte ring,
    // so the result can be copied out in one go.
    const INT_PTR end = kCompressedRTFDictionaryLength + static_cast<INT_PTR>(rawSize);
    std::vector<BYTE> buffer(static_cast<std::size_t>(end));
    std::memcpy(buffer.data(), kCompressedRTFDictionary, kCompressedRTFDictionaryLength);
    INT_PTR write = kCompressedRTFDictionaryLength;
    INT_PTR read = kHeaderSize;
    unsigned control = 0;
    // One control byte precedes each group of eight tokens and is used from its lowest bit up: 0
    // is a literal byte, 1 a two-byte reference. The loop ends when the declared size is reached,
    // whatever input is left.
    for (unsigned token = 0; write < end; ++token) {
        if (token % 8 == 0)
            control = ReadByteAt(compressed, read++);
        else
            control >>= 1;
        if ((control & 1) == 0) {
            buffer[static_cast<std::size_t>(write++)] = ReadByteAt(compressed, read++);
            continue;
        }
        unsigned high = ReadByteAt(compressed, read);
        unsigned low = ReadByteAt(compressed, read + 1);
        read += 2;
        // Twelve bits of offset and four of length, which is stored less 2: the bytes 0x0A 0x31
        // give offset 163 and count 3.
        INT_PTR offset = static_cast<INT_PTR>((high << 4) | (low >> 4));
        INT_PTR count = static_cast<INT_PTR>(low & 0x0F) + 2;
        // Turns the offset in the 4096-byte window into the latest buffer position before write.
        // With write at 4200, offset 50 becomes 4146, but offset 150 becomes 4246, not yet
        // written, and so falls back to 150.
        INT_PTR source = offset + (write / kWindowSize) * kWindowSize;
        if (source >= write)
            source -= kWindowSize;
        // A negative source points at window space never filled, such as offset 300 while write is
        // 207; the count test keeps the copy inside the buffer.
        if (source < 0 || count > end - write)
            AfxThrowInvalidArgException();
        // Byte by byte: a source that overlaps the bytes written repeats them.
        for (INT_PTR k = 0; k < count; ++k)
            buffer[static_cast<std::size_t>(write + k)] = buffer[static_cast<std::size_t>(source + k)];
        write += count;
    }
    output.SetSize(static_cast<INT_PTR>(rawSize));
    if (rawSize > 0)
        std::memcpy(output.GetData(), buffer.data() + kCompressedRTFDictionaryLength, rawSize);
    return true;
}
