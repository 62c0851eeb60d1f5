// The companion module "libfoundation_zip.so": libzip behind one table of
// calls.
#include "ZipLibrary.h"

// Hands out the address of one constant table of libzip functions; callers keep calling through
// that pointer, so the module must stay loaded meanwhile.
extern "C" __attribute__((visibility("default"))) const ZipLibrary* FoundationZipLibrary()
{
    // Filled by position, so the order must match the fields of ZipLibrary.
    static const ZipLibrary table = {
        zip_open,       zip_discard,     zip_error_init_with_code, zip_error_strerror,
        zip_error_fini, zip_strerror,    zip_get_num_entries,      zip_stat_index,
        zip_get_name,   zip_file_get_external_attributes,          zip_fopen_index,
        zip_fread,      zip_fclose,      zip_file_strerror,
    };
    return &table;
}
