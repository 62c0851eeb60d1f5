// Cabinet files and their JSON text, for `pdfhost --cab-to-json` and
// `--cab-from-json`. Both need a running Host. The file form is the JSON
// text itself (see internal/CabinetJson.h); reading checks it and writing
// it back normalises it (key order, indentation).
#pragma once

#include <string>

namespace pdfhost {

// The cabinet file as normalised JSON; false with the reason when the file
// cannot be read or holds no cabinet.
bool CabinetFileToJson(const std::string& path, std::string& json, std::string& error);
// Reads a JSON text and writes it as a cabinet file (through a temporary
// file that replaces the target only when complete); false with the reason.
bool JsonFileToCabinetFile(const std::string& jsonPath, const std::string& outPath, std::string& error);

}  // namespace pdfhost
