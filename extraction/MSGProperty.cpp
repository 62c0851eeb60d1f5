/*
 * Reads message properties out of structured storage in two ways. ReadMessageProperty takes the
 * type from the stream's name, loads the bytes through ReadWholeStream and decodes text where the
 * type calls for it. The FindFixed functions instead search a property stream already in memory,
 * sharing one entry scan. Failures come back as false, and an output value is left unchanged when
 * no entry is found.
 */
#include "MSGProperty.h"

#include <string>

#include "internal/ComRef.h"
#include "win32/WinError.h"

namespace {

// The value of four hexadecimal characters, or -1.
long ReadHex4(const CStringW& text, int start)
{
    // Also catches the negative start that ParsePropertyStreamName passes for a name shorter than
    // eight characters. "001F" gives 31; -1 lies outside the range of four digits.
    if (start < 0 || start + 4 > text.GetLength())
        return -1;
    long value = 0;
    for (int i = start; i < start + 4; ++i) {
        char16_t ch = text[i];
        int digit;
        if (ch >= u'0' && ch <= u'9')
            digit = ch - u'0';
        else if (ch >= u'a' && ch <= u'f')
            digit = ch - u'a' + 10;
        else if (ch >= u'A' && ch <= u'F')
            digit = ch - u'A' + 10;
        else
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// The offset of the first fixed-size entry with the identifier, or -1.
INT_PTR FindFixedEntry(const CByteArray& stream, int headerSize, DWORD identifier)
{
    if (headerSize < 0)
        return -1;
    // Requires a whole 16-byte entry, so callers can read up to offset 15 unchecked. With a
    // 32-byte header and 70 bytes, entries at 32 and 48 are tried and the 6 left over are ignored.
    for (INT_PTR entry = headerSize; entry + 16 <= stream.GetSize(); entry += 16) {
        if ((stream[entry + 2] | (stream[entry + 3] << 8)) == static_cast<int>(identifier))
            return entry;
    }
    return -1;
}

}  // namespace

void CMSGProperty::Reset()
{
    m_strStreamName.Empty();
    m_nType = 0;
    m_nIdentifier = 0;
    m_strValue.Empty();
    m_nValue = 0;
    m_Value.RemoveAll();
}

bool ParsePropertyStreamName(LPCWSTR streamName, DWORD& identifier, DWORD& type)
{
    CStringW name(streamName);
    // Both parts count from the end, so the prefix is not checked: "__substg1.0_0037001F" gives
    // identifier 0x0037 and type 0x001F.
    long typeValue = ReadHex4(name, name.GetLength() - 4);
    long identifierValue = ReadHex4(name, name.GetLength() - 8);
    type = typeValue < 0 ? 0 : static_cast<DWORD>(typeValue);
    identifier = identifierValue < 0 ? 0 : static_cast<DWORD>(identifierValue);
    return typeValue >= 0 && identifierValue >= 0;
}

HRESULT OpenPropertyStream(IStorage* storage, LPCWSTR streamName, IStream** stream)
{
    return storage->OpenStream(streamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream);
}

CString SystemErrorText(HRESULT hr)
{
    char buffer[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(hr), 0, buffer, sizeof buffer, nullptr);
    // The length is 0 when the system has no text for the code, so a failure can carry an empty
    // text; the return value decides.
    CString text(buffer, static_cast<int>(length));
    text.TrimRight("\r\n");
    return text;
}

bool ReadWholeStream(IStorage* storage, LPCWSTR streamName, CByteArray& bytes, CString& error)
{
    bytes.RemoveAll();
    ComRef<IStream> stream;
    HRESULT hr = OpenPropertyStream(storage, streamName, &stream);
    if (FAILED(hr)) {
        error = SystemErrorText(hr);
        return false;
    }
    STATSTG stat{};
    // Without STATFLAG_NONAME, Stat would allocate a name that has to be freed here.
    hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr)) {
        error = SystemErrorText(hr);
        return false;
    }
    // Checked before the allocation; the limit also keeps the size within the ULONG passed to Read
    // and the int used in DecodeMessageText.
    if (stat.cbSize.QuadPart > kMaxPropertyStreamSize) {
        error.Format("the stream declares %llu bytes, more than the %llu a property is read with",
                     static_cast<unsigned long long>(stat.cbSize.QuadPart),
                     static_cast<unsigned long long>(kMaxPropertyStreamSize));
        return false;
    }
    bytes.SetSize(static_cast<INT_PTR>(stat.cbSize.QuadPart));
    ULONG read = 0;
    if (!bytes.IsEmpty()) {
        hr = stream->Read(bytes.GetData(), static_cast<ULONG>(bytes.GetSize()), &read);
        if (FAILED(hr)) {
            bytes.RemoveAll();
            error = SystemErrorText(hr);
            return false;
        }
    }
    // Read may succeed with fewer bytes than declared, so the array is cut to what arrived.
    bytes.SetSize(read);
    return true;
}

bool ReadMessageProperty(IStorage* storage, LPCWSTR streamName, CMSGProperty& property, CString& error,
                         UINT codePage)
{
    // Cleared first because the default case returns false without setting a text; an old message
    // would otherwise seem to belong to this property.
    error.Empty();
    property.m_strStreamName = CString(win32::Utf16ToUtf8(streamName).c_str());
    // The result is not needed: a type that is not hexadecimal reads as 0,
    // kPropertyTypeUnspecified, and the stream is loaded as raw bytes.
    ParsePropertyStreamName(streamName, property.m_nIdentifier, property.m_nType);
    switch (property.m_nType) {
    case kPropertyTypeUnspecified:
    case kPropertyTypeObject:
    case kPropertyTypeGuid:
    case kPropertyTypeBinary:
        return ReadWholeStream(storage, streamName, property.m_Value, error);
    case kPropertyTypeUnicode: {
        CByteArray bytes;
        if (!ReadWholeStream(storage, streamName, bytes, error))
            return false;
        const BYTE* data = bytes.GetData();
        std::u16string text;
        text.reserve(static_cast<std::size_t>(bytes.GetSize() / 2));
        // Pairs bytes low first, so 41 00 becomes 'A'; an odd last byte is dropped, 5 bytes giving
        // 2 characters.
        for (INT_PTR i = 0; i + 1 < bytes.GetSize(); i += 2)
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        // The stored text usually ends with its terminator.
        std::size_t end = text.find(u'\0');
        if (end != std::u16string::npos)
            text.resize(end);
        property.m_strValue = CStringW(text);
        return true;
    }
    case kPropertyTypeString8: {
        CByteArray bytes;
        if (!ReadWholeStream(storage, streamName, bytes, error))
            return false;
        INT_PTR length = 0;
        while (length < bytes.GetSize() && bytes[length] != 0)
            ++length;
        bytes.SetSize(length);
        property.m_strValue = DecodeMessageText(bytes, codePage);
        return true;
    }
    case 0x0007:
    case kPropertyTypeTime:
        error = "The property is not a string.";
        return false;
    default:
        return false;
    }
}

bool FindFixedPropertyValue(const CByteArray& stream, int headerSize, DWORD identifier, ULONGLONG& value)
{
    INT_PTR entry = FindFixedEntry(stream, headerSize, identifier);
    if (entry < 0)
        return false;
    value = 0;
    // Starts at the highest byte because the value is little-endian: 01 02 followed by zeros gives
    // 0x0201, or 513.
    for (int k = 7; k >= 0; --k)
        value = (value << 8) | stream[entry + 8 + k];
    return true;
}

bool FindFixedProperty(const CByteArray& stream, int headerSize, DWORD identifier, LONG& value)
{
    INT_PTR entry = FindFixedEntry(stream, headerSize, identifier);
    if (entry < 0)
        return false;
    DWORD type = stream[entry] | (stream[entry + 1] << 8);
    // A 16-bit value fills only two bytes, and the SHORT cast keeps its sign: FE FF gives -2, not
    // 65534. Other types take four bytes, widened to DWORD before shifting so the top byte cannot
    // overflow an int.
    if (type == kPropertyTypeInteger16)
        value = static_cast<SHORT>(stream[entry + 8] | (stream[entry + 9] << 8));
    else
        value = static_cast<LONG>(static_cast<DWORD>(stream[entry + 8]) | (static_cast<DWORD>(stream[entry + 9]) << 8) |
                                  (static_cast<DWORD>(stream[entry + 10]) << 16) |
                                  (static_cast<DWORD>(stream[entry + 11]) << 24));
    return true;
}

CStringW DecodeMessageText(const CByteArray& bytes, UINT codePage)
{
    if (bytes.IsEmpty())
        return CStringW();
    const auto* data = reinterpret_cast<const char*>(bytes.GetData());
    int size = static_cast<int>(bytes.GetSize());
    // The first call only measures. The explicit size means no terminator is counted, and the
    // character count can be below the byte count, as with multi-byte code pages.
    int needed = MultiByteToWideChar(codePage, 0, data, size, nullptr, 0);
    // Reached when the conversion fails, for example for a code page the system does not know; the
    // text then goes through CString's own conversion instead of being lost.
    if (needed <= 0)
        return CStringW(CString(data, size));
    std::u16string text(static_cast<std::size_t>(needed), u'\0');
    MultiByteToWideChar(codePage, 0, data, size, &text[0], needed);
    return CStringW(text);
}
