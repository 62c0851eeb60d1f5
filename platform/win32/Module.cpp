/*
 * Finds the file of the loaded module that contains an address; empty if none.
 */
#include "win32/Module.h"

#include <dlfcn.h>

namespace win32 {

std::string ModulePathOfAddress(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    return info.dli_fname;
}

}  // namespace win32
