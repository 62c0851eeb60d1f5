/*
 * Composes an HTML summary of a run, writes it as a text file and turns that file into a PDF
 * beside it. OpenProcessingCoverPage takes the inputs and the output folder from the settings and
 * passes them to CreateProcessingCoverPage, which gets its text from MakeProcessingCoverPageHtml.
 * The steps depend on each other in order, and the first one that fails returns false without
 * running the rest.
 */
#include "ProcessingCoverPage.h"

#include "AcrobatDoc.h"
#include "BestEffortTextFile.h"
#include "BuildDate.h"
#include "HTMLReportFile.h"
#include "MergeByNameSettings.h"
#include "MergeOutputPaths.h"
#include "MessagePumps.h"
#include "PathText.h"
#include "NewFiles.h"
#include "ShellHelpers.h"
#include "TextEscapes.h"

#include "mfc/Mfc.h"

namespace {

const char kPageTitle[] = "Processing Summary";

// A link to the file: its target escaped for URLs (which leaves only the
// ampersand to escape in the attribute), its text for HTML.
CString FileLink(LPCSTR path)
{
    CString target = EscapeURLText(path);
    target.Replace("&", "&amp;");
    CString link;
    link.Format("<a href=\"file://%s\">%s</a>", target.GetString(), CHTMLReportFile::Escape(path).GetString());
    return link;
}

}  // namespace

CString MakeProcessingCoverPageHtml(LPCSTR heading, const CStringArray& inputs, LPCSTR outputFolder,
                                    LPCSTR inputsLabel)
{
    CString html;
    html.Format("<html><head><title>%s</title></head><style>body {font-family: arial;}</style>\n", kPageTitle);
    html += "<body>\n";
    html.AppendFormat("<h1>%s</h1>\n", CHTMLReportFile::Escape(heading).GetString());
    html += "<p>\n";
    // The %c format follows the C runtime's locale, so the form of the date and time can differ
    // between computers.
    html.AppendFormat("<h4>Processing Date: %s</h4>",
                      CHTMLReportFile::Escape(CTime::GetCurrentTime().Format("%c")).GetString());
    html.AppendFormat("<h4>User Name: %s</h4>", CHTMLReportFile::Escape(GetUserNameText()).GetString());
    html.AppendFormat("<h4>Computer Name: %s</h4>", CHTMLReportFile::Escape(GetComputerNameText()).GetString());
    html.AppendFormat("<h4>Adobe Acrobat Version: %s</h4>", CHTMLReportFile::HostVersionText().GetString());
    html.AppendFormat("<h4>Software Build Date: %s</h4>", BuildDate());
    html += "</p>\n";
    if (inputs.GetSize() > 0) {
        html.AppendFormat("<h4>%s</h4>\n", inputsLabel);
        for (INT_PTR i = 0; i < inputs.GetSize(); ++i)
            html += FileLink(inputs[i]) + "<br />";
    }
    // A null folder is accepted as well as an empty one; both leave the line out.
    if (outputFolder != nullptr && *outputFolder != '\0')
        html.AppendFormat("<h4>Output Folder: %s</h4>\n", FileLink(outputFolder).GetString());
    html += "</body>\n</html>\n";
    return html;
}

bool CreateProcessingCoverPage(CRunFiles& files, LPCSTR path, const CNewFileRule& rule, LPCSTR heading,
                               const CStringArray& inputs, LPCSTR outputFolder, bool bOpenInViewer, LPCSTR inputsLabel)
{
    if (path == nullptr || *path == '\0')
        return false;
    // Never written through a link: the page takes its name once complete,
    // and the PDF is a new file.
    CBestEffortTextFile file;
    if (!file.Open(files, path, rule))
        return false;
    file.Write(MakeProcessingCoverPageHtml(heading, inputs, outputFolder, inputsLabel));
    // The page has to be complete under its final name before the conversion below can open it.
    if (!file.Close())
        return false;
    // The rule may have given the page another name than the path asked for, so everything after
    // this works from the name it really got.
    const CString htmlPath = file.GetPath();
    CAcrobatDoc document;
    CStringArray noSkippedExtensions;
    // The page count is asked for only once the document has opened; a conversion that yields no
    // page counts as a failure.
    if (!document.OpenOrConvertToPDF(htmlPath, "txt", noSkippedExtensions) || document.GetNumPages() < 1)
        return false;
    CString pdfPath = htmlPath;
    // A page named CoverPage.htm gives CoverPage.pdf in the same folder.
    ChangeFileExtension(pdfPath, "pdf");
    // A default rule is used here, not the caller's, so the rule for the page does not govern the
    // PDF's name.
    if (!document.SaveToNewFile(files, pdfPath, CNewFileRule()))
        return false;
    if (bOpenInViewer) {
        // Our own document is closed before the viewer is asked to open the same file.
        document.Close();
        OpenFileInViewer(pdfPath);
        PumpWindowMessages(nullptr);
    }
    return true;
}

bool OpenProcessingCoverPage(const CMergeByNameSettings& settings, CRunFiles& files, LPCSTR path,
                             const CNewFileRule& rule, LPCSTR heading, bool bOpenInViewer)
{
    if (path == nullptr || *path == '\0')
        return false;
    CString outputFolder = settings.GetOutputFolder();
    // Only the local copy is replaced; the settings keep their empty folder.
    if (outputFolder.IsEmpty())
        outputFolder = DefaultOutputFolder();
    return CreateProcessingCoverPage(files, path, rule, heading, settings.m_arrInputFolders, outputFolder,
                                     bOpenInViewer, "Input File(s)/Folder(s):");
}
