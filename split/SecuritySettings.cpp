/*
 * Turns a record's permission switches and passwords into what an output needs to know: one
 * permission word, and whether security must be applied at all. IsSecurityRequired builds on
 * GetPermissionFlags, so the two agree on what counts as a restriction. The two cabinet methods
 * store and restore the record and are also the path CopyFrom takes; a field left out of either
 * one does not reach the copy.
 */
#include "SecuritySettings.h"

#include "SettingsCabinet.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

int CSecuritySettings::GetPermissionFlags() const
{
    if (m_bAllowAll)
        return kAllPermissions;
    // This word lacks exactly the nine bits added below, 0x20DBC together, so granting them all
    // gives 0xFFFFFFFF, which is kAllPermissions. Refusing only printing gives 0xFFFFFFFB, or -5.
    // A further switch must have its bit clear here, or refusing it has no effect.
    unsigned flags = 0xFFFDF243u;
    if (m_bCanPrint)
        flags |= 0x4;
    if (m_bCanEdit)
        flags |= 0x8;
    if (m_bCanCopy)
        flags |= 0x10;
    if (m_bCanEditNotes)
        flags |= 0x20;
    if (m_bCanExtractPages)
        flags |= 0x80;
    if (m_bCanFillForms)
        flags |= 0x100;
    if (m_bCanAssemble)
        flags |= 0x400;
    if (m_bHiResPrinting)
        flags |= 0x800;
    if (m_bCanCreateTemplates)
        flags |= 0x20000;
    return static_cast<int>(flags);
}

bool CSecuritySettings::IsSecurityRequired() const
{
    if (GetPermissionFlags() != kAllPermissions)
        return true;
    // Stored passwords count only while m_bPasswordProtect is on, whereas a restricted permission
    // calls for security without it. File mapping and the password search are not consulted.
    return m_bPasswordProtect && (!m_strPassword.IsEmpty() || !m_strPermPassword.IsEmpty() ||
                                  m_bUseDataSourceForOpenPassword || m_bUseDataSourceForPermissionsPassword);
}

void CSecuritySettings::AllowAll()
{
    m_bAllowAll = true;
    m_bPasswordProtect = false;
    m_strPassword.Empty();
    m_strPermPassword.Empty();
    // The single switches are set too, so the permission word stays -1 if m_bAllowAll is turned
    // off later.
    m_bCanCopy = m_bCanEdit = m_bCanEditNotes = m_bCanPrint = m_bCanFillForms = true;
    m_bCanAssemble = m_bCanCreateTemplates = m_bHiResPrinting = m_bCanExtractPages = true;
}

bool CSecuritySettings::CopyFrom(const CSecuritySettings& other)
{
    host::CabHolder cab(AX::CabNew());
    if (cab.IsNull())
        return false;
    other.SaveToCab(cab.Get());
    LoadFromCab(cab.Get());
    return true;
}

bool CSecuritySettings::LookupMappedPassword(LPCSTR fileName, CString& password) const
{
    // Only the searched name is lowered, so the map's keys must already be lower case, and a path
    // is not cut down to its file name. A null name is looked up as an empty key.
    // m_bUseFileMapping is not checked here.
    CString key(fileName != nullptr ? fileName : "");
    key.MakeLower();
    return m_mapFileMapping.Lookup(key, password) != FALSE;
}

bool CSecuritySettings::SaveToCab(host::ASCab cab) const
{
    AX::CabMakeEmpty(cab);
    AX::CabPutBool(cab, "CanExtractPages", m_bCanExtractPages);
    AX::CabPutBool(cab, "PasswordProtect", m_bPasswordProtect);
    AX::CabPutBool(cab, "CanCopy", m_bCanCopy);
    AX::CabPutBool(cab, "CanEdit", m_bCanEdit);
    AX::CabPutBool(cab, "CanEditNotes", m_bCanEditNotes);
    AX::CabPutBool(cab, "CanPrint", m_bCanPrint);
    AX::CabPutBool(cab, "HiResPrinting", m_bHiResPrinting);
    AX::CabPutBool(cab, "CanFillForms", m_bCanFillForms);
    AX::CabPutBool(cab, "CanAssemble", m_bCanAssemble);
    AX::CabPutBool(cab, "CanCreateTemplates", m_bCanCreateTemplates);
    // The single permissions above are stored as they stand even while this switch overrides them,
    // so they apply again once it is turned off.
    AX::CabPutBool(cab, "AllowAll", m_bAllowAll);
    PutCabText("Password", cab, m_strPassword);
    PutCabText("PermPassword", cab, m_strPermPassword);
    AX::CabPutBool(cab, "UseDataSourceForOpenPassword", m_bUseDataSourceForOpenPassword);
    AX::CabPutBool(cab, "UseDataSourceForPermissionsPassword", m_bUseDataSourceForPermissionsPassword);
    PutCabText("PasswordField", cab, m_strPasswordField);
    PutCabText("PermPasswordField", cab, m_strPermPasswordField);
    AX::CabPutBool(cab, "SearchForPassword", m_bSearchForPassword);
    PutCabText("SearchRegex", cab, m_strSearchRegex);
    AX::CabPutBool(cab, "ExtractPasswordFromPage", m_bExtractPasswordFromPage);
    WriteRectToCab("ExtractionArea", cab, m_rectExtractionArea);
    AX::CabPutBool(cab, "UseFileMapping", m_bUseFileMapping);
    WriteStringMapToCab("FileMapping", cab, m_mapFileMapping);
    AX::CabPutInt(cab, "FirstPageToSearch", m_nFirstPageToSearch);
    AX::CabPutInt(cab, "LastPageToSearch", m_nLastPageToSearch);
    return true;
}

bool CSecuritySettings::LoadFromCab(host::ASCab cab)
{
    m_bPasswordProtect = AX::CabGetBool(cab, "PasswordProtect", false);
    m_strPassword = GetCabString("Password", cab, "");
    // Only the front is trimmed: "  abc " becomes "abc ". A password of nothing but white space
    // becomes empty and no longer counts in IsSecurityRequired.
    m_strPassword.TrimLeft();
    m_strPermPassword = GetCabString("PermPassword", cab, "");
    m_strPermPassword.TrimLeft();
    m_bUseDataSourceForOpenPassword = AX::CabGetBool(cab, "UseDataSourceForOpenPassword", false);
    m_strPasswordField = GetCabString("PasswordField", cab, "");
    m_bUseDataSourceForPermissionsPassword = AX::CabGetBool(cab, "UseDataSourceForPermissionsPassword", false);
    m_strPermPasswordField = GetCabString("PermPasswordField", cab, "");
    m_bCanCopy = AX::CabGetBool(cab, "CanCopy", true);
    m_bCanEdit = AX::CabGetBool(cab, "CanEdit", true);
    m_bCanEditNotes = AX::CabGetBool(cab, "CanEditNotes", true);
    m_bCanPrint = AX::CabGetBool(cab, "CanPrint", true);
    m_bCanFillForms = AX::CabGetBool(cab, "CanFillForms", true);
    m_bCanAssemble = AX::CabGetBool(cab, "CanAssemble", true);
    m_bCanCreateTemplates = AX::CabGetBool(cab, "CanCreateTemplates", true);
    // Unlike the single permissions this defaults to false; an empty cabinet still yields the full
    // permission word, through the nine switches.
    m_bAllowAll = AX::CabGetBool(cab, "AllowAll", false);
    m_bHiResPrinting = AX::CabGetBool(cab, "HiResPrinting", true);
    // Absent, it is granted like every sibling permission (and as the
    // constructor has it): a cabinet written by hand without it must not
    // restrict extraction.
    m_bCanExtractPages = AX::CabGetBool(cab, "CanExtractPages", true);
    ReadStringMapFromCab("FileMapping", cab, m_mapFileMapping);
    m_bUseFileMapping = AX::CabGetBool(cab, "UseFileMapping", false);
    m_strSearchRegex = GetCabString("SearchRegex", cab, "");
    m_bSearchForPassword = AX::CabGetBool(cab, "SearchForPassword", false);
    m_nFirstPageToSearch = GetCabSettingNumber("FirstPageToSearch", cab, 0);
    m_nLastPageToSearch = GetCabSettingNumber("LastPageToSearch", cab, -1);
    ReadRectFromCab("ExtractionArea", cab, m_rectExtractionArea);
    m_bExtractPasswordFromPage = AX::CabGetBool(cab, "ExtractPasswordFromPage", false);
    return true;
}
