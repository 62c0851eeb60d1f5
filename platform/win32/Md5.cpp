/*
 * Computes an MD5 digest over data that arrives in pieces of any size. Update cuts the input into
 * 64-byte blocks and hands each to Transform, which mixes it into the four words of m_state; bytes
 * short of a block wait in m_buffer, with their count in m_buffered. Final pushes padding and the
 * message length through the same Update, then writes the state out as bytes. Nothing here resets
 * the state afterwards, so Final comes last and another digest needs a new object.
 */
#include "internal/Md5.h"

#include <cstring>

namespace win32_internal {

namespace {

std::uint32_t RotateLeft(std::uint32_t value, int bits)
{
    // bits must lie between 1 and 31: a shift by 32 on a 32-bit value is undefined. The steps
    // below pass 4 to 23.
    return (value << bits) | (value >> (32 - bits));
}

// One step of each round: a becomes b + ((a + f(b, c, d) + word + sine) <<< shift).
inline void Step1(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word,
                  std::uint32_t sine, int shift)
{
    // Bitwise choice: where a bit of b is 1 the result takes c, where it is 0 it takes d. Sums
    // wrap modulo 2^32, which unsigned arithmetic guarantees.
    a = b + RotateLeft(a + (d ^ (b & (c ^ d))) + word + sine, shift);
}

inline void Step2(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word,
                  std::uint32_t sine, int shift)
{
    // The same choice with d as the selector: b where d has a 1, c where it has a 0.
    a = b + RotateLeft(a + (c ^ (d & (b ^ c))) + word + sine, shift);
}

inline void Step3(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word,
                  std::uint32_t sine, int shift)
{
    // Parity: a result bit is 1 when an odd number of the three inputs have it set.
    a = b + RotateLeft(a + (b ^ c ^ d) + word + sine, shift);
}

inline void Step4(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word,
                  std::uint32_t sine, int shift)
{
    a = b + RotateLeft(a + (c ^ (b | ~d)) + word + sine, shift);
}

}  // namespace

Md5::Md5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_buffer{} {}

void Md5::Transform(const unsigned char block[64])
{
    std::uint32_t x[16];
    // Words are read low byte first, whatever the host's byte order: bytes 80 00 00 00 give
    // 0x00000080. Each byte is widened to unsigned before the shift, because shifting a promoted
    // int by 24 would overflow for bytes from 0x80 up.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
    // The rounds work on copies, since the old state is still needed for the sums at the end.
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];

    // The registers change roles from step to step (a, d, c, b, then a again), and each step reads
    // what the one before wrote, so the lines cannot be reordered. This round takes the words in
    // order, 0 to 15.
    Step1(a, b, c, d, x[0], 0xd76aa478, 7);
    Step1(d, a, b, c, x[1], 0xe8c7b756, 12);
    Step1(c, d, a, b, x[2], 0x242070db, 17);
    Step1(b, c, d, a, x[3], 0xc1bdceee, 22);
    Step1(a, b, c, d, x[4], 0xf57c0faf, 7);
    Step1(d, a, b, c, x[5], 0x4787c62a, 12);
    Step1(c, d, a, b, x[6], 0xa8304613, 17);
    Step1(b, c, d, a, x[7], 0xfd469501, 22);
    Step1(a, b, c, d, x[8], 0x698098d8, 7);
    Step1(d, a, b, c, x[9], 0x8b44f7af, 12);
    Step1(c, d, a, b, x[10], 0xffff5bb1, 17);
    Step1(b, c, d, a, x[11], 0x895cd7be, 22);
    Step1(a, b, c, d, x[12], 0x6b901122, 7);
    Step1(d, a, b, c, x[13], 0xfd987193, 12);
    Step1(c, d, a, b, x[14], 0xa679438e, 17);
    Step1(b, c, d, a, x[15], 0x49b40821, 22);

    // The word index advances by 5 modulo 16, starting at 1: 1, 6, 11, 0, 5 and so on.
    Step2(a, b, c, d, x[1], 0xf61e2562, 5);
    Step2(d, a, b, c, x[6], 0xc040b340, 9);
    Step2(c, d, a, b, x[11], 0x265e5a51, 14);
    Step2(b, c, d, a, x[0], 0xe9b6c7aa, 20);
    Step2(a, b, c, d, x[5], 0xd62f105d, 5);
    Step2(d, a, b, c, x[10], 0x02441453, 9);
    Step2(c, d, a, b, x[15], 0xd8a1e681, 14);
    Step2(b, c, d, a, x[4], 0xe7d3fbc8, 20);
    Step2(a, b, c, d, x[9], 0x21e1cde6, 5);
    Step2(d, a, b, c, x[14], 0xc33707d6, 9);
    Step2(c, d, a, b, x[3], 0xf4d50d87, 14);
    Step2(b, c, d, a, x[8], 0x455a14ed, 20);
    Step2(a, b, c, d, x[13], 0xa9e3e905, 5);
    Step2(d, a, b, c, x[2], 0xfcefa3f8, 9);
    Step2(c, d, a, b, x[7], 0x676f02d9, 14);
    Step2(b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // Here the index starts at 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
    Step3(a, b, c, d, x[5], 0xfffa3942, 4);
    Step3(d, a, b, c, x[8], 0x8771f681, 11);
    Step3(c, d, a, b, x[11], 0x6d9d6122, 16);
    Step3(b, c, d, a, x[14], 0xfde5380c, 23);
    Step3(a, b, c, d, x[1], 0xa4beea44, 4);
    Step3(d, a, b, c, x[4], 0x4bdecfa9, 11);
    Step3(c, d, a, b, x[7], 0xf6bb4b60, 16);
    Step3(b, c, d, a, x[10], 0xbebfbc70, 23);
    Step3(a, b, c, d, x[13], 0x289b7ec6, 4);
    Step3(d, a, b, c, x[0], 0xeaa127fa, 11);
    Step3(c, d, a, b, x[3], 0xd4ef3085, 16);
    Step3(b, c, d, a, x[6], 0x04881d05, 23);
    Step3(a, b, c, d, x[9], 0xd9d4d039, 4);
    Step3(d, a, b, c, x[12], 0xe6db99e5, 11);
    Step3(c, d, a, b, x[15], 0x1fa27cf8, 16);
    Step3(b, c, d, a, x[2], 0xc4ac5665, 23);

    // Here it starts at 0 and advances by 7 modulo 16: 0, 7, 14, 5, 12.
    Step4(a, b, c, d, x[0], 0xf4292244, 6);
    Step4(d, a, b, c, x[7], 0x432aff97, 10);
    Step4(c, d, a, b, x[14], 0xab9423a7, 15);
    Step4(b, c, d, a, x[5], 0xfc93a039, 21);
    Step4(a, b, c, d, x[12], 0x655b59c3, 6);
    Step4(d, a, b, c, x[3], 0x8f0ccc92, 10);
    Step4(c, d, a, b, x[10], 0xffeff47d, 15);
    Step4(b, c, d, a, x[1], 0x85845dd1, 21);
    Step4(a, b, c, d, x[8], 0x6fa87e4f, 6);
    Step4(d, a, b, c, x[15], 0xfe2ce6e0, 10);
    Step4(c, d, a, b, x[6], 0xa3014314, 15);
    Step4(b, c, d, a, x[13], 0x4e0811a1, 21);
    Step4(a, b, c, d, x[4], 0xf7537e82, 6);
    Step4(d, a, b, c, x[11], 0xbd3af235, 10);
    Step4(c, d, a, b, x[2], 0x2ad7d2bb, 15);
    Step4(b, c, d, a, x[9], 0xeb86d391, 21);

    // Adding the old state chains this block to the ones before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5::Update(const unsigned char* data, std::size_t size)
{
    m_length += size;
    if (m_buffered > 0) {
        // m_buffered stays below 64 between calls, so take is at least 1 unless size is 0. With 10
        // bytes waiting and 100 arriving, 54 complete the block and 46 are left for the code
        // below.
        const std::size_t take = size < 64 - m_buffered ? size : 64 - m_buffered;
        std::memcpy(m_buffer + m_buffered, data, take);
        m_buffered += take;
        data += take;
        size -= take;
        if (m_buffered < 64)
            return;
        Transform(m_buffer);
        m_buffered = 0;
    }
    for (; size >= 64; data += 64, size -= 64)
        Transform(data);
    if (size > 0) {
        // The buffer is empty at this point, so the remainder goes to its start.
        std::memcpy(m_buffer, data, size);
        m_buffered = size;
    }
}

void Md5::Final(unsigned char digest[kDigestLength])
{
    // Taken before the padding, because Update adds the padding bytes to m_length too.
    const std::uint64_t bits = m_length * 8;
    static const unsigned char kPadding[64] = {0x80};
    // Fills up to 56 bytes modulo 64, leaving 8 for the length, and adds at least one byte: 55
    // waiting bytes get 1, 56 get 64, none get 56. The result therefore never exceeds kPadding.
    const std::size_t padding = m_buffered < 56 ? 56 - m_buffered : 120 - m_buffered;
    Update(kPadding, padding);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(bits >> (8 * i));
    // These 8 bytes complete the block, so this call runs the last Transform and m_state is final
    // afterwards.
    Update(length, sizeof length);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<unsigned char>(m_state[i] >> (8 * j));
}

}  // namespace win32_internal
