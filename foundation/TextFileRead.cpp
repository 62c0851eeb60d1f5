/*
 * Reads a file through a fixed buffer and hands it out as lines. Open resets the state and detects
 * the encoding; ReadLine and ReadLineW then run ReadLineWith over single bytes or UTF-16 code
 * units, both of which come from ReadByte. The character that ends a line is held back and looked
 * at by the next call, which is how CR LF counts as one line end. The end flag is set only when a
 * read finds nothing more, so a returned 0 means the end only together with that flag.
 */
#include "TextFileRead.h"

#include <type_traits>
#include <vector>

namespace {

const WCHAR kReplacementCharacter = 0xFFFD;
const int kLineBlockSize = 1023;

// The number of leading one bits of a byte.
int LeadingOnes(BYTE byte)
{
    // Stops at the first zero bit: 0xE2 (1110 0010) gives 3, a continuation byte such as 0x82
    // gives 1.
    int count = 0;
    while (count < 8 && (byte & (0x80 >> count)) != 0)
        ++count;
    return count;
}

}  // namespace

CTextFileRead::CTextFileRead() : m_nMarkLength(0), m_chLowSurrogate(0)
{
    // The base class starts with the flag clear; a reader without a file must refuse lines from
    // the start.
    m_bEndOfFile = true;
}

CTextFileRead::CTextFileRead(LPCSTR path) : CTextFileRead()
{
    Open(path);
}

bool CTextFileRead::Open(LPCSTR path)
{
    // Also leaves the handle invalid, so a null path below ends as a file that is not open.
    Close();
    m_nEncoding = kTextEncodingANSI;
    m_nMarkLength = 0;
    m_nBufferPos = -1;
    m_nBufferCount = 0;
    m_bPending = false;
    m_chLowSurrogate = 0;
    m_bFirstLine = true;
    m_bEndOfFile = false;
    if (path != nullptr)
        m_hFile = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (!IsOpen()) {
        m_bEndOfFile = true;
        return false;
    }
    // Reads from the file, so a read error can throw from here, and from the constructor that
    // takes a path.
    DetectEncoding();
    return IsOpen();
}

void CTextFileRead::DetectEncoding()
{
    // A file shorter than two bytes sets the end flag here. Rewind clears it again, so an empty
    // file still delivers its one empty line.
    BYTE b0 = ReadByte();
    BYTE b1 = ReadByte();
    if (!m_bEndOfFile) {
        if (b0 == 0xFF && b1 == 0xFE) {
            m_nEncoding = kTextEncodingUTF16LE;
            m_nMarkLength = 2;
            return;
        }
        if (b0 == 0xFE && b1 == 0xFF) {
            m_nEncoding = kTextEncodingUTF16BE;
            m_nMarkLength = 2;
            return;
        }
        if (b0 == 0xEF && b1 == 0xBB) {
            BYTE b2 = ReadByte();
            if (!m_bEndOfFile && b2 == 0xBF) {
                m_nEncoding = kTextEncodingUTF8;
                m_nMarkLength = 3;
                return;
            }
        }
    }
    // No mark: the bytes read belong to the text.
    m_nEncoding = kTextEncodingANSI;
    m_nMarkLength = 0;
    Rewind();
}

void CTextFileRead::Rewind()
{
    if (!IsOpen())
        return;
    SetFilePointer(m_hFile, m_nMarkLength, nullptr, FILE_BEGIN);
    // -1 makes the next ReadByte fetch from the new file position. The held characters must go
    // too, or they would turn up in front of the first line.
    m_nBufferPos = -1;
    m_nBufferCount = 0;
    m_bPending = false;
    m_chPending = 0;
    m_chLowSurrogate = 0;
    m_bEndOfFile = false;
    m_bFirstLine = true;
}

BYTE CTextFileRead::ReadByte()
{
    // Reached with a held character only in 8-bit files; for the other encodings ReadCodeUnit has
    // already taken it.
    if (m_bPending) {
        m_bPending = false;
        return static_cast<BYTE>(m_chPending & 0xFF);
    }
    // Fetches a block when the buffer is empty or its last slot has been used. A shorter block
    // counts as the last one: after 10 bytes, position 10 reaches the count and sets the end flag.
    // A file of exactly 1024 bytes ends through a further read that delivers 0 bytes.
    if (m_nBufferPos == -1 || m_nBufferPos == kTextFileBufferSize - 1) {
        if (!IsOpen()) {
            m_bEndOfFile = true;
            return 0;
        }
        DWORD count = 0;
        if (!ReadFile(m_hFile, m_buffer, kTextFileBufferSize, &count, nullptr)) {
            // Taken before Close, which could change the last error.
            DWORD error = GetLastError();
            Close();
            m_nBufferCount = 0;
            throw CTextFileException(error);
        }
        if (count == 0) {
            m_bEndOfFile = true;
            return 0;
        }
        m_nBufferCount = static_cast<int>(count);
        m_nBufferPos = 0;
    } else {
        ++m_nBufferPos;
        if (m_nBufferPos >= m_nBufferCount) {
            m_bEndOfFile = true;
            return 0;
        }
    }
    return m_buffer[m_nBufferPos];
}

WCHAR CTextFileRead::ReadCodeUnit()
{
    if (m_bPending) {
        m_bPending = false;
        return m_chPending;
    }
    // Delivers the second half of a pair before any further byte is read. 0 can mean none, as a
    // low surrogate is at least 0xDC00.
    if (m_chLowSurrogate != 0) {
        WCHAR unit = m_chLowSurrogate;
        m_chLowSurrogate = 0;
        return unit;
    }
    if (m_nEncoding == kTextEncodingUTF8)
        return ReadUtf8CodeUnit();
    BYTE first = ReadByte();
    if (m_bEndOfFile)
        return 0;
    BYTE second = ReadByte();
    if (m_bEndOfFile)
        return 0;
    // The bytes 20 AC give 0x20AC in big-endian order; little-endian files hold them as AC 20.
    if (m_nEncoding == kTextEncodingUTF16BE)
        return static_cast<WCHAR>((first << 8) | second);
    return static_cast<WCHAR>((second << 8) | first);
}

WCHAR CTextFileRead::ReadUtf8CodeUnit()
{
    BYTE lead = ReadByte();
    if (m_bEndOfFile)
        return 0;
    if (lead < 0x80)
        return lead;
    // The bytes after a lead byte are taken whatever their top bits are.
    switch (LeadingOnes(lead)) {
    case 2: {
        BYTE next = ReadByte();
        if (m_bEndOfFile)
            return 0;
        // C3 A9 gives 0x03 shifted by 6, plus 0x29, which is 0xE9.
        return static_cast<WCHAR>(((lead & 0x1F) << 6) | (next & 0x3F));
    }
    case 3: {
        // Also the three-byte form of a surrogate, which older files hold.
        BYTE second = ReadByte();
        // A sequence cut off by the end of the file returns 0 with the end flag set, and the line
        // reader drops it.
        BYTE third = m_bEndOfFile ? 0 : ReadByte();
        if (m_bEndOfFile)
            return 0;
        return static_cast<WCHAR>(((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (third & 0x3F));
    }
    case 4: {
        BYTE second = ReadByte();
        BYTE third = m_bEndOfFile ? 0 : ReadByte();
        BYTE fourth = m_bEndOfFile ? 0 : ReadByte();
        if (m_bEndOfFile)
            return 0;
        unsigned codePoint = (static_cast<unsigned>(lead & 0x07) << 18) | ((second & 0x3Fu) << 12) |
                             ((third & 0x3Fu) << 6) | (fourth & 0x3Fu);
        // Must precede the subtraction, which would wrap around for a value below 0x10000.
        if (codePoint < 0x10000 || codePoint > 0x10FFFF)
            return kReplacementCharacter;
        // F0 9F 98 80 decodes to 0x1F600. Less 0x10000 that is 0xF600, whose upper bits give
        // 0xD83D, returned now, and whose low ten bits give 0xDE00, kept for the next call.
        codePoint -= 0x10000;
        m_chLowSurrogate = static_cast<WCHAR>(0xDC00 | (codePoint & 0x3FF));
        return static_cast<WCHAR>(0xD800 | (codePoint >> 10));
    }
    default:
        // Only the lead byte has been used up; the next call starts at the byte after it.
        return kReplacementCharacter;
    }
}

// The pointer next selects the byte or code-unit reader, so one loop serves both line types. For
// "a", CR, LF, "b" the first call stops at CR and holds it; the second skips CR and LF and reads
// "b". A text that ends with a line end yields one more, empty line. When it returns false, line
// is unchanged.
template <class String, class Char>
bool CTextFileRead::ReadLineWith(String& line, Char (CTextFileRead::*next)())
{
    if (m_bEndOfFile)
        return false;
    Char c = (this->*next)();
    // The first line has no line end before it, so a CR or LF at the start ends an empty first
    // line instead of being skipped.
    if (m_bFirstLine) {
        m_bFirstLine = false;
    } else {
        // The end of the previous line, held back by the last call.
        if (c == '\r')
            c = (this->*next)();
        if (c == '\n')
            c = (this->*next)();
    }
    line.Empty();
    std::vector<Char> block;
    block.reserve(kLineBlockSize);
    while (c != '\r' && c != '\n') {
        // Tests the flag and not the character, so a zero inside the text stays part of the line.
        if (m_bEndOfFile)
            break;
        if (static_cast<int>(block.size()) == kLineBlockSize) {
            line.Append(block.data(), static_cast<int>(block.size()));
            block.clear();
        }
        block.push_back(c);
        c = (this->*next)();
    }
    if (!block.empty())
        line.Append(block.data(), static_cast<int>(block.size()));
    // Holds the CR or LF, or 0 at the end of the file, where the flag blocks further calls until
    // Rewind or Open.
    m_chPending = static_cast<WCHAR>(static_cast<std::make_unsigned_t<Char>>(c));
    m_bPending = true;
    return true;
}

char CTextFileRead::ReadChar()
{
    return static_cast<char>(ReadByte());
}

bool CTextFileRead::ReadLine(CString& line)
{
    // 8-bit lines are returned as stored, without conversion.
    if (m_nEncoding == kTextEncodingANSI)
        return ReadLineWith(line, &CTextFileRead::ReadChar);
    CStringW wide;
    if (!ReadLineWith(wide, &CTextFileRead::ReadCodeUnit))
        return false;
    line.Empty();
    if (wide.IsEmpty())
        return true;
    bool takesDefault = TakesDefaultCharacter();
    // For UTF-8, WideCharToMultiByte fails if either default-character argument is set, so both
    // are null then.
    const char* defaultChar = takesDefault && m_chDefault != 0 ? &m_chDefault : nullptr;
    LPBOOL usedDefault = takesDefault ? &m_bDefaultUsed : nullptr;
    int size = WideCharToMultiByte(ConversionCodePage(), 0, wide.GetString(), wide.GetLength(), nullptr, 0,
                                   defaultChar, usedDefault);
    // Still true: the line exists, and false would end the caller's loop early.
    if (size <= 0)
        return true;
    int written = WideCharToMultiByte(ConversionCodePage(), 0, wide.GetString(), wide.GetLength(),
                                      line.GetBufferSetLength(size), size, defaultChar, usedDefault);
    line.ReleaseBufferSetLength(written > 0 ? written : 0);
    return true;
}

bool CTextFileRead::ReadLineW(CStringW& line)
{
    if (m_nEncoding != kTextEncodingANSI)
        return ReadLineWith(line, &CTextFileRead::ReadCodeUnit);
    CString bytes;
    if (!ReadLineWith(bytes, &CTextFileRead::ReadChar))
        return false;
    line.Empty();
    if (bytes.IsEmpty())
        return true;
    // The first call measures, the second converts into a buffer of that size.
    int size = MultiByteToWideChar(ConversionCodePage(), 0, bytes.GetString(), bytes.GetLength(), nullptr, 0);
    if (size <= 0)
        return true;
    int written = MultiByteToWideChar(ConversionCodePage(), 0, bytes.GetString(), bytes.GetLength(),
                                      line.GetBufferSetLength(size), size);
    line.ReleaseBufferSetLength(written > 0 ? written : 0);
    return true;
}
