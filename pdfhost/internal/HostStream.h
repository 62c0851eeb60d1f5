// Host streams (ASStream): reading a file, writing a file, reading bytes
// held in memory (decoded PDF streams). Areas make their own kinds by
// deriving from HostStream and adding them to the FileStore.
#pragma once

#include "host/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pdfhost {

class HostStream {
public:
    virtual ~HostStream() = default;
    // Reads up to count bytes; the number read (0 at the end); raises on a
    // read error.
    virtual int32_t Read(char* buffer, int32_t count) = 0;
    // Writes every byte or reports the error code (0 on success).
    virtual host::ASErrorCode Write(const char* bytes, size_t count) = 0;
    virtual bool CanRead() const { return false; }
    virtual bool CanWrite() const { return false; }
    // The file the stream works on, or null.
    virtual host::ASFile File() const { return host::ASFile{}; }
    // Records that what was written is incomplete, so the file it writes is
    // abandoned when closed.
    virtual void MarkFailed(host::ASErrorCode) {}
};

// Reads the bytes it was given.
class MemoryReadStream : public HostStream {
public:
    explicit MemoryReadStream(std::string bytes) : m_bytes(std::move(bytes)) {}
    int32_t Read(char* buffer, int32_t count) override;
    host::ASErrorCode Write(const char*, size_t) override;
    bool CanRead() const override { return true; }

private:
    std::string m_bytes;
    size_t m_position = 0;
};

}  // namespace pdfhost
