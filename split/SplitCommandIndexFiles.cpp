// CSplitCommand: the files that describe a split's outputs (error log, HTML
// index, tree index, text index and file list) and the post-processing
// batch file.
#include "SplitCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdarg>
#include <vector>

#include "AcrobatDoc.h"
#include "BuildDate.h"
#include "FileOperations.h"
#include "HostFileSystem.h"
#include "PathText.h"
#include "NewFiles.h"
#include "ShellHelpers.h"
#include "TextEscapes.h"
#include "UniqueNames.h"
#include "internal/SplitTextFile.h"

#include "host/Host.h"

namespace {

using splitengine::CSplitTextFile;

// The companion files of the tree index, copied from the plug-in's folder.
const char* const kTreeIndexCompanions[] = {"morvantis.css", "morvantis.js", "oopen.png", "oclose.png"};

CString Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString Fmt(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    return text;
}

// The output folder with one closing separator.
CString OutputFolderOf(const CFilenameSettings& naming)
{
    CString folder = naming.m_strOutPutFolder;
    EnsureTrailingBackslash(folder);
    return folder;
}

// "<output folder><input name><suffix>".
CString DescriptionFilePath(const CFilenameSettings& naming, CAcrobatDoc& document, const char* suffix)
{
    return OutputFolderOf(naming) + document.GetFileName(false) + suffix;
}

// A value for a SET line of the batch file: "%" doubled (the interpreter
// expands variables even inside quotes), each double quote doubled so the
// quoting never ends inside the value (a lone quote would let "&" or "|"
// in a file name start a command), line breaks and other control
// characters, which would end the line, replaced by "_".
CString EscapeBatchValue(const CString& text)
{
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (ch == '%')
            escaped += "%%";
        else if (ch == '"')
            escaped += "\"\"";
        else if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            escaped += '_';
        else
            escaped += ch;
    }
    return escaped;
}

// Records why the file was not written; false, for "return Unwritten(...)".
bool Unwritten(CStringArray& unwritten, const CSplitTextFile& file)
{
    unwritten.Add(file.GetFailure());
    return false;
}

// A text for an element or an attribute of the index files: a title may
// hold quotes and markup.
CString HtmlText(const CString& text)
{
    return EscapeHTMLAttributeText(text);
}

// An output's path for an href: escaped as a URL, its '&' as a character
// reference.
CString HtmlLink(const CString& path)
{
    CString link = EscapeURLText(path);
    link.Replace("&", "&#38;");
    return link;
}

}  // namespace

// The description files a run may write beside its outputs.
const char* const kDescriptionSuffixes[] = {"_split_errors.txt", "_index.htm", "_treeindex.htm", "_index.txt",
                                            "_filelist.txt"};

void CSplitCommand::ReserveDescriptionFiles(CAcrobatDoc& document, CRunFiles& files)
{
    if (!document.HasDocument())
        return;
    for (const char* suffix : kDescriptionSuffixes)
        files.Reserve(DescriptionFilePath(m_Settings.m_FilenameSettings, document, suffix));
    if (m_Settings.m_OutputSettings.m_bCreateHTMLIndex)
        for (const char* name : kTreeIndexCompanions)
            files.Reserve(OutputFolderOf(m_Settings.m_FilenameSettings) + name);
}

void CSplitCommand::ReleaseDescriptionFiles(CAcrobatDoc& document, CRunFiles& files)
{
    if (!document.HasDocument())
        return;
    for (const char* suffix : kDescriptionSuffixes)
        files.Unreserve(DescriptionFilePath(m_Settings.m_FilenameSettings, document, suffix));
    for (const char* name : kTreeIndexCompanions)
        files.Unreserve(OutputFolderOf(m_Settings.m_FilenameSettings) + name);
}

bool CSplitCommand::OpenDescriptionFile(CSplitTextFile& file, CAcrobatDoc& document, const char* suffix)
{
    CString path = DescriptionFilePath(m_Settings.m_FilenameSettings, document, suffix);
    // The output folder is made as an output's save makes it: a run that
    // saved no output still writes its error log there. A folder that
    // cannot be made leaves the opening to say why.
    CreateParentFolder(path);
    // Its name, once no longer held for it, is taken as every output's is:
    // a file the run reads or wrote, or a link, is never replaced.
    m_pRunFiles->Unreserve(path);
    // A folder at the name is no place for the file: the writing fails and
    // says so.
    if (m_pRunFiles->ClaimOf(path) == CRunFiles::Claim::Folder) {
        m_arrUnwrittenFiles.Add(path + ": " + std::strerror(EISDIR));
        return false;
    }
    // A name that cannot be had or a file that cannot be made is the file's
    // failure, which the caller records.
    return file.Open(*m_pRunFiles, path, CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true));
}

bool CSplitCommand::CloseDescriptionFile(CSplitTextFile& file)
{
    return file.Close() || Unwritten(m_arrUnwrittenFiles, file);
}

void CSplitCommand::CopyCompanion(const CString& source, const CString& target)
{
    m_pRunFiles->Unreserve(target);
    const CRunFiles::Claim claim = m_pRunFiles->ClaimOf(target);
    // An earlier document of the run copied it already.
    if (claim == CRunFiles::Claim::Written)
        return;
    // A companion under another name is of no use to the index.
    if (!CRunFiles::MayTake(claim, true)) {
        m_arrUnwrittenFiles.Add(target + ": not replaced: it is " + CRunFiles::Describe(claim));
        return;
    }
    // A companion that cannot be copied leaves the tree index plainer; the
    // index itself is written.
    CString copied = target;
    CString reason;
    (void)CopyToNewFile(*m_pRunFiles, source, copied, CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true),
                        reason);
}

bool CSplitCommand::WriteErrorLog(CAcrobatDoc& document)
{
    if (!document.HasDocument())
        return false;
    const CStringArray errors = document.GetErrors();
    if (errors.IsEmpty())
        return false;
    // A log that cannot be written is named nowhere as written, an earlier
    // run's neither.
    m_strErrorLogPath.Empty();
    CSplitTextFile file;
    if (!OpenDescriptionFile(file, document, "_split_errors.txt"))
        return file.GetFailure().IsEmpty() ? false : Unwritten(m_arrUnwrittenFiles, file);
    m_strErrorLogPath = file.GetPath();
    int16_t major = 0;
    int16_t minor = 0;
    const char* hostName = nullptr;
    // A host that cannot tell its name and version leaves them out of the log.
    host::RunInFrame([&] {
        host::AcroView::AppVersion(&major, &minor);
        hostName = host::Core::TextOfAtom(host::AcroView::AppName());
    });
    file.Write("Morvantis Plug-in Error Log\n");
    file.Write(Fmt("Software build date: %s, Adobe Acrobat version: %d.%d \n", BuildDate(), major, minor));
    file.Write(Fmt("Acrobat viewer host application: %s\n\n", hostName != nullptr ? hostName : ""));
    for (INT_PTR k = 0; k < errors.GetSize(); ++k)
        file.Write(Fmt("Error %d: %s\n", static_cast<int>(k + 1), errors[k].GetString()));
    if (CloseDescriptionFile(file))
        return true;
    m_strErrorLogPath.Empty();
    return false;
}

bool CSplitCommand::WriteHTMLIndex(CAcrobatDoc& document, const CIndexFileRecordArray& records)
{
    if (!document.HasDocument())
        return false;
    CSplitTextFile file;
    if (!OpenDescriptionFile(file, document, "_index.htm"))
        return file.GetFailure().IsEmpty() ? false : Unwritten(m_arrUnwrittenFiles, file);
    file.Write("<html>\n<head>\n");
    file.Write("<title>" + HtmlText(document.GetFileName(true)) + "</title>\n");
    file.Write("<link href=\"../css/index.css\" rel=\"stylesheet\" type=\"text/css\">\n");
    file.Write("<script language=\"JavaScript\" type=\"text/javascript\" src=\"../common/index.js\"></script>");
    file.Write("</head>\n<body onload=\"try{index_onload()}catch(er){}\">\n");
    file.Write(Fmt("<h2>Input document: %s</h2>\n", HtmlText(document.GetFilePath()).GetString()));
    file.Write("<h2>Output documents:</h2>\n");
    for (const CIndexFileRecordInfo& record : records) {
        for (int k = 0; k < record.m_nLevel; ++k)
            file.Write("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
        const CString title = HtmlText(record.m_strTitle);
        file.Write(Fmt("<a title=\"%s\" href=\"%s\">%s</a><br />\n", title.GetString(),
                       HtmlLink(record.m_strPath).GetString(), title.GetString()));
    }
    file.Write("</body>\n");
    file.Write("</html>\n");
    return CloseDescriptionFile(file);
}

bool CSplitCommand::WriteTreeIndex(CAcrobatDoc& document, const CIndexFileRecordArray& records)
{
    if (!document.HasDocument())
        return false;
    bool written = false;
    CSplitTextFile file;
    if (OpenDescriptionFile(file, document, "_treeindex.htm")) {
        file.Write("<html>\n<head>\n<title>" + HtmlText(document.GetFileName(true)) + "</title>\n");
        file.Write("<link href=\"morvantis.css\" rel=\"stylesheet\" type=\"text/css\">\n"
                   "<script src=\"morvantis.js\"></script>\n");
        file.Write("</head>\n<body onLoad=\"outlineInit()\">\n");
        file.Write(Fmt("<h2>Input document: %s</h2>\n", HtmlText(document.GetFilePath()).GetString()));
        file.Write("<h2>Output documents:</h2>\n");
        file.Write("<a class=\"navigation\" onclick=\"toggleAll(true)\">Expand All</a> | "
                   "<a class=\"navigation\" onclick=\"toggleAll(false)\">Collapse All</a>\n");
        file.Write("<ul class=\"outline\">\n");
        // Lists nest inside the item before them: an item deeper than the
        // one before opens a list in it (in an empty item when there is
        // none), and each item is closed before its sibling or its
        // parent's end.
        std::vector<bool> itemOpen{false};
        for (const CIndexFileRecordInfo& record : records) {
            const size_t level = static_cast<size_t>(std::max(record.m_nLevel, 0));
            while (itemOpen.size() - 1 > level) {
                file.Write(itemOpen.back() ? "</li>\n</ul>\n" : "</ul>\n");
                itemOpen.pop_back();
            }
            if (itemOpen.size() - 1 == level && itemOpen.back()) {
                file.Write("</li>\n");
                itemOpen.back() = false;
            }
            while (itemOpen.size() - 1 < level) {
                file.Write(itemOpen.back() ? "\n<ul>\n" : "<li>\n<ul>\n");
                itemOpen.back() = true;
                itemOpen.push_back(false);
            }
            const CString title = HtmlText(record.m_strTitle);
            file.Write(Fmt("<li title=\"%s\"><a href=\"%s\">%s</a>", title.GetString(),
                           HtmlLink(record.m_strPath).GetString(), title.GetString()));
            itemOpen.back() = true;
        }
        while (itemOpen.size() > 1) {
            file.Write(itemOpen.back() ? "</li>\n</ul>\n" : "</ul>\n");
            itemOpen.pop_back();
        }
        if (itemOpen.back())
            file.Write("</li>\n");
        file.Write("</ul></body>\n</html>\n");
        written = CloseDescriptionFile(file);
    } else if (file.Failed()) {
        Unwritten(m_arrUnwrittenFiles, file);
    }

    const CString pluginFolder = GetPluginFolder();
    const CString outputFolder = OutputFolderOf(m_Settings.m_FilenameSettings);
    if (!pluginFolder.IsEmpty())
        for (const char* name : kTreeIndexCompanions) {
            const CString source = pluginFolder + name;
            if (FileExists(source))
                CopyCompanion(source, outputFolder + name);
        }
    return written;
}

bool CSplitCommand::WriteTextIndex(CAcrobatDoc& document, const CIndexFileRecordArray& records)
{
    if (!document.HasDocument())
        return false;
    if (records.IsEmpty())
        return true;
    bool written = true;
    CSplitTextFile index;
    if (OpenDescriptionFile(index, document, "_index.txt")) {
        for (const CIndexFileRecordInfo& record : records)
            index.Write(Fmt("%s\t%d\t%s\n", EscapeHTMLText(record.m_strTitle).GetString(), record.m_nLevel + 1,
                            EscapeURLText(record.m_strPath).GetString()));
        written = CloseDescriptionFile(index);
    } else {
        written = index.Failed() ? Unwritten(m_arrUnwrittenFiles, index) : false;
    }
    CSplitTextFile list;
    if (OpenDescriptionFile(list, document, "_filelist.txt")) {
        for (const CIndexFileRecordInfo& record : records)
            list.Write(record.m_strPath + "\n");
        if (!CloseDescriptionFile(list))
            written = false;
    } else {
        written = list.Failed() ? Unwritten(m_arrUnwrittenFiles, list) : false;
    }
    return written;
}

bool CSplitCommand::WriteAndRunBatchFile(LPCSTR script, CAcrobatDoc& document, const CIndexFileRecordArray& records)
{
    m_strBatchFilePath.Empty();
    CString folder;
    if (!GetMyDocumentsFolder(folder))
        return false;
    CString path = folder + "/_batch.bat";
    CSplitTextFile file;
    if (!file.Open(*m_pRunFiles, path, CNewFileRule()))
        return false;
    const CString outputFolder = OutputFolderOf(m_Settings.m_FilenameSettings);
    const CString inputPath = document.HasDocument() ? document.GetFilePath() : CString();
    file.Write(Fmt("SET NUMFILES=%d\n", static_cast<int>(records.GetSize())));
    file.Write(Fmt("SET OUTPUTFOLDER=\"%s\"\n", EscapeBatchValue(outputFolder).GetString()));
    file.Write(Fmt("SET INPUTDOCUMENT=\"%s\"\n", EscapeBatchValue(inputPath).GetString()));
    for (INT_PTR k = 0; k < records.GetSize(); ++k)
        file.Write(Fmt("SET OUTPUTFILE[%d]=\"%s\"\n", static_cast<int>(k + 1),
                       EscapeBatchValue(outputFolder + records[k].m_strPath).GetString()));
    file.Write(script != nullptr ? script : "");
    if (!file.Close())
        return false;
    m_strBatchFilePath = file.GetPath();
    return ShellOpenHidden(m_strBatchFilePath, "");
}
