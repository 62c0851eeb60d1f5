#include "SplitCommand.h"

#include "SettingsCabinet.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

CSplitCommand::CSplitCommand() : m_nSplitMode(kSplitPageRanges) {}

CSplitCommand::~CSplitCommand() = default;

bool CSplitCommand::SaveToCab(host::ASCab cab) const
{
    AX::CabMakeEmpty(cab);
    AX::CabPutInt(cab, "SplitMode", m_nSplitMode);
    host::ASCab settings = AX::CabNew();
    if (!host::IsNull(settings)) {
        m_Settings.SaveToCab(settings);
        AX::CabPutCab(cab, "Settings", settings);
    }
    AX::CabPutInt(cab, "NumOutputFiles", static_cast<int32_t>(m_arrGroups.GetSize()));
    for (INT_PTR i = 0; i < m_arrGroups.GetSize(); ++i) {
        host::ASCab sub = AX::CabNew();
        if (host::IsNull(sub))
            return false;
        if (!m_arrGroups[i].SaveToCab(sub)) {
            AX::CabDestroy(sub);
            return false;
        }
        AX::CabPutCab(cab, NumberedKey("Doc", static_cast<int>(i)), sub);
    }
    AX::CabRemoveEmpty(cab, true);
    return true;
}

bool CSplitCommand::LoadFromCab(host::ASCab cab)
{
    m_nSplitMode = AX::CabGetInt(cab, "SplitMode", 0);
    if (m_nSplitMode < kSplitEqualPages || m_nSplitMode > kSplitFileSize)
        return false;
    host::ASCab settings = AX::CabGetCab(cab, "Settings");
    if (host::IsNull(settings))
        return false;
    m_Settings.LoadFromCab(settings);
    m_arrGroups.RemoveAll();
    const int count = AX::CabGetInt(cab, "NumOutputFiles", 0);
    for (int i = 0; i < count; ++i) {
        host::ASCab sub = AX::CabGetCab(cab, NumberedKey("Doc", i));
        if (host::IsNull(sub))
            return false;
        CGroupOfPageRanges group;
        if (!group.LoadFromCab(sub))
            return false;
        m_arrGroups.Add(group);
    }
    return true;
}

bool CSplitCommand::SaveToFile(LPCSTR path) const
{
    bool saved = false;
    host::ASCab cab{};
    HOST_DURING
        cab = AX::CabNew();
        saved = !host::IsNull(cab) && SaveToCab(cab) && SaveCabToFile(path, cab);
    HOST_HANDLER
        saved = false;
    HOST_END_HANDLER
    if (!host::IsNull(cab))
        AX::CabDestroy(cab);
    return saved;
}

bool CSplitCommand::LoadFromFile(LPCSTR path)
{
    host::ASCab cab = LoadCabFromFile(path);
    if (host::IsNull(cab))
        return false;
    bool loaded = false;
    HOST_DURING
        loaded = LoadFromCab(cab);
    HOST_HANDLER
        loaded = false;
    HOST_END_HANDLER
    AX::CabDestroy(cab);
    return loaded;
}
