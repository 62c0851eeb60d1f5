/*
 * Builds the report in a temporary file and gives it its real name only once it is whole. Open
 * claims the name, creates the temporary file and writes the head; the writers escape their text,
 * format one line and hand it to Put, the one place that writes to the stream. Put keeps the first
 * failure in m_strFailure and then refuses all further text. Close adds the tail and either
 * publishes the file or calls Abandon, which undoes whatever Open had reached.
 */
#include "HTMLReportFile.h"

#include "BuildDate.h"
#include "host/AcroView.h"
#include "host/ExceptionFrame.h"

#include "ShellHelpers.h"
#include "TextEscapes.h"

namespace {

// These rules fold a list without script: when a .hide element is the target of the page's
// address, it disappears, the .show element right after it appears, and so do the .list siblings
// that follow.
const char kFirstStyleBlock[] =
    "<style type=\"text/css\">\n"
    ".row { vertical-align: top; height:auto !important; }\n"
    ".list {display:none; }\n"
    ".show {display: none; }\n"
    " .hide:target + .show {display: inline; }\n"
    ".hide:target {display: none; }\n"
    ".hide:target ~ .list {display:inline; }\n"
    "@media print { .hide, .show { display: none; } }\n"
    " </style>";

const char kSecondStyleBlock[] =
    "<style TYPE=\"text/css\">div.section { font: 14pt arial; font-weight: bold; background-color:Gainsboro; "
    "padding: 5 } div.error { font: 10pt arial; color: red;} div.message { font: 10pt arial; color: blue; }  "
    "table { border: 1px } body {font: 10pt arial } th {font: 10pt arial; background-color:Gainsboro } td.a "
    "{font: 10pt arial; background-color:LightYellow } td {font: 10pt arial; } h2 {font: 11pt arial; "
    "font-weight: bold}</style>\n";

}  // namespace

CString CHTMLReportFile::HostVersionText()
{
    int16_t major = 0, minor = 0;
    // A host that cannot tell its version gets "0.0" in the report.
    if (host::RunInFrame([&] { host::AcroView::AppVersion(&major, &minor); }).Failed()) {
        // The call may have filled one number before it failed, so both are reset.
        major = 0;
        minor = 0;
    }
    CString text;
    text.Format("%d.%d", major, minor);
    return text;
}

CHTMLReportFile::~CHTMLReportFile()
{
    // This must happen while the members still exist, since Close needs the name, the temporary
    // path and the run's account. After an explicit Close it does nothing.
    Close();
}

CString CHTMLReportFile::Escape(LPCSTR text)
{
    CString kept(text);
    // Removal comes before escaping: a control character such as 1 would otherwise become "&#1;",
    // which XML forbids just as it does the raw character.
    RemoveNonXMLCharacters(kept);
    return EscapeHTMLText(kept);
}

bool CHTMLReportFile::Open(CRunFiles& files, LPCSTR path, const CNewFileRule& rule, LPCSTR title, LPCSTR heading)
{
    // The earlier report is finished first, while the members still describe it. Its outcome is
    // cleared right after, so a caller who wants it must read it before opening again.
    Close();
    m_bWritten = false;
    m_strFailure.Empty();
    if (path == nullptr || *path == '\0') {
        m_strFailure = "no path is given";
        return false;
    }
    CString name = path;
    CString reason;
    if (!files.ClaimForLater(name, rule.numbering, rule.bReplace, reason)) {
        m_strFailure = reason;
        return false;
    }
    // Set only once the claim is held, so that Abandon drops no claim that was never made.
    m_pFiles = &files;
    m_strName = name;
    if (!CreateTemporaryBeside(name, m_strTemporaryPath, reason)) {
        m_strFailure = reason;
        Abandon();
        return false;
    }
    CFileException error;
    // The qualified name picks the base class's open on the temporary file, not this class's
    // claiming one.
    if (!CStdioFile::Open(m_strTemporaryPath, modeCreate | modeWrite | shareDenyNone | typeText, &error)) {
        m_strFailure = FailureText(&error);
        // The system's message may name the temporary file, which means nothing to the reader, so
        // the report's name is put in its place.
        m_strFailure.Replace(m_strTemporaryPath, m_strName);
        Abandon();
        return false;
    }
    // The results of the head's writes are not looked at here: a failure stays in m_strFailure,
    // Open still returns true, later writers return false and Close removes the file.
    Put("<html>\n<head>\n");
    Put(kFirstStyleBlock);
    CString line;
    // The escaped temporary lives until the end of this statement, so its GetString pointer stays
    // valid throughout Format.
    line.Format("<title>%s</title>\n", Escape(title).GetString());
    Put(line);
    Put(kSecondStyleBlock);
    // The head is closed, so the report is well-formed.
    Put("</head>\n<body>\n");
    line.Format("<h1>%s</h1>\n", Escape(heading).GetString());
    Put(line);
    Put("<hr />\n");
    Put("<ul>");
    WriteNameValue("Processing Date", CTime::GetCurrentTime().Format("%c"));
    WriteNameValue("User Name", GetUserNameText());
    WriteNameValue("Computer Name", GetComputerNameText());
    WriteNameValue("Adobe Acrobat Version", HostVersionText());
    WriteNameValue("Software Build Date", BuildDate());
    Put("</ul>");
    Put("<hr />\n");
    return true;
}

CString CHTMLReportFile::FailureText(CException* error)
{
    char text[512] = "";
    if (error == nullptr || !error->GetErrorMessage(text, sizeof text))
        return "it cannot be written";
    return text;
}

bool CHTMLReportFile::Put(LPCSTR text)
{
    // Stopping after the first failure keeps its reason from being overwritten and leaves no
    // report with a gap in the middle.
    if (!IsOpen() || !m_strFailure.IsEmpty())
        return false;
    try {
        WriteString(text != nullptr ? text : "");
        return true;
    } catch (CException* error) {
        m_strFailure = FailureText(error);
        // MFC exceptions are caught by pointer, and the catcher has to free them.
        error->Delete();
        return false;
    }
}

void CHTMLReportFile::Abandon()
{
    // The three tests let this serve every stage: a claim alone, a claim with a temporary file, or
    // an open stream as well. The stream is closed before the deletion, because an open file may
    // refuse it. m_strName is kept, so GetPath still names the failed report.
    if (IsOpen())
        Abort();
    if (!m_strTemporaryPath.IsEmpty())
        DeleteFileA(m_strTemporaryPath);
    if (m_pFiles != nullptr)
        m_pFiles->DropClaim(m_strName);
    m_strTemporaryPath.Empty();
    m_pFiles = nullptr;
}

void CHTMLReportFile::Close()
{
    // Returning here leaves m_bWritten and m_strFailure alone, so a second Close does not disturb
    // the first one's result.
    if (!IsOpen())
        return;
    Put("\n</body>\n</html>\n");
    try {
        // Buffered text may reach the disk only now, so a full disk can show up here even though
        // every Put succeeded.
        CStdioFile::Close();
    } catch (CException* error) {
        if (m_strFailure.IsEmpty())
            m_strFailure = FailureText(error);
        error->Delete();
    }
    // A report that did not reach its file whole leaves nothing; the
    // reason names the report, not the temporary file it was written in.
    if (!m_strFailure.IsEmpty()) {
        // This has to come before Abandon, which empties the temporary path.
        m_strFailure.Replace(m_strTemporaryPath, m_strName);
        Abandon();
        m_bWritten = false;
        return;
    }
    CString failure;
    CString name = m_strName;
    // Publishing works on a copy of the name; the claim and m_strName then take whatever name that
    // copy holds afterwards.
    if (PublishTemporaryFile(*m_pFiles, m_strTemporaryPath, name, CNewFileRule::Own(m_strName), failure)) {
        m_pFiles->ClaimWritten(name);
        m_strName = name;
        // From here the file belongs to the run, and clearing the path and the account ends this
        // object's hold on both.
        m_strTemporaryPath.Empty();
        m_pFiles = nullptr;
        m_bWritten = true;
        return;
    }
    m_strFailure = failure;
    Abandon();
    m_bWritten = false;
}

bool CHTMLReportFile::WriteRaw(LPCSTR text)
{
    return Put(text);
}

bool CHTMLReportFile::WriteRule()
{
    return WriteRaw("<hr />\n");
}

bool CHTMLReportFile::WriteSection(LPCSTR text)
{
    CString line;
    line.Format("<div class=\"section\">%s</div>\n", Escape(text).GetString());
    return WriteRaw(line);
}

bool CHTMLReportFile::WriteMessage(LPCSTR text)
{
    CString line;
    line.Format("<div class=\"message\">%s</div>", Escape(text).GetString());
    return WriteRaw(line);
}

bool CHTMLReportFile::WriteError(LPCSTR text)
{
    CString line;
    line.Format("<div class=\"error\">ERROR: %s</div>", Escape(text).GetString());
    return WriteRaw(line);
}

bool CHTMLReportFile::WriteNameValue(LPCSTR name, LPCSTR value)
{
    CString line;
    // Both parts are escaped on their own and the markup is not: "A&B" with "1<2" gives
    // "<li>A&#38;B : 1&#60;2</li>".
    line.Format("<li>%s : %s</li>\n", Escape(name).GetString(), Escape(value).GetString());
    return WriteRaw(line);
}

bool CHTMLReportFile::WriteNameNumber(LPCSTR name, int number)
{
    CString line;
    line.Format("<li>%s : %d</li>\n", Escape(name).GetString(), number);
    return WriteRaw(line);
}

bool CHTMLReportFile::WriteParagraph(LPCSTR text)
{
    CString line;
    line.Format("<p>%s</p>\n", Escape(text).GetString());
    return WriteRaw(line);
}

// The tag goes in unescaped, so it must be a plain element name. An empty array still writes the
// opening and closing tags.
bool CHTMLReportFile::WriteList(LPCSTR tag, const CStringArray& items)
{
    if (!IsOpen())
        return false;
    CString line;
    line.Format("<%s>\n", tag);
    bool written = Put(line);
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        line.Format("<li>%s</li>\n", Escape(items[i]).GetString());
        // Put stands first so that it runs whatever the earlier result was; one failed line makes
        // the whole list false.
        written = Put(line) && written;
    }
    line.Format("</%s>\n", tag);
    return Put(line) && written;
}

bool CHTMLReportFile::WriteOrderedList(const CStringArray& items)
{
    return WriteList("ol", items);
}

bool CHTMLReportFile::WriteUnorderedList(const CStringArray& items)
{
    return WriteList("ul", items);
}
