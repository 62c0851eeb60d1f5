// RunMetadataScript: the job's JavaScript run on an extracted PDF after a
// prelude that hands the script the file's metadata as the object Metadata.
#include "PortfolioExtractionSettings.h"

#include "AcrobatDoc.h"
#include "HostCommands.h"
#include "TextEscapes.h"

namespace {

// One "Metadata['key']='value';" line. Key and value are escaped as
// string literals, so no text of a document can end the literal and run
// as code; line breaks of the value read as LF (CR LF as two of them).
void AppendMetadataLine(CString& script, LPCSTR key, LPCSTR value)
{
    CString text(value);
    text.Replace('\r', '\n');
    script += "Metadata['" + EscapeJavaScriptString(key) + "']='" + EscapeJavaScriptString(text) + "';\n";
}

}  // namespace

CString MakeMetadataScript(const CEmbeddedFileInfo& record, const CStringArray& customKeys, LPCSTR script)
{
    CString text = "var Metadata = new Object();\n";
    for (INT_PTR i = 0; i < customKeys.GetSize(); ++i)
        AppendMetadataLine(text, customKeys[i], record.GetProperty(customKeys[i]));
    CString attachments;
    attachments.Format("%d", static_cast<int>(record.m_arrChildren.GetSize()));
    // The fixed values come last: a custom key of the same name gets the
    // fixed value.
    AppendMetadataLine(text, "Document ID", record.m_strDocumentID);
    AppendMetadataLine(text, "Attachments", attachments);
    AppendMetadataLine(text, "MD5", record.m_strMD5);
    AppendMetadataLine(text, "Description", record.m_strDescription);
    AppendMetadataLine(text, "Parent Document", record.GetProperty("Parent Document"));
    AppendMetadataLine(text, "Original Filename", record.m_strFileName);
    text += script != nullptr ? script : "";
    return text;
}

bool CPortfolioExtractionSettings::ApplyMetadataScript(const CEmbeddedFileInfo& record, const CStringArray& customKeys,
                                                       LPCSTR script)
{
    CAcrobatDoc document;
    if (!document.Open(record.m_strName))
        return false;
    // A script that fails leaves what it changed before; the file is saved
    // all the same and nothing is reported.
    (void)RunJavaScriptOnDocument(document, MakeMetadataScript(record, customKeys, script));
    // The saved file takes the place of the file itself, never of what a
    // link put at its name points to.
    CString target = record.m_strName;
    const bool saved = document.SaveAsToNewFile(RunFiles(), target, CNewFileRule::Own(record.m_strName));
    document.Close();
    return saved;
}
