/*
 * Holds the naming options of a split and moves them to and from a cabinet. Single options are
 * plain keys, while the name parts and renaming rules are lists, each stored as a count plus
 * numbered sub-cabinets that the elements fill and read themselves. Saving rebuilds the cabinet
 * from nothing; loading replaces every field and both lists, so no earlier state survives it. The
 * renaming rules are also run from here, as a chain over one name.
 */
#include "FilenameSettings.h"

#include "SettingsCabinet.h"
#include "internal/CabinetValues.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

CFilenameSettings::CFilenameSettings()
{
    SetDefaults();
}

// These values differ from what LoadFromCab falls back to in two places: a cabinet without the
// keys gives an empty base name instead of "Doc" and prefix 0 instead of 1.
void CFilenameSettings::SetDefaults()
{
    m_bUseInputFolder = false;
    m_bOverwriteExistingFiles = true;
    m_strOutPutFolder.Empty();
    m_strBaseFilename = "Doc";
    m_nFileAutoPrefix = 1;
    m_bCreateFolders = false;
    m_bUseParentBookmarkTitles = false;
    m_bUseBookmarkTitlesToNameFiles = true;
    m_nPageNumber = 0;
    m_nTextCase = 0;
    m_nMaxLength = 100;
    m_bRemoveNonAlphaNumericChars = false;
    m_bUseRenamingRules = false;
    m_arrRenameRules.RemoveAll();
    m_arrFileNameParts.RemoveAll();
}

bool CFilenameSettings::GetPart(int index, CFileNamePart& part) const
{
    if (index < 0 || index >= m_arrFileNameParts.GetSize())
        return false;
    part = m_arrFileNameParts[index];
    return true;
}

// List order matters. With "replace spaces with underscores" before "remove duplicate
// underscores", a name with two spaces between a and b becomes "a__b" and then "a_b"; the other
// way round it ends as "a__b". The m_bUseRenamingRules switch is not consulted here, so the caller
// has to check it.
bool CFilenameSettings::ApplyRenamingRules(CString& name) const
{
    for (const CFileRenameRule& rule : m_arrRenameRules) {
        // A separate string, because Apply reads the name through a raw pointer while it fills the
        // result.
        CString result;
        rule.Apply(name, result);
        name = result;
    }
    return true;
}

bool CFilenameSettings::SaveToCab(host::ASCab cab) const
{
    // Without this, saving two parts over a cabinet that held five would leave the old
    // "FileSuffix2" to "FileSuffix4" behind.
    AX::CabMakeEmpty(cab);
    PutCabText("BaseFilename", cab, m_strBaseFilename);
    PutCabText("OutPutFolder", cab, m_strOutPutFolder);
    AX::CabPutInt(cab, "FileAutoPrefix", m_nFileAutoPrefix);
    AX::CabPutBool(cab, "CreateFolders", m_bCreateFolders);
    AX::CabPutBool(cab, "UseInputFolder", m_bUseInputFolder);
    AX::CabPutBool(cab, "OverwriteExistingFiles", m_bOverwriteExistingFiles);
    AX::CabPutBool(cab, "RemoveNonAlphaNumericChars", m_bRemoveNonAlphaNumericChars);
    AX::CabPutBool(cab, "UseRenamingRules", m_bUseRenamingRules);
    AX::CabPutBool(cab, "UseBookmarkTitlesToNameFiles", m_bUseBookmarkTitlesToNameFiles);
    AX::CabPutInt(cab, "PageNumber", m_nPageNumber);
    AX::CabPutInt(cab, "TextCase", m_nTextCase);
    AX::CabPutInt(cab, "MaxLength", m_nMaxLength);
    AX::CabPutBool(cab, "UseParentBookmarkTitles", m_bUseParentBookmarkTitles);
    AX::CabPutInt(cab, "NumFileSuffixes", static_cast<int32_t>(m_arrFileNameParts.GetSize()));
    for (INT_PTR i = 0; i < m_arrFileNameParts.GetSize(); ++i) {
        host::ASCab sub = AX::CabNew();
        // A part that gets no sub-cabinet leaves a gap in the numbering while the count keeps the
        // full size; LoadFromCab steps over such gaps.
        if (host::IsNull(sub))
            continue;
        m_arrFileNameParts[i].SaveToCab(sub);
        AX::CabPutCab(cab, NumberedKey("FileSuffix", static_cast<int>(i)), sub);
    }
    AX::CabPutInt(cab, "NumRenameRules", static_cast<int32_t>(m_arrRenameRules.GetSize()));
    for (INT_PTR i = 0; i < m_arrRenameRules.GetSize(); ++i) {
        host::ASCab sub = AX::CabNew();
        if (host::IsNull(sub))
            continue;
        m_arrRenameRules[i].SaveToCab(sub);
        AX::CabPutCab(cab, NumberedKey("Rule", static_cast<int>(i)), sub);
    }
    return true;
}

bool CFilenameSettings::LoadFromCab(host::ASCab cab)
{
    m_bUseInputFolder = AX::CabGetBool(cab, "UseInputFolder", false);
    m_bOverwriteExistingFiles = AX::CabGetBool(cab, "OverwriteExistingFiles", true);
    m_strOutPutFolder = GetCabString("OutPutFolder", cab, "");
    m_strBaseFilename = GetCabString("BaseFilename", cab, "");
    m_nFileAutoPrefix = AX::CabGetInt(cab, "FileAutoPrefix", 0);
    // A stored 14, for example, is beyond kPrefixCounter and turns the prefix off.
    if (m_nFileAutoPrefix > kMaxFileAutoPrefix)
        m_nFileAutoPrefix = 0;
    m_bCreateFolders = AX::CabGetBool(cab, "CreateFolders", false);
    m_bUseParentBookmarkTitles = AX::CabGetBool(cab, "UseParentBookmarkTitles", false);
    m_bUseBookmarkTitlesToNameFiles = AX::CabGetBool(cab, "UseBookmarkTitlesToNameFiles", true);
    m_nPageNumber = GetCabSettingNumber("PageNumber", cab, 0);
    m_nTextCase = AX::CabGetInt(cab, "TextCase", 0);
    m_nMaxLength = GetCabSettingNumber("MaxLength", cab, 100);
    m_bRemoveNonAlphaNumericChars = AX::CabGetBool(cab, "RemoveNonAlphaNumericChars", false);
    m_bUseRenamingRules = AX::CabGetBool(cab, "UseRenamingRules", false);

    m_arrFileNameParts.RemoveAll();
    int parts = AX::CabGetInt(cab, "NumFileSuffixes", 0);
    // The earlier form keeps the fields of its one part beside the other settings, so the part
    // reads from the same cabinet. SaveToCab writes no "SearchQuery" at this level, so once saved
    // again the settings load through the numbered branch.
    if (parts < 1 && AX::CabKnown(cab, "SearchQuery")) {
        CFileNamePart part;
        if (part.LoadFromCab(cab))
            m_arrFileNameParts.Add(part);
    } else {
        // The count comes from stored data, so it is capped before it drives the loop.
        parts = splitcab::CapCountBySubCabinets(cab, "FileSuffix", parts);
        for (int i = 0; i < parts; ++i) {
            host::ASCab sub = AX::CabGetCab(cab, NumberedKey("FileSuffix", i));
            if (host::IsNull(sub))
                continue;
            // A new part for each entry, so nothing carries over from the one before.
            CFileNamePart part;
            part.LoadFromCab(sub);
            m_arrFileNameParts.Add(part);
        }
    }

    // Cleared first so that loading into a used object does not append to its old rules.
    m_arrRenameRules.RemoveAll();
    int rules = splitcab::CapCountBySubCabinets(cab, "Rule", AX::CabGetInt(cab, "NumRenameRules", 0));
    for (int i = 0; i < rules; ++i) {
        host::ASCab sub = AX::CabGetCab(cab, NumberedKey("Rule", i));
        if (host::IsNull(sub))
            continue;
        CFileRenameRule rule;
        rule.LoadFromCab(sub);
        m_arrRenameRules.Add(rule);
    }
    return true;
}
