// Texts between the host and the system: host text objects to and from 8-bit
// text in the host's encoding of the default script (UTF-8 here), PDF text
// strings and Cos strings to 8-bit host text and back, and the text of the
// host's current error.
#pragma once

#include <cstdint>

#include "host/Types.h"
#include "mfc/String.h"

// A new host text object holding the text (the caller owns it, or passes it
// to a cabinet); a null text gives an empty one. Raises a host error.
host::ASText HostTextToASText(const char* text);
// The host's 8-bit text of the object, owned by the object; null for null.
const char* ASTextToHostText(host::ASText text);

// The text begins with the UTF-16BE byte-order mark FE FF.
bool HasUTF16BEMark(const char* text);
// A PDF text string (PDFDocEncoding, or UTF-16BE with its mark, ended by a
// zero byte or a zero 16-bit unit found within the first 4028 bytes) as
// 8-bit host text. Empties the output; false for null, for a text with no
// terminator within those bytes, and when the host gives nothing.
bool PDFTextToHostText(const char* pdfText, CString& text);
// The bytes of a Cos string as 8-bit host text. Empties the output; false for
// an empty string or when the host raises an error.
bool CosStringToHostText(host::CosObj cosString, CString& text);
// The 8-bit text as a PDF text string (UTF-16BE with its mark when unicode,
// else PDFDocEncoding) in a zeroed block of host memory, which the caller
// frees with AcroSupport MemFree; length receives the bytes written. Null for
// a null text. Raises a host error.
char* HostTextToPDFText(const char* text, bool unicode, int32_t& length);

// Copies the text in a block of host memory (a path's display text, say) and
// frees the block (AcroSupport MemFree); empty for null.
CString TakeHostMemoryText(char* memory);

// The text of the host's current error, whole.
void GetHostErrorText(CString& text);
// Registers the text with the host and raises it to the innermost frame, so
// whoever reports the failure shows the text.
[[noreturn]] void RaiseErrorText(LPCSTR text);
// Makes the text the host's current error (raised and caught in a frame of
// its own); false, for "return SetErrorText(...)".
bool SetErrorText(LPCSTR text);
// Shows the current host error's text in the host's note alert; nothing when
// the current code is no error (below 0x10000000).
void AlertHostError();
