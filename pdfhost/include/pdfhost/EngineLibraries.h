// The libraries the engine draws, decodes and scripts with (fonts and text
// shaping, JPEG, JPEG 2000, JBIG2, HTML, JavaScript), loaded the first time
// one of their functions is called rather than when the host starts: a run
// that only copies pages never maps them. Each function the engine and the
// host call is defined here as a jump through a slot; the slot first leads
// to a binder that loads the function's library, fills the slots of all its
// functions and goes on into the function called. A library that cannot be
// loaded, or lacks a function, ends the process with status 127 and a line
// on standard error naming it, as the loader does at start-up.
#pragma once

#include <string>

namespace pdfhost {

// The libraries' file names, in the order of their numbers.
int EngineLibraryCount();
const char* EngineLibraryName(int library);

// True once the library is loaded and its slots filled.
bool IsEngineLibraryLoaded(int library);

// Loads the library now and fills its slots; false with the reason in
// `failure` when it cannot be loaded or lacks a function (the process goes
// on).
bool LoadEngineLibrary(int library, std::string& failure);

// The function a slot leads to once its library is loaded, and the name of
// that function (null past the last).
const char* EngineFunctionName(int function);
int EngineFunctionLibrary(int function);
const void* EngineFunctionTarget(int function);

}  // namespace pdfhost
