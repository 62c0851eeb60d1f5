// CSecuritySettings: passwords and permissions put on each output of a split
// (and of the merges from folders and by similar names).
//
// The record holds passwords in clear, and so do the cabinets and files it
// is stored in (settings file, profiles, batch parameters): such files are
// written through the host's file writing, which creates them readable by
// their owner only. Nothing here writes a password to a log or report;
// callers must not either.
#pragma once

#include "host/Types.h"
#include "mfc/Map.h"
#include "mfc/String.h"

// The permission word of a record that restricts nothing.
const int kAllPermissions = -1;

class CSecuritySettings {
public:
    CSecuritySettings() = default;
    virtual ~CSecuritySettings() = default;
    CSecuritySettings(const CSecuritySettings&) = default;
    CSecuritySettings& operator=(const CSecuritySettings&) = default;

    // -1 with "AllowAll"; otherwise 0xFFFDF243 with the bit of each granted
    // permission added (print 0x4, edit 0x8, copy 0x10, notes 0x20, extract
    // pages 0x80, fill forms 0x100, assemble 0x400, high-resolution printing
    // 0x800, templates 0x20000): -1 again when every one is granted.
    int GetPermissionFlags() const;
    // A restrictive permission word, or password protection with a password
    // or a data-source password.
    bool IsSecurityRequired() const;
    // Grants everything and drops the passwords; the data-source, mapping and
    // search fields stay.
    void AllowAll();
    // Copies the other record through a temporary cabinet, so every field
    // passes the reader's rules (leading white space of passwords dropped).
    // False when the host gives no cabinet.
    bool CopyFrom(const CSecuritySettings& other);
    // The open password mapped to the output file name, looked up in lower
    // case; false when there is none.
    bool LookupMappedPassword(LPCSTR fileName, CString& password) const;

    // Empties the cabinet and writes every field ("ExtractionArea" as a
    // rectangle, "FileMapping" as a string map). True.
    bool SaveToCab(host::ASCab cab) const;
    // Absent keys read as false, empty, 0 or -1, every permission as
    // granted; leading white space of the two passwords is dropped;
    // "ExtractionArea" is kept when absent. True.
    bool LoadFromCab(host::ASCab cab);

    bool m_bPasswordProtect = false;
    CString m_strPassword;  // open password
    CString m_strPermPassword;  // permissions password
    bool m_bUseDataSourceForOpenPassword = false;
    CString m_strPasswordField;
    bool m_bUseDataSourceForPermissionsPassword = false;
    CString m_strPermPasswordField;
    bool m_bCanCopy = true;
    bool m_bCanEdit = true;
    bool m_bCanEditNotes = true;
    bool m_bCanPrint = true;
    bool m_bCanFillForms = true;
    bool m_bCanAssemble = true;
    bool m_bCanCreateTemplates = true;
    bool m_bAllowAll = false;
    bool m_bHiResPrinting = true;
    bool m_bCanExtractPages = true;
    // Lower-case output file name -> open password.
    CMapStringToString m_mapFileMapping;
    bool m_bUseFileMapping = false;
    CString m_strSearchRegex;  // finds the password in a page's text
    bool m_bSearchForPassword = false;
    int m_nFirstPageToSearch = 0;  // 0-based
    int m_nLastPageToSearch = -1;  // -1: the last page
    host::ASFixedRect m_rectExtractionArea;
    bool m_bExtractPasswordFromPage = false;
};
