// CWordFinder: owns one host word finder of a document (PDModel
// WordFinderNew) in a host::WordFinderHolder, destroyed with the wrapper.
//
// The flags are the host's: 4 for the split, output naming, text search and
// link text, 8 for the page labels.
#pragma once

#include <cstdint>

#include "host/HostHolders.h"
#include "host/Types.h"

class CWordFinder {
public:
    CWordFinder() = default;
    // Create(doc, flags); test IsValid for the result.
    CWordFinder(host::PDDoc doc, uint16_t flags) { Create(doc, flags); }
    CWordFinder(const CWordFinder&) = delete;
    CWordFinder& operator=(const CWordFinder&) = delete;

    // Destroys the finder held, then makes one for the document. False for
    // a null document or when the host raises an error (nothing held).
    bool Create(host::PDDoc doc, uint16_t flags);
    // Destroys the finder held (nothing when none).
    void Destroy();

    host::PDWordFinder Get() const { return m_finder.Get(); }
    bool IsValid() const { return !m_finder.IsNull(); }

private:
    host::WordFinderHolder m_finder;
};
