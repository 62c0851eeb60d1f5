// ZIP archives for tests, entries written exactly as given (hostile names
// and symbolic links included).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ZipEntry {
    std::string name;
    std::string content;  // a link's target for a symbolic link
    bool symlink = false;
};

// Writes the archive (deflated entries); false when libzip refuses.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

}  // namespace testsupport
