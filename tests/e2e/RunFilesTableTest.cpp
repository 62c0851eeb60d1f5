// Every mode keeps the files of its run, as one table: each cell runs a
// mode through pdfhost against one hazard (an output named like another
// input of the run, like an output the run wrote earlier, like a file the
// run writes later, a live or a dangling link at the name, a name in every
// absolute form) and checks the same things: every file that was there
// before is as it was (inputs, link targets, the links themselves) unless
// the mode writes it by design, nothing new lands outside the folders the
// run writes into, the outputs hold the pages they should, every PDF the
// run reports exists, and the status and last line are README's.
#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "SplitCabinets.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

// The folder of one cell and what it runs.
class CellRun {
public:
    CellRun()
    {
        // A top folder name nothing else has: a name in an absolute form
        // that escaped its output folder would be made under "/" with it.
        const std::string path = m_dir.Path();
        m_unique = "mv-cell-" + path.substr(path.rfind('-') + 1);
        testsupport::RunCommand("mkdir -p " + ShellQuote(In("")) + " " + ShellQuote(Out("")) + " " +
                                ShellQuote(Else("")));
    }
    ~CellRun() { testsupport::RunCommand("rm -rf " + ShellQuote("/" + m_unique)); }

    std::string In(const std::string& name) const { return m_dir.File("in/" + name); }
    std::string Out(const std::string& name) const { return m_dir.File("out/" + name); }
    std::string Else(const std::string& name) const { return m_dir.File("elsewhere/" + name); }
    std::string Root(const std::string& name) const { return m_dir.File(name); }
    // The top folder of names in absolute forms ("mv-cell-XXXX").
    const std::string& Unique() const { return m_unique; }

    // A document whose pages show prefix1, prefix2, ...
    std::string Pdf(const std::string& path, const std::string& prefix, int pages) const
    {
        return WriteNumberedPdf(path, prefix, pages);
    }
    // A symbolic link at the path to the target (which may not exist).
    void Link(const std::string& path, const std::string& target) const
    {
        testsupport::RunCommand("ln -s " + ShellQuote(target) + " " + ShellQuote(path));
    }
    // A cabinet file written from its JSON form.
    std::string Cabinet(const std::string& name, const std::string& json) const
    {
        const std::string path = m_dir.File(name);
        EXPECT_EQ(testsupport::WriteCabinetJson(path, json), "") << json;
        return path;
    }
    // Split parameters: the mode's output settings and naming in JSON.
    std::string SplitParams(int mode, const std::string& output, const std::string& naming,
                            const std::string& more = std::string()) const
    {
        return Cabinet("split.cab", "{\"SplitMode\": " + std::to_string(mode) + ", \"Settings\": {\"SecuritySettings\": {" +
                                        testsupport::kNoSecurityJson + "}, \"FilenameSettings\": {" + naming +
                                        "}, \"OutputSettings\": {" + output + "}}" + more + "}");
    }

    // What is there before the run: every file and link of the cell's
    // folder, with its bytes' digest or its link's target.
    void Snapshot() { m_before = State(); }

    // Runs pdfhost with the arguments (the environment first); the status.
    int Run(const std::string& arguments, const std::string& environment = std::string())
    {
        int status = -1;
        testsupport::RunCommand("env -u MORVANTIS XDG_DOCUMENTS_DIR=" + ShellQuote(Root("documents")) + " " +
                                    environment + " " + testsupport::TimedPdfhost() +
                                    " --appdata " + ShellQuote(Root("app")) + " " + arguments + " 2>" +
                                    ShellQuote(Root("transcript.txt")),
                                &status);
        m_transcript = testsupport::ReadFile(Root("transcript.txt"));
        m_status = status;
        return status;
    }
    int Batch(const std::string& command, const std::string& params, const std::vector<std::string>& files)
    {
        std::string arguments = "--batch " + command + " --params " + ShellQuote(params);
        for (const std::string& file : files)
            arguments += " " + ShellQuote(file);
        return Run(arguments);
    }
    int Menu(const std::string& item, const std::string& answers, const std::string& file = std::string())
    {
        testsupport::WriteFile(Root("answers.json"), answers);
        return Run("--answers " + ShellQuote(Root("answers.json")) + " --menu " + item +
                   (file.empty() ? std::string() : " " + ShellQuote(file)));
    }
    int Unattended(const std::string& sequence) { return Run("", "MORVANTIS=" + ShellQuote(sequence)); }

    const std::string& Transcript() const { return m_transcript; }
    std::string Log() const { return testsupport::ReadFile(Root("app/Tolvane/Morvantis/Morvantis.log")); }

    // The checks every cell passes. Files in `changed` (relative to the
    // cell's folder) are written by design; new files may land only under
    // the `writes` folders (relative, "out/" by default).
    void Check(int status, const std::string& lastLine, const std::map<std::string, Texts>& outputs,
               const Texts& writes, const Texts& changed) const
    {
        EXPECT_EQ(m_status, status) << m_transcript;
        const std::string last = LastTranscriptLine(m_transcript);
        if (status == 0) {
            EXPECT_NE(last.rfind("pdfhost:", 0), 0u) << last;
        } else {
            EXPECT_NE(last.find(lastLine), std::string::npos) << "last line: " << last;
        }
        const std::map<std::string, std::string> after = State();
        for (const auto& entry : m_before) {
            if (std::find(changed.begin(), changed.end(), entry.first) != changed.end())
                continue;
            auto now = after.find(entry.first);
            EXPECT_TRUE(now != after.end() && now->second == entry.second)
                << entry.first << " was " << entry.second << ", now "
                << (now == after.end() ? std::string("gone") : now->second);
        }
        for (const auto& entry : after) {
            if (m_before.count(entry.first) != 0)
                continue;
            const bool allowed = std::any_of(writes.begin(), writes.end(), [&](const std::string& folder) {
                return entry.first.rfind(folder, 0) == 0;
            });
            EXPECT_TRUE(allowed) << "written outside the run's folders: " << entry.first;
        }
        EXPECT_FALSE(testsupport::FileExists("/" + m_unique)) << "written at /" << m_unique;
        for (const auto& output : outputs)
            EXPECT_EQ(testsupport::PdfPageTexts(Root(output.first)), output.second) << output.first;
        // Every PDF of the cell's folder that the transcript, the log or a
        // report names is there.
        std::string said = m_transcript + Log();
        for (const auto& entry : after)
            if (entry.first.find("Report") != std::string::npos || entry.first.find("report") != std::string::npos)
                said += testsupport::ReadFile(Root(entry.first));
        const std::regex named(std::regex_replace(m_dir.Path(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                               R"(/[^"<>,\r\n\t]*?\.pdf)");
        for (std::sregex_iterator it(said.begin(), said.end(), named), end; it != end; ++it) {
            const std::string path = it->str();
            // A file the mode moves by design (a rename) is named where it was.
            const std::string relative = path.substr(m_dir.Path().size() + 1);
            const bool moved = std::find(changed.begin(), changed.end(), relative) != changed.end();
            if (!moved && path.find("/.new-") == std::string::npos && path.find("/app/") == std::string::npos) {
                EXPECT_EQ(testsupport::RunCommand("test -e " + ShellQuote(path) + " -o -L " + ShellQuote(path) +
                                                  " && echo there"),
                          "there\n")
                    << "named but not there: " << path;
            }
        }
    }

private:
    std::map<std::string, std::string> State() const
    {
        std::map<std::string, std::string> state;
        const std::string listing =
            testsupport::RunCommand("cd " + ShellQuote(m_dir.Path()) +
                                    " && find . \\( -path ./app -o -path ./documents \\) -prune -o \\( -type f -o -type l \\)"
                                    " -printf '%P\\t%y\\t%l\\n'");
        size_t start = 0;
        while (start < listing.size()) {
            size_t end = listing.find('\n', start);
            if (end == std::string::npos)
                end = listing.size();
            const std::string line = listing.substr(start, end - start);
            start = end + 1;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos)
                continue;
            const std::string name = line.substr(0, tab);
            if (name == "transcript.txt" || name == "answers.json" || name.find(".cab") != std::string::npos || name.find(".qzm") != std::string::npos ||
                name.find("seq.") == 0 || name.find("jobs/") == 0)
                continue;
            const char kind = line[tab + 1];
            state[name] = kind == 'l' ? "link to " + line.substr(tab + 3) : testsupport::Md5Sum(m_dir.File(name));
        }
        return state;
    }

    testsupport::TempDir m_dir;
    std::string m_unique;
    std::map<std::string, std::string> m_before;
    std::string m_transcript;
    int m_status = -1;
};

// One cell: a mode facing a hazard.
struct Cell {
    const char* mode;
    const char* hazard;
    // Makes the cell's files (before the snapshot).
    std::function<void(CellRun&)> setUp;
    // Runs the mode.
    std::function<void(CellRun&)> run;
    int status;
    // A part of the last line (unused when the status is 0).
    std::string lastLine;
    // Outputs (relative to the cell's folder) and the page texts they hold.
    std::map<std::string, Texts> outputs;
    Texts writes = {"out/"};
    Texts changed = {};
    // Further checks of the cell.
    std::function<void(const CellRun&)> more = nullptr;
};

std::ostream& operator<<(std::ostream& out, const Cell& cell)
{
    return out << cell.mode << " / " << cell.hazard;
}

// The split's naming: prefix the input's name, base name "Doc", into the
// output folder (the input's own without one).
std::string SplitNaming(const CellRun& run, bool inputFolder, bool overwrite = true)
{
    return std::string("\"UseInputFolder\": ") + (inputFolder ? "true" : "false") +
           ", \"OverwriteExistingFiles\": " + (overwrite ? "true" : "false") +
           ", \"FileAutoPrefix\": 1, \"BaseFilename\": \"Doc\"" +
           (inputFolder ? std::string() : ", \"OutPutFolder\": \"" + run.Out("") + "\"");
}

std::string OutFolderJson(const CellRun& run) { return "\"OutPutFolder\": \"" + run.Out("") + "\""; }

// JSON text for a name (backslashes and quotes escaped).
std::string Json(const std::string& text)
{
    std::string escaped;
    for (char ch : text) {
        if (ch == '\\' || ch == '"')
            escaped += '\\';
        escaped += ch;
    }
    return escaped;
}

// The names of one group in each absolute form, under the cell's top folder.
std::vector<std::string> AbsoluteNames(const CellRun& run)
{
    return {Json("/" + run.Unique() + "/y.pdf"), Json("\\" + run.Unique() + "\\w.pdf"),
            Json("\\\\srv\\share\\z.pdf"), Json("C:\\" + run.Unique() + "\\v.pdf")};
}

// The items of a cabinet sequence's "PreselectedFilesPaths" for the files.
std::string PreselectedFiles(const std::vector<std::string>& files)
{
    std::string items;
    for (size_t i = 0; i < files.size(); ++i)
        items += std::string(i ? ", " : "") + "\"" + std::to_string(i) + "\": {\"DI\": {\"$string\": \"" + files[i] +
                 "\"}}";
    return items;
}

// A unattended sequence (cabinet form) of one split command with the
// parameters' JSON, over the files, saving nothing.
std::string SplitSequence(const CellRun& run, const std::string& splitJson, const std::vector<std::string>& files)
{
    const std::string inputs = PreselectedFiles(files);
    return run.Cabinet("seq.sequ", "{\"Commands\": {\"0\": {\"HandlerName\": \"TLVN_MorvantisCommand\", \"Config\": "
                                   "{\"UIPolicy\": 3}, \"Params\": " +
                                       splitJson + "}}, \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {" +
                                       inputs + "}}, \"Output\": {\"FileVariation\": 3}}");
}

std::string SplitJson(int mode, const std::string& output, const std::string& naming, const std::string& more = "")
{
    return "{\"SplitMode\": " + std::to_string(mode) + ", \"Settings\": {\"SecuritySettings\": {" +
           testsupport::kNoSecurityJson + "}, \"FilenameSettings\": {" + naming + "}, \"OutputSettings\": {" + output +
           "}}" + more + "}";
}

// Merge parameters: inputs, the output and more keys.
std::string MergeJson(const std::vector<std::string>& inputs, const std::string& output, const std::string& more = "")
{
    std::string json = "{\"SaveToFile\": true, \"OpenInViewer\": false, \"OutputFilePath\": \"" + output +
                       "\", \"NumInputFiles\": " + std::to_string(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        json += ", \"Doc" + std::to_string(i) + "\": {\"InputDocument\": \"" + inputs[i] + "\", \"LastPage\": -1}";
    return json + more + "}";
}

// Merge-by-name settings over the inputs into the output folder.
std::string ByNameJson(const CellRun& run, const std::vector<std::string>& inputs, int length, bool overwrite)
{
    std::string list;
    for (size_t i = 0; i < inputs.size(); ++i)
        list += ", \"" + std::to_string(i) + "\": \"" + inputs[i] + "\"";
    return "{\"SecuritySettings\": {" + std::string(testsupport::kNoSecurityJson) +
           "}, \"FilenameSettings\": {\"OutPutFolder\": \"" + run.Out("") + "\", \"OverwriteExistingFiles\": " +
           (overwrite ? "true" : "false") + "}, \"InputFolders\": {\"NumItems\": " + std::to_string(inputs.size()) +
           list + "}, \"MinMaxLength\": " + std::to_string(length) + "}";
}

int ControlFile(CellRun& run, const std::string& text, const std::vector<std::string>& files = {})
{
    testsupport::RunCommand("mkdir -p " + ShellQuote(run.Root("jobs")));
    testsupport::WriteFile(run.Root("jobs/control.csv"), text);
    return run.Batch("TLVN_Morvantis_MergeFromControlFile",
                     run.Cabinet("control.cab", "{\"Path\": \"" + run.Root("jobs/control.csv") + "\"}"), files);
}

// The commands of a sequence in its two forms: a merge job's, a split's
// and the host's save.
struct SequenceCommand {
    std::string xml;
    std::string handler;
    std::string paramsJson;
};

// The XML items of a JSON object of texts, integers, booleans and objects
// (a command's parameters as an XML sequence gives them).
std::string XmlItems(const std::string& json, size_t& at);

std::string XmlValue(const std::string& name, const std::string& json, size_t& at)
{
    while (json[at] == ' ')
        ++at;
    if (json[at] == '{')
        return "<Items name='" + name + "'>" + XmlItems(json, at) + "</Items>";
    if (json[at] == '"') {
        const size_t end = json.find('"', at + 1);
        const std::string text = json.substr(at + 1, end - at - 1);
        at = end + 1;
        return "<Item name='" + name + "' type='text' value='" + text + "'/>";
    }
    const size_t end = json.find_first_of(",}", at);
    std::string value = json.substr(at, end - at);
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    at = end;
    const bool boolean = value == "true" || value == "false";
    return "<Item name='" + name + "' type='" + (boolean ? "boolean" : "integer") + "' value='" + value + "'/>";
}

std::string XmlItems(const std::string& json, size_t& at)
{
    std::string items;
    ++at;  // '{'
    while (true) {
        while (json[at] == ' ' || json[at] == ',')
            ++at;
        if (json[at] == '}') {
            ++at;
            return items;
        }
        const size_t end = json.find('"', at + 1);
        const std::string name = json.substr(at + 1, end - at - 1);
        at = json.find(':', end) + 1;
        items += XmlValue(name, json, at);
    }
}

SequenceCommand MergeStep(const std::vector<std::string>& inputs, const std::string& output)
{
    const std::string json = MergeJson(inputs, output);
    size_t at = 0;
    return {"<Command name='TLVN_Dravenholm_MergeCommand'><Items>" + XmlItems(json, at) + "</Items></Command>",
            "TLVN_Dravenholm_MergeCommand", json};
}

// A split into parts of two pages named "<input>Doc.pdf", ... in the folder.
SequenceCommand SplitStep(const std::string& folder)
{
    const std::string json = SplitJson(0, "\"EqualPagesNumber\": 2",
                                       "\"UseInputFolder\": false, \"OverwriteExistingFiles\": true, "
                                       "\"FileAutoPrefix\": 1, \"BaseFilename\": \"Doc\", \"OutPutFolder\": \"" +
                                           folder + "\"");
    size_t at = 0;
    return {"<Command name='TLVN_MorvantisCommand'><Items>" + XmlItems(json, at) + "</Items></Command>",
            "TLVN_MorvantisCommand", json};
}

// The host's save of the document into the folder, replacing what is there.
SequenceCommand SaveStep(const std::string& folder)
{
    const std::string json = "{\"DocSaveDestType\": \"WorkflowPlaybackSaveInAFolder\", \"PreselectedFolderPath\": \"" +
                             folder + "\", \"DontOverwrite\": false}";
    return {"<Command name='WorkflowPlaybackSaveFiles'><Items>"
            "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
            "<Item name='PreselectedFolderPath' type='text' value='" + folder + "'/>"
            "<Item name='DontOverwrite' type='boolean' value='false'/></Items></Command>",
            "WorkflowPlaybackSaveFiles", json};
}

// The sequence of the commands over the files, in its XML or its cabinet
// form (which saves nothing of its own unless `output` says so).
std::string Sequence(const CellRun& run, bool xml, const std::vector<std::string>& files,
                     const std::vector<SequenceCommand>& steps,
                     const std::string& output = "{\"FileVariation\": 3}")
{
    if (xml) {
        std::string sources;
        for (const std::string& file : files)
            sources += "<File path='" + file + "'/>";
        std::string commands;
        for (const SequenceCommand& step : steps)
            commands += step.xml;
        const std::string path = run.Root("seq.xml");
        testsupport::WriteFile(path, "<Workflow><Sources>" + sources + "</Sources><Group>" + commands +
                                         "</Group></Workflow>");
        return path;
    }
    std::string commands;
    for (size_t i = 0; i < steps.size(); ++i)
        commands += std::string(i ? ", " : "") + "\"" + std::to_string(i) + "\": {\"HandlerName\": \"" +
                    steps[i].handler + "\", \"Config\": {\"UIPolicy\": 3}, \"Params\": " + steps[i].paramsJson + "}";
    return run.Cabinet("seq.sequ", "{\"Commands\": {" + commands +
                                       "}, \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {" +
                                       PreselectedFiles(files) + "}}, \"Output\": " + output + "}");
}

// An XML sequence saving each input into the folder with "DontOverwrite"
// as given and the affixes.
std::string XmlSave(const CellRun& run, const std::vector<std::string>& files, const std::string& folder,
                    bool dontOverwrite, const std::string& after = std::string())
{
    std::string sources;
    for (const std::string& file : files)
        sources += "<File path='" + file + "'/>";
    std::string affix;
    if (!after.empty())
        affix = "<Item name='AddToBaseName' type='boolean' value='true'/>"
                "<Item name='InsertAfterBaseName' type='text' value='" + after + "'/>";
    const std::string path = run.Root("seq.xml");
    testsupport::WriteFile(path, "<Workflow><Sources>" + sources + "</Sources><Group>"
                                 "<Command name='WorkflowPlaybackSaveFiles'><Items>"
                                 "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
                                 "<Item name='PreselectedFolderPath' type='text' value='" + folder + "'/>"
                                 "<Item name='DontOverwrite' type='boolean' value='" +
                                     (dontOverwrite ? "true" : "false") + "'/>" + affix +
                                     "</Items></Command></Group></Workflow>");
    return path;
}

// A cabinet sequence saving each input into the folder.
std::string CabinetSave(const CellRun& run, const std::vector<std::string>& files, const std::string& folder,
                        bool dontOverwrite, const std::string& before = std::string())
{
    const std::string inputs = PreselectedFiles(files);
    return run.Cabinet("seq.sequ", "{\"Commands\": {}, \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {" +
                                       inputs + "}}, \"Output\": {\"FileVariation\": 0, \"PreselectedFolderPath\": "
                                       "{\"DI\": {\"$string\": \"" + folder + "\"}}, \"OptimizePDF\": false, "
                                       "\"DontOverwrite\": " + (dontOverwrite ? "true" : "false") +
                                       (before.empty() ? std::string()
                                                       : ", \"AddToBaseName\": true, \"InsertBeforeBaseName\": \"" +
                                                             Json(before) + "\"") +
                                       "}}");
}

const char kConfirmSplit[] = "[{\"kind\": \"dialog\", \"template\": 104, \"button\": \"OK\"},"
                             " {\"kind\": \"question\", \"text\": \"start splitting\", \"button\": \"Yes\"},"
                             " {\"kind\": \"dialog\", \"template\": 179, \"button\": \"OK\"}]";

// The split dialog opens with these parameters as its last settings.
void StoreSplitSettings(const CellRun& run, const std::string& splitJson)
{
    testsupport::RunCommand("mkdir -p " + ShellQuote(run.Root("app/Tolvane/Morvantis")));
    run.Cabinet("settings.cab", "{\"SplitSettings\": " + splitJson + "}");
    testsupport::RunCommand("mv " + ShellQuote(run.Root("settings.cab")) + " " +
                            ShellQuote(run.Root("app/Tolvane/Morvantis/Morvantis.cfs")));
}

std::string MergeMenuAnswers(const std::string& settings, const std::string& rest = std::string())
{
    return "[{\"kind\": \"dialog\", \"template\": 143, \"steps\": [{\"click\": 1149}], \"button\": \"OK\"},"
           " {\"kind\": \"open\", \"paths\": [\"" + settings + "\"]}" + (rest.empty() ? "" : ", " + rest) + "]";
}

// The two link cells of a mode: a link at the output's name (relative to
// the cell's folder) to a file elsewhere, and one that leads nowhere. The
// input is made by `input`; `run` runs the mode (told whether the link
// dangles); the output lands at `placed` (the link's name when the mode
// replaces the link itself, else the name it is numbered to) with `pages`.
void AddLinkCells(std::vector<Cell>& cells, const char* mode, const std::string& at,
                  const std::function<void(CellRun&)>& input, const std::function<void(CellRun&, bool)>& run,
                  const std::function<std::string(bool)>& placed, const Texts& pages)
{
    for (const bool dangling : {false, true}) {
        const std::string where = placed(dangling);
        cells.push_back({mode, dangling ? "a dangling link at the name" : "a link at the name",
                         [=](CellRun& r) {
                             input(r);
                             if (!dangling)
                                 r.Pdf(r.Else("target.pdf"), "T", 1);
                             r.Link(r.Root(at), r.Else("target.pdf"));
                         },
                         [=](CellRun& r) { run(r, dangling); }, 0, "", {{where, pages}},
                         {at.substr(0, at.find('/') + 1)}, where == at ? Texts{at} : Texts{}});
    }
}

// A two-page document at the path (pages prefix1, prefix2) with files
// attached: each is the name it is stored under and the file whose bytes
// it holds (qpdf).
std::string Attached(const CellRun& r, const std::string& path, const std::string& prefix,
                     const std::vector<std::pair<std::string, std::string>>& files)
{
    const std::string plain = r.Root("src/" + prefix + ".pdf");
    r.Pdf(plain, prefix, 2);
    std::string command = "mkdir -p " + ShellQuote(path.substr(0, path.rfind('/'))) + " && qpdf " + ShellQuote(plain) +
                          " " + ShellQuote(path);
    for (size_t i = 0; i < files.size(); ++i)
        command += " --add-attachment " + ShellQuote(files[i].second) + " --key=f" + std::to_string(i) +
                   " --filename=" + ShellQuote(files[i].first) + " --";
    int status = -1;
    const std::string said = testsupport::RunCommand(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << command << "\n" << said;
    return path;
}

// A one-page document whose page shows the text, as a file to attach.
std::string PageFile(const CellRun& r, const std::string& text)
{
    const std::string path = r.Root("src/" + text + ".pdf");
    r.Pdf(path, text, 1);
    return path;
}

int ExtractBatch(CellRun& r, const std::vector<std::string>& inputs, const std::string& folder)
{
    return r.Batch("TLVN_Morvantis_ExtractPackageCommand",
                   r.Cabinet("extract.cab", "{\"OutputFolder\": \"" + folder + "\"}"), inputs);
}

// The paths as the items of a JSON array.
std::string JsonPaths(const std::vector<std::string>& paths)
{
    std::string items;
    for (const std::string& path : paths)
        items += std::string(items.empty() ? "" : ", ") + "\"" + path + "\"";
    return items;
}

int ExtractMenu(CellRun& r, const std::vector<std::string>& inputs, const std::string& folder)
{
    const std::string paths = JsonPaths(inputs);
    return r.Menu("TLVN:AutoExtractPackage",
                  "[{\"kind\": \"open\", \"paths\": [" + paths + "]}, {\"kind\": \"folder\", \"path\": \"" + folder +
                      "\"}, {\"kind\": \"question\", \"text\": \"have been extracted\", \"button\": \"No\"}]");
}

int ExportMetadata(CellRun& r, const std::vector<std::string>& inputs, const std::string& table)
{
    const std::string paths = JsonPaths(inputs);
    return r.Menu("TLVN:AutoExportMetadataPackage", "[{\"kind\": \"open\", \"paths\": [" + paths +
                                                         "]}, {\"kind\": \"save\", \"path\": \"" + table +
                                                         "\"}, {\"kind\": \"messagebox\", \"button\": \"Yes\"}]");
}

// The names an extraction writes itself, given to attachments.
// The per-input tables are named once the input's files are written: an
// attachment named like one keeps its name and the table is numbered.
const std::vector<std::string> kExtractionOwnNames = {"LoadFile.txt", "PDF Portfolio Extraction Report.htm",
                                                      "PDF Portfolio Extraction Report.csv", "in.pdf.report.csv"};

// Each attachment named like a file the run writes holds its own bytes, and
// each of those files is the run's own.
void CheckOwnNamesKept(const CellRun& r)
{
    auto numbered = [](const std::string& name) {
        const size_t dot = name.rfind('.');
        return name.substr(0, dot) + "_1" + name.substr(dot);
    };
    for (const std::string& name : kExtractionOwnNames) {
        const bool table = name == "in.pdf.report.csv";
        const std::string attachment = table ? name : numbered(name);
        const std::string own = table ? numbered(name) : name;
        EXPECT_EQ(testsupport::ReadFile(r.Out(attachment)), "attached as " + name) << attachment << "\n" << r.Transcript();
        const std::string written = testsupport::ReadFile(r.Out(own));
        EXPECT_TRUE(!written.empty() && written.find("attached as") == std::string::npos) << own << ": " << written;
    }
    EXPECT_NE(testsupport::ReadFile(r.Out("LoadFile.txt")).find(r.Out("in.pdf")), std::string::npos)
        << testsupport::ReadFile(r.Out("LoadFile.txt"));
}

// Attachments named like every file an extraction writes itself.
std::vector<std::pair<std::string, std::string>> OwnNameAttachments(const CellRun& r)
{
    std::vector<std::pair<std::string, std::string>> files;
    testsupport::RunCommand("mkdir -p " + ShellQuote(r.Root("src")));
    for (size_t i = 0; i < kExtractionOwnNames.size(); ++i) {
        const std::string source = r.Root("src/own" + std::to_string(i));
        testsupport::WriteFile(source, "attached as " + kExtractionOwnNames[i]);
        files.push_back({kExtractionOwnNames[i], source});
    }
    return files;
}

std::vector<Cell> Cells()
{
    std::vector<Cell> cells;

    // ---- split as a batch command over several files ----
    cells.push_back({"split batch", "an output named like another input",
                     [](CellRun& r) {
                         r.Pdf(r.In("report.pdf"), "R", 4);
                         r.Pdf(r.In("reportDoc1.pdf"), "D", 2);
                     },
                     [](CellRun& r) {
                         r.Batch("TLVN_MorvantisCommand",
                                 r.SplitParams(0, "\"EqualPagesNumber\": 2",
                                               SplitNaming(r, true)),
                                 {r.In("report.pdf"), r.In("reportDoc1.pdf")});
                     },
                     0, "",
                     {{"in/reportDoc.pdf", {"R1", "R2"}},
                      {"in/reportDoc1_1.pdf", {"R3", "R4"}},
                      {"in/reportDoc1Doc.pdf", {"D1", "D2"}}},
                     {"in/"}});
    cells.push_back({"split batch", "an output named like one the run wrote",
                     [](CellRun& r) {
                         r.Pdf(r.In("a/x.pdf"), "A", 2);
                         r.Pdf(r.In("b/x.pdf"), "B", 2);
                     },
                     [](CellRun& r) {
                         r.Batch("TLVN_MorvantisCommand",
                                 r.SplitParams(0, "\"EqualPagesNumber\": 2",
                                               SplitNaming(r, false)),
                                 {r.In("a/x.pdf"), r.In("b/x.pdf")});
                     },
                     0, "", {{"out/xDoc.pdf", {"A1", "A2"}}, {"out/xDoc_1.pdf", {"B1", "B2"}}}});
    // An output name always ends in ".pdf", the files a split writes later
    // (error log, indexes) never do: such a file named like another input
    // is what can clash.
    cells.push_back({"split batch", "a file it writes later named like another input",
                     [](CellRun& r) {
                         r.Pdf(r.In("a.pdf"), "A", 2);
                         r.Pdf(r.In("a_index.htm"), "H", 2);
                     },
                     [](CellRun& r) {
                         r.Batch("TLVN_MorvantisCommand",
                                 r.SplitParams(0, "\"EqualPagesNumber\": 2, \"CreateHTMLIndex\": true",
                                               SplitNaming(r, true)),
                                 {r.In("a.pdf"), r.In("a_index.htm")});
                     },
                     0, "", {{"in/aDoc.pdf", {"A1", "A2"}}, {"in/a_indexDoc.pdf", {"H1", "H2"}}}, {"in/"},
                     {}, [](const CellRun& r) {
                         EXPECT_TRUE(testsupport::FileExists(r.In("a_index_1.htm"))) << r.Transcript();
                     }});
    // Overwriting replaces the link itself; without it the output is
    // numbered past the link.
    AddLinkCells(
        cells, "split batch", "out/xDoc.pdf", [](CellRun& r) { r.Pdf(r.In("x.pdf"), "X", 2); },
        [](CellRun& r, bool dangling) {
            r.Batch("TLVN_MorvantisCommand",
                    r.SplitParams(0, "\"EqualPagesNumber\": 2", SplitNaming(r, false, !dangling)), {r.In("x.pdf")});
        },
        [](bool dangling) { return dangling ? "out/xDoc_1.pdf" : "out/xDoc.pdf"; }, {"X1", "X2"});
    cells.push_back({"split batch", "names in every absolute form",
                     [](CellRun& r) { r.Pdf(r.In("x.pdf"), "P", 4); },
                     [](CellRun& r) {
                         r.Batch("TLVN_MorvantisCommand",
                                 r.SplitParams(2, "", "\"FileAutoPrefix\": 0, \"BaseFilename\": \"\", " + OutFolderJson(r),
                                               testsupport::OnePageGroupsJson(AbsoluteNames(r))),
                                 {r.In("x.pdf")});
                     },
                     0, "",
                     {{"out/y.pdf", {"P1"}}, {"out/w.pdf", {"P2"}}, {"out/z.pdf", {"P3"}}, {"out/v.pdf", {"P4"}}}});

    // ---- split from the menu, over the front document ----
    cells.push_back({"split menu", "an output named like its input",
                     [](CellRun& r) { r.Pdf(r.In("x.pdf"), "X", 4); },
                     [](CellRun& r) {
                         StoreSplitSettings(r, SplitJson(0, "\"EqualPagesNumber\": 2",
                                                         "\"UseInputFolder\": true, \"OverwriteExistingFiles\": true, "
                                                         "\"FileAutoPrefix\": 0, \"BaseFilename\": \"x\""));
                         r.Menu("TLVN:Morvantis", kConfirmSplit, r.In("x.pdf"));
                     },
                     // The first output takes the input's name: it is numbered as a
                     // name taken on disk is.
                     0, "", {{"in/x_1.pdf", {"X1", "X2"}}, {"in/x1.pdf", {"X3", "X4"}}}, {"in/"}});
    // One document's outputs are told apart within the run, and an output
    // name ends in ".pdf" as no file the split writes later does: the other
    // two columns cannot be reached from the menu.
    AddLinkCells(
        cells, "split menu", "out/xDoc.pdf", [](CellRun& r) { r.Pdf(r.In("x.pdf"), "X", 2); },
        [](CellRun& r, bool) {
            StoreSplitSettings(r, SplitJson(0, "\"EqualPagesNumber\": 2", SplitNaming(r, false)));
            r.Menu("TLVN:Morvantis", kConfirmSplit, r.In("x.pdf"));
        },
        [](bool) { return "out/xDoc.pdf"; }, {"X1", "X2"});
    // Overwriting is the split's default: a file there before the run at an
    // output's name is replaced, and the transcript names it.
    cells.push_back({"split menu", "a file there before the run at an output's name",
                     [](CellRun& r) {
                         r.Pdf(r.In("x.pdf"), "X", 2);
                         r.Pdf(r.Out("xDoc.pdf"), "Old", 1);
                     },
                     [](CellRun& r) {
                         StoreSplitSettings(r, SplitJson(0, "\"EqualPagesNumber\": 2", SplitNaming(r, false)));
                         r.Menu("TLVN:Morvantis", kConfirmSplit, r.In("x.pdf"));
                     },
                     0, "", {{"out/xDoc.pdf", {"X1", "X2"}}}, {"out/"}, {"out/xDoc.pdf"}, [](const CellRun& r) {
                         EXPECT_TRUE(testsupport::Contains(r.Transcript(), "REPLACED \"" + r.Out("xDoc.pdf") + "\""))
                             << r.Transcript();
                     }});
    cells.push_back({"split menu", "names in every absolute form",
                     [](CellRun& r) { r.Pdf(r.In("x.pdf"), "P", 4); },
                     [](CellRun& r) {
                         StoreSplitSettings(r, SplitJson(2, "", "\"FileAutoPrefix\": 0, \"BaseFilename\": \"\", " +
                                                                    OutFolderJson(r),
                                                         testsupport::OnePageGroupsJson(AbsoluteNames(r))));
                         r.Menu("TLVN:Morvantis", kConfirmSplit, r.In("x.pdf"));
                     },
                     0, "",
                     {{"out/y.pdf", {"P1"}}, {"out/w.pdf", {"P2"}}, {"out/z.pdf", {"P3"}}, {"out/v.pdf", {"P4"}}}});

    // ---- split in an unattended sequence over several files ----
    cells.push_back({"unattended split", "an output named like another input",
                     [](CellRun& r) {
                         r.Pdf(r.In("report.pdf"), "R", 4);
                         r.Pdf(r.In("reportDoc1.pdf"), "D", 2);
                     },
                     [](CellRun& r) {
                         r.Unattended(SplitSequence(
                             r,
                             SplitJson(0, "\"EqualPagesNumber\": 2",
                                       SplitNaming(r, true)),
                             {r.In("report.pdf"), r.In("reportDoc1.pdf")}));
                     },
                     0, "",
                     {{"in/reportDoc.pdf", {"R1", "R2"}},
                      {"in/reportDoc1_1.pdf", {"R3", "R4"}},
                      {"in/reportDoc1Doc.pdf", {"D1", "D2"}}},
                     {"in/"}});
    cells.push_back({"unattended split", "an output named like one the run wrote",
                     [](CellRun& r) {
                         r.Pdf(r.In("a/x.pdf"), "A", 2);
                         r.Pdf(r.In("b/x.pdf"), "B", 2);
                     },
                     [](CellRun& r) {
                         r.Unattended(SplitSequence(
                             r, SplitJson(0, "\"EqualPagesNumber\": 2", SplitNaming(r, false)),
                             {r.In("a/x.pdf"), r.In("b/x.pdf")}));
                     },
                     0, "", {{"out/xDoc.pdf", {"A1", "A2"}}, {"out/xDoc_1.pdf", {"B1", "B2"}}}});
    AddLinkCells(
        cells, "unattended split", "out/xDoc.pdf", [](CellRun& r) { r.Pdf(r.In("x.pdf"), "X", 2); },
        [](CellRun& r, bool) {
            r.Unattended(SplitSequence(r, SplitJson(0, "\"EqualPagesNumber\": 2", SplitNaming(r, false, false)),
                                       {r.In("x.pdf")}));
        },
        [](bool) { return "out/xDoc_1.pdf"; }, {"X1", "X2"});
    cells.push_back({"unattended split", "names in every absolute form",
                     [](CellRun& r) { r.Pdf(r.In("x.pdf"), "P", 4); },
                     [](CellRun& r) {
                         r.Unattended(SplitSequence(
                             r,
                             SplitJson(2, "", "\"FileAutoPrefix\": 0, \"BaseFilename\": \"\", " + OutFolderJson(r),
                                       testsupport::OnePageGroupsJson(AbsoluteNames(r))),
                             {r.In("x.pdf")}));
                     },
                     0, "",
                     {{"out/y.pdf", {"P1"}}, {"out/w.pdf", {"P2"}}, {"out/z.pdf", {"P3"}}, {"out/v.pdf", {"P4"}}}});

    // ---- merge as a batch command: one output, a full path ----
    cells.push_back({"merge batch", "an output named like one of its inputs",
                     [](CellRun& r) {
                         r.Pdf(r.In("a.pdf"), "A", 1);
                         r.Pdf(r.In("b.pdf"), "B", 1);
                     },
                     [](CellRun& r) {
                         r.Batch("TLVN_Dravenholm_MergeCommand",
                                 r.Cabinet("merge.cab", MergeJson({r.In("a.pdf"), r.In("b.pdf")}, r.In("b.pdf"))), {});
                     },
                     2, "is one of its own input documents", {}});
    // The run writes one output: no earlier output of it can be at the
    // name. A converted input is written before the output and is the file
    // that could take its name.
    cells.push_back({"merge batch", "a converted input named like the output it writes later",
                     [](CellRun& r) {
                         testsupport::WriteFile(r.In("a.txt"), "Text A\r\n");
                         r.Pdf(r.In("b.pdf"), "B", 1);
                     },
                     [](CellRun& r) {
                         r.Batch("TLVN_Dravenholm_MergeCommand",
                                 r.Cabinet("merge.cab", MergeJson({r.In("a.txt"), r.In("b.pdf")}, r.In("a.pdf"))), {});
                     },
                     0, "", {{"in/a.pdf", {"Text A", "B1"}}}, {"in/"}});
    AddLinkCells(
        cells, "merge batch", "out/merged.pdf", [](CellRun& r) { r.Pdf(r.In("a.pdf"), "A", 1); },
        [](CellRun& r, bool) {
            r.Batch("TLVN_Dravenholm_MergeCommand",
                    r.Cabinet("merge.cab", MergeJson({r.In("a.pdf")}, r.Out("merged.pdf"))), {});
        },
        [](bool) { return "out/merged.pdf"; }, {"A1"});
    // "OutputFilePath" is a full path the user gives, not a name: the
    // absolute forms do not apply.

    // ---- merge from the menu: the same job, loaded in its dialog ----
    cells.push_back({"merge menu", "an output named like one of its inputs",
                     [](CellRun& r) {
                         r.Pdf(r.In("a.pdf"), "A", 1);
                         r.Pdf(r.In("b.pdf"), "B", 1);
                     },
                     [](CellRun& r) {
                         r.Menu("TLVN:Kelvarine",
                                MergeMenuAnswers(r.Cabinet("job.qzm", MergeJson({r.In("a.pdf"), r.In("b.pdf")},
                                                                                 r.In("a.pdf")))));
                     },
                     // The output is refused and the dialog stays, until it is
                     // cancelled.
                     1, "cancelled", {}, {"out/"}, {}, [](const CellRun& r) {
                         EXPECT_TRUE(testsupport::Contains(r.Transcript(), "cannot be one of the input documents"))
                             << r.Transcript();
                     }});
    AddLinkCells(
        cells, "merge menu", "out/merged.pdf", [](CellRun& r) { r.Pdf(r.In("a.pdf"), "A", 1); },
        [](CellRun& r, bool) {
            r.Menu("TLVN:Kelvarine", MergeMenuAnswers(r.Cabinet("job.qzm", MergeJson({r.In("a.pdf")}, r.Out("merged.pdf"))),
                                                      "{\"kind\": \"note\", \"text\": \"successfully merged\"}"));
        },
        [](bool) { return "out/merged.pdf"; }, {"A1"});
    // ---- jobs of a control file, overwriting ----
    cells.push_back({"merge control file", "an output named like another job's input",
                     [](CellRun& r) {
                         r.Pdf(r.In("A.pdf"), "A", 1);
                         r.Pdf(r.In("b.pdf"), "B", 1);
                     },
                     // An earlier job reads A.pdf: a later one never replaces it.
                     [](CellRun& r) {
                         ControlFile(r, "outputfolder=" + r.In("") + "\ninputfolder=" + r.In("") +
                                            "\noverwrite=yes\nA,>One.pdf\nb,>A.pdf\n");
                     },
                     0, "", {{"in/A (1).pdf", {"B1"}}, {"in/One.pdf", {"A1"}}}, {"in/"}});
    cells.push_back({"merge control file", "an output named like one the run wrote",
                     [](CellRun& r) {
                         r.Pdf(r.In("A.pdf"), "A", 1);
                         r.Pdf(r.In("b.pdf"), "B", 1);
                     },
                     [](CellRun& r) {
                         ControlFile(r, "outputfolder=" + r.Out("") + "\ninputfolder=" + r.In("") +
                                            "\noverwrite=yes\nA,>Same.pdf\nb,>Same.pdf\n");
                     },
                     0, "", {{"out/Same.pdf", {"A1"}}, {"out/Same (1).pdf", {"B1"}}}});
    cells.push_back({"merge control file", "an output named like the run's report",
                     [](CellRun& r) { r.Pdf(r.In("A.pdf"), "A", 1); },
                     [](CellRun& r) {
                         ControlFile(r, "outputfolder=" + r.Out("") + "\ninputfolder=" + r.In("") +
                                            "\noverwrite=yes\nA,>ReportFile.htm\n");
                     },
                     0, "", {{"out/ReportFile (1).htm", {"A1"}}}, {"out/"}, {}, [](const CellRun& r) {
                         EXPECT_TRUE(testsupport::Contains(testsupport::ReadFile(r.Out("ReportFile.htm")),
                                                           "Merge Files Using Control File"));
                     }});
    AddLinkCells(
        cells, "merge control file", "out/One.pdf", [](CellRun& r) { r.Pdf(r.In("A.pdf"), "A", 1); },
        [](CellRun& r, bool) {
            ControlFile(r, "outputfolder=" + r.Out("") + "\ninputfolder=" + r.In("") + "\noverwrite=yes\nA,>One.pdf\n");
        },
        [](bool) { return "out/One.pdf"; }, {"A1"});
    cells.push_back({"merge control file", "names in every absolute form",
                     [](CellRun& r) { r.Pdf(r.In("A.pdf"), "A", 1); },
                     [](CellRun& r) {
                         const std::string u = r.Unique();
                         ControlFile(r, "outputfolder=" + r.Out("") + "\ninputfolder=" + r.In("") + "\nA,>/" + u +
                                            "/y.pdf\nA,>\\" + u + "\\w.pdf\nA,>\\\\srv\\share\\z.pdf\nA,>C:\\" +
                                            u + "\\v.pdf\n");
                     },
                     0, "", {}, {"out/"}, {}, [](const CellRun& r) {
                         for (const std::string& name : {r.Unique() + "/y.pdf", r.Unique() + "/w.pdf",
                                                         std::string("srv/share/z.pdf"), "C:/" + r.Unique() + "/v.pdf"})
                             EXPECT_EQ(testsupport::PdfPageTexts(r.Out(name)), Texts{"A1"}) << name;
                     }});

    // ---- files of several folders matched by name ----
    cells.push_back({"merge from folders", "an output named like one of its inputs",
                     [](CellRun& r) {
                         r.Pdf(r.In("A/x.pdf"), "X", 1);
                         r.Pdf(r.In("B/x1.pdf"), "Y", 1);
                     },
                     [](CellRun& r) {
                         std::string json = ByNameJson(r, {r.In("A"), r.In("B")}, 7, true);
                         json.replace(json.find(r.Out("")), r.Out("").size(), r.In("A/"));
                         r.Batch("TLVN_Morvantis_MergeFromFolders", r.Cabinet("folders.cab", json), {});
                     },
                     1, "failed to merge", {}, {"in/A/"}, {}, [](const CellRun& r) {
                         EXPECT_TRUE(testsupport::Contains(r.Transcript(), "is one of its own input documents"))
                             << r.Transcript();
                     }});
    cells.push_back({"merge from folders", "an output named like one the run wrote",
                     [](CellRun& r) {
                         r.Pdf(r.In("A/x.pdf"), "X", 1);
                         r.Pdf(r.In("A/x.PDF"), "Y", 1);
                     },
                     [](CellRun& r) {
                         r.Batch("TLVN_Morvantis_MergeFromFolders",
                                 r.Cabinet("folders.cab", ByNameJson(r, {r.In("A")}, 0, true)), {});
                     },
                     // Which of the two comes first is the folder's order.
                     0, "", {}, {"out/"}, {}, [](const CellRun& r) {
                         Texts both = {testsupport::PdfPageTexts(r.Out("x.pdf")).at(0),
                                       testsupport::PdfPageTexts(r.Out("x (1).pdf")).at(0)};
                         std::sort(both.begin(), both.end());
                         EXPECT_EQ(both, (Texts{"X1", "Y1"}));
                     }});
    cells.push_back({"merge from folders", "an output named like the run's cover page",
                     [](CellRun& r) { r.Pdf(r.In("A/CoverPage.pdf"), "C", 1); },
                     [](CellRun& r) {
                         r.Batch("TLVN_Morvantis_MergeFromFolders",
                                 r.Cabinet("folders.cab", ByNameJson(r, {r.In("A")}, 0, true)), {});
                     },
                     0, "", {{"out/CoverPage (1).pdf", {"C1"}}}});
    AddLinkCells(
        cells, "merge from folders", "out/x.pdf", [](CellRun& r) { r.Pdf(r.In("A/x.pdf"), "X", 1); },
        [](CellRun& r, bool) {
            r.Batch("TLVN_Morvantis_MergeFromFolders", r.Cabinet("folders.cab", ByNameJson(r, {r.In("A")}, 0, true)),
                    {});
        },
        [](bool) { return "out/x.pdf"; }, {"X1"});
    // Output names come from the inputs' own names: no absolute form.

    // ---- files with similar names ----
    cells.push_back({"merge similar names", "an output named like one of its inputs",
                     [](CellRun& r) {
                         r.Pdf(r.In("A/xa.pdf"), "X", 1);
                         r.Pdf(r.In("A/xb.pdf"), "Y", 1);
                     },
                     [](CellRun& r) {
                         std::string json = ByNameJson(r, {r.In("A")}, 1, true);
                         json.replace(json.find(r.Out("")), r.Out("").size(), r.In("A/"));
                         r.Batch("TLVN_Morvantis_MergeFilesWithSimilarNames", r.Cabinet("similar.cab", json), {});
                     },
                     1, "failed to merge", {}, {"in/A/"}, {}, [](const CellRun& r) {
                         EXPECT_TRUE(testsupport::Contains(r.Transcript(), "is one of its own input documents"))
                             << r.Transcript();
                     }});
    // Files of one name in two folders make one group: two groups never
    // share a name, so no output is named like one the run wrote.
    cells.push_back({"merge similar names", "an output named like the run's cover page",
                     [](CellRun& r) { r.Pdf(r.In("A/CoverPage.pdf"), "C", 1); },
                     [](CellRun& r) {
                         r.Batch("TLVN_Morvantis_MergeFilesWithSimilarNames",
                                 r.Cabinet("similar.cab", ByNameJson(r, {r.In("A")}, 4, true)), {});
                     },
                     0, "", {{"out/CoverPage (1).pdf", {"C1"}}}});
    AddLinkCells(
        cells, "merge similar names", "out/xa.pdf", [](CellRun& r) { r.Pdf(r.In("A/xa.pdf"), "X", 1); },
        [](CellRun& r, bool) {
            r.Batch("TLVN_Morvantis_MergeFilesWithSimilarNames",
                    r.Cabinet("similar.cab", ByNameJson(r, {r.In("A")}, 4, true)), {});
        },
        [](bool) { return "out/xa.pdf"; }, {"X1"});
    // ---- the merges run for each file of a batch or of a sequence ----
    // A merge's job names its own inputs and output: the files of the run
    // are not its inputs, yet its output never replaces one of them, nor a
    // file the run wrote before it. It runs once in a run: at each later
    // file its output stands already.
    const auto inAB = [](CellRun& r) {
        r.Pdf(r.In("a.pdf"), "A", 2);
        r.Pdf(r.In("b.pdf"), "B", 2);
        r.Pdf(r.Else("x.pdf"), "X", 1);
        r.Pdf(r.Else("y.pdf"), "Y", 1);
    };
    // A second merge of the run would have written this file.
    const auto mergedOnce = [](const std::string& again) {
        return [again](const CellRun& r) {
            EXPECT_FALSE(testsupport::FileExists(r.Root(again))) << again << "\n" << r.Transcript();
        };
    };
    cells.push_back({"merge batch over several files", "an output named like another file of the batch run", inAB,
                     [](CellRun& r) {
                         r.Batch("TLVN_Dravenholm_MergeCommand",
                                 r.Cabinet("merge.cab", MergeJson({r.Else("x.pdf")}, r.In("b.pdf"))),
                                 {r.In("a.pdf"), r.In("b.pdf")});
                     },
                     0, "", {{"in/b (1).pdf", {"X1"}}}, {"in/"}, {}, [mergedOnce](const CellRun& r) {
                         mergedOnce("in/b (2).pdf")(r);
                         // The later file's note names the document the job wrote.
                         EXPECT_TRUE(testsupport::Contains(r.Transcript(), "merged at an earlier file of this run into " +
                                                                               r.In("b (1).pdf") + ";"))
                             << r.Transcript();
                     }});
    cells.push_back({"merge batch over several files", "its output of an earlier file of the run", inAB,
                     [](CellRun& r) {
                         r.Batch("TLVN_Dravenholm_MergeCommand",
                                 r.Cabinet("merge.cab", MergeJson({r.Else("x.pdf"), r.In("b.pdf")}, r.Out("m.pdf"))),
                                 {r.In("a.pdf"), r.In("b.pdf")});
                     },
                     0, "", {{"out/m.pdf", {"X1", "B1", "B2"}}}, {"out/"}, {}, [](const CellRun& r) {
                         EXPECT_FALSE(testsupport::FileExists(r.Out("m (1).pdf"))) << r.Transcript();
                         EXPECT_TRUE(testsupport::Contains(r.Transcript(), "was merged at an earlier file"))
                             << r.Transcript();
                     }});
    cells.push_back({"merge control file over several files", "an output named like another file of the batch run",
                     inAB,
                     [](CellRun& r) {
                         ControlFile(r, "outputfolder=" + r.In("") + "\noverwrite=yes\n" + r.Else("x") + ",>b.pdf\n",
                                     {r.In("a.pdf"), r.In("b.pdf")});
                     },
                     0, "", {{"in/b (1).pdf", {"X1"}}}, {"in/"}, {}, mergedOnce("in/b (2).pdf")});
    // The output folder holds a file of the batch run named like the
    // output of the folder's (similar) name.
    for (const bool similar : {false, true}) {
        cells.push_back({similar ? "merge similar names over several files" : "merge from folders over several files",
                         "an output named like another file of the batch run",
                         [](CellRun& r) {
                             r.Pdf(r.In("x.pdf"), "B", 1);
                             r.Pdf(r.Else("A/x.pdf"), "X", 1);
                         },
                         [similar](CellRun& r) {
                             std::string json = ByNameJson(r, {r.Else("A")}, similar ? 1 : 0, true);
                             json.replace(json.find(r.Out("")), r.Out("").size(), r.In(""));
                             r.Batch(similar ? "TLVN_Morvantis_MergeFilesWithSimilarNames"
                                             : "TLVN_Morvantis_MergeFromFolders",
                                     r.Cabinet("merge.cab", json), {r.In("x.pdf"), r.Else("A/x.pdf")});
                         },
                         0, "", {{"in/x (1).pdf", {"X1"}}}, {"in/"}, {}, mergedOnce("in/x (2).pdf")});
    }
    // Without overwriting, an output named like an input of its own folder
    // is numbered, as a name taken on disk is.
    for (const bool similar : {false, true}) {
        cells.push_back({similar ? "merge similar names" : "merge from folders",
                         "no overwriting, an output named like one of its inputs",
                         [](CellRun& r) { r.Pdf(r.In("A/x.pdf"), "X", 1); },
                         [similar](CellRun& r) {
                             std::string json = ByNameJson(r, {r.In("A")}, similar ? 1 : 0, false);
                             json.replace(json.find(r.Out("")), r.Out("").size(), r.In("A/"));
                             r.Batch(similar ? "TLVN_Morvantis_MergeFilesWithSimilarNames"
                                             : "TLVN_Morvantis_MergeFromFolders",
                                     r.Cabinet("merge.cab", json), {});
                         },
                         0, "", {{"in/A/x (1).pdf", {"X1"}}}, {"in/A/"}});
    }
    // ---- a control file's jobs read what earlier jobs of it wrote ----
    const auto chained = [](bool overwrite) {
        return [overwrite](CellRun& r) {
            ControlFile(r, "outputfolder=" + r.Out("") + "\ninputfolder=" + r.Out("") + "\noverwrite=" +
                               (overwrite ? "yes" : "no") + "\n" + r.Else("x") + ",>ab.pdf\nab," + r.Else("y") +
                               ",>final.pdf\n");
        };
    };
    cells.push_back({"merge control file", "a job's input that an earlier job writes", inAB, chained(true), 0, "",
                     {{"out/ab.pdf", {"X1"}}, {"out/final.pdf", {"X1", "Y1"}}}});
    cells.push_back({"merge control file", "a job's input that an earlier job writes over an old file",
                     [inAB](CellRun& r) {
                         inAB(r);
                         r.Pdf(r.Out("ab.pdf"), "Old", 1);
                     },
                     chained(true), 0, "", {{"out/ab.pdf", {"X1"}}, {"out/final.pdf", {"X1", "Y1"}}}, {"out/"},
                     {"out/ab.pdf"}});
    cells.push_back({"merge control file", "a job's input that an earlier job writes beside an old file",
                     [inAB](CellRun& r) {
                         inAB(r);
                         r.Pdf(r.Out("ab.pdf"), "Old", 1);
                     },
                     chained(false), 0, "",
                     {{"out/ab.pdf", {"Old1"}}, {"out/ab (1).pdf", {"X1"}}, {"out/final.pdf", {"X1", "Y1"}}}});
    // ---- a merge in a sequence, in both forms ----
    for (const bool xml : {true, false}) {
        const char* mode = xml ? "merge in an XML sequence" : "merge in a cabinet sequence";
        cells.push_back({mode, "an output named like a later input of the sequence", inAB,
                         [xml](CellRun& r) {
                             r.Unattended(Sequence(r, xml, {r.In("a.pdf"), r.In("b.pdf")},
                                                   {MergeStep({r.Else("x.pdf")}, r.In("b.pdf"))}));
                         },
                         0, "", {{"in/b (1).pdf", {"X1"}}}, {"in/"}, {}, mergedOnce("in/b (2).pdf")});
        cells.push_back({mode, "an output named like one a save of the run wrote", inAB,
                         [xml](CellRun& r) {
                             r.Unattended(Sequence(r, xml, {r.In("a.pdf"), r.In("b.pdf")},
                                                   {SaveStep(r.Out("")), MergeStep({r.Else("x.pdf")}, r.Out("a.pdf"))}));
                         },
                         0, "", {{"out/a.pdf", {"A1", "A2"}}, {"out/b.pdf", {"B1", "B2"}}, {"out/a (1).pdf", {"X1"}}},
                         {"out/"}, {}, mergedOnce("out/a (2).pdf")});
        cells.push_back({mode, "an output named like one a split of the run wrote", inAB,
                         [xml](CellRun& r) {
                             r.Unattended(Sequence(r, xml, {r.In("a.pdf"), r.In("b.pdf")},
                                                   {SplitStep(r.Out("")), MergeStep({r.Else("x.pdf")}, r.Out("aDoc.pdf"))}));
                         },
                         0, "",
                         {{"out/aDoc.pdf", {"A1", "A2"}}, {"out/bDoc.pdf", {"B1", "B2"}}, {"out/aDoc (1).pdf", {"X1"}}},
                         {"out/"}, {}, mergedOnce("out/aDoc (2).pdf")});
    }
    // The sequence's own save names what wrote the file it numbers past.
    cells.push_back({"cabinet sequence save", "an output named like one a split of the run wrote",
                     [](CellRun& r) { r.Pdf(r.In("a.pdf"), "A", 2); },
                     [](CellRun& r) {
                         r.Unattended(Sequence(r, false, {r.In("a.pdf")}, {SplitStep(r.Out(""))},
                                               "{\"FileVariation\": 0, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" +
                                                   r.Out("") + "\"}}, \"OptimizePDF\": false, \"DontOverwrite\": false, "
                                                   "\"AddToBaseName\": true, \"InsertAfterBaseName\": \"Doc\"}"));
                     },
                     0, "", {{"out/aDoc.pdf", {"A1", "A2"}}, {"out/aDoc (1).pdf", {"A1", "A2"}}}, {"out/"}, {},
                     [](const CellRun& r) {
                         EXPECT_TRUE(testsupport::Contains(r.Log(), "Output path names a file the command \"Split "
                                                                    "Document\" (command 1 of the sequence) wrote"))
                             << r.Log();
                     }});

    // ---- the update: each document is written over itself ----
    // It writes nothing but its documents and its report in the
    // application-data folder: only the link columns apply.
    cells.push_back({"update", "a document given by a link",
                     [](CellRun& r) {
                         r.Pdf(r.Else("dest.pdf"), "D", 2);
                         r.Pdf(r.In("source.pdf"), "S", 1);
                         r.Link(r.In("dest.pdf"), r.Else("dest.pdf"));
                     },
                     [](CellRun& r) {
                         r.Menu("TLVN:KelvarineUpdateDocuments",
                                "[{\"kind\": \"dialog\", \"template\": 196, \"button\": 1251},"
                                " {\"kind\": \"open\", \"paths\": [\"" + r.In("dest.pdf") + "\", \"" + r.In("source.pdf") +
                                    "\"]},"
                                    " {\"kind\": \"dialog\", \"template\": 196, \"steps\": [{\"click\": 1250},"
                                    "  {\"choose\": 1333, \"cell\": [0, 0], \"item\": \"Insert Pages\"},"
                                    "  {\"choose\": 1333, \"cell\": [0, 1], \"item\": \"dest\"},"
                                    "  {\"edit\": 1333, \"cell\": [0, 2], \"value\": \"2\"},"
                                    "  {\"choose\": 1333, \"cell\": [0, 4], \"item\": \"source\"},"
                                    "  {\"edit\": 1333, \"cell\": [0, 5], \"value\": \"1\"},"
                                    "  {\"edit\": 1333, \"cell\": [0, 6], \"value\": \"1\"}], \"button\": \"OK\"},"
                                    " {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"Yes\"},"
                                    " {\"kind\": \"question\", \"text\": \"open processing report\", \"button\": \"No\"}]");
                     },
                     // The document is updated where the link leads, as a
                     // viewer saves the document it opened: the link stays.
                     0, "", {{"elsewhere/dest.pdf", {"D1", "S1", "D2"}}}, {"in/", "elsewhere/"},
                     {"elsewhere/dest.pdf"}, [](const CellRun& r) {
                         const std::string report = testsupport::RunCommand(
                             "cat " + ShellQuote(r.Root("app")) + "/*Report*.htm");
                         EXPECT_TRUE(testsupport::Contains(report, "it is a link, and the document it leads to")) << report;
                     }});

    // ---- the host's save in an XML sequence ----
    cells.push_back({"XML sequence save", "an output named like another input",
                     [](CellRun& r) {
                         r.Pdf(r.In("one/doc.pdf"), "A", 1);
                         r.Pdf(r.In("two/doc.pdf"), "B", 1);
                     },
                     [](CellRun& r) {
                         r.Unattended(XmlSave(r, {r.In("one/doc.pdf"), r.In("two/doc.pdf")}, r.In("one"), false));
                     },
                     // The first save replaces its own input, as asked; the
                     // second never replaces the first.
                     0, "", {{"in/one/doc.pdf", {"A1"}}, {"in/one/doc (1).pdf", {"B1"}}}, {"in/one/"},
                     {"in/one/doc.pdf"}});
    cells.push_back({"XML sequence save", "an output named like one the run wrote",
                     [](CellRun& r) {
                         r.Pdf(r.In("one/x.pdf"), "A", 1);
                         r.Pdf(r.In("two/x.pdf"), "B", 1);
                     },
                     [](CellRun& r) { r.Unattended(XmlSave(r, {r.In("one/x.pdf"), r.In("two/x.pdf")}, r.Out(""), false)); },
                     0, "", {{"out/x.pdf", {"A1"}}, {"out/x (1).pdf", {"B1"}}}});
    AddLinkCells(
        cells, "XML sequence save", "out/x.pdf", [](CellRun& r) { r.Pdf(r.In("x.pdf"), "X", 1); },
        [](CellRun& r, bool) { r.Unattended(XmlSave(r, {r.In("x.pdf")}, r.Out(""), false)); },
        [](bool) { return "out/x (1).pdf"; }, {"X1"});
    cells.push_back({"XML sequence save", "a name in an absolute form",
                     [](CellRun& r) { r.Pdf(r.In("x.pdf"), "X", 1); },
                     [](CellRun& r) { r.Unattended(XmlSave(r, {r.In("x.pdf")}, r.Out(""), false, "/../" + r.Unique())); },
                     1, "no usable file name", {}});

    // ---- the cabinet sequence's own save ----
    cells.push_back({"cabinet sequence save", "an output named like another input",
                     [](CellRun& r) {
                         r.Pdf(r.In("one/doc.pdf"), "A", 1);
                         r.Pdf(r.In("two/doc.pdf"), "B", 1);
                     },
                     [](CellRun& r) {
                         r.Unattended(CabinetSave(r, {r.In("one/doc.pdf"), r.In("two/doc.pdf")}, r.In("one"), false));
                     },
                     // Its save never replaces an input, its own included.
                     0, "", {{"in/one/doc (1).pdf", {"A1"}}, {"in/one/doc (2).pdf", {"B1"}}}, {"in/one/"}});
    cells.push_back({"cabinet sequence save", "an output named like one the run wrote",
                     [](CellRun& r) {
                         r.Pdf(r.In("one/x.pdf"), "A", 1);
                         r.Pdf(r.In("two/x.pdf"), "B", 1);
                     },
                     [](CellRun& r) {
                         r.Unattended(CabinetSave(r, {r.In("one/x.pdf"), r.In("two/x.pdf")}, r.Out(""), false));
                     },
                     0, "", {{"out/x.pdf", {"A1"}}, {"out/x (1).pdf", {"B1"}}}});
    AddLinkCells(
        cells, "cabinet sequence save", "out/x.pdf", [](CellRun& r) { r.Pdf(r.In("x.pdf"), "X", 1); },
        [](CellRun& r, bool) { r.Unattended(CabinetSave(r, {r.In("x.pdf")}, r.Out(""), false)); },
        [](bool) { return "out/x (1).pdf"; }, {"X1"});
    cells.push_back({"cabinet sequence save", "names in every absolute form",
                     [](CellRun& r) { r.Pdf(r.In("x.pdf"), "X", 1); },
                     [](CellRun& r) {
                         r.Unattended(CabinetSave(r, {r.In("x.pdf")}, r.Out(""), false, "/" + r.Unique() + "/"));
                     },
                     0, "", {}, {"out/"}, {}, [](const CellRun& r) {
                         EXPECT_EQ(testsupport::PdfPageTexts(r.Out(r.Unique() + "/x.pdf")), Texts{"X1"});
                     }});

    // ---- extraction as a batch command over several files ----
    // The copy of each input and its attachments go into the output folder
    // under the names they have: here that is the inputs' own folder.
    cells.push_back({"extraction batch", "an output named like another input",
                     [](CellRun& r) {
                         Attached(r, r.In("a.pdf"), "A", {{"b.pdf", PageFile(r, "Inner")}});
                         r.Pdf(r.In("b.pdf"), "B", 1);
                     },
                     [](CellRun& r) { ExtractBatch(r, {r.In("a.pdf"), r.In("b.pdf")}, r.In("")); },
                     0, "", {{"in/a_1.pdf", {"A1", "A2"}}, {"in/b_1.pdf", {"Inner1"}}, {"in/b_2.pdf", {"B1"}}},
                     {"in/"}});
    cells.push_back({"extraction batch", "an output named like one the run wrote",
                     [](CellRun& r) {
                         Attached(r, r.In("one/x.pdf"), "A", {{"n.pdf", PageFile(r, "N")}});
                         Attached(r, r.In("two/x.pdf"), "B", {{"n.pdf", PageFile(r, "M")}});
                     },
                     [](CellRun& r) { ExtractBatch(r, {r.In("one/x.pdf"), r.In("two/x.pdf")}, r.Out("")); },
                     0, "",
                     {{"out/x.pdf", {"A1", "A2"}},
                      {"out/n.pdf", {"N1"}},
                      {"out/x_1.pdf", {"B1", "B2"}},
                      {"out/n_1.pdf", {"M1"}}}});
    cells.push_back({"extraction batch", "an attachment named like a file it writes later",
                     [](CellRun& r) { Attached(r, r.In("in.pdf"), "A", OwnNameAttachments(r)); },
                     [](CellRun& r) { ExtractBatch(r, {r.In("in.pdf")}, r.Out("")); },
                     // The batch also converts every attachment: a table or a
                     // page of HTML source has no PDF form.
                     1, "cannot be converted to PDF; a placeholder stands in for it", {{"out/in.pdf", {"A1", "A2"}}},
                     {"out/"}, {}, CheckOwnNamesKept});
    // The text export's folder is the run's from its start: an attachment of
    // its name is numbered, and the text of every input's combined document
    // is written into it.
    cells.push_back({"extraction batch", "an attachment named like the text export's folder",
                     [](CellRun& r) {
                         testsupport::RunCommand("mkdir -p " + ShellQuote(r.Root("src")));
                         testsupport::WriteFile(r.Root("src/text"), "not a document");
                         Attached(r, r.In("x.pdf"), "A", {{"TEXT", r.Root("src/text")}});
                         r.Pdf(r.In("y.pdf"), "B", 1);
                     },
                     [](CellRun& r) { ExtractBatch(r, {r.In("x.pdf"), r.In("y.pdf")}, r.Out("")); },
                     // The attachment has no PDF form: only its placeholder
                     // stands in the combined document.
                     1, "TEXT_1: not in the combined document: it cannot be converted to PDF", {}, {"out/"}, {},
                     [](const CellRun& r) {
                         EXPECT_EQ(testsupport::ReadFile(r.Out("TEXT_1")), "not a document");
                         EXPECT_EQ(testsupport::RunCommand("ls " + ShellQuote(r.Out("TEXT")) + " | grep -c '\\.txt$'"),
                                   "2\n")
                             << r.Transcript();
                         EXPECT_TRUE(testsupport::Contains(r.Transcript(), "BATCH \"" + r.In("y.pdf") + "\" -> done"))
                             << r.Transcript();
                     }});
    AddLinkCells(
        cells, "extraction batch", "out/n.pdf",
        [](CellRun& r) { Attached(r, r.In("x.pdf"), "A", {{"n.pdf", PageFile(r, "N")}}); },
        [](CellRun& r, bool) { ExtractBatch(r, {r.In("x.pdf")}, r.Out("")); }, [](bool) { return "out/n_1.pdf"; },
        {"N1"});
    // A stored name keeps only its last component.
    cells.push_back({"extraction batch", "names in every absolute form",
                     [](CellRun& r) {
                         Attached(r, r.In("x.pdf"), "A",
                                  {{"/" + r.Unique() + "/y.pdf", PageFile(r, "Y")},
                                   {"\\" + r.Unique() + "\\w.pdf", PageFile(r, "W")},
                                   {"\\\\srv\\share\\z.pdf", PageFile(r, "Z")},
                                   {"C:\\" + r.Unique() + "\\v.pdf", PageFile(r, "V")}});
                     },
                     [](CellRun& r) { ExtractBatch(r, {r.In("x.pdf")}, r.Out("")); },
                     0, "",
                     {{"out/y.pdf", {"Y1"}}, {"out/w.pdf", {"W1"}}, {"out/z.pdf", {"Z1"}}, {"out/v.pdf", {"V1"}}}});

    // ---- extraction from the menu: the chosen documents, the chosen folder ----
    cells.push_back({"extraction menu", "an output named like another input",
                     [](CellRun& r) {
                         Attached(r, r.In("a.pdf"), "A", {{"b.pdf", PageFile(r, "Inner")}});
                         r.Pdf(r.In("b.pdf"), "B", 1);
                     },
                     [](CellRun& r) { ExtractMenu(r, {r.In("a.pdf"), r.In("b.pdf")}, r.In("")); },
                     0, "", {{"in/a_1.pdf", {"A1", "A2"}}, {"in/b_1.pdf", {"Inner1"}}, {"in/b_2.pdf", {"B1"}}},
                     {"in/"}});
    cells.push_back({"extraction menu", "an attachment named like a file it writes later",
                     [](CellRun& r) { Attached(r, r.In("in.pdf"), "A", OwnNameAttachments(r)); },
                     [](CellRun& r) { ExtractMenu(r, {r.In("in.pdf")}, r.Out("")); },
                     0, "", {{"out/in.pdf", {"A1", "A2"}}}, {"out/"}, {}, CheckOwnNamesKept});
    AddLinkCells(
        cells, "extraction menu", "out/n.pdf",
        [](CellRun& r) { Attached(r, r.In("x.pdf"), "A", {{"n.pdf", PageFile(r, "N")}}); },
        [](CellRun& r, bool) { ExtractMenu(r, {r.In("x.pdf")}, r.Out("")); }, [](bool) { return "out/n_1.pdf"; },
        {"N1"});
    // The earlier-output and absolute-name columns are the batch's: the menu
    // runs the same job over the documents chosen.

    // ---- the metadata export: one table at the path the user chose ----
    cells.push_back({"metadata export", "the table named like one of its documents",
                     [](CellRun& r) {
                         Attached(r, r.In("a.pdf"), "A", {{"n.pdf", PageFile(r, "N")}});
                         Attached(r, r.In("b.pdf"), "B", {{"m.pdf", PageFile(r, "M")}});
                     },
                     [](CellRun& r) { ExportMetadata(r, {r.In("a.pdf"), r.In("b.pdf")}, r.In("b.pdf")); },
                     1, "is one of the documents it lists", {}});
    // The user chose the name and confirmed its replacement: the link itself
    // is replaced by the table, what it leads to stays.
    for (const bool dangling : {false, true}) {
        cells.push_back({"metadata export", dangling ? "a dangling link at the name" : "a link at the name",
                         [dangling](CellRun& r) {
                             Attached(r, r.In("a.pdf"), "A", {{"n.pdf", PageFile(r, "N")}});
                             if (!dangling)
                                 testsupport::WriteFile(r.Else("target.csv"), "kept");
                             r.Link(r.Out("meta.csv"), r.Else("target.csv"));
                         },
                         [](CellRun& r) { ExportMetadata(r, {r.In("a.pdf")}, r.Out("meta.csv")); },
                         0, "", {}, {"out/"}, {"out/meta.csv"}, [](const CellRun& r) {
                             EXPECT_NE(testsupport::ReadFile(r.Out("meta.csv")).find(",n.pdf,"), std::string::npos)
                                 << r.Transcript();
                             EXPECT_EQ(testsupport::RunCommand("test -L " + ShellQuote(r.Out("meta.csv")) +
                                                               " || echo plain"),
                                       "plain\n");
                         }});
    }
    // The export writes one file at a full path the user gives: no earlier
    // output, no later file and no name in an absolute form.

    // ---- the auto-rename from the menu: the chosen files, renamed in place ----
    // The review gives b.pdf the name a.pdf had, which a.pdf left a moment
    // before: a name of another file of the run is never given again.
    cells.push_back({"auto-rename menu", "a new name that is another file of the run",
                     [](CellRun& r) {
                         r.Pdf(r.In("a.pdf"), "A", 1);
                         r.Pdf(r.In("b.pdf"), "B", 1);
                         testsupport::RunCommand("mkdir -p " + ShellQuote(r.Root("app/Tolvane/Morvantis")));
                         testsupport::WriteFile(r.Root("app/Tolvane/Morvantis/AutoRenameFiles.cfg"),
                                                "{\"MoveOnSuccess\": false, \"NamePart0\": "
                                                "{\"FileConstructionMode\": 7}, \"OutputFolder\": \"\"}");
                     },
                     [](CellRun& r) {
                         r.Menu("TLVN:MorvantisAutoRename",
                                "[{\"kind\": \"dialog\", \"template\": 207, \"button\": \"OK\"},"
                                " {\"kind\": \"dialog\", \"template\": 210, \"steps\": [{\"click\": 1251}], "
                                "\"button\": \"OK\"},"
                                " {\"kind\": \"open\", \"paths\": [\"" + r.In("a.pdf") + "\", \"" + r.In("b.pdf") + "\"]},"
                                " {\"kind\": \"dialog\", \"template\": 211, \"steps\": "
                                "[{\"edit\": 1332, \"cell\": [1, 1], \"value\": \"c\"},"
                                " {\"edit\": 1332, \"cell\": [2, 1], \"value\": \"a\"}], \"button\": \"Apply\"},"
                                " {\"kind\": \"question\", \"text\": \"processing log\", \"button\": \"No\"}]");
                     },
                     0, "", {{"in/c.pdf", {"A1"}}, {"in/a_1.pdf", {"B1"}}}, {"in/"}, {"in/a.pdf", "in/b.pdf"},
                     [](const CellRun& r) {
                         EXPECT_FALSE(testsupport::FileExists(r.In("a.pdf"))) << r.Transcript();
                     }});
    return cells;
}

class RunFilesTableTest : public ::testing::TestWithParam<Cell> {
};

TEST_P(RunFilesTableTest, NoFileOfTheRunIsReplacedNothingLandsOutsideItsFolder)
{
    const Cell& cell = GetParam();
    CellRun run;
    cell.setUp(run);
    run.Snapshot();
    cell.run(run);
    run.Check(cell.status, cell.lastLine, cell.outputs, cell.writes, cell.changed);
    if (cell.more)
        cell.more(run);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RunFilesTableTest, ::testing::ValuesIn(Cells()),
                         [](const ::testing::TestParamInfo<Cell>& info) {
                             std::string name = std::string(info.param.mode) + "_" + info.param.hazard;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace
