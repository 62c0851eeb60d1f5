// The passwords that opened files during this run of the host, so that a
// file opened again (a job that reopens its inputs by path) is not asked for
// its password again while it is unchanged. Kept in memory only, for the
// host's lifetime, and never written or shown.
#pragma once

#include "internal/AreaStore.h"
#include "internal/FileIdentity.h"

#include <map>
#include <string>
#include <tuple>

namespace pdfhost {

class PasswordMemory : public AreaState {
public:
    ~PasswordMemory() override;

    // The password that last opened the file of this identity (device,
    // inode, size and modification time); false for a file not opened with
    // a password in this run, or changed since.
    bool Find(const FileIdentity& file, std::string& password) const;
    void Keep(const FileIdentity& file, const std::string& password);
    // Forgets the file's password (it no longer opens the file).
    void Forget(const FileIdentity& file);

private:
    using Key = std::tuple<dev_t, ino_t, off_t, time_t, long>;
    static Key KeyOf(const FileIdentity& file);

    std::map<Key, std::string> m_passwords;
};

}  // namespace pdfhost
