// The stand-in host's entry points for the executable and for tests.
#pragma once

#include <string>

namespace pdfhost {

// Loads the plug-in at the given path; on failure returns false and sets
// the reason.
bool LoadPlugIn(const std::string& path, std::string& reason);

}  // namespace pdfhost
