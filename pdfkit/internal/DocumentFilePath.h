// The path of a document's file as a new host path (hold it in a
// host::PathHolder).
#pragma once

#include "host/Host.h"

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
