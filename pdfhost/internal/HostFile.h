// An open file of the host's file system.
//
// Opened for writing without reading, a regular file is written through a
// sibling temporary file (".<name>.XXXXXX", created owner-only 0600) that
// replaces the target only when the file is closed cleanly; until then the
// old file stays intact, and a failed or abandoned write leaves it as it
// was. A replaced file keeps its permission bits, of its owner only when
// the write is owner-only. Devices and other
// non-regular targets are written in place; a symbolic link is followed so
// the link itself stays.
#pragma once

#include "host/Types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pdfhost {

class HostFile {
public:
    // How a file the write creates may be read by others.
    enum class NewFileAccess {
        OwnerOnly,  // 0600: the file may hold passwords (cabinets, plug-in files)
        Shared,     // 0666 less the process umask, as any program's output
    };

    // Opens the path with the host's mode bits (host::kFileRead,
    // kFileWrite, kFileCreate); kNoError and the file, or an error code. A
    // replaced file keeps its own permissions, less those of group and
    // others when the access is owner-only.
    static host::ASErrorCode Open(const std::string& path, uint16_t mode, std::unique_ptr<HostFile>& file,
                                  NewFileAccess access = NewFileAccess::OwnerOnly);

    // Abandons an unfinished temporary file.
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    // Closes the file; a clean close of a temporary-file write replaces the
    // target. kNoError or the first error met (the write is then abandoned).
    host::ASErrorCode Close();

    const std::string& Path() const { return m_path; }
    int Descriptor() const { return m_fd; }
    bool CanRead() const { return (m_mode & 1) != 0; }
    bool CanWrite() const { return (m_mode & 2) != 0; }
    int64_t Size() const;

    // Writes every byte at the file's position; on failure records the error
    // (see MarkFailed) and returns its code.
    host::ASErrorCode WriteAll(const char* bytes, size_t count);

    // Records a failed write; the close then abandons the file and reports
    // the code.
    void MarkFailed(host::ASErrorCode code);
    host::ASErrorCode Failure() const { return m_failure; }

private:
    HostFile() = default;

    int m_fd = -1;
    uint16_t m_mode = 0;
    std::string m_path;        // the path as opened
    std::string m_target;      // the file a temporary replaces
    std::string m_tempPath;    // empty when written in place
    bool m_replaces = false;   // the temporary replaces an existing file
    bool m_keepMode = false;   // m_targetMode is set on the temporary
    unsigned m_targetMode = 0;
    host::ASErrorCode m_failure = 0;
};

// The host error code of a system error number.
host::ASErrorCode FileErrorFromErrno(int error);

}  // namespace pdfhost
