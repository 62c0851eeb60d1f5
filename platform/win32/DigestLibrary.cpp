// The companion module "libwin32_digest.so": OpenSSL's message digests
// behind one table of calls.
#include "internal/DigestLibrary.h"

extern "C" __attribute__((visibility("default"))) const win32_internal::DigestLibrary* Win32DigestLibrary()
{
    static const win32_internal::DigestLibrary table = {
        EVP_md5,         EVP_sha1,         EVP_sha256,         EVP_MD_CTX_new, EVP_MD_CTX_free,
        EVP_DigestInit_ex, EVP_DigestUpdate, EVP_DigestFinal_ex, EVP_MD_get_size,
    };
    return &table;
}
