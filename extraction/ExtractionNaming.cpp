// Sequence numbering and renaming of extracted files. A rename never
// replaces a file (MoveFile refuses an existing target) and a record takes
// its new path only once its file has moved; a failed rename leaves both as
// they were and the run goes on.
#include "PortfolioExtractionSettings.h"

#include "PathText.h"
#include "win32/FileApi.h"

namespace {

// A property value or stored name becomes one bare file name: nothing it
// carries can name another folder.
CString BareName(LPCSTR text)
{
    CString name = GetFileName(text);
    if (!name.IsEmpty())
        MakeValidFileName(name);
    return name;
}

bool MoveRecordFile(CEmbeddedFileInfo& record, const CString& newPath)
{
    if (newPath == record.m_strName || !MoveFileA(record.m_strName, newPath))
        return false;
    record.m_strName = newPath;
    return true;
}

}  // namespace

CString GetNamePartValue(const CEmbeddedFileInfo& source, LPCSTR part)
{
    const CString text(part);
    if (text.IsEmpty())
        return CString();
    if (text[0] != '?')
        return text;
    CString value = source.GetProperty(text.Mid(1));
    if (value.Find('/') >= 0 || value.Find('\\') >= 0) {
        value.Replace('/', '_');
        value.Replace('\\', '_');
    }
    return value;
}

bool RenameFromNameParts(CEmbeddedFileInfo& record, const CEmbeddedFileInfo& source,
                         const CExtractionNamingSettings& naming)
{
    CString name;
    for (int i = 0; i < naming.m_arrNameParts.GetSize(); ++i)
        name += GetNamePartValue(source, naming.m_arrNameParts[i]);
    name.Trim();
    if (name.IsEmpty())
        return false;
    MakeValidFileName(name);
    const CString newPath = GetFolderWithBackslash(record.m_strName) + name + GetFileExtension(record.m_strName);
    if (!MoveRecordFile(record, newPath))
        return false;
    if (naming.m_bRenameAttachments && &record == &source) {
        for (int i = 0; i < record.m_arrChildren.GetSize(); ++i)
            RenameFromNameParts(record.m_arrChildren[i], record, naming);
    }
    return true;
}

bool CPortfolioExtractionSettings::NumberExtractedFiles(CArray<CEmbeddedFileInfo>& records,
                                                        const CExtractionNamingSettings& naming, bool bFirstLevel,
                                                        int nParentNumber)
{
    if (!naming.m_bEnabled)
        return true;
    for (int i = 0; i < records.GetSize(); ++i) {
        CEmbeddedFileInfo& record = records[i];
        const int nNumber = naming.m_nFirstNumber + i;
        CString prefix;
        if (bFirstLevel)
            prefix.Format("%d%s%s%s", nNumber, naming.m_strSeparator.GetString(),
                          naming.m_strFirstLevelText.GetString(), naming.m_strSeparator.GetString());
        else
            prefix.Format("%d%s%d%s%s%s", nParentNumber, naming.m_strSeparator.GetString(), i + 1,
                          naming.m_strSeparator.GetString(), naming.m_strAttachmentText.GetString(),
                          naming.m_strSeparator.GetString());
        CString name = BareName(record.m_strFileName);
        if (name.IsEmpty())
            name = GetFileName(record.m_strName);
        if (MoveRecordFile(record, GetFolderWithBackslash(record.m_strName) + prefix + name) &&
            naming.m_bNumberAttachments)
            NumberExtractedFiles(record.m_arrChildren, naming, false, nNumber);
    }
    if (naming.m_bUseNameParts) {
        for (int i = 0; i < records.GetSize(); ++i)
            RenameFromNameParts(records[i], records[i], naming);
    }
    return true;
}
