/*
 * Hands out handles for paths, open files and the streams over them, and keeps the objects behind
 * those handles. A stream refers to its HostFile without owning it, so CloseFile removes a file's
 * streams before the file itself. Failures to open or write come back as error codes, while a
 * failed read or a bad file system handle is raised.
 */
#include "internal/FileStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace pdfhost {

namespace {

class FileReadStream : public HostStream {
public:
    FileReadStream(host::ASFile handle, HostFile& file) : m_handle(handle), m_file(file) {}

    int32_t Read(char* buffer, int32_t count) override
    {
        if (buffer == nullptr || count <= 0)
            return 0;
        // A read interrupted by a signal is tried again. At the end of the file pread gives 0,
        // which is returned as the count.
        for (;;) {
            // Reads at the stream's own offset and leaves the descriptor's position alone, so
            // several streams on one file do not disturb each other.
            ssize_t n = ::pread(m_file.Descriptor(), buffer, static_cast<size_t>(count), m_offset);
            if (n >= 0) {
                m_offset += n;
                return static_cast<int32_t>(n);
            }
            if (errno != EINTR)
                Raise(FileErrorFromErrno(errno), m_file.Path() + ": " + std::strerror(errno));
        }
    }

    host::ASErrorCode Write(const char*, size_t) override { return host::kErrBadFileMode; }
    bool CanRead() const override { return true; }
    host::ASFile File() const override { return m_handle; }

private:
    host::ASFile m_handle;
    HostFile& m_file;
    off_t m_offset = 0;
};

class FileWriteStream : public HostStream {
public:
    FileWriteStream(host::ASFile handle, HostFile& file) : m_handle(handle), m_file(file) {}

    int32_t Read(char*, int32_t) override { Raise(host::kErrBadFileMode, "the stream is for writing"); }

    host::ASErrorCode Write(const char* bytes, size_t count) override { return m_file.WriteAll(bytes, count); }

    bool CanWrite() const override { return true; }
    host::ASFile File() const override { return m_handle; }
    void MarkFailed(host::ASErrorCode code) override { m_file.MarkFailed(code); }

private:
    host::ASFile m_handle;
    HostFile& m_file;
};

}  // namespace

void FileStore::CheckFileSystem(host::ASFileSys fileSys) const
{
    // A zero handle is accepted as well as the default file system.
    if (fileSys != host::ASFileSys{} && fileSys != kDefaultFileSys) {
        char text[48];
        std::snprintf(text, sizeof text, "invalid file system 0x%08X", static_cast<unsigned>(fileSys));
        Raise(host::kErrInvalidHandle, text);
    }
}

host::ASPath FileStore::NewPath(std::string path)
{
    auto object = std::make_unique<HostPath>();
    object->path = std::move(path);
    return m_paths.Add(std::move(object));
}

host::ASErrorCode FileStore::OpenFile(host::ASPath path, uint16_t mode, host::ASFile& file)
{
    std::unique_ptr<HostFile> opened;
    host::ASErrorCode code = HostFile::Open(PathText(path), mode, opened);
    if (code != host::kNoError)
        return code;
    // The caller's handle is set only on success; after an error code it keeps its old value.
    file = m_files.Add(std::move(opened));
    return host::kNoError;
}

host::ASErrorCode FileStore::CloseFile(host::ASFile file)
{
    // The result is not needed: looking the file up first means that a handle refused here costs
    // no streams.
    m_files.Get(file);
    for (host::ASStream stream : m_streams.Handles())
        if (m_streams.Get(stream).File() == file)
            m_streams.Take(stream);
    // The object taken out lives until the end of this statement, long enough for Close to report
    // its result.
    return m_files.Take(file)->Close();
}

host::ASStream FileStore::AddStream(std::unique_ptr<HostStream> stream)
{
    return m_streams.Add(std::move(stream));
}

host::ASStream FileStore::OpenReadStream(host::ASFile file)
{
    HostFile& opened = m_files.Get(file);
    // A file not opened for reading gives a null stream handle, not an error, so callers must test
    // for it.
    if (!opened.CanRead())
        return host::ASStream{};
    return m_streams.Add(std::make_unique<FileReadStream>(file, opened));
}

host::ASStream FileStore::OpenWriteStream(host::ASFile file)
{
    HostFile& opened = m_files.Get(file);
    if (!opened.CanWrite())
        return host::ASStream{};
    return m_streams.Add(std::make_unique<FileWriteStream>(file, opened));
}

}  // namespace pdfhost
