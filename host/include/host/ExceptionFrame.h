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
//
// New code runs a block in a frame with RunInFrame (below), which gives the
// raised error back as a value instead of a handler block.
#pragma once

#include "host/HostError.h"
#include "host/Records.h"

#include <string>
#include <type_traits>
#include <utility>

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

// What a block run by RunInFrame came to: success, or the host error it
// raised with the error's code and text.
class FrameResult {
public:
    // Success.
    FrameResult() = default;
    // The raised error; its text is the host's text of the code (AcroSupport
    // ErrorText), else the exception's own.
    static FrameResult Raised(const HostError& error);

    bool Succeeded() const { return !m_raised; }
    bool Failed() const { return m_raised; }
    explicit operator bool() const { return Succeeded(); }
    // The raised code; kNoError on success.
    ASErrorCode Code() const { return m_code; }
    // Empty on success.
    const char* Text() const { return m_text.c_str(); }

private:
    FrameResult(ASErrorCode code, std::string text) : m_raised(true), m_code(code), m_text(std::move(text)) {}

    bool m_raised = false;
    ASErrorCode m_code = kNoError;
    std::string m_text;
};

// The host's text of the error code (AcroSupport ErrorText), whole however
// long: the buffer it is asked to fill grows until the text fits. Empty when
// the host has none. Raises as ErrorText does.
std::string WholeErrorText(ASErrorCode code);

// Runs the body inside a host exception frame of its own. A host error
// raised in the body ends the body (destructors run, so holders release)
// and comes back in the result; the frame is popped either way. A `return`
// in the body leaves the body only. Exceptions other than host errors pass
// through.
//
//     host::FrameResult result = host::RunInFrame([&] {
//         host::PathHolder path(host::AcroSupport::PathFromText(...));
//         doc = host::PDModel::DocOpen(path.Get(), ...);
//     });
//     if (!result)
//         errors.Add(result.Text());
template <class Body>
FrameResult RunInFrame(Body&& body)
{
    static_assert(std::is_void_v<std::invoke_result_t<Body>>,
                  "a return inside the block leaves the block only: the block returns nothing");
    ExceptionFrame frame;
    try {
        frame.Push();
        std::forward<Body>(body)();
        frame.Pop();
    } catch (const HostError& error) {  // the frame's own handler
        frame.Pop();
        return FrameResult::Raised(error);
    }
    return FrameResult();
}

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
