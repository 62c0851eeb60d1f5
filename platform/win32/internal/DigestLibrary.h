// The message digests' calls, as the companion module "libwin32_digest.so"
// hands them out (see win32/CompanionModule.h).
#pragma once

#include <openssl/evp.h>

namespace win32_internal {

struct DigestLibrary {
    decltype(&::EVP_md5) md5;
    decltype(&::EVP_sha1) sha1;
    decltype(&::EVP_sha256) sha256;
    decltype(&::EVP_MD_CTX_new) ctx_new;
    decltype(&::EVP_MD_CTX_free) ctx_free;
    decltype(&::EVP_DigestInit_ex) init;
    decltype(&::EVP_DigestUpdate) update;
    decltype(&::EVP_DigestFinal_ex) final;
    decltype(&::EVP_MD_get_size) size;
};

}  // namespace win32_internal

// The module's one entry: the table above.
extern "C" const win32_internal::DigestLibrary* Win32DigestLibrary();
