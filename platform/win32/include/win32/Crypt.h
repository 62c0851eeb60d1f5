// CryptoAPI hashing over OpenSSL: acquire a provider context, create a hash
// object, feed it data, read its value. MD5 (CALG_MD5), SHA-1 and SHA-256
// are available; nothing else of the provider (keys, containers, user
// interface) exists, so flags other than CRYPT_VERIFYCONTEXT, CRYPT_SILENT
// and CRYPT_NEWKEYSET are refused.
//
// Reading HP_HASHVAL finishes the hash: later CryptHashData fails with
// NTE_BAD_HASH_STATE, while the value can be read again. A null buffer asks
// for the size (ERROR_MORE_DATA when the buffer is too small).
#pragma once

#include "win32/WinTypes.h"

typedef ULONG_PTR HCRYPTPROV;
typedef ULONG_PTR HCRYPTHASH;
typedef ULONG_PTR HCRYPTKEY;
typedef unsigned int ALG_ID;

#define PROV_RSA_FULL 1
#define PROV_RSA_AES 24
#define CRYPT_VERIFYCONTEXT 0xF0000000u
#define CRYPT_NEWKEYSET 0x00000008u
#define CRYPT_SILENT 0x00000040u

#define CALG_MD5 0x00008003u
#define CALG_SHA1 0x00008004u
#define CALG_SHA_256 0x0000800Cu

#define HP_ALGID 0x0001
#define HP_HASHVAL 0x0002
#define HP_HASHSIZE 0x0004

#define NTE_BAD_UID static_cast<DWORD>(0x80090001)
#define NTE_BAD_HASH static_cast<DWORD>(0x80090002)
#define NTE_BAD_ALGID static_cast<DWORD>(0x80090008)
#define NTE_BAD_FLAGS static_cast<DWORD>(0x80090009)
#define NTE_BAD_HASH_STATE static_cast<DWORD>(0x8009000C)
#define NTE_BAD_PROV_TYPE static_cast<DWORD>(0x80090014)

BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR szContainer, LPCSTR szProvider, DWORD dwProvType,
                          DWORD dwFlags);
BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags);
// hKey must be 0 (no keyed hashes).
BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags, HCRYPTHASH* phHash);
BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags);
BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen, DWORD dwFlags);
BOOL CryptDestroyHash(HCRYPTHASH hHash);
