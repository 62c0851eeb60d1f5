// What a file holds, as a digest: files of the same digest hold the same
// bytes, whatever their names.
#pragma once

#include "internal/FileIdentity.h"

#include <array>
#include <string>

namespace pdfhost {

using FileDigest = std::array<unsigned char, 32>;

// The SHA-256 digest of the file's bytes, read now. False when the file
// cannot be read whole or is no longer the file of that identity (it
// changed while it was read, or was replaced since the identity was read).
bool ReadFileDigest(const std::string& path, const FileIdentity& file, FileDigest& digest);

}  // namespace pdfhost
