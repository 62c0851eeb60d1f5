#include "host/ExceptionFrame.h"

#include "host/AcroSupport.h"
#include "host/Core.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace host {

namespace {
RestoreFrameProc g_restoreProc = nullptr;
}

void SetFrameRestoreProc(RestoreFrameProc restore)
{
    g_restoreProc = restore;
}

RestoreFrameProc GetFrameRestoreProc()
{
    return g_restoreProc;
}

void ExceptionFrame::Push()
{
    if (m_pushed)
        return;
    if (g_restoreProc == nullptr || ImportedTable(TableId::Core) == nullptr)
        throw HostError(kErrNotSetUp, "host exception frame pushed before the host tables were imported");
    Core::PushFrame(&m_record, g_restoreProc);
    m_pushed = true;
}

void ExceptionFrame::Pop()
{
    if (!m_pushed)
        return;
    m_pushed = false;
    Core::PopFrame();
}

std::string WholeErrorText(ASErrorCode code)
{
    // ErrorText copies what fits and cuts between characters, so a text
    // that leaves less than a character's room may have been cut: asked
    // again with a larger buffer. A text of a megabyte is taken as it comes.
    constexpr size_t kLongestCharacter = 4;
    constexpr size_t kLargestBuffer = 1 << 20;
    std::vector<char> buffer(256);
    for (;;) {
        std::fill(buffer.begin(), buffer.end(), '\0');
        const char* text = AcroSupport::ErrorText(code, buffer.data(), static_cast<int32_t>(buffer.size()));
        if (text == nullptr)
            return std::string();
        const size_t length = strnlen(text, buffer.size());
        if (length + kLongestCharacter < buffer.size() || buffer.size() >= kLargestBuffer)
            return std::string(text, length);
        buffer.resize(buffer.size() * 4);
    }
}

FrameResult FrameResult::Raised(const HostError& error)
{
    const ASErrorCode code = error.Code();
    std::string text;
    try {
        text = WholeErrorText(code);
    } catch (const HostError&) {  // no host to ask (tables gone): the exception's own text follows
    }
    if (text.empty())
        text = error.what();
    return FrameResult(code, std::move(text));
}

ExceptionFrame::~ExceptionFrame()
{
    // The destructor may run while an exception unwinds: nothing may leave it.
    try {
        Pop();
    } catch (...) {
    }
}

}  // namespace host
