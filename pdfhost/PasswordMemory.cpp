/*
 * Remembers document passwords in two maps, one keyed by file identity and one by size plus
 * digest, so a file with known bytes is matched even under a new identity. Find tries the identity
 * first, which needs no reading. Keep and Forget work on both maps.
 */
#include "internal/PasswordMemory.h"

namespace pdfhost {

namespace {

// Overwrites the text before its memory goes back to the allocator.
void Wipe(std::string& text)
{
    // Volatile keeps the compiler from dropping these writes as dead stores, since the text is
    // cleared right after them.
    volatile char* bytes = text.empty() ? nullptr : &text[0];
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = '\0';
    text.clear();
}

template <class Map>
void WipeAll(Map& passwords)
{
    for (auto& entry : passwords)
        Wipe(entry.second);
    passwords.clear();
}

template <class Map, class K>
void Put(Map& passwords, const K& key, const std::string& password)
{
    // A new key gets an empty entry here, so first and later calls share one path. The old text is
    // zeroed before the assignment, which may free its buffer.
    std::string& kept = passwords[key];
    Wipe(kept);
    kept = password;
}

template <class Map, class K>
void Erase(Map& passwords, const K& key)
{
    auto found = passwords.find(key);
    if (found == passwords.end())
        return;
    Wipe(found->second);
    passwords.erase(found);
}

}  // namespace

PasswordMemory::~PasswordMemory()
{
    WipeAll(m_byFile);
    WipeAll(m_byContent);
}

PasswordMemory::Key PasswordMemory::KeyOf(const FileIdentity& file)
{
    return Key(file.device, file.inode, file.size, file.seconds, file.nanoseconds);
}

bool PasswordMemory::ContentOf(const std::string& path, const FileIdentity& file, ContentKey& content)
{
    // The content key is complete only when this returns true.
    if (!ReadFileDigest(path, file, content.second))
        return false;
    content.first = file.size;
    return true;
}

bool PasswordMemory::Find(const std::string& path, const FileIdentity& file, std::string& password) const
{
    auto found = m_byFile.find(KeyOf(file));
    if (found != m_byFile.end()) {
        password = found->second;
        return true;
    }
    // Only a file of a size some kept file had is read for its digest.
    bool sizeKnown = false;
    for (const auto& entry : m_byContent)
        sizeKnown = sizeKnown || entry.first.first == file.size;
    ContentKey content;
    if (!sizeKnown || !ContentOf(path, file, content))
        return false;
    auto same = m_byContent.find(content);
    if (same == m_byContent.end())
        return false;
    password = same->second;
    return true;
}

void PasswordMemory::Keep(const std::string& path, const FileIdentity& file, const std::string& password)
{
    // Stored before the file is read, so a file that yields no digest is still remembered by
    // identity.
    Put(m_byFile, KeyOf(file), password);
    ContentKey content;
    if (ContentOf(path, file, content))
        Put(m_byContent, content, password);
}

void PasswordMemory::Forget(const std::string& path, const FileIdentity& file)
{
    // Removing this entry alone would let Find fall back to the content entry.
    Erase(m_byFile, KeyOf(file));
    ContentKey content;
    if (ContentOf(path, file, content))
        Erase(m_byContent, content);
}

}  // namespace pdfhost
