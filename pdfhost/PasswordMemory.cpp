#include "internal/PasswordMemory.h"

namespace pdfhost {

namespace {

// Overwrites the text before its memory goes back to the allocator.
void Wipe(std::string& text)
{
    volatile char* bytes = text.empty() ? nullptr : &text[0];
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = '\0';
    text.clear();
}

}  // namespace

PasswordMemory::~PasswordMemory()
{
    for (auto& entry : m_passwords)
        Wipe(entry.second);
}

PasswordMemory::Key PasswordMemory::KeyOf(const FileIdentity& file)
{
    return Key(file.device, file.inode, file.size, file.seconds, file.nanoseconds);
}

bool PasswordMemory::Find(const FileIdentity& file, std::string& password) const
{
    auto found = m_passwords.find(KeyOf(file));
    if (found == m_passwords.end())
        return false;
    password = found->second;
    return true;
}

void PasswordMemory::Keep(const FileIdentity& file, const std::string& password)
{
    std::string& kept = m_passwords[KeyOf(file)];
    Wipe(kept);
    kept = password;
}

void PasswordMemory::Forget(const FileIdentity& file)
{
    auto found = m_passwords.find(KeyOf(file));
    if (found == m_passwords.end())
        return;
    Wipe(found->second);
    m_passwords.erase(found);
}

}  // namespace pdfhost
