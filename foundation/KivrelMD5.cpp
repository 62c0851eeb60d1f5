#include "KivrelMD5.h"

#include <openssl/evp.h>

#include "mfc/File.h"
#include "mfc/FileException.h"

#include "PathText.h"

namespace {

// Bytes per read.
const UINT kBlockSize = 4098;

}  // namespace

CKivrelMD5::CKivrelMD5() : m_pProvider(EVP_MD_fetch(nullptr, "MD5", nullptr)), m_pHash(nullptr)
{
}

CKivrelMD5::~CKivrelMD5()
{
    if (m_pHash != nullptr)
        EVP_MD_CTX_free(m_pHash);
    if (m_pProvider != nullptr)
        EVP_MD_free(m_pProvider);
}

bool CKivrelMD5::BeginHash()
{
    if (m_pHash != nullptr) {
        EVP_MD_CTX_free(m_pHash);
        m_pHash = nullptr;
    }
    if (m_pProvider == nullptr)
        return false;
    m_pHash = EVP_MD_CTX_new();
    if (m_pHash == nullptr)
        return false;
    if (EVP_DigestInit_ex(m_pHash, m_pProvider, nullptr) != 1) {
        EVP_MD_CTX_free(m_pHash);
        m_pHash = nullptr;
        return false;
    }
    return true;
}

bool CKivrelMD5::HashData(const void* data, std::size_t size)
{
    if (m_pHash == nullptr)
        return false;
    return size == 0 || EVP_DigestUpdate(m_pHash, data, size) == 1;
}

bool CKivrelMD5::FinishHash(BYTE digest[kMD5DigestLength])
{
    if (m_pHash == nullptr)
        return false;
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    bool ok = EVP_DigestFinal_ex(m_pHash, value, &length) == 1 && length == kMD5DigestLength;
    EVP_MD_CTX_free(m_pHash);
    m_pHash = nullptr;
    if (ok) {
        for (int i = 0; i < kMD5DigestLength; ++i)
            digest[i] = value[i];
    }
    return ok;
}

void FormatDigestHex(const BYTE digest[kMD5DigestLength], CString& text, bool upperCase)
{
    text.Empty();
    for (int i = 0; i < kMD5DigestLength; ++i)
        text.AppendFormat(upperCase ? "%02X" : "%02x", static_cast<unsigned>(digest[i]));
}

CString GetMD5SideFilePath(LPCSTR path)
{
    CString side(path);
    if (GetFileName(path).Find('.') >= 0)
        side = side.Left(side.ReverseFind('.'));
    return side + ".md5";
}

bool ComputeFileMD5(LPCSTR path, CString& digest, bool writeSideFile)
{
    CKivrelMD5 md5;
    CFile file;
    if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;

    BYTE value[kMD5DigestLength];
    bool hashed = md5.BeginHash();
    try {
        BYTE block[kBlockSize];
        UINT read = 0;
        do {
            read = file.Read(block, kBlockSize);
            hashed = hashed && md5.HashData(block, read);
        } while (read == kBlockSize);
        file.Close();
    } catch (CException* error) {
        error->Delete();
        return false;
    }
    if (!hashed || !md5.FinishHash(value))
        return false;

    FormatDigestHex(value, digest, false);
    if (writeSideFile) {
        CString sidePath = GetMD5SideFilePath(path);
        if (sidePath != path) {
            CFile side;
            if (side.Open(sidePath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
                try {
                    side.Write(digest.GetString(), static_cast<UINT>(digest.GetLength()));
                    side.Close();
                } catch (CException* error) {
                    error->Delete();
                }
            }
        }
    }
    return true;
}
