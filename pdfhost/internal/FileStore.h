// The host's paths, open files and streams (AcroSupport). A device-
// independent path is the POSIX path itself; there is one file system.
#pragma once

#include "internal/HandleTable.h"
#include "internal/HostFile.h"
#include "internal/HostStream.h"

#include "host/Records.h"

#include <memory>
#include <string>

namespace pdfhost {

struct HostPath {
    std::string path;
};

class FileStore {
public:
    // The one file system; 0 stands for it too.
    host::ASFileSys DefaultFileSystem() const { return kDefaultFileSys; }
    // Raises kErrInvalidHandle for anything but 0 or the default file system.
    void CheckFileSystem(host::ASFileSys fileSys) const;

    host::ASPath NewPath(std::string path);
    const std::string& PathText(host::ASPath path) { return m_paths.Get(path).path; }
    void ReleasePath(host::ASPath path) { m_paths.Take(path); }

    host::ASErrorCode OpenFile(host::ASPath path, uint16_t mode, host::ASFile& file);
    HostFile& GetFile(host::ASFile file) { return m_files.Get(file); }
    // Closes the file's streams first.
    host::ASErrorCode CloseFile(host::ASFile file);

    host::ASStream AddStream(std::unique_ptr<HostStream> stream);
    HostStream& GetStream(host::ASStream stream) { return m_streams.Get(stream); }
    // A read or write stream on the file, or null when the file was not
    // opened that way.
    host::ASStream OpenReadStream(host::ASFile file);
    host::ASStream OpenWriteStream(host::ASFile file);
    void CloseStream(host::ASStream stream) { m_streams.Take(stream); }

    size_t OpenFileCount() const { return m_files.Size(); }

private:
    static constexpr host::ASFileSys kDefaultFileSys = static_cast<host::ASFileSys>(0x08000001u);

    HandleTable<HostPath, host::ASPath> m_paths{host::HandleKind::Path, "path"};
    HandleTable<HostFile, host::ASFile> m_files{host::HandleKind::File, "file"};
    HandleTable<HostStream, host::ASStream> m_streams{host::HandleKind::Stream, "stream"};
};

}  // namespace pdfhost
