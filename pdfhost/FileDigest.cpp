/*
 * Computes the SHA-256 of a file's contents and accepts it only if the file still has the identity
 * the caller expects.
 */
#include "internal/FileDigest.h"

#include <mupdf/fitz.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pdfhost {

bool ReadFileDigest(const std::string& path, const FileIdentity& file, FileDigest& digest)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    fz_sha256 state;
    fz_sha256_init(&state);
    unsigned char buffer[64 * 1024];
    off_t total = 0;
    bool failed = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failed = true;
        if (got <= 0)
            break;
        fz_sha256_update(&state, buffer, static_cast<size_t>(got));
        total += got;
    }
    FileIdentity after;
    // Read from the open descriptor after the last byte, so that a change of identity during the
    // hashing is noticed.
    const bool same = ReadFileIdentity(fd, after) && after == file;
    ::close(fd);
    // A failed call leaves digest as it was.
    if (failed || !same || total != file.size)
        return false;
    fz_sha256_final(&state, digest.data());
    return true;
}

}  // namespace pdfhost
