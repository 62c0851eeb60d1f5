// A host path object released when the holder goes (also when a host error
// passes through), and the path of a document's file.
#pragma once

#include "host/Host.h"

class CHostPathHolder {
public:
    CHostPathHolder() = default;
    explicit CHostPathHolder(host::ASPath path) : m_path(path) {}
    ~CHostPathHolder() { Release(); }
    CHostPathHolder(const CHostPathHolder&) = delete;
    CHostPathHolder& operator=(const CHostPathHolder&) = delete;

    host::ASPath Get() const { return m_path; }
    bool IsNull() const { return host::IsNull(m_path); }
    // Releases the path held before.
    void Reset(host::ASPath path)
    {
        Release();
        m_path = path;
    }
    // Releases the path now; a host error here is swallowed (nothing is left
    // to release).
    void Release()
    {
        host::ASPath path = m_path;
        m_path = host::ASPath{};
        if (host::IsNull(path))
            return;
        try {
            host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        } catch (const host::HostError&) {
        }
    }

private:
    host::ASPath m_path{};
};

// A new host path of the document's file; null for a document without one.
inline host::ASPath NewDocumentFilePath(host::PDDoc doc)
{
    if (host::IsNull(doc))
        return host::ASPath{};
    host::ASFile file = host::PDModel::DocFile(doc);
    if (host::IsNull(file))
        return host::ASPath{};
    return host::AcroSupport::PathOfFile(file);
}
