// What tells one state of a file from another: its device, inode, size,
// modification time and change time. Two reads that give the same identity
// saw the same file, unchanged (to the file system's time resolution): a
// file written in place keeps its size, and its modification time can be
// set back, but its change time moves on with every write.
#pragma once

#include <string>

#include <sys/stat.h>

namespace pdfhost {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t seconds = 0;
    long nanoseconds = 0;
    time_t changeSeconds = 0;
    long changeNanoseconds = 0;

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size && seconds == other.seconds &&
               nanoseconds == other.nanoseconds && changeSeconds == other.changeSeconds &&
               changeNanoseconds == other.changeNanoseconds;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

inline FileIdentity IdentityOfStat(const struct stat& st)
{
    FileIdentity identity;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.seconds = st.st_mtim.tv_sec;
    identity.nanoseconds = st.st_mtim.tv_nsec;
    identity.changeSeconds = st.st_ctim.tv_sec;
    identity.changeNanoseconds = st.st_ctim.tv_nsec;
    return identity;
}

// False when the file cannot be reached.
inline bool ReadFileIdentity(const std::string& path, FileIdentity& identity)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    identity = IdentityOfStat(st);
    return true;
}

inline bool ReadFileIdentity(int fd, FileIdentity& identity)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    identity = IdentityOfStat(st);
    return true;
}

}  // namespace pdfhost
