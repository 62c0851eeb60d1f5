/*
 * Stores a split's record in a cabinet and restores it, directly or through a file. The file
 * methods run the cabinet methods inside a host frame; LoadFromCab leaves the work to ReadCab and
 * hands on its problem text. Reading changes the record in place, in the order mode, settings,
 * groups, so a failed load can leave it partly replaced.
 */
#include "SplitCommand.h"

#include "SettingsCabinet.h"
#include "internal/CabinetValues.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

CSplitCommand::CSplitCommand() : m_nSplitMode(kSplitPageRanges) {}

CSplitCommand::~CSplitCommand() = default;

bool CSplitCommand::SaveToCab(host::ASCab cab) const
{
    AX::CabMakeEmpty(cab);
    AX::CabPutInt(cab, "SplitMode", m_nSplitMode);
    host::CabHolder settings(AX::CabNew());
    if (!settings.IsNull()) {
        m_Settings.SaveToCab(settings.Get());
        AX::CabPutCab(cab, "Settings", settings.Detach());
    }
    // The count goes in before the groups: if the second of three cannot be written, the cabinet
    // says 3 but holds only "Doc0", and a later load stops at "Doc1".
    AX::CabPutInt(cab, "NumOutputFiles", static_cast<int32_t>(m_arrGroups.GetSize()));
    for (INT_PTR i = 0; i < m_arrGroups.GetSize(); ++i) {
        host::CabHolder sub(AX::CabNew());
        if (sub.IsNull() || !m_arrGroups[i].SaveToCab(sub.Get()))
            return false;
        AX::CabPutCab(cab, NumberedKey("Doc", static_cast<int>(i)), sub.Detach());
    }
    AX::CabRemoveEmpty(cab, true);
    return true;
}

bool CSplitCommand::LoadFromCab(host::ASCab cab, CString* pProblem)
{
    CString problem;
    const bool loaded = ReadCab(cab, problem);
    if (pProblem != nullptr)
        *pProblem = problem;
    return loaded;
}

bool CSplitCommand::ReadCab(host::ASCab cab, CString& problem)
{
    m_strDefaultedSettings.Empty();
    // An absent mode reads as 0, equal pages, not as the constructor's 2.
    m_nSplitMode = AX::CabGetInt(cab, "SplitMode", 0);
    if (m_nSplitMode < kSplitEqualPages || m_nSplitMode > kSplitFileSize) {
        problem.Format("\"SplitMode\" is %d; the split modes are 0 to 4.", m_nSplitMode);
        return false;
    }
    host::ASCab settings = AX::CabGetCab(cab, "Settings");
    if (host::IsNull(settings)) {
        problem = "the sub-cabinet \"Settings\" is missing.";
        return false;
    }
    // A settings record without its sub-cabinet reads as its defaults.
    m_Settings.LoadFromCab(settings, &m_strDefaultedSettings);
    m_arrGroups.RemoveAll();
    const int count = AX::CabGetInt(cab, "NumOutputFiles", 0);
    for (int i = 0; i < count; ++i) {
        const CString key = NumberedKey("Doc", i);
        host::ASCab sub = AX::CabGetCab(cab, key);
        if (host::IsNull(sub)) {
            problem.Format("the sub-cabinet \"%s\" is missing (\"NumOutputFiles\" is %d).", key.GetString(), count);
            return false;
        }
        // Read into a local group first, so one that fails halfway is not added.
        CGroupOfPageRanges group;
        CString inner;
        if (!group.LoadFromCab(sub, &inner)) {
            problem.Format("the output document \"%s\" cannot be read: the entry \"%s/%s\" is missing or out of "
                           "range.",
                           key.GetString(), key.GetString(), inner.GetString());
            return false;
        }
        m_arrGroups.Add(group);
    }
    return true;
}

bool CSplitCommand::SaveToFile(LPCSTR path) const
{
    bool saved = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::CabHolder cab(AX::CabNew());
        // The file is written only once the whole record is in the cabinet, so a group that fails
        // to save leaves an existing file as it was.
        saved = !cab.IsNull() && SaveToCab(cab.Get()) && SaveCabToFile(path, cab.Get());
    });
    return result.Succeeded() && saved;
}

bool CSplitCommand::LoadFromFile(LPCSTR path)
{
    host::CabHolder cab(LoadCabFromFile(path));
    if (cab.IsNull())
        return false;
    bool loaded = false;
    // The problem text is dropped here; a caller that wants the reason needs LoadFromCab.
    const host::FrameResult result = host::RunInFrame([&] { loaded = LoadFromCab(cab.Get()); });
    return result.Succeeded() && loaded;
}
