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

template <class Record>
bool GetRecord(host::ASCab cab, const char* key, Record& record)
{
    host::ASCab sub = AX::CabGetCab(cab, key);
    if (host::IsNull(sub))
        return false;
    record.LoadFromCab(sub);
    return true;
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

bool CSplitSettings::LoadFromCab(host::ASCab cab)
{
    return GetRecord(cab, "SecuritySettings", m_SecuritySettings) &&
           GetRecord(cab, "FilenameSettings", m_FilenameSettings) &&
           GetRecord(cab, "OutputSettings", m_OutputSettings);
}
