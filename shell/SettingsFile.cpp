#include "SettingsFile.h"

#include "FileOperations.h"
#include "HostFileSystem.h"
#include "SettingsCabinet.h"
#include "RunFiles.h"

#include "host/ASExtra.h"
#include "host/ExceptionFrame.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"

namespace {

CString g_lastBackupPath;

// Moves the unreadable file aside; false when it stays where it is. The
// settings file belongs to no run (it is read before any command runs and
// outlives them all): its backup asks an account of its own, which knows
// no file but what is on disk, for a name nothing has.
bool KeepAsBackup(LPCSTR path)
{
    CString backup = CString(path) + ".bak";
    const CRunFiles settingsOnly;
    CString reason;
    if (!settingsOnly.TakeName(backup, CRunFiles::Numbering::Underscore, false, reason))
        return false;
    DWORD error = 0;
    if (!MoveFileLongPath(path, backup, error))
        return false;
    g_lastBackupPath = backup;
    return true;
}

}  // namespace

host::ASCab OpenSettingsForUpdate(LPCSTR path)
{
    g_lastBackupPath.Empty();
    if (path == nullptr || *path == '\0')
        return host::ASCab();
    host::ASCab cab = LoadCabFromFile(path);
    if (!host::IsNull(cab))
        return cab;
    if (FileExists(path) && !KeepAsBackup(path))
        return host::ASCab();
    // A host that gives no cabinet leaves the settings unstored, as a null answer says.
    const host::FrameResult result = host::RunInFrame([&] { cab = host::ASExtra::CabNew(); });
    return result.Succeeded() ? cab : host::ASCab();
}

bool SaveSettings(LPCSTR path, host::ASCab cab)
{
    if (path == nullptr || *path == '\0' || host::IsNull(cab))
        return false;
    CreateParentFolder(path);
    return SaveCabToFile(path, cab);
}

CString GetLastSettingsBackupPath()
{
    return g_lastBackupPath;
}

void NoteSettingsFile(LPCSTR path, bool read)
{
    if (path == nullptr || *path == '\0')
        return;
    const char* outcome = read ? "read" : (PathExists(path) ? "unreadable: defaults" : "absent: defaults");
    win32::Transcript::Instance().Write("SETTINGS " + win32::JsonQuote(path) + " " + outcome);
}
