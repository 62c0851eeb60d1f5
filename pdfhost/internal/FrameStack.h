// The stack of pushed exception frames, and frames the host pushes itself
// around every call into the plug-in.
#pragma once

#include "host/HostError.h"
#include "host/Records.h"

#include <vector>

namespace pdfhost {

class FrameStack {
public:
    void Push(host::HostExceptionFrame* frame, host::RestoreFrameProc restore);
    // Pops the innermost frame; a pop with no frame is ignored (and noted on
    // standard error).
    void Pop();
    size_t Depth() const { return m_frames.size(); }
    // Drops the frames above the depth (frames a procedure pushed and never
    // popped because an error left it).
    void TruncateTo(size_t depth)
    {
        if (m_frames.size() > depth)
            m_frames.resize(depth);
    }

    // Calls the innermost frame's restore procedure with the code in the
    // frame; throws host::HostError itself when there is no frame or the
    // procedure returns.
    [[noreturn]] void Unwind(host::ASErrorCode code, const std::string& message);

private:
    struct Frame {
        host::HostExceptionFrame* record;
        host::RestoreFrameProc restore;
    };
    std::vector<Frame> m_frames;
};

// A frame the host pushes for itself; its restore procedure throws
// host::HostError, which the host catches around the plug-in procedure it
// called. Popped by its destructor unless popped already.
class HostFrame {
public:
    HostFrame();
    ~HostFrame();
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;
    void Pop();

private:
    host::HostExceptionFrame m_record;
    bool m_pushed = false;
};

}  // namespace pdfhost
