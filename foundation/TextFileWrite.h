// CTextFileWrite: writes a text file in one of the four encodings of
// TextFileBase.h, beginning with the encoding's byte-order mark.
//
// Texts are UTF-16. In UTF-8 a surrogate pair becomes one four-byte
// sequence (also when the pair is split between two Write calls); a lone
// surrogate becomes U+FFFD. Encoding 0 converts each Write to the system
// code page. WriteEndLine writes CR LF.
//
// Bytes are buffered (one WriteFile per 1024 bytes); a failed write closes
// the file and throws CTextFileException. Close flushes and may throw; the
// destructor closes without throwing, so call Close to learn of a failure.
#pragma once

#include "TextFileBase.h"

class CTextFileWrite : public CTextFileBase {
public:
    // Creates or replaces the file (not shared) and writes the mark. A file
    // that cannot be created leaves the writer closed; writes to it are
    // discarded.
    CTextFileWrite(LPCWSTR path, int encoding);
    // With bNewFile the file must be new: nothing at the path (a link
    // included) is replaced or written through, and the file is not opened
    // when anything is there.
    CTextFileWrite(LPCSTR path, int encoding, bool bNewFile = false);
    ~CTextFileWrite() override;

    // Flushes, then closes; nothing on a closed file.
    void Close() override;

    // The text in the file's encoding, without a line end; null writes
    // nothing.
    void Write(LPCWSTR text);
    void WriteEndLine();
    void WriteLine(LPCWSTR text);

private:
    // The first half of a surrogate pair waiting for its second (UTF-8).
    WCHAR m_chHighSurrogate;

    void Create(HANDLE file, int encoding);
    void WriteByte(BYTE byte);
    void Flush();
    void WriteCodeUnit(WCHAR unit);
    void WriteUtf8(unsigned codePoint);
    // Writes a held surrogate half as U+FFFD.
    void FlushLoneSurrogate();
};
