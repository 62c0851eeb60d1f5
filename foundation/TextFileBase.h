// CTextFileBase: what the encoded text file reader and writer share: the
// encoding, the file handle, a 1024-byte buffer and the held-back character
// of the line reader.
//
// Encodings (GetEncoding), with the byte-order mark that announces them:
//   0 8-bit text in the system code page (UTF-8 here)  no mark
//   1 UTF-16 big-endian                                  FE FF
//   2 UTF-16 little-endian                               FF FE
//   3 UTF-8                                              EF BB BF
//
// Open failures are not errors (IsOpen is false and every read fails); a
// failed read or write closes the file and throws CTextFileException.
#pragma once

#include "mfc/Mfc.h"

#include "TextFileException.h"

const int kTextEncodingANSI = 0;
const int kTextEncodingUTF16BE = 1;
const int kTextEncodingUTF16LE = 2;
const int kTextEncodingUTF8 = 3;

const int kTextFileBufferSize = 1024;

class CTextFileBase {
public:
    CTextFileBase();
    virtual ~CTextFileBase();
    CTextFileBase(const CTextFileBase&) = delete;
    CTextFileBase& operator=(const CTextFileBase&) = delete;

    // Closes the handle; nothing on a closed file.
    virtual void Close();

    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    bool IsEof() const { return m_bEndOfFile; }
    int GetEncoding() const { return m_nEncoding; }

protected:
    // The code page of every conversion: the system code page.
    UINT ConversionCodePage() const;
    // Whether conversions to 8-bit text may take a default character (the
    // UTF-8 code pages take none).
    bool TakesDefaultCharacter() const;

    int m_nEncoding;
    HANDLE m_hFile;
    bool m_bEndOfFile;
    BYTE m_buffer[kTextFileBufferSize];
    // Index of the last byte taken (reader) or written (writer); -1 empty.
    int m_nBufferPos;
    // Bytes the last read delivered (reader only).
    int m_nBufferCount;
    char m_chDefault;     // 0: none
    BOOL m_bDefaultUsed;  // a conversion to 8-bit text substituted a character
    UINT m_nCodePage;     // 0: the system code page
    bool m_bPending;      // one character held back by the line reader
    bool m_bFirstLine;
    WCHAR m_chPending;
};
