// The compound-file reader's calls, as the companion module
// "libwin32_storage.so" hands them out (see win32/CompanionModule.h).
#pragma once

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <cstddef>
#include <cstdint>

namespace win32_internal {

struct CompoundFileLibrary {
    // Sets the library up with its messages silenced: damaged files are
    // reported through the results, not on standard error.
    void (*init)();
    decltype(&::g_object_unref) object_unref;
    decltype(&::g_error_free) error_free;
    decltype(&::gsf_input_stdio_new_FILE) input_stdio_new_FILE;
    decltype(&::gsf_infile_msole_new) infile_msole_new;
    decltype(&::gsf_input_name) input_name;
    decltype(&::gsf_input_remaining) input_remaining;
    decltype(&::gsf_input_read) input_read;
    decltype(&::gsf_input_size) input_size;
    decltype(&::gsf_infile_num_children) infile_num_children;
    decltype(&::gsf_infile_name_by_index) infile_name_by_index;
    decltype(&::gsf_infile_child_by_index) infile_child_by_index;
    decltype(&::gsf_infile_child_by_name) infile_child_by_name;
    // The input as a storage, or null when it is a stream.
    GsfInfile* (*as_infile)(GsfInput* input);
    // An input that reads as the given one, with count bytes of it read as
    // zeros from each of the offsets. It takes over the caller's reference
    // to the input; null when it cannot be made (the reference is then
    // dropped).
    GsfInput* (*input_with_zeros)(GsfInput* input, const uint64_t* offsets, size_t offsetCount, size_t count);
    // An input that reads as the given one while stop(client) answers false;
    // once it answers true every read fails. It takes over the caller's
    // reference to the input; null when it cannot be made (the reference is
    // then dropped).
    GsfInput* (*input_with_stop)(GsfInput* input, bool (*stop)(void*), void* client);
};

}  // namespace win32_internal

// The module's one entry: the table above.
extern "C" const win32_internal::CompoundFileLibrary* Win32CompoundFileLibrary();
