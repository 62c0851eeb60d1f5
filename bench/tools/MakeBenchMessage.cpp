// Writes a message file for the benches: a subject, a text body and COUNT
// file attachments ("file-00001.txt", ...) of BYTES bytes each, made with
// the tests' compound-file writer. That writer links the elements of a
// storage as one chain, which a reader refuses past a few thousand
// elements; the directory is then made over as balanced trees (what a mail
// program writes), so the message holds as many attachments as asked.
//   make_bench_message OUT.msg COUNT [BYTES]
#include "MessageFileBuilder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace msgtest;

namespace {

const uint32_t kNone = 0xFFFFFFFF;

uint32_t Le32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

void PutLe32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

class Directory {
public:
    explicit Directory(std::string& file) : m_file(file)
    {
        m_sector = size_t(1) << (uint8_t(file[0x1E]) | uint8_t(file[0x1F]) << 8);
        std::vector<uint32_t> fat;
        for (uint32_t i = 0; i < 109; ++i) {
            const uint32_t fatSector = Le32(file, 0x4C + 4 * i);
            if (fatSector >= 0xFFFFFFFA)
                break;
            for (size_t k = 0; k < m_sector / 4; ++k)
                fat.push_back(Le32(file, Offset(fatSector) + 4 * k));
        }
        for (uint32_t s = Le32(file, 0x30); s < fat.size() && m_entries.size() < 1000000; s = fat[s]) {
            for (size_t k = 0; k < m_sector / 128; ++k)
                m_entries.push_back(Offset(s) + 128 * k);
        }
    }

    // Every storage's elements made over as a balanced tree.
    void Balance()
    {
        for (size_t e = 0; e < m_entries.size(); ++e) {
            const uint8_t type = static_cast<uint8_t>(m_file[m_entries[e] + 0x42]);
            if (type != 1 && type != 5)
                continue;
            std::vector<uint32_t> ordered;
            InOrder(Link(e, 0x4C), ordered);
            int height = 0;
            while ((size_t(2) << height) - 1 < ordered.size())
                ++height;
            const bool full = (size_t(2) << height) - 1 == ordered.size();
            PutLe32(m_file, m_entries[e] + 0x4C, Build(ordered, 0, ordered.size(), 0, height, full));
        }
    }

private:
    size_t Offset(uint32_t sector) const { return (size_t(sector) + 1) * m_sector; }
    uint32_t Link(size_t entry, size_t at) const { return Le32(m_file, m_entries[entry] + at); }

    void InOrder(uint32_t root, std::vector<uint32_t>& out) const
    {
        std::vector<uint32_t> stack;
        for (uint32_t node = root; node != kNone || !stack.empty();) {
            if (node != kNone && node < m_entries.size()) {
                stack.push_back(node);
                node = Link(node, 0x44);
                continue;
            }
            node = stack.back();
            stack.pop_back();
            out.push_back(node);
            node = Link(node, 0x48);
        }
    }

    // The middle element is the root; the last level of an incomplete tree
    // is red, the rest black, which keeps the colours those of a red-black
    // tree.
    uint32_t Build(const std::vector<uint32_t>& ordered, size_t begin, size_t end, int depth, int height, bool full)
    {
        if (begin >= end)
            return kNone;
        const size_t middle = begin + (end - begin) / 2;
        const size_t at = m_entries[ordered[middle]];
        m_file[at + 0x43] = (depth == height && !full) ? 0 : 1;
        PutLe32(m_file, at + 0x44, Build(ordered, begin, middle, depth + 1, height, full));
        PutLe32(m_file, at + 0x48, Build(ordered, middle + 1, end, depth + 1, height, full));
        return ordered[middle];
    }

    std::string& m_file;
    size_t m_sector = 512;
    std::vector<size_t> m_entries;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_bench_message OUT.msg COUNT [BYTES]\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const long bytes = argc == 4 ? std::atol(argv[3]) : 200;
    if (count < 0 || bytes < 0) {
        std::fprintf(stderr, "make_bench_message: COUNT and BYTES are numbers of 0 or more\n");
        return 2;
    }
    Elements message = {FixedProperties(32, {}), Unicode(0x0037, "Benchmark message"),
                        Unicode(0x1000, "A message of " + std::to_string(count) + " attachments.")};
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "file-%05d.txt", i + 1);
        std::string data = "attachment " + std::to_string(i + 1) + "\n";
        while (static_cast<long>(data.size()) < bytes)
            data += data;
        data.resize(static_cast<size_t>(bytes));
        message.push_back(FileAttachment(i, name, data));
    }
    if (!testsupport::WriteCompoundFile(argv[1], message)) {
        std::fprintf(stderr, "make_bench_message: %s cannot be written\n", argv[1]);
        return 1;
    }
    std::string file;
    {
        std::ifstream in(argv[1], std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Directory(file).Balance();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return out.good() ? 0 : 1;
}
