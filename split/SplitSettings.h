// CSplitSettings: the three settings records of a split side by side: what
// is done to each output, its security and its naming.
#pragma once

#include "FilenameSettings.h"
#include "OutputSettings.h"
#include "SecuritySettings.h"

#include "host/Types.h"

class CSplitSettings {
public:
    CSplitSettings() = default;
    virtual ~CSplitSettings() = default;
    CSplitSettings(const CSplitSettings&) = default;
    CSplitSettings& operator=(const CSplitSettings&) = default;

    // Empties the cabinet and puts the records into the new sub-cabinets
    // "SecuritySettings", "FilenameSettings" and "OutputSettings", in this
    // order. True.
    bool SaveToCab(host::ASCab cab) const;
    // Reads the three sub-cabinets in the same order. A missing one gives
    // its record the defaults and the others are still read; false then,
    // with *pMissing (when given) naming the missing ones ("\"SecuritySettings\"").
    bool LoadFromCab(host::ASCab cab, CString* pMissing = nullptr);

    COutputSettings m_OutputSettings;
    CSecuritySettings m_SecuritySettings;
    CFilenameSettings m_FilenameSettings;
};
