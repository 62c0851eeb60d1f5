// The modules LoadLibraryA can load: each is a name and its entry points.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/WinTypes.h"

namespace win32_internal {

struct BuiltinModule {
    std::string name;
    std::vector<std::pair<std::string, FARPROC>> procs;
};

std::vector<BuiltinModule> BuiltinModules();

}  // namespace win32_internal
