// MD5 (RFC 1321) computed in process, so that hashing needs no library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win32_internal {

class Md5 {
public:
    static constexpr std::size_t kDigestLength = 16;

    Md5();
    void Update(const unsigned char* data, std::size_t size);
    // The digest; the state is spent afterwards.
    void Final(unsigned char digest[kDigestLength]);

private:
    void Transform(const unsigned char block[64]);

    std::uint32_t m_state[4];
    std::uint64_t m_length = 0;  // bytes hashed
    unsigned char m_buffer[64];
    std::size_t m_buffered = 0;
};

}  // namespace win32_internal
