// The outputs of an extraction job that hand its results to other tools:
// the text export of the combined document, the load file, the metadata
// export and the head of the per-input tables.
#include "PortfolioExtractionSettings.h"

#include "AcrobatDoc.h"
#include "BestEffortTextFile.h"
#include "ExcelXLSWriter.h"
#include "ExtractionReports.h"
#include "HostFileSystem.h"
#include "NewFiles.h"
#include "PathText.h"
#include "RunFiles.h"
#include "TextEscapes.h"
#include "UniqueNames.h"
#include "internal/ExtractionTable.h"

#include "host/Host.h"
#include "mfc/Mfc.h"

namespace {

// A text for the workbook: valid UTF-8 without characters XML forbids,
// escaped for XML.
CString XmlText(LPCSTR text)
{
    // The order matters: the bytes are made valid UTF-8 before characters are judged, and escaping
    // comes last so that the markup it adds is not processed again. A null text becomes an empty
    // one.
    CString value = text != nullptr ? text : "";
    MakeValidUTF8(value);
    RemoveNonXMLCharacters(value);
    EscapeXMLText(value);
    return value;
}

// Makes a cell of type String, so a value that looks like a number or a date stays text in the
// workbook.
CString WorkbookCell(LPCSTR text)
{
    return "<ss:Cell><ss:Data ss:Type=\"String\">" + XmlText(text) + "</ss:Data></ss:Cell>\n";
}

}  // namespace

// Converts the document into a TEXT folder below outputFolder: Combined.pdf gives
// TEXT/Combined.txt, or a numbered name if that is taken. On failure the caller gets one reason,
// the most specific one known.
bool CPortfolioExtractionSettings::ExportCombinedDocumentToText(LPCSTR documentPath, LPCSTR outputFolder,
                                                                CString* reason)
{
    bool converted = false;
    CString why;
    const host::FrameResult frame = host::RunInFrame([&] {
        CAcrobatDoc document;
        if (!document.Open(documentPath)) {
            why = CString(documentPath) + ": the document cannot be opened";
            return;
        }
        CString folder = outputFolder;
        EnsureTrailingBackslash(folder);
        if (!EnsureRealFolder(folder + "TEXT", why))
            return;
        CString target = folder + "TEXT/" + GetFileNameWithoutExtension(GetFileName(documentPath)) + ".txt";
        converted = document.ConvertToNewFile(RunFiles(), target, CNewFileRule(), "com.adobe.acrobat.plain-text", &why);
    });
    // A reason set inside the frame wins over the host's error text, and the general sentence
    // below is used only when both are empty.
    if (frame.Failed() && why.IsEmpty())
        why = frame.Text();
    if (frame.Succeeded() && converted)
        return true;
    if (why.IsEmpty())
        why = "the conversion to text failed";
    // The reason is handed over before the alert is shown, so it does not depend on
    // m_bShowMessages or on the alert.
    if (reason != nullptr)
        *reason = why;
    if (m_bShowMessages)
        (void)host::RunInFrame([] { host::AcroView::AlertNote("Conversion to text format did not complete successefully."); });  // an alert that fails shows nothing
    return false;
}

// Writes one line per path, with the bare file name as the second column: C:/Out/ABC0001.pdf is
// listed with ABC0001. An empty or null loadFilePath gives false without creating a file.
bool CPortfolioExtractionSettings::WriteLoadFile(LPCSTR loadFilePath, const CStringArray& paths, bool bMakeUnique)
{
    CString path = loadFilePath != nullptr ? loadFilePath : "";
    CollapseDoubleSeparators(path);
    // Written beside and then put in place: a stopped run leaves no cut
    // file, and a link at the name is replaced, not written through. A
    // name the run claimed for it is its own to replace; without, a taken
    // name is numbered.
    CBestEffortTextFile file;
    if (path.IsEmpty() ||
        !file.Open(RunFiles(), path, bMakeUnique ? CNewFileRule() : CNewFileRule::Own(path)))
        return false;
    file.Write("Linked File,\tBates - Begin\n");
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        CString line;
        line.Format("%s, %s\n", paths[i].GetString(), GetFileNameWithoutExtension(GetFileName(paths[i])).GetString());
        file.Write(line);
    }
    // The result of Close decides, since the individual writes are not checked.
    return file.Close();
}

// Entry point for a metadata export outside an extraction run. The caller's files object stands in
// m_pRunFiles during the export, and the previous pointer is put back on return.
bool CPortfolioExtractionSettings::ExportEmbeddedFileMetadata(CRunFiles& files)
{
    ResetOutcome();
    PrepareRun();
    m_nNumDocumentsRead = 0;
    // Tested before any document is opened, so a missing name costs no reading.
    if (m_strMetadataFile.IsEmpty()) {
        m_strStopReason = "no metadata file is given";
        return false;
    }
    CRunFiles* const outer = m_pRunFiles;
    m_pRunFiles = &files;
    const bool exported = ExportMetadataFile();
    m_pRunFiles = outer;
    return exported;
}

// Reads the documents twice, because the header needs a column for every custom key before the
// first row can be written. An xml extension gives a workbook, any other a comma-separated file.
bool CPortfolioExtractionSettings::ExportMetadataFile()
{
    // Written over only once complete, after every document is read: but a
    // document read is never the file written.
    CRunFiles& runFiles = RunFiles();
    // All inputs have to be registered before the IsInput test below, which compares the output
    // name with them.
    for (INT_PTR i = 0; i < GetSize(); ++i)
        runFiles.AddInput(GetAt(i).m_strInputPath);
    if (runFiles.IsInput(m_strMetadataFile)) {
        m_strStopReason.Format("the metadata file %s is one of the documents it lists; it is not written over",
                               m_strMetadataFile.GetString());
        return false;
    }
    // Written beside and put in place when complete (what is at the name, a
    // link included, is replaced, never written through: the person chose
    // the name and its replacement).
    CBestEffortTextFile file;
    if (!file.Open(runFiles, m_strMetadataFile, CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true))) {
        m_strStopReason = "the metadata file cannot be written: " + file.GetFailure();
        return false;
    }
    // Lowercased first, so .XML and .xml both select the workbook.
    const bool workbook = GetFileExtension(m_strMetadataFile).MakeLower() == "xml";

    // First pass: the custom keys of every embedded file.
    CArray<CEmbeddedFileInfo> allFiles;
    // A document that fails here merely adds no keys; the second pass opens it again and reports
    // it if it still cannot be opened.
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CAcrobatDoc document;
        CArray<CEmbeddedFileInfo> files;
        if (document.Open(GetAt(i).m_strInputPath) && document.CollectEmbeddedFiles(files))
            allFiles.Append(files);
    }
    CStringArray keys;
    // The header and all rows walk this one array in the same order, which keeps each value under
    // its key.
    CollectCustomPropertyKeys(allFiles, keys);

    {
        if (workbook) {
            file.Write("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                             "<ss:Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                             "<ss:Worksheet ss:Name=\"Sheet1\">\n<ss:Table>\n");
            // Seven widths for the seven fixed columns. They have to match the titles below and
            // the cells of each row in number and order; the custom keys follow them.
            for (int width : {100, 200, 200, 100, 100, 60, 120}) {
                CString column;
                column.Format("<ss:Column ss:Width=\"%d\"/>\n", width);
                file.Write(column);
            }
            for (INT_PTR k = 0; k < keys.GetSize(); ++k)
                file.Write("<ss:Column ss:Width=\"200\"/>\n");
            file.Write("<ss:Row>\n");
            for (LPCSTR title : {"Portfolio", "Filename", "Description", "Created", "Modified", "Size", "MD5 Hash"})
                file.Write(WorkbookCell(title));
            for (INT_PTR k = 0; k < keys.GetSize(); ++k)
                file.Write(WorkbookCell(keys[k]));
            file.Write("</ss:Row>\n");
        } else {
            // The header ends without a line break because each row starts with one. With no
            // embedded files the output is the header alone.
            CString head = "Package Name,File Name,Description,Creation Date,Last Modified,File Size (Bytes), MD5 Hash";
            for (INT_PTR k = 0; k < keys.GetSize(); ++k)
                head += "," + EscapeCSVField(keys[k]);
            file.Write(head);
        }

        // Second pass: one row per embedded file.
        for (INT_PTR i = 0; i < GetSize(); ++i) {
            const CString inputPath = GetAt(i).m_strInputPath;
            CAcrobatDoc document;
            CArray<CEmbeddedFileInfo> files;
            if (!document.Open(inputPath)) {
                // One unreadable document does not stop the export: it is listed as left out and
                // not counted as read, and the next one follows.
                m_arrLeftOut.Add(inputPath + ": the document cannot be opened");
                continue;
            }
            ++m_nNumDocumentsRead;
            document.CollectEmbeddedFiles(files);
            for (INT_PTR f = 0; f < files.GetSize(); ++f) {
                const CEmbeddedFileInfo& record = files[f];
                // Counts rows of the list; no embedded file is saved to disk here.
                ++m_nNumExtractedFiles;
                const CString created = FormatRecordDate(record.m_strCreationDate);
                const CString modified = FormatRecordDate(record.m_strModDate);
                const CString name = GetFileName(record.m_strName);
                CString size;
                size.Format("%llu", static_cast<unsigned long long>(record.m_nSize));
                if (workbook) {
                    CString row = "<ss:Row>\n" + WorkbookCell(inputPath) + WorkbookCell(name) +
                                  WorkbookCell(record.m_strDescription) + WorkbookCell(created) +
                                  WorkbookCell(modified);
                    // Written directly instead of through WorkbookCell, so that the size has type
                    // Number and can be sorted and summed. It holds digits only and needs no
                    // escaping.
                    row += "<ss:Cell><ss:Data ss:Type=\"Number\">" + size + "</ss:Data></ss:Cell>\n";
                    row += WorkbookCell(record.m_strMD5);
                    // A cell is written for each key even when this file lacks the property;
                    // skipping it would move later values under the wrong headings.
                    for (INT_PTR k = 0; k < keys.GetSize(); ++k)
                        row += WorkbookCell(record.GetProperty(keys[k]));
                    file.Write(row + "</ss:Row>\n");
                } else {
                    CString row;
                    row.Format("\n%s,%s,%s,%s,%s,%s,%s", EscapeCSVField(inputPath).GetString(),
                               EscapeCSVField(name).GetString(), EscapeCSVField(record.m_strDescription).GetString(),
                               created.GetString(), modified.GetString(), size.GetString(),
                               record.m_strMD5.GetString());
                    // As in the workbook, a field is added for each key, so with two custom keys a
                    // row has nine fields, like the header.
                    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
                        CString value = EscapeCSVField(record.GetProperty(keys[k]));
                        value.Trim();
                        row += "," + value;
                    }
                    file.Write(row);
                }
            }
        }
        // Closes the elements opened with the header; without this the workbook would not be
        // well-formed XML.
        if (workbook)
            file.Write("</ss:Table>\n</ss:Worksheet></ss:Workbook>\n");
    }
    // The write calls above are not checked one by one, so a failure reaches the caller here, with
    // its text from GetFailure.
    if (!file.Close()) {
        m_strStopReason = "the metadata file cannot be written: " + file.GetFailure();
        return false;
    }
    return true;
}
