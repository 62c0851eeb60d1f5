// pdfhost: loads the plug-in as the host application does.
#include "pdfhost/Host.h"
#include "win32/Module.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string plugin;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc)
            plugin = argv[++i];
    }
    if (plugin.empty()) {
        std::string self = win32::ModulePathOfAddress(reinterpret_cast<void*>(&main));
        std::string folder = self.substr(0, self.find_last_of('/') + 1);
        plugin = folder + "Morvantis.api";
    }
    std::string reason;
    if (!pdfhost::LoadPlugIn(plugin, reason)) {
        std::fprintf(stderr, "pdfhost: %s\n", reason.c_str());
        return 1;
    }
    std::printf("loaded %s\n", plugin.c_str());
    return 0;
}
