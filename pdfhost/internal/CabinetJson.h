// The cabinet file form: a JSON text.
//
//   cabinet         object, members in key order; a key beginning with '$'
//                   gets one more '$' in front; a key that is not UTF-8 is
//                   written "$#" followed by its bytes in hex
//   bool            true / false
//   integer         a JSON integer
//   double          a number with a fraction or exponent (1.0);
//                   {"$double": "inf" | "-inf" | "nan"} for the others
//   host text       a string
//   8-bit string    {"$string": "..."}, or {"$bytes": "hex"} when not UTF-8
//   atom            {"$atom": "..."} ({"$atom": {"$bytes": "hex"}} when not
//                   UTF-8)
//   typed pointer   {"$pointer": "PDDoc"}; written, never read back (the
//                   entry is left out on reading)
//   null            null
// Anything else (arrays, integers beyond 32 bits, unknown '$' markers,
// invalid JSON) makes the whole text unreadable.
#pragma once

#include "host/Types.h"

#include <string>

namespace pdfhost {

std::string CabinetToJson(host::ASCab cab);
// A new cabinet owned by the caller, or null with the reason.
host::ASCab CabinetFromJson(const std::string& text, std::string& error);

}  // namespace pdfhost
