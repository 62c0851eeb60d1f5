// Module paths: where a loaded library lives on disk.
#pragma once

#include <string>

namespace win32 {

// The path of the shared object that contains the given address, or an
// empty string when no loaded module contains it.
std::string ModulePathOfAddress(const void* address);

}  // namespace win32
