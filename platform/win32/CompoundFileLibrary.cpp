// The companion module "libwin32_storage.so": libgsf's compound-file reader
// behind one table of calls.
#include "internal/CompoundFileLibrary.h"

namespace {

void DropLibraryMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void Init()
{
    gsf_init();
    auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                              G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    g_log_set_handler("libgsf:msole", levels, DropLibraryMessage, nullptr);
    g_log_set_handler("libgsf", levels, DropLibraryMessage, nullptr);
}

GsfInfile* AsInfile(GsfInput* input)
{
    return GSF_IS_INFILE(input) ? GSF_INFILE(input) : nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const win32_internal::CompoundFileLibrary*
Win32CompoundFileLibrary()
{
    static const win32_internal::CompoundFileLibrary table = {
        Init,
        g_object_unref,
        g_error_free,
        gsf_input_stdio_new_FILE,
        gsf_infile_msole_new,
        gsf_input_name,
        gsf_input_remaining,
        gsf_input_read,
        gsf_input_size,
        gsf_infile_num_children,
        gsf_infile_name_by_index,
        gsf_infile_child_by_index,
        gsf_infile_child_by_name,
        AsInfile,
    };
    return &table;
}
