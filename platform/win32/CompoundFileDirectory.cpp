#include "internal/CompoundFileDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "win32/CodePage.h"
#include "win32/StructuredStorage.h"

namespace win32_internal {

namespace {

const uint32_t kEndOfChain = 0xFFFFFFFE;
// Sector numbers from here up are marks, not sectors; entry numbers from
// kNoEntry up name no entry.
const uint32_t kMaxRegularSector = 0xFFFFFFFA;
const uint32_t kNoEntry = 0xFFFFFFFA;
const uint32_t kHeaderDifatEntries = 109;
const uint32_t kEntrySize = 128;

const uint8_t kTypeStorage = 1;
const uint8_t kTypeStream = 2;
const uint8_t kTypeRoot = 5;

uint32_t Le32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t Le16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

class CDirectoryCheck {
public:
    CDirectoryCheck(int fd, const CompoundFileBounds& bounds, std::vector<OversizedStream>& oversized)
        : m_fd(fd), m_bounds(bounds), m_oversized(oversized)
    {
    }

    HRESULT Run()
    {
        struct stat status {};
        if (::fstat(m_fd, &status) != 0)
            return STG_E_READFAULT;
        m_fileSize = static_cast<uint64_t>(status.st_size);
        unsigned char header[512];
        if (m_fileSize < sizeof header)
            return STG_E_DOCFILECORRUPT;
        if (!ReadAt(0, header, sizeof header))
            return STG_E_READFAULT;
        const uint16_t shift = Le16(header + 0x1E);
        if (shift < 7 || shift > 16)
            return STG_E_DOCFILECORRUPT;
        m_sectorSize = 1u << shift;
        m_sectorCount = m_fileSize > m_sectorSize ? (m_fileSize - m_sectorSize + m_sectorSize - 1) / m_sectorSize : 0;
        if (!ReadFat(header))
            return STG_E_DOCFILECORRUPT;
        if (!ReadDirectoryChain(Le32(header + 0x30)))
            return STG_E_DOCFILECORRUPT;
        return WalkTree() ? S_OK : STG_E_DOCFILECORRUPT;
    }

private:
    bool ReadAt(uint64_t offset, unsigned char* buffer, size_t size) const
    {
        size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(m_fd, buffer + done, size - done, static_cast<off_t>(offset + done));
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }

    // The sector's bytes; false when it lies (partly) past the file's end.
    bool ReadSector(uint32_t sector, std::vector<unsigned char>& bytes) const
    {
        if (sector >= m_sectorCount)
            return false;
        bytes.resize(m_sectorSize);
        return ReadAt((uint64_t(sector) + 1) * m_sectorSize, bytes.data(), m_sectorSize);
    }

    // The allocation table from the sectors the header and the extra
    // allocation sectors list. Every sector it names must be in the file.
    bool ReadFat(const unsigned char* header)
    {
        const uint32_t fatSectors = Le32(header + 0x2C);
        if (fatSectors > m_sectorCount)
            return false;
        std::vector<uint32_t> fatList;
        for (uint32_t i = 0; i < kHeaderDifatEntries && fatList.size() < fatSectors; ++i)
            fatList.push_back(Le32(header + 0x4C + 4 * i));
        uint32_t difat = Le32(header + 0x44);
        std::vector<unsigned char> bytes;
        const uint32_t perDifat = m_sectorSize / 4 - 1;
        uint32_t visited = 0;
        while (fatList.size() < fatSectors) {
            if (difat >= kMaxRegularSector || ++visited > m_sectorCount || !ReadSector(difat, bytes))
                return false;
            for (uint32_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
                fatList.push_back(Le32(bytes.data() + 4 * i));
            difat = Le32(bytes.data() + 4 * perDifat);
        }
        m_fat.clear();
        m_fat.reserve(size_t(fatSectors) * (m_sectorSize / 4));
        for (uint32_t sector : fatList) {
            if (!ReadSector(sector, bytes))
                return false;
            for (uint32_t i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(Le32(bytes.data() + 4 * i));
        }
        return true;
    }

    // The directory's sectors in order. A chain that leaves the table or
    // comes back to a sector is no directory. Sectors past the file's end
    // stay in the chain: their entries are simply not there.
    bool ReadDirectoryChain(uint32_t first)
    {
        std::vector<bool> seen(m_fat.size(), false);
        for (uint32_t sector = first; sector != kEndOfChain;) {
            if (sector >= m_fat.size() || seen[sector])
                return false;
            seen[sector] = true;
            m_chain.push_back(sector);
            sector = m_fat[sector];
        }
        return !m_chain.empty();
    }

    // The 128 bytes of an entry; false when its sector is not in the file.
    bool ReadEntry(uint32_t entry, unsigned char* bytes)
    {
        const uint32_t perSector = m_sectorSize / kEntrySize;
        const uint32_t index = entry / perSector;
        if (index >= m_chain.size())
            return false;
        const uint32_t sector = m_chain[index];
        if (sector >= m_sectorCount)
            return false;
        return ReadAt(EntryOffset(entry), bytes, kEntrySize);
    }

    // Where the entry lies in the file; its sector is in the chain.
    uint64_t EntryOffset(uint32_t entry) const
    {
        const uint32_t perSector = m_sectorSize / kEntrySize;
        return (uint64_t(m_chain[entry / perSector]) + 1) * m_sectorSize + uint64_t(entry % perSector) * kEntrySize;
    }

    // The entry's name as UTF-8: up to its stated length, at most 31
    // characters, ending at the first null.
    static std::string NameOf(const unsigned char* bytes)
    {
        const uint16_t length = Le16(bytes + 0x40);
        std::u16string name;
        for (uint32_t i = 0; i + 1 < length / 2u && i < 31; ++i) {
            const char16_t unit = Le16(bytes + 2 * i);
            if (unit == 0)
                break;
            name += unit;
        }
        return win32::Utf16ToUtf8(name);
    }

    // The names of the storages that lead to the group of siblings, from
    // the root's children down.
    std::vector<std::string> PathOf(uint32_t group) const
    {
        std::vector<std::string> path;
        for (uint32_t at = group; m_groups[at].parent != at; at = m_groups[at].parent)
            path.insert(path.begin(), m_groups[at].name);
        return path;
    }

    // Notes a stream entry that declares more bytes than the file holds.
    void CheckStreamSize(uint32_t entry, const unsigned char* bytes, uint32_t group)
    {
        const uint32_t low = Le32(bytes + 0x78);
        const uint64_t declared = m_sectorSize == 512 ? low : uint64_t(low) | uint64_t(Le32(bytes + 0x7C)) << 32;
        // The reader compares the low half with the file's size cut to 32 bits.
        const bool dropped = low > static_cast<uint32_t>(m_fileSize);
        if (declared <= m_fileSize && !dropped)
            return;
        OversizedStream stream;
        stream.path = PathOf(group);
        stream.path.push_back(NameOf(bytes));
        stream.declaredSize = declared;
        stream.sizeOffset = EntryOffset(entry) + 0x78;
        stream.droppedByReader = dropped;
        m_oversized.push_back(std::move(stream));
    }

    // Follows the links as the reader does (left, right and, for a storage,
    // its child, each one level deeper), counting entries, depth and the
    // entries of each storage.
    bool WalkTree()
    {
        struct Visit {
            uint32_t entry;
            uint32_t depth;
            uint32_t storage;  // the group of siblings the entry belongs to
        };
        const uint64_t entryCount = uint64_t(m_chain.size()) * (m_sectorSize / kEntrySize);
        std::vector<bool> reached(static_cast<size_t>(entryCount), false);
        std::vector<uint32_t> children;  // per group of siblings
        std::vector<Visit> pending{{0, 1, 0}};
        children.push_back(0);
        // Group 0 holds the root entry; the root's children form a group
        // of the same (empty) path.
        m_groups.assign(1, Group{0, std::string()});
        uint32_t total = 0;
        unsigned char bytes[kEntrySize];
        while (!pending.empty()) {
            const Visit visit = pending.back();
            pending.pop_back();
            if (visit.entry >= kNoEntry || visit.entry >= entryCount)
                continue;
            // An entry reached twice: the links are no tree.
            if (reached[visit.entry])
                return false;
            reached[visit.entry] = true;
            if (visit.depth > m_bounds.maxDepth || ++total > m_bounds.maxEntries ||
                ++children[visit.storage] > m_bounds.maxChildren)
                return false;
            if (!ReadEntry(visit.entry, bytes))
                continue;
            const uint8_t type = bytes[0x42];
            if (type != kTypeStorage && type != kTypeStream && type != kTypeRoot)
                continue;
            // The reader takes the first entry for the root, whatever its type.
            if (type == kTypeStream && visit.entry != 0)
                CheckStreamSize(visit.entry, bytes, visit.storage);
            pending.push_back({Le32(bytes + 0x44), visit.depth + 1, visit.storage});
            pending.push_back({Le32(bytes + 0x48), visit.depth + 1, visit.storage});
            if (type != kTypeStream) {
                const auto group = static_cast<uint32_t>(children.size());
                pending.push_back({Le32(bytes + 0x4C), visit.depth + 1, group});
                children.push_back(0);
                if (visit.entry == 0)
                    m_groups.push_back(Group{group, std::string()});
                else
                    m_groups.push_back(Group{visit.storage, NameOf(bytes)});
            }
        }
        return true;
    }

    // A group of siblings: the group its storage belongs to (itself for
    // the root's children) and the storage's name.
    struct Group {
        uint32_t parent;
        std::string name;
    };

    int m_fd;
    CompoundFileBounds m_bounds;
    std::vector<OversizedStream>& m_oversized;
    std::vector<Group> m_groups;
    uint64_t m_fileSize = 0;
    uint32_t m_sectorSize = 512;
    uint64_t m_sectorCount = 0;
    std::vector<uint32_t> m_fat;
    std::vector<uint32_t> m_chain;
};

}  // namespace

HRESULT CheckCompoundFileDirectory(int fd, std::vector<OversizedStream>& oversized, const CompoundFileBounds& bounds)
{
    oversized.clear();
    CDirectoryCheck check(fd, bounds, oversized);
    const HRESULT result = check.Run();
    if (FAILED(result))
        oversized.clear();
    return result;
}

}  // namespace win32_internal
