/*
 * Hashes byte strings and files through the Win32 CryptoAPI calls and compares the results with
 * known digests and with the checksum that a test helper computes. A provider is acquired first, a
 * hash is created from it, data is fed in, and the value is read at the end; handles are released
 * in the reverse order. The second test walks one provider through the error cases, so its steps
 * depend on the hash state left by the steps before them.
 */
#include "win32/Crypt.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace {

// The caller's way of hashing a file: blocks of 4098 bytes, as read.
std::string Md5OfFile(const std::string& path)
{
    HCRYPTPROV provider = 0;
    EXPECT_TRUE(CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT));
    HCRYPTHASH hash = 0;
    EXPECT_TRUE(CryptCreateHash(provider, CALG_MD5, 0, 0, &hash));
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    BYTE block[4098];
    DWORD read = 0;
    // A short read ends the loop, so a file of exactly 4098 bytes takes a second read of 0 bytes,
    // and an empty file hashes one block of length 0. CryptHashData must accept both.
    do {
        EXPECT_TRUE(::ReadFile(file, block, sizeof block, &read, nullptr));
        EXPECT_TRUE(CryptHashData(hash, block, read, 0));
    } while (read == sizeof block);
    CloseHandle(file);

    BYTE value[16];
    DWORD length = sizeof value;
    EXPECT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, value, &length, 0));
    EXPECT_EQ(length, 16u);
    CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    std::string hex;
    for (BYTE byte : value) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

TEST(CryptTest, Md5EqualsMd5sum)
{
    testsupport::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += static_cast<char>(i * 7 % 251);
    // The sizes sit on the edges of the reads and of MD5's 64-byte blocks. Padding needs 1 byte
    // and the length 8, so 55 bytes fill one block exactly (55 + 1 + 8 = 64) while 56 spill into a
    // second.
    struct Case {
        std::string name;
        std::size_t size;
    } cases[] = {{"empty", 0},      {"exact", 4098},   {"longer", 10000},     {"short", 5},
                 {"pad-fits", 55}, {"pad-spills", 56}, {"one-block", 64}, {"two-blocks", 128}};
    for (const Case& c : cases) {
        std::string path = dir.File(c.name);
        testsupport::WriteFile(path, bytes.substr(0, c.size));
        std::string expected = testsupport::Md5Sum(path);
        EXPECT_EQ(Md5OfFile(path), expected) << c.name;
    }
    EXPECT_EQ(Md5OfFile(dir.File("empty")), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(CryptTest, HashStateAndErrors)
{
    HCRYPTPROV provider = 0;
    ASSERT_TRUE(CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
    HCRYPTHASH hash = 0;
    EXPECT_FALSE(CryptCreateHash(provider, 0x6610, 0, 0, &hash));
    EXPECT_EQ(GetLastError(), NTE_BAD_ALGID);
    ASSERT_TRUE(CryptCreateHash(provider, CALG_MD5, 0, 0, &hash));

    DWORD size = 0, length = sizeof size;
    ASSERT_TRUE(CryptGetHashParam(hash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &length, 0));
    EXPECT_EQ(size, 16u);
    BYTE small[8];
    length = sizeof small;
    // A buffer that is too small reports the needed size and must leave the hash open, since "abc"
    // is still added to it below.
    EXPECT_FALSE(CryptGetHashParam(hash, HP_HASHVAL, small, &length, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(length, 16u);

    BYTE value[16];
    length = sizeof value;
    ASSERT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>("abc"), 3, 0));
    ASSERT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, value, &length, 0));
    EXPECT_EQ(value[0], 0x90);  // 900150983cd24fb0d6963f7d28e17f72
    EXPECT_EQ(value[15], 0x72);
    // Reading the value finished the hash, so it takes no more data.
    EXPECT_FALSE(CryptHashData(hash, value, 1, 0));
    EXPECT_EQ(GetLastError(), NTE_BAD_HASH_STATE);

    EXPECT_TRUE(CryptDestroyHash(hash));
    EXPECT_FALSE(CryptDestroyHash(hash));

    // SHA-1 beside it: a9993e364706816aba3e25717850c26c9cd0d89d.
    ASSERT_TRUE(CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash));
    // The length goes in as the buffer size and comes out as the bytes used, so it is set again
    // before each read.
    length = sizeof size;
    ASSERT_TRUE(CryptGetHashParam(hash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &length, 0));
    EXPECT_EQ(size, 20u);
    BYTE sha1[20];
    length = sizeof sha1;
    ASSERT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>("abc"), 3, 0));
    ASSERT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, sha1, &length, 0));
    EXPECT_EQ(length, 20u);
    EXPECT_EQ(sha1[0], 0xa9);
    EXPECT_EQ(sha1[19], 0x9d);
    EXPECT_TRUE(CryptDestroyHash(hash));
    EXPECT_TRUE(CryptReleaseContext(provider, 0));
    EXPECT_FALSE(CryptAcquireContextA(&provider, nullptr, nullptr, 999, 0));
}

}  // namespace
