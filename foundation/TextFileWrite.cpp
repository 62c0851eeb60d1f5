/*
 * Writes UTF-16 text to a file in a chosen encoding. The constructors open the file and let Create
 * write the byte-order mark; Write and WriteEndLine then turn text into bytes, which WriteByte
 * collects and Flush passes to the file. For UTF-8, a high surrogate is held until the next code
 * unit arrives, even across Write calls. Close writes out what is still held, so a caller who must
 * learn of a late failure has to call it before destruction.
 */
#include "TextFileWrite.h"

#include <string>

#include "win32/Utf8.h"

namespace {

const unsigned kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(WCHAR unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(WCHAR unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

CTextFileWrite::CTextFileWrite(LPCWSTR path, int encoding) : m_chHighSurrogate(0)
{
    HANDLE file = path != nullptr ? CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr)
                                  : INVALID_HANDLE_VALUE;
    Create(file, encoding);
}

CTextFileWrite::CTextFileWrite(LPCSTR path, int encoding, bool bNewFile) : m_chHighSurrogate(0)
{
    // With bNewFile an existing file makes the open fail, and the writer stays closed; otherwise
    // the old content is discarded.
    HANDLE file = path != nullptr ? CreateFileA(path, GENERIC_WRITE, 0, nullptr, bNewFile ? CREATE_NEW : CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr)
                                  : INVALID_HANDLE_VALUE;
    Create(file, encoding);
}

CTextFileWrite::~CTextFileWrite()
{
    try {
        // An exception that left the destructor would end the program.
        Close();
    } catch (const CTextFileException&) {
        // The file is closed; the failure is lost, as Close's caller would
        // have learnt it.
    }
}

void CTextFileWrite::Create(HANDLE file, int encoding)
{
    m_hFile = file;
    // Must be set before the mark is written, since WriteCodeUnit chooses the byte order by it:
    // 0xFEFF comes out as FE FF or FF FE.
    m_nEncoding = encoding;
    m_bEndOfFile = false;
    switch (encoding) {
    case kTextEncodingUTF16BE:
    case kTextEncodingUTF16LE:
        WriteCodeUnit(0xFEFF);
        break;
    case kTextEncodingUTF8:
        WriteByte(0xEF);
        WriteByte(0xBB);
        WriteByte(0xBF);
        break;
    default:
        break;
    }
}

void CTextFileWrite::Close()
{
    if (IsOpen()) {
        // Comes before Flush because the replacement character goes through the buffer.
        FlushLoneSurrogate();
        Flush();
    }
    CTextFileBase::Close();
}

void CTextFileWrite::Flush()
{
    int count = m_nBufferPos + 1;
    // Emptied before the write, so bytes of a failed write are not sent again. On a file that is
    // not open they are dropped.
    m_nBufferPos = -1;
    if (count <= 0 || !IsOpen())
        return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, m_buffer, static_cast<DWORD>(count), &written, nullptr) ||
        written != static_cast<DWORD>(count)) {
        // Read before the handle is closed, which could change it. A short write may leave no
        // error code, hence the substitute below.
        DWORD error = GetLastError();
        CTextFileBase::Close();
        throw CTextFileException(error != 0 ? error : ERROR_WRITE_FAULT);
    }
}

void CTextFileWrite::WriteByte(BYTE byte)
{
    if (m_nBufferPos == kTextFileBufferSize - 1)
        Flush();
    m_buffer[++m_nBufferPos] = byte;
}

void CTextFileWrite::WriteUtf8(unsigned codePoint)
{
    std::string bytes;
    win32::AppendUtf8(bytes, codePoint);
    for (char byte : bytes)
        WriteByte(static_cast<BYTE>(byte));
}

void CTextFileWrite::FlushLoneSurrogate()
{
    if (m_chHighSurrogate != 0) {
        // Cleared first, so the held unit is replaced once even if writing throws.
        m_chHighSurrogate = 0;
        WriteUtf8(kReplacementCharacter);
    }
}

void CTextFileWrite::WriteCodeUnit(WCHAR unit)
{
    switch (m_nEncoding) {
    case kTextEncodingUTF16BE:
        WriteByte(static_cast<BYTE>(unit >> 8));
        WriteByte(static_cast<BYTE>(unit & 0xFF));
        break;
    case kTextEncodingUTF16LE:
        WriteByte(static_cast<BYTE>(unit & 0xFF));
        WriteByte(static_cast<BYTE>(unit >> 8));
        break;
    case kTextEncodingUTF8:
        // Joins the pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, written as
        // one four-byte sequence.
        if (m_chHighSurrogate != 0 && IsLowSurrogate(unit)) {
            unsigned codePoint = 0x10000 + ((static_cast<unsigned>(m_chHighSurrogate) - 0xD800) << 10) +
                                 (static_cast<unsigned>(unit) - 0xDC00);
            m_chHighSurrogate = 0;
            WriteUtf8(codePoint);
            break;
        }
        // Any other unit leaves a held high surrogate without a partner, so U+FFFD is written for
        // it first. Of two high surrogates in a row, the first is replaced and the second held.
        FlushLoneSurrogate();
        if (IsHighSurrogate(unit))
            m_chHighSurrogate = unit;
        else
            WriteUtf8(IsLowSurrogate(unit) ? kReplacementCharacter : unit);
        break;
    default:
        WriteByte(static_cast<BYTE>(unit & 0xFF));
        break;
    }
}

void CTextFileWrite::Write(LPCWSTR text)
{
    if (text == nullptr)
        return;
    if (m_nEncoding != kTextEncodingANSI) {
        for (LPCWSTR unit = text; *unit != 0; ++unit)
            WriteCodeUnit(*unit);
        return;
    }
    int length = lstrlenW(text);
    if (length == 0)
        return;
    bool takesDefault = TakesDefaultCharacter();
    const char* defaultChar = takesDefault && m_chDefault != 0 ? &m_chDefault : nullptr;
    LPBOOL usedDefault = takesDefault ? &m_bDefaultUsed : nullptr;
    // Measures first; text that cannot be converted writes nothing.
    int size = WideCharToMultiByte(ConversionCodePage(), 0, text, length, nullptr, 0, defaultChar, usedDefault);
    if (size <= 0)
        return;
    CString bytes;
    int written = WideCharToMultiByte(ConversionCodePage(), 0, text, length, bytes.GetBufferSetLength(size), size,
                                      defaultChar, usedDefault);
    for (int i = 0; i < written; ++i)
        WriteByte(static_cast<BYTE>(bytes[i]));
}

void CTextFileWrite::WriteEndLine()
{
    if (m_nEncoding == kTextEncodingANSI) {
        WriteByte('\r');
        WriteByte('\n');
    } else {
        // Goes through the encoder so that UTF-16 files get two bytes for each character; in UTF-8
        // it also settles a held surrogate.
        WriteCodeUnit('\r');
        WriteCodeUnit('\n');
    }
}

void CTextFileWrite::WriteLine(LPCWSTR text)
{
    // A null text writes nothing, which leaves just the line end.
    Write(text);
    WriteEndLine();
}
