/*
 * Keeps a stack of exception frames and raises errors through the innermost one. Unwind hands the
 * code to the top frame's restore procedure, and throws a HostError itself if that returns or no
 * usable frame exists. HostFrame pushes its own record on construction and takes it off once.
 */
#include "internal/FrameStack.h"

#include "internal/HostImpl.h"

#include <cstdio>

namespace pdfhost {

namespace {

// Restore procedure of the host's own frames.
void RestoreHostFrame(host::HostExceptionFrame* frame)
{
    std::string text;
    // Only the code crosses the record, so the text is looked up again from it; with no host
    // running it stays empty.
    if (Host::Impl* running = CurrentHostOrNull())
        text = running->errors.Text(frame->errorCode);
    throw host::HostError(frame->errorCode, text);
}

}  // namespace

void FrameStack::Push(host::HostExceptionFrame* frame, host::RestoreFrameProc restore)
{
    m_frames.push_back(Frame{frame, restore});
}

void FrameStack::Pop()
{
    if (m_frames.empty()) {
        std::fprintf(stderr, "pdfhost: exception frame popped with no frame pushed\n");
        return;
    }
    m_frames.pop_back();
}

void FrameStack::Unwind(host::ASErrorCode code, const std::string& message)
{
    if (!m_frames.empty()) {
        // A copy, so the restore procedure may change the stack while it runs.
        Frame frame = m_frames.back();
        if (frame.record != nullptr && frame.restore != nullptr) {
            frame.record->errorCode = code;
            frame.restore(frame.record);
        }
    }
    // No frame, or a restore procedure that returned.
    throw host::HostError(code, message);
}

HostFrame::HostFrame()
{
    CurrentHost().frames.Push(&m_record, &RestoreHostFrame);
    m_pushed = true;
}

HostFrame::~HostFrame()
{
    Pop();
}

void HostFrame::Pop()
{
    // Makes an early Pop() followed by the destructor remove one frame, not two.
    if (!m_pushed)
        return;
    m_pushed = false;
    if (Host::Impl* running = CurrentHostOrNull())
        running->frames.Pop();
}

}  // namespace pdfhost
