// Cabinets with every kind of entry, for the round-trip tests.
#pragma once

#include "host/Types.h"

#include <string>

namespace samples {

host::ASText Text(const char* utf8);
// The text under the key, or "<none>".
std::string TextOf(host::ASCab cab, const char* key);
// A copy of the text in host memory (for CabPutString).
char* HostString(const std::string& text);

// A new cabinet holding every kind of entry, nested cabinets included.
host::ASCab EveryKind();
// Checks every entry of EveryKind but the typed pointer (gtest expectations).
void ExpectEveryKind(host::ASCab cab);

}  // namespace samples
