#include "pdfhost/Host.h"

#include <dlfcn.h>

namespace pdfhost {

bool LoadPlugIn(const std::string& path, std::string& reason)
{
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        reason = why ? why : "cannot load";
        return false;
    }
    if (dlsym(module, "PlugInMain") == nullptr) {
        reason = path + ": no PlugInMain entry";
        dlclose(module);
        return false;
    }
    dlclose(module);
    return true;
}

}  // namespace pdfhost
