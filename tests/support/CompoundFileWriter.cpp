/*
 * Writes compound files in two ways that share no code. WriteCompoundFile hands a tree of elements
 * to libgsf, which decides the sector layout, and WriteElements walks that tree.
 * WriteChainedCompoundFile builds the header, the allocation table and the directory itself as
 * byte strings, because the links between directory entries must come out exactly as asked. Both
 * report failure by returning false, and neither removes a partly written file.
 */
#include "CompoundFileWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

namespace testsupport {

namespace {

// Writes the elements in order and goes into a storage before moving to its next sibling. It stops
// at the first failure, so later elements are then missing from the file.
bool WriteElements(GsfOutfile* parent, const std::vector<CompoundElement>& elements)
{
    for (const CompoundElement& element : elements) {
        GsfOutput* child = gsf_outfile_new_child(parent, element.name.c_str(), element.storage ? TRUE : FALSE);
        if (child == nullptr)
            return false;
        bool ok = element.storage
                      ? WriteElements(GSF_OUTFILE(child), element.children)
                      : gsf_output_write(child, element.data.size(),
                                         reinterpret_cast<const guint8*>(element.data.data())) != FALSE;
        // The close stands before the && so that it runs even when the write failed. The reference
        // is dropped on both paths too.
        ok = gsf_output_close(child) != FALSE && ok;
        g_object_unref(child);
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

CompoundElement CompoundElement::Stream(const std::string& name, const std::string& data)
{
    CompoundElement element;
    element.name = name;
    element.data = data;
    return element;
}

CompoundElement CompoundElement::Storage(const std::string& name, std::vector<CompoundElement> children)
{
    CompoundElement element;
    element.name = name;
    element.storage = true;
    element.children = std::move(children);
    return element;
}

bool WriteCompoundFile(const std::string& path, const std::vector<CompoundElement>& elements)
{
    gsf_init();
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
    if (sink == nullptr)
        return false;
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    // The compound writer holds its own reference to the sink, so this one can go at once; the
    // sink then lives as long as the root.
    g_object_unref(sink);
    if (root == nullptr)
        return false;
    bool ok = WriteElements(root, elements);
    // Closing the root is what writes out the directory and the allocation tables, so its result
    // counts as much as that of the elements.
    ok = gsf_output_close(GSF_OUTPUT(root)) != FALSE && ok;
    g_object_unref(root);
    return ok;
}

}  // namespace testsupport

namespace testsupport {

namespace {

// Lowest byte first; the caller must make sure that four bytes exist at the offset.
void PutLe32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutLe16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// One 128-byte directory entry: the name, its type and its three links.
std::string DirectoryEntry(const std::string& name, uint8_t type, uint32_t left, uint32_t right, uint32_t child)
{
    std::string entry(128, '\0');
    // Names are stored as UTF-16, and the high bytes stay zero, so this suits ASCII names.
    // Stopping at 31 characters leaves room for the terminator in the 64-byte name field.
    for (size_t i = 0; i < name.size() && i < 31; ++i)
        entry[2 * i] = name[i];
    // The length is in bytes and includes the terminator: "Root Entry" has 10 characters and gives
    // 22.
    PutLe16(entry, 0x40, static_cast<uint16_t>(2 * (std::min<size_t>(name.size(), 31) + 1)));
    entry[0x42] = static_cast<char>(type);
    entry[0x43] = 1;  // black
    PutLe32(entry, 0x44, left);
    PutLe32(entry, 0x48, right);
    PutLe32(entry, 0x4C, child);
    PutLe32(entry, 0x74, 0xFFFFFFFE);  // no stream
    return entry;
}

}  // namespace

bool WriteChainedCompoundFile(const std::string& path, int count, bool nested)
{
    const uint32_t kNone = 0xFFFFFFFF;
    const uint32_t kEnd = 0xFFFFFFFE;
    const uint32_t kFatSector = 0xFFFFFFFD;
    const size_t sector = 512;
    const uint32_t entries = static_cast<uint32_t>(count) + 1;
    // Rounds up to whole sectors: 10 storages and the root make 11 entries, 1408 bytes, so 3
    // sectors.
    const uint32_t directorySectors = (entries * 128 + sector - 1) / sector;
    // The allocation table covers its own sectors and the directory's.
    uint32_t fatSectors = 1;
    // One table sector describes 128 sectors. With 127 directory sectors one is enough; with 128
    // there are 129 to describe, so a second is added.
    while (fatSectors * (sector / 4) < fatSectors + directorySectors)
        ++fatSectors;
    // The header lists at most 109 table sectors, and no further list is written, so a larger
    // count is refused before the file is opened.
    if (fatSectors > 109)
        return false;

    std::string header(sector, '\0');
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    header.replace(0, 8, reinterpret_cast<const char*>(signature), 8);
    PutLe16(header, 0x18, 0x3E);
    PutLe16(header, 0x1A, 3);
    PutLe16(header, 0x1C, 0xFFFE);
    // Sector sizes are given as powers of two; 9 stands for 512 and must agree with the constant
    // above.
    PutLe16(header, 0x1E, 9);
    PutLe16(header, 0x20, 6);
    PutLe32(header, 0x2C, fatSectors);
    PutLe32(header, 0x30, fatSectors);  // the directory follows the table
    PutLe32(header, 0x38, 4096);
    PutLe32(header, 0x3C, kEnd);
    PutLe32(header, 0x44, kEnd);
    for (uint32_t i = 0; i < 109; ++i)
        PutLe32(header, 0x4C + 4 * i, i < fatSectors ? i : kNone);

    std::string fat(fatSectors * sector, '\0');
    // With one table sector and three directory sectors the entries are the table mark, 2, 3 and
    // the end mark; the rest are free.
    for (uint32_t i = 0; i < fatSectors * sector / 4; ++i) {
        uint32_t value = kNone;
        if (i < fatSectors)
            value = kFatSector;
        else if (i < fatSectors + directorySectors)
            value = i + 1 < fatSectors + directorySectors ? i + 1 : kEnd;
        PutLe32(fat, 4 * i, value);
    }

    std::string directory = DirectoryEntry("Root Entry", 5, kNone, kNone, 1);
    for (uint32_t i = 1; i < entries; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "__attach_version1.0_#%08X", i - 1);
        // With three storages, entry 1 links to 2, 2 to 3, and 3 to none. The flag decides whether
        // that link goes in the child or the right sibling field.
        const uint32_t next = i + 1 < entries ? i + 1 : kNone;
        directory += DirectoryEntry(name, 1, kNone, nested ? kNone : next, nested ? next : kNone);
    }
    // The zero bytes added here read as unused directory entries.
    directory.resize(directorySectors * sector, '\0');

    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const std::string bytes = header + fat + directory;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed whether or not the write succeeded, and a buffered write can still fail
    // at this point.
    return std::fclose(file) == 0 && written;
}

}  // namespace testsupport
