// The passwords that opened files during this run of the host, so that a
// file opened again (a job that reopens its inputs by path, or opens the
// copy it made of one) is not asked for its password again. A password
// answers the file it opened while that file is unchanged (same device,
// inode, size and modification time) and any file of the same bytes. Kept
// in memory only, for the host's lifetime, and never written or shown.
#pragma once

#include "internal/AreaStore.h"
#include "internal/FileDigest.h"
#include "internal/FileIdentity.h"

#include <array>
#include <map>
#include <string>
#include <tuple>

namespace pdfhost {

class PasswordMemory : public AreaState {
public:
    ~PasswordMemory() override;

    // The password that opened this file, or a file of the same bytes,
    // earlier in the run; false when there is none.
    bool Find(const std::string& path, const FileIdentity& file, std::string& password) const;
    // Keeps the password that opened the file (of this identity, read
    // before it was opened).
    void Keep(const std::string& path, const FileIdentity& file, const std::string& password);
    // Forgets the password kept for the file (it no longer opens it).
    void Forget(const std::string& path, const FileIdentity& file);

private:
    using Key = std::tuple<dev_t, ino_t, off_t, time_t, long>;
    using ContentKey = std::pair<off_t, FileDigest>;

    static Key KeyOf(const FileIdentity& file);
    // The SHA-256 digest of the file's bytes; false when the file cannot be
    // read whole or is not the one of this identity any more.
    static bool ContentOf(const std::string& path, const FileIdentity& file, ContentKey& content);

    std::map<Key, std::string> m_byFile;
    std::map<ContentKey, std::string> m_byContent;
};

}  // namespace pdfhost
