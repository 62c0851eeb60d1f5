// How long operations say that the user cancelled them: a host error
// carrying the text "Processing has been canceled by user.", raised to the
// innermost frame and recognised afterwards by its code, never by its text.
#pragma once

#include "host/Types.h"

extern const char* const kCanceledByUserText;

// Registers the cancel text with the host and raises it. The code raised is
// remembered for IsCanceledByUser.
[[noreturn]] void RaiseCanceledByUser();

// Whether the code is the cancel RaiseCanceledByUser raised last.
bool IsCanceledByUser(host::ASErrorCode code);
