// Writes small compound files (structured storage) for tests, so that the
// storage layer and the message-file reader can be fed files whose every
// element a test chooses.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A stream with its bytes, or a storage with its elements.
struct CompoundElement {
    std::string name;
    bool storage = false;
    std::string data;
    std::vector<CompoundElement> children;

    static CompoundElement Stream(const std::string& name, const std::string& data);
    static CompoundElement Storage(const std::string& name, std::vector<CompoundElement> children);
};

// Writes a compound file whose root storage holds the elements. False when
// the file could not be written.
bool WriteCompoundFile(const std::string& path, const std::vector<CompoundElement>& elements);

// Writes a compound file whose root holds `count` empty attachment storages
// linked as one chain, the shape a reader that follows the links
// recursively cannot survive when it is long: each storage the child of the
// one before (nested), or the right sibling of the one before (a directory
// tree that never branches). False when the file could not be written.
bool WriteChainedCompoundFile(const std::string& path, int count, bool nested);

}  // namespace testsupport
