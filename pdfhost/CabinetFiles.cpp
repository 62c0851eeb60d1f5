/*
 * Converts cabinet files by reading them whole, parsing them into a temporary cabinet and writing
 * that cabinet back as normalised JSON. Both entry points share this path and differ in where the
 * result goes: a string or a file. They need a current host, and report failures as false with the
 * path and reason in the error text.
 */
#include "pdfhost/CabinetFiles.h"

#include "internal/CabinetJson.h"
#include "internal/HostFile.h"
#include "internal/HostImpl.h"

#include "win32/FileApi.h"

#include <cerrno>
#include <cstring>

namespace pdfhost {

namespace {

bool ReadWhole(const std::string& path, std::string& bytes, std::string& error)
{
    std::string reason;
    if (!win32::ReadWholeFile(path, bytes, reason)) {
        error = path + ": " + reason;
        return false;
    }
    return true;
}

// Parses a cabinet and hands back its normalised JSON.
bool Normalise(const std::string& path, const std::string& text, std::string& json, std::string& error)
{
    std::string reason;
    host::ASCab cab = CabinetFromJson(text, reason);
    if (cab == host::ASCab{}) {
        error = path + ": not a cabinet: " + reason;
        return false;
    }
    json = CabinetToJson(cab);
    // The parsed cabinet belongs to this function and is needed only for the formatting, so it is
    // destroyed here.
    CurrentHost().cabinets.Destroy(cab);
    return true;
}

}  // namespace

bool CabinetFileToJson(const std::string& path, std::string& json, std::string& error)
{
    std::string text;
    return ReadWhole(path, text, error) && Normalise(path, text, json, error);
}

bool JsonFileToCabinetFile(const std::string& jsonPath, const std::string& outPath, std::string& error)
{
    std::string text, json;
    // Reading and parsing finish before the output is opened, so bad input does not touch an
    // existing output file.
    if (!ReadWhole(jsonPath, text, error) || !Normalise(jsonPath, text, json, error))
        return false;
    std::unique_ptr<HostFile> file;
    host::ASErrorCode code = HostFile::Open(outPath, host::kFileWrite | host::kFileCreate, file);
    if (code == host::kNoError) {
        file->WriteAll(json.data(), json.size());
        // Closing happens before success is reported, so an error code from Close() becomes this
        // function's failure.
        code = file->Close();
    }
    if (code != host::kNoError) {
        error = outPath + ": " + CurrentHost().errors.Text(code);
        return false;
    }
    return true;
}

}  // namespace pdfhost
