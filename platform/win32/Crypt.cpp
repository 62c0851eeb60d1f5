// Message digests: MD5 computed in process, the others over OpenSSL, loaded
// on first use from their companion module.
#include "win32/Crypt.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "internal/DigestLibrary.h"
#include "internal/Md5.h"
#include "win32/CompanionModule.h"
#include "win32/WinError.h"

namespace {

struct Provider {
    int hashes = 0;
};

// CryptCreateHash sets up either md5 or context, and the other functions choose their path by
// testing md5. value and length mean something once finished is true.
struct Hash {
    Provider* provider = nullptr;
    ALG_ID algorithm = 0;
    EVP_MD_CTX* context = nullptr;             // every algorithm but MD5
    std::unique_ptr<win32_internal::Md5> md5;  // MD5
    bool finished = false;
    unsigned char value[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
};

// The live handles. A handle is the object's address, looked up in these sets before it is
// dereferenced, so an unknown one yields an error code. The exported functions hold the mutex
// while they use the sets and the objects in them.
struct Registry {
    std::mutex mutex;
    std::unordered_set<Provider*> providers;
    std::unordered_set<Hash*> hashes;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// The digests' calls; null when their module cannot be loaded.
const win32_internal::DigestLibrary* Library()
{
    // The static is set once, so a failed load stays null for the rest of the process and its
    // error text is dropped. CryptCreateHash turns that null into an error code.
    static const win32_internal::DigestLibrary* library = [] {
        std::string error;
        return win32::CompanionTable<win32_internal::DigestLibrary>(
            reinterpret_cast<const void*>(&CryptCreateHash), "libwin32_digest.so", "Win32DigestLibrary", error);
    }();
    return library;
}

// The library, loaded by the hash's creation.
const win32_internal::DigestLibrary& Evp()
{
    return *Library();
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Calls through the loaded library, so the caller must have made sure of it first. MD5 gets null
// here because it runs in Md5 instead.
const EVP_MD* Digest(ALG_ID algorithm)
{
    switch (algorithm) {
    case CALG_SHA1: return Evp().sha1();
    case CALG_SHA_256: return Evp().sha256();
    default: return nullptr;
    }
}

// The caller must hold the registry's mutex. The pointer made from the handle is used just as a
// set key, so a zero, destroyed or foreign handle gives null without being read.
Hash* FindHash(HCRYPTHASH handle)
{
    auto* hash = reinterpret_cast<Hash*>(handle);
    return TheRegistry().hashes.count(hash) != 0 ? hash : nullptr;
}

// The needed size goes to *pdwDataLen in every case, so a caller can ask with a null pbData and
// then call again with a buffer. A 4-byte value with room for 2 sets the count to 4, copies
// nothing and fails with ERROR_MORE_DATA.
BOOL CopyOut(const void* data, DWORD size, BYTE* pbData, DWORD* pdwDataLen)
{
    // The caller's room has to be saved before the next line overwrites it with the needed size.
    DWORD room = *pdwDataLen;
    *pdwDataLen = size;
    if (pbData == nullptr)
        return TRUE;
    if (room < size)
        return Fail(ERROR_MORE_DATA);
    std::memcpy(pbData, data, size);
    return TRUE;
}

// The digest's length in bytes.
DWORD HashSize(const Hash& hash)
{
    if (hash.md5 != nullptr)
        return static_cast<DWORD>(win32_internal::Md5::kDigestLength);
    return static_cast<DWORD>(Evp().size(Digest(hash.algorithm)));
}

// A digest can be finalised once, so the result is kept in value and later reads are served from
// there.
BOOL FinishHash(Hash& hash)
{
    if (hash.md5 != nullptr) {
        hash.md5->Final(hash.value);
        hash.length = static_cast<unsigned int>(win32_internal::Md5::kDigestLength);
    } else if (Evp().final(hash.context, hash.value, &hash.length) != 1) {
        return FALSE;
    }
    hash.finished = true;
    return TRUE;
}

}  // namespace

BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR, LPCSTR, DWORD dwProvType, DWORD dwFlags)
{
    if (phProv == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    *phProv = 0;
    if (dwProvType != PROV_RSA_FULL && dwProvType != PROV_RSA_AES)
        return Fail(NTE_BAD_PROV_TYPE);
    // The mask removes the three accepted flags, so a single other bit is enough to refuse the
    // call. The accepted ones change nothing here.
    if ((dwFlags & ~(CRYPT_VERIFYCONTEXT | CRYPT_SILENT | CRYPT_NEWKEYSET)) != 0)
        return Fail(NTE_BAD_FLAGS);
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    auto* provider = new Provider();
    TheRegistry().providers.insert(provider);
    *phProv = reinterpret_cast<HCRYPTPROV>(provider);
    return TRUE;
}

BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags)
{
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    auto* provider = reinterpret_cast<Provider*>(hProv);
    // The erase doubles as the validity test: 0 means the handle is unknown or already released,
    // and the delete is not reached.
    if (TheRegistry().providers.erase(provider) == 0)
        return Fail(NTE_BAD_UID);
    delete provider;
    // Nonzero flags are reported after the release, so the handle is gone although the call
    // returns FALSE.
    if (dwFlags != 0)
        return Fail(NTE_BAD_FLAGS);
    return TRUE;
}

BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags, HCRYPTHASH* phHash)
{
    if (phHash == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    *phHash = 0;
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    auto* provider = reinterpret_cast<Provider*>(hProv);
    if (TheRegistry().providers.count(provider) == 0)
        return Fail(NTE_BAD_UID);
    if (hKey != 0 || dwFlags != 0)
        return Fail(NTE_BAD_FLAGS);
    // The unique_ptr frees the Hash on the early returns below. It does not free an OpenSSL
    // context, which is why the failure branch does that itself.
    auto hash = std::make_unique<Hash>();
    hash->provider = provider;
    hash->algorithm = Algid;
    if (Algid == CALG_MD5) {
        hash->md5 = std::make_unique<win32_internal::Md5>();
    } else {
        if (Algid != CALG_SHA1 && Algid != CALG_SHA_256)
            return Fail(NTE_BAD_ALGID);
        // Without the digests' module no such hash can be made (as when
        // memory runs out on Windows).
        if (Library() == nullptr)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        EVP_MD_CTX* context = Evp().ctx_new();
        if (context == nullptr || Evp().init(context, Digest(Algid), nullptr) != 1) {
            Evp().ctx_free(context);
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        }
        hash->context = context;
    }
    TheRegistry().hashes.insert(hash.get());
    *phHash = reinterpret_cast<HCRYPTHASH>(hash.release());
    return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags)
{
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    Hash* hash = FindHash(hHash);
    if (hash == nullptr)
        return Fail(NTE_BAD_HASH);
    if (dwFlags != 0)
        return Fail(NTE_BAD_FLAGS);
    if (hash->finished)
        return Fail(NTE_BAD_HASH_STATE);
    if (dwDataLen > 0 && pbData == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    // Empty input succeeds without touching the digest, even when pbData is null.
    if (dwDataLen > 0 && hash->md5 != nullptr)
        hash->md5->Update(pbData, dwDataLen);
    else if (dwDataLen > 0 && Evp().update(hash->context, pbData, dwDataLen) != 1)
        return Fail(NTE_BAD_HASH);
    return TRUE;
}

BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen, DWORD dwFlags)
{
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    Hash* hash = FindHash(hHash);
    if (hash == nullptr)
        return Fail(NTE_BAD_HASH);
    if (pdwDataLen == nullptr || dwFlags != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    switch (dwParam) {
    case HP_ALGID: {
        DWORD algorithm = hash->algorithm;
        return CopyOut(&algorithm, sizeof algorithm, pbData, pdwDataLen);
    }
    case HP_HASHSIZE: {
        DWORD size = HashSize(*hash);
        return CopyOut(&size, sizeof size, pbData, pdwDataLen);
    }
    case HP_HASHVAL:
        // The hash is finished only when the buffer can take the digest. SHA-256 with room for 16
        // bytes sets the count to 32 and fails, but the hash stays open, so a retry with 32 bytes
        // works and CryptHashData is still accepted.
        if (pbData != nullptr && !hash->finished) {
            DWORD size = HashSize(*hash);
            if (*pdwDataLen < size) {
                *pdwDataLen = size;
                return Fail(ERROR_MORE_DATA);
            }
            if (!FinishHash(*hash))
                return Fail(NTE_BAD_HASH);
        }
        // Still unfinished here means pbData was null. The length comes from the algorithm, for
        // example 20 for SHA-1, and the hash stays open for more data.
        if (!hash->finished) {
            *pdwDataLen = HashSize(*hash);
            return TRUE;
        }
        return CopyOut(hash->value, hash->length, pbData, pdwDataLen);
    default:
        return Fail(NTE_BAD_FLAGS);
    }
}

BOOL CryptDestroyHash(HCRYPTHASH hHash)
{
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    Hash* hash = FindHash(hHash);
    if (hash == nullptr)
        return Fail(NTE_BAD_HASH);
    TheRegistry().hashes.erase(hash);
    // An MD5 hash has no context, and the library may not be loaded for it, so Evp() must not be
    // reached in that case.
    if (hash->context != nullptr)
        Evp().ctx_free(hash->context);
    delete hash;
    return TRUE;
}
