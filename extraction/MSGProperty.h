// CMSGProperty: one property of an e-mail message file, read from its
// stream, and the readers of the property streams of a message storage.
//
// A property stream is named "__substg1.0_" followed by eight hexadecimal
// digits: the property identifier, then the property type. Fixed-size
// properties (integers, times, flags) sit together in the storage's
// "__properties_version1.0" stream: a header (32 bytes in the root message,
// 24 in an embedded message, 8 in a recipient or attachment), then 16-byte
// entries of type (16 bits), identifier (16 bits), flags (32 bits) and value
// (8 bytes), little-endian.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"
#include "mfc/StringW.h"
#include "win32/CodePage.h"
#include "win32/StructuredStorage.h"

// Property types.
const DWORD kPropertyTypeUnspecified = 0x0000;
const DWORD kPropertyTypeInteger16 = 0x0002;
const DWORD kPropertyTypeInteger32 = 0x0003;
const DWORD kPropertyTypeBoolean = 0x000B;
const DWORD kPropertyTypeObject = 0x000D;
const DWORD kPropertyTypeString8 = 0x001E;
const DWORD kPropertyTypeUnicode = 0x001F;
const DWORD kPropertyTypeTime = 0x0040;
const DWORD kPropertyTypeGuid = 0x0048;
const DWORD kPropertyTypeBinary = 0x0102;

// The largest property stream read: larger ones (no real message holds
// them) are refused before anything is allocated.
const ULONGLONG kMaxPropertyStreamSize = 0x7FFF0000ull;

class CMSGProperty {
public:
    CMSGProperty() = default;

    // Back to the empty record every reading starts from.
    void Reset();

    CString m_strStreamName;
    DWORD m_nType = 0;        // 16-bit property type
    DWORD m_nIdentifier = 0;  // 16-bit property identifier
    CStringW m_strValue;      // text types
    LONGLONG m_nValue = 0;
    CByteArray m_Value;       // byte types
};

// Reads the identifier from the four characters before the last four of
// the name and the type from the last four; a part that is not hexadecimal
// (or a name shorter than eight characters) reads as 0. True when both
// parts read.
bool ParsePropertyStreamName(LPCWSTR streamName, DWORD& identifier, DWORD& type);

// Opens a property stream of the storage for reading, exclusively. The
// caller releases the stream.
HRESULT OpenPropertyStream(IStorage* storage, LPCWSTR streamName, IStream** stream);

// Reads one property stream by its type: byte types into m_Value, UTF-16
// text (0x001F) and 8-bit text (0x001E, in the given code page) into
// m_strValue. False with the error text for a stream that cannot be read,
// with "The property is not a string." for the types 0x0007 and 0x0040, and
// with an empty error text for a type that carries no value here.
bool ReadMessageProperty(IStorage* storage, LPCWSTR streamName, CMSGProperty& property, CString& error,
                         UINT codePage = CP_THREAD_ACP);

// Reads a whole stream of the storage into bytes; false with the error text
// when it cannot be opened or read, or is larger than kMaxPropertyStreamSize.
bool ReadWholeStream(IStorage* storage, LPCWSTR streamName, CByteArray& bytes, CString& error);

// Searches the entries of a fixed-size property stream (after a header of
// headerSize bytes) for the first one with the identifier; its value as a
// 16-bit (type 0x0002) or signed 32-bit (any other type) integer. False when
// there is none.
bool FindFixedProperty(const CByteArray& stream, int headerSize, DWORD identifier, LONG& value);
// The same search; the entry's whole 8-byte value (a time, say), little-endian.
bool FindFixedPropertyValue(const CByteArray& stream, int headerSize, DWORD identifier, ULONGLONG& value);

// 8-bit text in the code page as wide text (bytes the code page cannot
// read become U+FFFD).
CStringW DecodeMessageText(const CByteArray& bytes, UINT codePage);

// The system text of a failure code, without its line end.
CString SystemErrorText(HRESULT hr);
