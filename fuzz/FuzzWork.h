// The files of a harness: a temporary folder for the process, and inputs
// written into it for readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// A temporary folder for the process, removed with its contents at exit.
const std::string& WorkDir();

// Writes the bytes as the file at the path, replacing it; aborts when it
// cannot.
void WriteInput(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzzsupport
