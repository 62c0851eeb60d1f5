// Modules: LoadLibrary/GetProcAddress over the modules built into this
// library (no shared object is ever loaded by name), and module file names.
//
// Built-in modules: "MAPI32.DLL" (Simple MAPI, see Mapi.h). Names match
// ignoring letter case and any folder, with or without ".dll". A module can
// be made unavailable, as on a machine without it: for the process with
// win32::SetBuiltinModuleAvailable, or from outside through
// $MORVANTIS_UNAVAILABLE_MODULES (names separated by ',' or ';').
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/WinTypes.h"

// Null with ERROR_MOD_NOT_FOUND for an unknown or unavailable module.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
BOOL FreeLibrary(HMODULE hLibModule);
// Null with ERROR_PROC_NOT_FOUND for an unknown name.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// A loaded built-in module, or for null the main program; null otherwise.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
// Null module: the main program's path. A handle from
// win32::ModuleHandleOfAddress: that shared object's path. A built-in
// module: its name. The Windows size contract: a short buffer is filled and
// terminated, and the result is nSize with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

namespace win32 {

// The handle of the loaded shared object that contains the address (for
// GetModuleFileNameA); null when none does.
HMODULE ModuleHandleOfAddress(const void* address);

void SetBuiltinModuleAvailable(const std::string& name, bool available);

}  // namespace win32
