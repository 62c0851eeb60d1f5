// CAcrobatDoc: document information and the catalog entries copied with it.
#include "AcrobatDoc.h"

#include <cstring>

#include "StringHelpers.h"

#include "host/Host.h"

namespace {

const char* const kInfoKeys[] = {"Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate"};

// The document-level catalog entries an output takes from its input.
const char* const kCatalogKeys[] = {"URI",      "Lang",       "AA",         "OutputIntents",
                                    "OpenAction", "PageMode", "PageLayout", "MarkInfo",
                                    "SpiderInfo", "ViewerPreferences", "Metadata"};

// An entry is read up to 255 characters; a character takes at most four
// bytes.
const int kInfoCharacters = 255;
const int kInfoBufferSize = 4 * kInfoCharacters + 4;

}  // namespace

bool CAcrobatDoc::GetInfo(LPCSTR key, CString& value)
{
    value.Empty();
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        char buffer[kInfoBufferSize];
        buffer[0] = '\0';
        host::PDModel::DocGetInfo(m_pdDoc, key, buffer, kInfoBufferSize);
        buffer[kInfoBufferSize - 1] = '\0';
        if (buffer[0] != '\0') {
            value = FirstCharacters(buffer, kInfoCharacters);
            ok = true;
        }
    });
    if (result.Failed())
        value.Empty();
    return result.Succeeded() && ok;
}

bool CAcrobatDoc::SetInfo(LPCSTR key, LPCSTR value)
{
    if (value == nullptr || *value == '\0')
        return true;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDModel::DocSetInfo(m_pdDoc, key, value, static_cast<int32_t>(strlen(value)));
    });
    return result.Succeeded();
}

bool CAcrobatDoc::CopyInfoFrom(CAcrobatDoc& source)
{
    if (!HasDocument())
        return false;
    for (const char* key : kInfoKeys) {
        CString value;
        if (source.GetInfo(key, value) && !value.IsEmpty())
            SetInfo(key, value);
    }
    return true;
}

bool CAcrobatDoc::CopyInfoAndCatalogFrom(CAcrobatDoc& source)
{
    if (!HasDocument())
        return false;
    CInfoAndCatalog entries;
    source.ReadInfoAndCatalog(entries);
    return CopyInfoAndCatalogFrom(source, entries);
}

void CAcrobatDoc::ReadInfoAndCatalog(CInfoAndCatalog& entries)
{
    entries.infoKeys.RemoveAll();
    entries.infoValues.RemoveAll();
    entries.catalogKeys.RemoveAll();
    if (!HasDocument())
        return;
    for (const char* key : kInfoKeys) {
        CString value;
        if (GetInfo(key, value) && !value.IsEmpty()) {
            entries.infoKeys.Add(key);
            entries.infoValues.Add(value);
        }
    }
    for (const char* key : kCatalogKeys) {
        // An entry that cannot be read is tried again by each copy.
        bool present = true;
        host::RunInFrame([&] {
            present = !host::Cos::ObjEqual(host::Cos::DictGet(GetCatalog(), host::Core::AtomFromText(key)),
                                           host::Cos::NullObj());
        });
        if (present)
            entries.catalogKeys.Add(key);
    }
}

bool CAcrobatDoc::CopyInfoAndCatalogFrom(CAcrobatDoc& source, const CInfoAndCatalog& entries)
{
    if (!HasDocument())
        return false;
    for (INT_PTR i = 0; i < entries.infoKeys.GetSize(); ++i)
        SetInfo(entries.infoKeys[i], entries.infoValues[i]);
    if (!source.HasDocument())
        return true;
    for (INT_PTR i = 0; i < entries.catalogKeys.GetSize(); ++i) {
        // Each entry on its own: one that cannot be copied does not stop the
        // others, and the document stays as good without it.
        host::RunInFrame([&] { CopyCatalogEntry(source, entries.catalogKeys[i]); });
    }
    return true;
}
