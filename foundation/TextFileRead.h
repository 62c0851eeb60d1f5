// CTextFileRead: reads a text file line by line in the encoding its
// byte-order mark announces (see TextFileBase.h), as 8-bit text (UTF-8) or
// as UTF-16 text.
//
// Lines end at CR, LF or CR LF (LF CR ends two lines); the line end is never
// part of a line. An empty file reads as one empty line. A line may be of
// any length. In UTF-8 files a four-byte sequence reads as one character (a
// surrogate pair in UTF-16) and the three-byte form of each surrogate is
// accepted too; a lone continuation byte or a lead byte of five or more
// ones reads as U+FFFD. In UTF-16 files a last lone byte is dropped.
//
//     CTextFileRead file(path);
//     CString line;
//     while (file.ReadLine(line)) ...
//
// Read errors close the file and throw CTextFileException.
#pragma once

#include "TextFileBase.h"

class CTextFileRead : public CTextFileBase {
public:
    // Closed: Open it.
    CTextFileRead();
    // Opens for reading (others may read too) and detects the encoding; a
    // file that cannot be opened leaves the reader closed and at its end.
    explicit CTextFileRead(LPCSTR path);

    // Closes any open file, then does what the constructor does; true when
    // the file is open.
    bool Open(LPCSTR path);

    // The next line as 8-bit text; false when no line is left. A line that
    // cannot be converted reads as an empty line.
    bool ReadLine(CString& line);
    // The next line as UTF-16 text.
    bool ReadLineW(CStringW& line);

    // Back to the first line, just after the byte-order mark; the encoding
    // is kept. Nothing on a closed file.
    void Rewind();

private:
    // Bytes of the byte-order mark (0, 2 or 3).
    int m_nMarkLength;
    // The second half of a surrogate pair decoded from four UTF-8 bytes.
    WCHAR m_chLowSurrogate;

    void DetectEncoding();
    // The next byte, or 0 with the end-of-file flag set.
    BYTE ReadByte();
    // The next UTF-16 code unit of a Unicode file, or 0 at the end.
    WCHAR ReadCodeUnit();
    WCHAR ReadUtf8CodeUnit();
    char ReadChar();
    // The line reader over the byte or code-unit reader.
    template <class String, class Char>
    bool ReadLineWith(String& line, Char (CTextFileRead::*next)());
};
