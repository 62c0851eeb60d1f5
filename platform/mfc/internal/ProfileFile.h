// The INI file that stands in for the registry profile of CWinApp.
//
// Sections and keys compare ignoring letter case (the registry's rule) and
// keep the order and spelling in which they were first written. Values are
// stored on one line: '\' as "\\", LF as "\n", CR as "\r", and in double
// quotes when they begin or end with blanks or begin with a quote, so every
// string reads back exactly as written. Comment lines (';' or '#') are read
// over and not kept.
#pragma once

#include <string>
#include <vector>

namespace mfc_internal {

class ProfileFile {
public:
    // Reads the file; a missing or unreadable file reads as empty.
    explicit ProfileFile(std::string path);

    // False when the key is absent.
    bool Get(const std::string& section, const std::string& key, std::string& value) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);
    void RemoveKey(const std::string& section, const std::string& key);
    void RemoveSection(const std::string& section);

    // Writes a temporary sibling and renames it over the file, creating the
    // folder when missing; on failure (full disk, no rights) the old file
    // stays as it was and the result is false.
    bool Save() const;

    std::string Text() const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    std::string m_path;
    std::vector<Section> m_sections;

    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    void Parse(const std::string& text);
};

}  // namespace mfc_internal
