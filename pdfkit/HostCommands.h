// Running host batch commands on a document: the inputs cabinet a command
// expects, and the host's "JavaScript" command.
#pragma once

#include <cstdint>

#include "host/Types.h"
#include "mfc/String.h"

class CAcrobatDoc;

// Gives the command the inputs cabinet of the document: "BaseFileName" and
// "OrigExtension" (the path's file name without extension and its extension
// without the dot, both host-allocated strings), "BaseFileNameASText" (the
// base name as host text), "PDDoc" (the document as a typed pointer) and,
// for a document shown in a view, "AVDoc" (the view as a typed pointer). The
// host's answer, or 4 (the command error status) on a host error.
uint16_t SetCommandInputsForDocument(host::AVCommand command, host::PDDoc document, LPCSTR path,
                                     host::AVDoc view = host::AVDoc{});

// Runs the code on the document through the host's batch command
// "JavaScript" (silent, no script name). The command's status; 4 when the
// host has no such command or raised an error. When the status is not
// "done" and failure is given, *failure says why: the error the command
// reported (the host makes it its current error), the host's error, or
// that the host has no such command.
uint16_t RunJavaScriptOnDocument(CAcrobatDoc& document, LPCSTR code, CString* failure = nullptr);
