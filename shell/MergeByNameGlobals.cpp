/*
 * Keeps the two merge-by-name settings objects for the whole process and moves them to and from
 * their sub-cabinets of the settings cabinet. Loading, saving and comparing go through one helper
 * each, called once per key. Saving and comparing both build their cabinet with SavedCab, so they
 * agree on what would be written.
 */
#include "MergeByNameGlobals.h"

#include "MergeByNameSettings.h"

#include "SettingsCabinet.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

namespace {

CMergeByNameSettings g_fromFolders;
CMergeByNameSettings g_similar;

const char kFromFoldersKey[] = "MergeFromFolders";
const char kSimilarKey[] = "MergeSimilar";

void LoadOne(host::ASCab settings, const char* key, CMergeByNameSettings& target)
{
    // An absent sub-cabinet is no error: the target keeps its present values.
    host::ASCab cab = AX::CabGetCab(settings, key);
    if (host::IsNull(cab))
        return;
    // Read into a copy, so a sub-cabinet without its security or naming
    // leaves the settings as they were.
    CMergeByNameSettings read = target;
    if (read.LoadFromCab(cab))
        target = read;
}

// A new cabinet holding the settings; the caller's.
host::ASCab SavedCab(const CMergeByNameSettings& source)
{
    host::CabHolder cab(AX::CabNew());
    source.SaveToCab(cab.Get());
    return cab.Detach();
}

void SaveOne(host::ASCab settings, const char* key, const CMergeByNameSettings& source)
{
    // The new cabinet is handed over to the settings cabinet, so no holder releases it here.
    AX::CabPutCab(settings, key, SavedCab(source));
}

bool SavedAsIn(host::ASCab settings, const char* key, const CMergeByNameSettings& source)
{
    // This cabinet is built only for the comparison, so the holder keeps it and releases it.
    host::CabHolder cab(SavedCab(source));
    return CabinetsEqual(cab.Get(), AX::CabGetCab(settings, key));
}

}  // namespace

CMergeByNameSettings& TheMergeFromFoldersSettings()
{
    return g_fromFolders;
}

CMergeByNameSettings& TheMergeSimilarSettings()
{
    return g_similar;
}

void LoadMergeByNameSettings(host::ASCab settings)
{
    LoadOne(settings, kFromFoldersKey, g_fromFolders);
    LoadOne(settings, kSimilarKey, g_similar);
}

void SaveMergeByNameSettings(host::ASCab settings)
{
    SaveOne(settings, kFromFoldersKey, g_fromFolders);
    SaveOne(settings, kSimilarKey, g_similar);
}

bool MergeByNameSettingsAsIn(host::ASCab settings)
{
    return SavedAsIn(settings, kFromFoldersKey, g_fromFolders) && SavedAsIn(settings, kSimilarKey, g_similar);
}
