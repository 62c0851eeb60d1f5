// Host text objects to and from 8-bit text in the host's encoding of the
// default script.
#pragma once

#include "host/Types.h"

// A new host text object holding the text (the caller owns it, or passes it
// to a cabinet); a null text gives an empty one. Raises a host error.
host::ASText HostTextToASText(const char* text);
// The host's 8-bit text of the object, owned by the object; null for null.
const char* ASTextToHostText(host::ASText text);
