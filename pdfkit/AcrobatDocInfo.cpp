// CAcrobatDoc: document information and the catalog entries copied with it.
#include "AcrobatDoc.h"

#include <cstring>

#include "host/Host.h"

namespace {

const char* const kInfoKeys[] = {"Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate"};

// The document-level catalog entries an output takes from its input.
const char* const kCatalogKeys[] = {"URI",      "Lang",       "AA",         "OutputIntents",
                                    "OpenAction", "PageMode", "PageLayout", "MarkInfo",
                                    "SpiderInfo", "ViewerPreferences", "Metadata"};

const int kInfoBufferSize = 256;

}  // namespace

bool CAcrobatDoc::GetInfo(LPCSTR key, CString& value)
{
    value.Empty();
    bool ok = false;
    HOST_DURING
        char buffer[kInfoBufferSize];
        buffer[0] = '\0';
        host::PDModel::DocGetInfo(m_pdDoc, key, buffer, kInfoBufferSize);
        buffer[kInfoBufferSize - 1] = '\0';
        if (buffer[0] != '\0') {
            value = buffer;
            ok = true;
        }
    HOST_HANDLER
        value.Empty();
        ok = false;
    HOST_END_HANDLER
    return ok;
}

bool CAcrobatDoc::SetInfo(LPCSTR key, LPCSTR value)
{
    if (value == nullptr || *value == '\0')
        return true;
    bool ok = false;
    HOST_DURING
        host::PDModel::DocSetInfo(m_pdDoc, key, value, static_cast<int32_t>(strlen(value)));
        ok = true;
    HOST_HANDLER
        ok = false;
    HOST_END_HANDLER
    return ok;
}

bool CAcrobatDoc::CopyInfoAndCatalogFrom(CAcrobatDoc& source)
{
    if (!HasDocument())
        return false;
    for (const char* key : kInfoKeys) {
        CString value;
        if (source.GetInfo(key, value) && !value.IsEmpty())
            SetInfo(key, value);
    }
    if (!source.HasDocument())
        return true;
    for (const char* key : kCatalogKeys) {
        // Each entry on its own: one that cannot be copied does not stop the
        // others.
        HOST_DURING
            CopyCatalogEntry(source, key);
        HOST_HANDLER
        HOST_END_HANDLER
    }
    return true;
}
