/*
 * Stores three settings records in one cabinet, each in a sub-cabinet under its own key, and reads
 * them back. Saving goes through PutRecord and loading through GetRecord; both leave the contents
 * of a sub-cabinet to the record's own SaveToCab and LoadFromCab. The keys are spelled out in both
 * methods and must agree, or a saved record would count as missing.
 */
#include "SplitSettings.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

namespace {

template <class Record>
void PutRecord(host::ASCab cab, const char* key, const Record& record)
{
    host::ASCab sub = AX::CabNew();
    if (host::IsNull(sub))
        return;
    record.SaveToCab(sub);
    AX::CabPutCab(cab, key, sub);
}

// Reads the record from the sub-cabinet under the key; without one the
// record takes its defaults and the key is added to the missing list.
template <class Record>
void GetRecord(host::ASCab cab, const char* key, Record& record, CString& missing)
{
    host::ASCab sub = AX::CabGetCab(cab, key);
    if (host::IsNull(sub)) {
        record = Record();
        // The separator goes in only before a second or later name, as in "SecuritySettings",
        // "OutputSettings".
        if (!missing.IsEmpty())
            missing += ", ";
        missing += CString("\"") + key + "\"";
        return;
    }
    record.LoadFromCab(sub);
}

}  // namespace

bool CSplitSettings::SaveToCab(host::ASCab cab) const
{
    AX::CabMakeEmpty(cab);
    PutRecord(cab, "SecuritySettings", m_SecuritySettings);
    PutRecord(cab, "FilenameSettings", m_FilenameSettings);
    PutRecord(cab, "OutputSettings", m_OutputSettings);
    return true;
}

bool CSplitSettings::LoadFromCab(host::ASCab cab, CString* pMissing)
{
    CString missing;
    GetRecord(cab, "SecuritySettings", m_SecuritySettings, missing);
    GetRecord(cab, "FilenameSettings", m_FilenameSettings, missing);
    GetRecord(cab, "OutputSettings", m_OutputSettings, missing);
    if (pMissing != nullptr)
        *pMissing = missing;
    return missing.IsEmpty();
}
