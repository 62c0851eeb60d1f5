/*
 * Holds an INI-style settings file in memory as ordered sections of key and value entries, and
 * writes it back whole. The constructor reads and parses the file; one that cannot be opened gives
 * an empty profile. Get, Set and the two removal methods touch memory only, and changes reach the
 * disk through Save. Section and key names match without regard to case and keep the spelling they
 * were first stored with. Comments and blank lines are not stored, so a saved file no longer has
 * them.
 */
#include "internal/ProfileFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <utility>

#include "internal/TextCase.h"
#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace mfc_internal {

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return Utf8ToLower(a) == Utf8ToLower(b);
}

// Stripping the CR lets CR LF files parse, since Parse splits lines at LF alone.
std::string Trim(const std::string& text)
{
    std::string::size_type first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    std::string::size_type last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A line break inside a value would end its entry, so it becomes a two-character escape, and
// backslashes are doubled to keep the escapes unambiguous.
std::string Escape(const std::string& value)
{
    std::string out;
    for (char ch : value) {
        if (ch == '\\')
            out += "\\\\";
        else if (ch == '\n')
            out += "\\n";
        else if (ch == '\r')
            out += "\\r";
        else
            out += ch;
    }
    // Outer blanks would be lost to Trim on reading, and a leading quote could be taken for a
    // wrapper, so such values get a pair of quotes around them.
    bool quote = !value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                                    value.back() == '\t' || value.front() == '"');
    return quote ? "\"" + out + "\"" : out;
}

// Undoes Escape in reverse order: the outer quotes come off first, then the escapes are decoded. A
// lone backslash at the very end is kept as it is.
std::string Unescape(std::string text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    std::string out;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "a.ini" gives ".", "/a.ini" gives "/" and "/etc/a.ini" gives "/etc".
std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : m_path(std::move(path))
{
    std::ifstream in(m_path, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        Parse(text.str());
    }
}

void ProfileFile::Parse(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    Section* current = nullptr;
    while (std::getline(lines, line)) {
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#')
            continue;
        if (trimmed[0] == '[') {
            std::string::size_type close = trimmed.find(']');
            // Without a closing bracket the rest of the line is the name, so "[Main" opens the
            // section Main.
            std::string name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // A repeated header continues the earlier section, so its entries are merged and a
            // later value replaces an earlier one.
            current = FindSection(name);
            if (current == nullptr) {
                m_sections.push_back(Section{name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        // Only the first equals sign splits the line; "a=b=c" stores "b=c" under "a". Lines before
        // the first header are skipped.
        std::string::size_type equals = trimmed.find('=');
        if (current == nullptr || equals == std::string::npos)
            continue;
        std::string key = Trim(trimmed.substr(0, equals));
        // The section already exists, so Set adds none and the pointer in current stays valid.
        if (!key.empty())
            Set(current->name, key, Unescape(Trim(trimmed.substr(equals + 1))));
    }
}

ProfileFile::Section* ProfileFile::FindSection(const std::string& name)
{
    for (Section& section : m_sections) {
        if (SameName(section.name, name))
            return &section;
    }
    return nullptr;
}

const ProfileFile::Section* ProfileFile::FindSection(const std::string& name) const
{
    for (const Section& section : m_sections) {
        if (SameName(section.name, name))
            return &section;
    }
    return nullptr;
}

// The output argument is left untouched when the section or key is missing.
bool ProfileFile::Get(const std::string& section, const std::string& key, std::string& value) const
{
    const Section* found = FindSection(section);
    if (found == nullptr)
        return false;
    for (const Entry& entry : found->entries) {
        if (SameName(entry.key, key)) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

// Creates the section if needed. An existing key keeps its place and spelling, and only its value
// changes.
void ProfileFile::Set(const std::string& section, const std::string& key, const std::string& value)
{
    Section* found = FindSection(section);
    if (found == nullptr) {
        m_sections.push_back(Section{section, {}});
        found = &m_sections.back();
    }
    for (Entry& entry : found->entries) {
        if (SameName(entry.key, key)) {
            entry.value = value;
            return;
        }
    }
    found->entries.push_back(Entry{key, value});
}

void ProfileFile::RemoveKey(const std::string& section, const std::string& key)
{
    Section* found = FindSection(section);
    if (found == nullptr)
        return;
    for (auto it = found->entries.begin(); it != found->entries.end(); ++it) {
        if (SameName(it->key, key)) {
            // Erasing invalidates the iterator, so the loop must end here.
            found->entries.erase(it);
            return;
        }
    }
}

void ProfileFile::RemoveSection(const std::string& section)
{
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (SameName(it->name, section)) {
            m_sections.erase(it);
            return;
        }
    }
}

std::string ProfileFile::Text() const
{
    std::string text;
    for (const Section& section : m_sections) {
        if (!text.empty())
            text += "\r\n";
        text += "[" + section.name + "]\r\n";
        for (const Entry& entry : section.entries)
            text += entry.key + "=" + Escape(entry.value) + "\r\n";
    }
    return text;
}

// Writes a temporary file beside the profile, syncs it and renames it over the old one, so a
// failed write leaves the old profile whole. Both must be in the same folder because rename does
// not cross file systems.
bool ProfileFile::Save() const
{
    std::string folder = FolderOf(m_path);
    // The profile's folder is a folder of settings: the user's alone.
    if (!win32::CreateFolderWithParents(folder, 0700))
        return false;
    std::string temporary = m_path + ".XXXXXX";
    // The call replaces the X characters in place, so the string then holds the real name for
    // rename and unlink.
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        win32::SetLastErrorFromErrno();
        return false;
    }
    std::string text = Text();
    bool ok = true;
    std::size_t done = 0;
    // One write may take only part of the text, so the loop goes on from the bytes already done.
    // An interrupted call is repeated; a result of zero counts as failure.
    while (ok && done < text.size()) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        ok = put > 0;
        if (ok)
            done += static_cast<std::size_t>(put);
    }
    ok = ok && fsync(fd) == 0;
    // The errno value is saved now because close may overwrite it. The descriptor is closed in
    // either case, but its error counts only if nothing failed before.
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), m_path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        SetLastError(win32::ErrorFromErrno(error));
    }
    return ok;
}

}  // namespace mfc_internal
