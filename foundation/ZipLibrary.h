// libzip's calls, as the companion module "libfoundation_zip.so" hands them
// out (see win32/CompanionModule.h): libzip brings OpenSSL's crypto library
// with it, whose loading would weigh on every start-up, and only expanding
// an archive needs it.
#pragma once

#include <zip.h>

struct ZipLibrary {
    decltype(&::zip_open) open;
    decltype(&::zip_discard) discard;
    decltype(&::zip_error_init_with_code) error_init_with_code;
    decltype(&::zip_error_strerror) error_strerror;
    decltype(&::zip_error_fini) error_fini;
    decltype(&::zip_strerror) strerror;
    decltype(&::zip_get_num_entries) get_num_entries;
    decltype(&::zip_stat_index) stat_index;
    decltype(&::zip_get_name) get_name;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes;
    decltype(&::zip_fopen_index) fopen_index;
    decltype(&::zip_fread) fread;
    decltype(&::zip_fclose) fclose;
    decltype(&::zip_file_strerror) file_strerror;
};

// The module's one entry: the table above.
extern "C" const ZipLibrary* FoundationZipLibrary();
