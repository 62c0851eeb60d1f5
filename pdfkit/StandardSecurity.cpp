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
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    int length = last - first;
    if (length > kMaxPasswordBytes) {
        length = kMaxPasswordBytes;
        while (length > 0 && (static_cast<unsigned char>(text[first + length]) & 0xC0) == 0x80)
            --length;
    }
    return CString(text + first, length);
}

void CopyPassword(char* target, const CString& password)
{
    std::memcpy(target, password.GetString(), static_cast<size_t>(password.GetLength()));
    target[password.GetLength()] = '\0';
}

}  // namespace

bool ApplyStandardSecurity(CAcrobatDoc& document, const CSecuritySettings& settings)
{
    if (!settings.IsSecurityRequired())
        return true;
    const uint32_t permissions = static_cast<uint32_t>(settings.GetPermissionFlags());

    CString openPassword = settings.m_strPassword;
    if (settings.m_bUseFileMapping) {
        CString mapped;
        if (settings.LookupMappedPassword(::GetFileName(document.GetPath()), mapped))
            openPassword = mapped;
    }
    openPassword = CleanPassword(openPassword);
    const CString permsPassword = CleanPassword(settings.m_strPermPassword);
    const bool hasOpen = !openPassword.IsEmpty() && settings.m_bPasswordProtect;
    const bool hasPerms = !permsPassword.IsEmpty() && settings.m_bPasswordProtect;
    if (!hasOpen && !hasPerms)
        return false;

    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDDoc doc = document.GetPDDoc();
        host::PDModel::DocSetNewSecurityHandler(doc, host::Core::AtomFromText("Standard"));
        host::StdSecurityData* data = static_cast<host::StdSecurityData*>(host::PDModel::DocNewSecurityData(doc));
        if (data != nullptr) {
            data->size = sizeof *data;
            data->hasOpenPassword = hasOpen ? 1 : 0;
            data->openPasswordChanged = data->hasOpenPassword;
            if (hasOpen)
                CopyPassword(data->openPassword, openPassword);
            data->hasPermsPassword = hasPerms ? 1 : 0;
            data->permsPasswordChanged = data->hasPermsPassword;
            if (hasPerms)
                CopyPassword(data->permsPassword, permsPassword);
            data->permissions = permissions;
            data->keyLength = kKeyLengthBytes;
            host::PDModel::DocSetNewSecurityData(doc, data);
            host::PDModel::DocSetFlags(doc, kDocFlagFullSave);
            ok = true;
        }
    });
    return result.Succeeded() && ok;
}
