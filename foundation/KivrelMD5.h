// MD5 digests (RFC 1321) of files and of data handed in blocks.
//
// CKivrelMD5 holds a cryptography provider context (verify-only and silent,
// of the full RSA type) for as long as it lives, and at most one MD5 hash
// object in progress. Its digests are 16 bytes;
// FormatDigestHex turns them into the 32-digit text the reports and side
// files carry.
#pragma once

#include <cstddef>
#include <string>

#include "mfc/String.h"
#include "win32/Crypt.h"
#include "win32/WinTypes.h"

class CCancelPoll;

const int kMD5DigestLength = 16;

class CKivrelMD5 {
public:
    // Acquires the context; IsAcquired tells whether that worked.
    CKivrelMD5();
    virtual ~CKivrelMD5();
    CKivrelMD5(const CKivrelMD5&) = delete;
    CKivrelMD5& operator=(const CKivrelMD5&) = delete;

    bool IsAcquired() const { return m_hProvider != 0; }
    // Starts a new digest, dropping one in progress; false without context.
    bool BeginHash();
    // Adds bytes to the digest in progress; false when there is none or the
    // library fails.
    bool HashData(const void* data, std::size_t size);
    // Ends the digest in progress and gives its 16 bytes; false when there is
    // none or the provider fails (the output is then untouched).
    bool FinishHash(BYTE digest[kMD5DigestLength]);

private:
    HCRYPTPROV m_hProvider;
    HCRYPTHASH m_hHash;

    void DestroyHash();
};

// The 32 hexadecimal digits of a digest, high nibble first.
void FormatDigestHex(const BYTE digest[kMD5DigestLength], CString& text, bool upperCase);

// The side file of a file: the path without its extension (only a '.' after
// the last separator starts one) and ".md5".
CString GetMD5SideFilePath(LPCSTR path);

// The digest of the file's bytes as 32 lower-case digits. False, with the
// output untouched, when the file cannot be opened or read or the digest
// cannot be computed. With writeSideFile the digits also go, with no line
// break, into the side file (replaced when present); a side file that cannot
// be written is skipped, and one that would be the file itself is never
// written.
bool ComputeFileMD5(LPCSTR path, CString& digest, bool writeSideFile);

// The digest as ComputeFileMD5 gives it (no side file) and, from the same
// reads, the file's first bytes, at most headLength of them, in head. The
// poll (when given) is stepped between blocks, so a cancel it reports
// ends a long file's digest (raised to the caller's frame). False, with
// digest and head untouched, as ComputeFileMD5.
bool ComputeFileMD5AndHead(LPCSTR path, CString& digest, std::string& head, std::size_t headLength,
                           CCancelPoll* poll = nullptr);
