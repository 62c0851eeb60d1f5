/*
 * Serves reads from bytes held in memory, advancing a position, and refuses writes.
 */
#include "internal/HostStream.h"

#include "host/HostError.h"

#include <algorithm>
#include <cstring>

namespace pdfhost {

int32_t MemoryReadStream::Read(char* buffer, int32_t count)
{
    if (buffer == nullptr || count <= 0 || m_position >= m_bytes.size())
        return 0;
    // With 10 bytes held and the position at 8, a count of 5 copies 2.
    size_t n = std::min(static_cast<size_t>(count), m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return static_cast<int32_t>(n);
}

host::ASErrorCode MemoryReadStream::Write(const char*, size_t)
{
    return host::kErrBadFileMode;
}

}  // namespace pdfhost
