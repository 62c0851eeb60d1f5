/*
 * Feeds bytes to the Windows cryptography provider and reads back their MD5 digest. A digest runs
 * from BeginHash through any number of HashData calls to FinishHash, which destroys the hash
 * object, so the next digest needs a new BeginHash. The file functions drive that sequence over 64
 * KB blocks with an object of their own, and hand out results only after the whole file has been
 * read and hashed.
 */
#include "KivrelMD5.h"

#include <algorithm>
#include <memory>

#include "mfc/File.h"
#include "mfc/FileException.h"

#include "CancelStatus.h"
#include "PathText.h"

namespace {

// Bytes per read.
const UINT kBlockSize = 64 * 1024;

// The digest of the file's bytes, and its first headLength bytes when head
// is given.
bool DigestFile(LPCSTR path, BYTE value[kMD5DigestLength], std::string* head, std::size_t headLength,
                CCancelPoll* poll)
{
    CKivrelMD5 md5;
    CFile file;
    if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    // Collected apart from the caller's string so that a failure later in the file leaves head as
    // it was.
    std::string first;
    bool hashed = md5.BeginHash();
    try {
        std::unique_ptr<BYTE[]> block(new BYTE[kBlockSize]);
        UINT read = 0;
        // A short read marks the end. A file of exactly 64 KB therefore takes a second read of 0
        // bytes, which adds nothing to the digest.
        do {
            if (poll != nullptr)
                poll->Step();
            read = file.Read(block.get(), kBlockSize);
            hashed = hashed && md5.HashData(block.get(), read);
            // With headLength 100000 the first block gives 65536 bytes and the second the
            // remaining 34464.
            if (head != nullptr && first.size() < headLength)
                first.append(reinterpret_cast<const char*>(block.get()),
                             std::min<std::size_t>(headLength - first.size(), read));
        } while (read == kBlockSize);
        file.Close();
    } catch (CException* error) {
        // MFC exceptions are caught by pointer and have to be released through Delete.
        error->Delete();
        return false;
    }
    if (!hashed || !md5.FinishHash(value))
        return false;
    if (head != nullptr)
        *head = first;
    return true;
}

}  // namespace

CKivrelMD5::CKivrelMD5() : m_hProvider(0), m_hHash(0)
{
    // CRYPT_VERIFYCONTEXT asks for no stored key container, which plain hashing does not need.
    if (!CryptAcquireContextA(&m_hProvider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        m_hProvider = 0;
}

CKivrelMD5::~CKivrelMD5()
{
    // The hash object belongs to the provider context, so it goes first.
    DestroyHash();
    if (m_hProvider != 0)
        CryptReleaseContext(m_hProvider, 0);
}

void CKivrelMD5::DestroyHash()
{
    if (m_hHash != 0)
        CryptDestroyHash(m_hHash);
    m_hHash = 0;
}

bool CKivrelMD5::BeginHash()
{
    DestroyHash();
    if (m_hProvider == 0)
        return false;
    if (!CryptCreateHash(m_hProvider, CALG_MD5, 0, 0, &m_hHash)) {
        m_hHash = 0;
        return false;
    }
    return true;
}

bool CKivrelMD5::HashData(const void* data, std::size_t size)
{
    if (m_hHash == 0)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // The provider takes 32-bit counts.
    while (size > 0) {
        // 2.5 GB goes in as two parts of 1 GB and one of 0.5 GB.
        DWORD part = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        if (!CryptHashData(m_hHash, bytes, part, 0))
            return false;
        bytes += part;
        size -= part;
    }
    return true;
}

bool CKivrelMD5::FinishHash(BYTE digest[kMD5DigestLength])
{
    if (m_hHash == 0)
        return false;
    BYTE value[kMD5DigestLength];
    DWORD length = sizeof(value);
    bool ok = CryptGetHashParam(m_hHash, HP_HASHVAL, value, &length, 0) && length == kMD5DigestLength;
    // Destroyed on success and failure alike, because a hash whose value has been read accepts no
    // more data.
    DestroyHash();
    if (ok) {
        for (int i = 0; i < kMD5DigestLength; ++i)
            digest[i] = value[i];
    }
    return ok;
}

void FormatDigestHex(const BYTE digest[kMD5DigestLength], CString& text, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char hex[kMD5DigestLength * 2 + 1];
    for (int i = 0; i < kMD5DigestLength; ++i) {
        // The byte 0xA7 becomes 'a' and then '7' in lower case.
        hex[i * 2] = digits[digest[i] >> 4];
        hex[i * 2 + 1] = digits[digest[i] & 0x0F];
    }
    hex[kMD5DigestLength * 2] = '\0';
    text = hex;
}

CString GetMD5SideFilePath(LPCSTR path)
{
    CString side(path);
    // Only the last path component is searched, so "C:\a.b\file" keeps its folder's dot and
    // becomes "C:\a.b\file.md5". "report.tar.gz" loses just its last extension and becomes
    // "report.tar.md5".
    if (GetFileName(path).Find('.') >= 0)
        side = side.Left(side.ReverseFind('.'));
    return side + ".md5";
}

bool ComputeFileMD5AndHead(LPCSTR path, CString& digest, std::string& head, std::size_t headLength, CCancelPoll* poll)
{
    BYTE value[kMD5DigestLength];
    if (!DigestFile(path, value, &head, headLength, poll))
        return false;
    FormatDigestHex(value, digest, false);
    return true;
}

bool ComputeFileMD5(LPCSTR path, CString& digest, bool writeSideFile)
{
    BYTE value[kMD5DigestLength];
    if (!DigestFile(path, value, nullptr, 0, nullptr))
        return false;

    FormatDigestHex(value, digest, false);
    if (writeSideFile) {
        CString sidePath = GetMD5SideFilePath(path);
        // For "notes.md5" the side path is the input itself, and creating it would wipe the file
        // just hashed.
        if (sidePath != path) {
            CFile side;
            if (side.Open(sidePath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
                try {
                    side.Write(digest.GetString(), static_cast<UINT>(digest.GetLength()));
                    side.Close();
                } catch (CException* error) {
                    // The digest is already in place, so a failed write does not change the
                    // result.
                    error->Delete();
                }
            }
        }
    }
    return true;
}
