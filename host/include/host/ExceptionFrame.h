// Host exception frames.
//
// A body that calls the host runs inside a frame: Core PushFrame registers
// the frame with the restore procedure recorded at set-up (the shell's
// RestoreExceptionFrame); a raise anywhere in the body (Core RaiseError, or
// an error inside a host operation) calls that procedure, which throws
// host::HostError; the frame's handler catches it. Nothing jumps, so
// destructors run on the way out. The frame is popped on the normal path,
// on every early return (by the frame object's destructor) and at the start
// of the handler.
//
//     bool LoadSomething(const char* path)
//     {
//         bool ok = false;
//         HOST_DURING
//             ASCab cab = host::ASExtra::CabNew();     // may raise
//             ...
//             ok = true;
//         HOST_HANDLER
//             // hostErrorCode holds the raised code; the frame is popped.
//             ok = false;
//         HOST_END_HANDLER
//         return ok;
//     }
//
// A `return` inside the body is allowed (the frame pops itself); a handler
// may raise again (Core RaiseError(hostErrorCode)) to reach the enclosing
// frame. Host errors never leave a procedure the host calls: each such
// procedure catches them in a frame of its own.
#pragma once

#include "host/HostError.h"
#include "host/Records.h"

namespace host {

// The restore procedure every frame is pushed with. SetupHostInterfaces
// records it; ForgetTables clears it.
void SetFrameRestoreProc(RestoreFrameProc restore);
RestoreFrameProc GetFrameRestoreProc();

// One frame. Push registers it with the host (throwing HostError with
// kErrNotSetUp when no restore procedure or Core table is recorded); the
// destructor pops it unless it was popped already.
class ExceptionFrame {
public:
    ExceptionFrame() = default;
    ~ExceptionFrame();
    ExceptionFrame(const ExceptionFrame&) = delete;
    ExceptionFrame& operator=(const ExceptionFrame&) = delete;

    void Push();
    // Pops the frame once; later calls, or a frame never pushed, do nothing.
    void Pop();

private:
    HostExceptionFrame m_record;
    bool m_pushed = false;
};

}  // namespace host

#define HOST_DURING                                                            \
    {                                                                          \
        ::host::ExceptionFrame hostFrame_;                                     \
        try {                                                                  \
            hostFrame_.Push();

#define HOST_HANDLER                                                           \
        hostFrame_.Pop();                                                      \
        } catch (const ::host::HostError& hostError_) {                        \
            hostFrame_.Pop();                                                  \
            const ::host::ASErrorCode hostErrorCode = hostError_.Code();       \
            (void)hostErrorCode;

#define HOST_END_HANDLER                                                       \
        }                                                                      \
    }
