// Builds message files element by element for the reader's tests: property
// streams, the fixed-size property stream, recipients, attachments and
// embedded messages, written as a compound file.
#pragma once

#include <string>
#include <vector>

#include "CompoundFileWriter.h"
#include "win32/WinTypes.h"

namespace msgtest {

using testsupport::CompoundElement;
using Elements = std::vector<CompoundElement>;

// "__substg1.0_" with the identifier and type in hexadecimal.
std::string PropertyName(DWORD identifier, DWORD type);

// Property streams: UTF-16 text (from UTF-8), 8-bit text and bytes.
CompoundElement Unicode(DWORD identifier, const std::string& utf8);
CompoundElement String8(DWORD identifier, const std::string& bytes);
CompoundElement Binary(DWORD identifier, const std::string& bytes);

// One entry of the fixed-size property stream.
struct Fixed {
    DWORD type;
    DWORD identifier;
    unsigned long long value;
};
// The fixed-size property stream: a header of zero bytes, then the entries.
CompoundElement FixedProperties(int headerSize, const std::vector<Fixed>& entries);

// A recipient storage with display name, address (0x39FE) and type.
CompoundElement Recipient(int index, const std::string& name, const std::string& address, long type);
// An attachment storage holding the elements.
CompoundElement Attachment(int index, Elements elements);
// An attachment with a long file name and data.
CompoundElement FileAttachment(int index, const std::string& longName, const std::string& data);
// An attachment holding an embedded message of the elements.
CompoundElement MessageAttachment(int index, Elements message);

// Writes the message file; fails the test when it cannot.
void WriteMessage(const std::string& path, const Elements& elements);

}  // namespace msgtest
