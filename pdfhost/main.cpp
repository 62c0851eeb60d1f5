// pdfhost: loads the plug-in as the host application does, and converts
// cabinet files to and from their JSON text.
//
//   pdfhost [--plugin PATH]              load, initialise and unload the plug-in
//   pdfhost [--plugin PATH] --list       ... and print what it registered
//   pdfhost --cab-to-json FILE           a cabinet file as JSON on standard output
//   pdfhost --cab-from-json JSON OUT     a JSON text written as a cabinet file
#include "pdfhost/CabinetFiles.h"
#include "pdfhost/Host.h"
#include "pdfhost/PlugInLoader.h"
#include "win32/Module.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: pdfhost [--plugin PATH] [--list]\n"
                 "       pdfhost --cab-to-json FILE\n"
                 "       pdfhost --cab-from-json JSON OUT\n");
    return 2;
}

std::string DefaultPlugIn()
{
    std::string self = win32::ModulePathOfAddress(reinterpret_cast<void*>(&DefaultPlugIn));
    return self.substr(0, self.find_last_of('/') + 1) + "Morvantis.api";
}

int LoadPlugIn(const std::string& path, bool list)
{
    pdfhost::Host host;
    pdfhost::PlugInLoader loader(host);
    if (!loader.LoadFile(path)) {
        std::fprintf(stderr, "pdfhost: %s\n", loader.Reason().c_str());
        return 1;
    }
    if (list)
        std::printf("extension: %s\n", loader.ExtensionName().c_str());
    else
        std::printf("loaded %s\n", path.c_str());
    if (!loader.Unload()) {
        std::fprintf(stderr, "pdfhost: %s\n", loader.Reason().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string plugin;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--plugin") == 0 && i + 1 < argc) {
            plugin = argv[++i];
        } else if (std::strcmp(arg, "--list") == 0) {
            list = true;
        } else if (std::strcmp(arg, "--cab-to-json") == 0 && i + 1 < argc) {
            if (i + 2 != argc)
                return Usage();
            pdfhost::Host host;
            std::string json, error;
            if (!pdfhost::CabinetFileToJson(argv[i + 1], json, error)) {
                std::fprintf(stderr, "pdfhost: %s\n", error.c_str());
                return 1;
            }
            std::fwrite(json.data(), 1, json.size(), stdout);
            return 0;
        } else if (std::strcmp(arg, "--cab-from-json") == 0 && i + 2 < argc) {
            if (i + 3 != argc)
                return Usage();
            pdfhost::Host host;
            std::string error;
            if (!pdfhost::JsonFileToCabinetFile(argv[i + 1], argv[i + 2], error)) {
                std::fprintf(stderr, "pdfhost: %s\n", error.c_str());
                return 1;
            }
            return 0;
        } else {
            return Usage();
        }
    }
    try {
        return LoadPlugIn(plugin.empty() ? DefaultPlugIn() : plugin, list);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pdfhost: %s\n", error.what());
        return 1;
    }
}
