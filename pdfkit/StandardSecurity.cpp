/*
 * Decides whether password security can be put on a document, explains why not, and applies it.
 * The check and the applying step clean the passwords in the same way and both need password
 * protection to be on with at least one password left, so they agree when given the same settings
 * and file name. Applying hands a filled security record to the host's "Standard" handler; nothing
 * is saved here. When no security is required, both succeed without touching anything.
 */
#include "StandardSecurity.h"

#include <cctype>
#include <cstring>

#include "AcrobatDoc.h"
#include "PathText.h"
#include "SecuritySettings.h"
#include "host/Host.h"

namespace {

const int kMaxPasswordBytes = 255;
const uint32_t kKeyLengthBytes = 16;
const uint32_t kDocFlagFullSave = 2;

// White space removed at both ends, cut to 255 bytes between characters.
CString CleanPassword(const CString& password)
{
    const char* text = password.GetString();
    int first = 0;
    int last = password.GetLength();
    // The cast matters: isspace is undefined for negative values, which bytes above 127 are where
    // char is signed.
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    int length = last - first;
    if (length > kMaxPasswordBytes) {
        length = kMaxPasswordBytes;
        // Steps back while the first byte cut off is a UTF-8 continuation byte. If a two-byte
        // character occupies bytes 254 and 255, the cut moves from 255 to 254 and the whole
        // character is dropped instead of leaving half of it.
        while (length > 0 && (static_cast<unsigned char>(text[first + length]) & 0xC0) == 0x80)
            --length;
    }
    return CString(text + first, length);
}

void CopyPassword(char* target, const CString& password)
{
    // The target needs the length plus one byte, at most 256 for a cleaned password. Pass only
    // results of CleanPassword, since the length is not checked here.
    std::memcpy(target, password.GetString(), static_cast<size_t>(password.GetLength()));
    target[password.GetLength()] = '\0';
}

// The open password of a document of that file name: the one the file
// mapping gives (when the mapping is on and has one), else "Password".
CString OpenPasswordFor(const CSecuritySettings& settings, LPCSTR fileName)
{
    CString openPassword = settings.m_strPassword;
    if (settings.m_bUseFileMapping) {
        CString mapped;
        // A successful lookup replaces the general password even if the mapped text is empty; a
        // failed one keeps the general password.
        if (settings.LookupMappedPassword(fileName, mapped))
            openPassword = mapped;
    }
    return CleanPassword(openPassword);
}

}  // namespace

bool CanApplyStandardSecurity(const CSecuritySettings& settings, LPCSTR outputFileName)
{
    if (!settings.IsSecurityRequired())
        return true;
    if (!settings.m_bPasswordProtect)
        return false;
    // Tested after cleaning, so a password made only of blanks counts as none. Either password is
    // enough.
    return !OpenPasswordFor(settings, outputFileName).IsEmpty() || !CleanPassword(settings.m_strPermPassword).IsEmpty();
}

// Meant for settings that CanApplyStandardSecurity has refused; it does not repeat that check and
// returns a reason for any settings.
CString DescribeSecurityConflict(const CSecuritySettings& security)
{
    const struct {
        bool granted;
        const char* key;
    } permissions[] = {{security.m_bCanPrint, "CanPrint"},
                       {security.m_bHiResPrinting, "HiResPrinting"},
                       {security.m_bCanEdit, "CanEdit"},
                       {security.m_bCanCopy, "CanCopy"},
                       {security.m_bCanEditNotes, "CanEditNotes"},
                       {security.m_bCanExtractPages, "CanExtractPages"},
                       {security.m_bCanFillForms, "CanFillForms"},
                       {security.m_bCanAssemble, "CanAssemble"},
                       {security.m_bCanCreateTemplates, "CanCreateTemplates"}};
    CString restricted;
    // With everything allowed the single permissions are not looked at, and the list stays empty.
    if (!security.m_bAllowAll)
        for (const auto& permission : permissions)
            if (!permission.granted)
                restricted += CString(restricted.IsEmpty() ? "" : ", ") + permission.key;
    CString reason;
    // Chosen by the list first: nothing restricted means only a password is lacking. Otherwise the
    // switch for password protection decides between the other two texts. With printing and
    // copying denied, the list reads "CanPrint, CanCopy".
    if (restricted.IsEmpty())
        reason = "Password protection is asked for, but the security cannot be applied: give an open or a "
                 "permissions password.";
    else if (!security.m_bPasswordProtect)
        reason.Format("The security settings restrict %s, but \"PasswordProtect\" is off: restrictions need a "
                      "password. Turn on \"PasswordProtect\" with an open or a permissions password, or grant "
                      "every permission.",
                      restricted.GetString());
    else
        reason.Format("The security settings restrict %s, but no open or permissions password is given: "
                      "restrictions need a password.",
                      restricted.GetString());
    return reason;
}

bool ApplyStandardSecurity(CAcrobatDoc& document, const CSecuritySettings& settings)
{
    if (!settings.IsSecurityRequired())
        return true;
    const uint32_t permissions = static_cast<uint32_t>(settings.GetPermissionFlags());

    // The file name selects the mapped password, so a check made beforehand must use the name the
    // document has now.
    const CString openPassword = OpenPasswordFor(settings, ::GetFileName(document.GetPath()));
    const CString permsPassword = CleanPassword(settings.m_strPermPassword);
    const bool hasOpen = !openPassword.IsEmpty() && settings.m_bPasswordProtect;
    const bool hasPerms = !permsPassword.IsEmpty() && settings.m_bPasswordProtect;
    // Leaves before the host is called, so the document keeps its present security.
    if (!hasOpen && !hasPerms)
        return false;

    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDDoc doc = document.GetPDDoc();
        // The handler has to be chosen first, because the security data requested next belongs to
        // the new handler.
        host::PDModel::DocSetNewSecurityHandler(doc, host::Core::AtomFromText("Standard"));
        host::StdSecurityData* data = static_cast<host::StdSecurityData*>(host::PDModel::DocNewSecurityData(doc));
        if (data != nullptr) {
            data->size = sizeof *data;
            data->hasOpenPassword = hasOpen ? 1 : 0;
            // Follows the flag above, so a password that is not given is marked both absent and
            // unchanged.
            data->openPasswordChanged = data->hasOpenPassword;
            if (hasOpen)
                CopyPassword(data->openPassword, openPassword);
            data->hasPermsPassword = hasPerms ? 1 : 0;
            data->permsPasswordChanged = data->hasPermsPassword;
            if (hasPerms)
                CopyPassword(data->permsPassword, permsPassword);
            data->permissions = permissions;
            // Counted in bytes: 16 makes a 128-bit key.
            data->keyLength = kKeyLengthBytes;
            host::PDModel::DocSetNewSecurityData(doc, data);
            // Encryption changes strings and streams throughout the file, so the next save must
            // write it in full rather than append to it.
            host::PDModel::DocSetFlags(doc, kDocFlagFullSave);
            // Stays false when the host gives no data record, which makes the function report
            // failure even without a host error.
            ok = true;
        }
    });
    return result.Succeeded() && ok;
}
