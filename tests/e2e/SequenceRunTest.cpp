// Batch sequences run unattended: MORVANTIS=SEQUENCE pdfhost over sequences
// of our own in the XML "Workflow" form and in the cabinet form, with the
// outputs reopened, the program log read back and the inputs checked.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PdfFactory.h"
#include "TestSupport.h"

namespace {

using testsupport::Contains;
using testsupport::ShellQuote;

// The generic security cabinet of a split that grants everything, as JSON
// members and as XML items.
const char kSecurityJson[] =
    "\"SecuritySettings\": {\"CanExtractPages\": true, \"PasswordProtect\": false, \"CanCopy\": true,"
    " \"CanEdit\": true, \"CanEditNotes\": true, \"CanPrint\": true, \"HiResPrinting\": true,"
    " \"CanFillForms\": true, \"CanAssemble\": true, \"CanCreateTemplates\": true, \"AllowAll\": false}";

class SequenceRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(In("sub")) + " " + ShellQuote(Out("")));
        testsupport::WriteFile(In("a.pdf"), testsupport::PdfFactory(4).AddTextField("Name", 0, "empty").Build());
        testsupport::WriteFile(In("sub/b.pdf"), testsupport::PdfFactory(3).Build());
        testsupport::WriteFile(m_dir.File("note.txt"), "attached note\n");
        int status = -1;
        testsupport::RunCommand("qpdf " + ShellQuote(In("sub/b.pdf")) + " " + ShellQuote(In("c.pdf")) +
                                    " --add-attachment " + ShellQuote(m_dir.File("note.txt")) + " -- 2>&1",
                                &status);
        ASSERT_EQ(status, 0);
        testsupport::WriteFile(In("notes.txt"), "first line\r\nsecond line\r\n");
        // A 2 x 2 RGB PNG.
        testsupport::RunCommand(testsupport::Python() + " -c " +
                                ShellQuote("import struct,zlib,sys\n"
                                           "def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
                                           "raw=b''.join(b'\\0'+b'\\xff\\0\\0'*2 for _ in range(2))\n"
                                           "open(sys.argv[1],'wb').write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',2,2,8,2,0,0,0))+chunk(b'IDAT',zlib.compress(raw))+chunk(b'IEND',b''))") +
                                " " + ShellQuote(In("pic.png")));
        ASSERT_TRUE(testsupport::FileExists(In("pic.png")));
        for (const char* name : {"a.pdf", "sub/b.pdf", "c.pdf", "notes.txt", "pic.png"})
            m_inputSums.push_back(testsupport::Md5Sum(In(name)));
    }

    std::string In(const std::string& name) const { return m_dir.File("in/" + name); }
    std::string Out(const std::string& name) const { return m_dir.File("out/" + name); }
    std::string Log() const { return testsupport::ReadFile(m_dir.File("app/Tolvane/Morvantis/Morvantis.log")); }

    // Runs the sequence unattended with the files as arguments; the status.
    int Run(const std::string& sequence, const std::string& files = std::string())
    {
        const std::string bin = testsupport::OutputDir();
        int status = -1;
        testsupport::RunCommand("env MORVANTIS=" + ShellQuote(sequence) + " " + ShellQuote(bin + "/pdfhost") +
                                    " --timeout 300 --appdata " + ShellQuote(m_dir.File("app")) + " " + files +
                                    " >" + ShellQuote(m_dir.File("transcript.txt")) + " 2>&1",
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        return status;
    }

    // A cabinet-form sequence file written from its JSON form.
    std::string Cabinet(const std::string& json)
    {
        testsupport::WriteFile(m_dir.File("seq.json"), json);
        int status = -1;
        std::string output = testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") +
                                                         " --cab-from-json " + ShellQuote(m_dir.File("seq.json")) +
                                                         " " + ShellQuote(m_dir.File("seq.sequ")) + " 2>&1",
                                                     &status);
        EXPECT_EQ(status, 0) << output;
        return m_dir.File("seq.sequ");
    }

    std::string Xml(const std::string& text)
    {
        testsupport::WriteFile(m_dir.File("seq.xml"), text);
        return m_dir.File("seq.xml");
    }

    void ExpectInputsUntouched()
    {
        int i = 0;
        for (const char* name : {"a.pdf", "sub/b.pdf", "c.pdf", "notes.txt", "pic.png"})
            EXPECT_EQ(testsupport::Md5Sum(In(name)), m_inputSums[i++]) << name;
        EXPECT_EQ(testsupport::FilesIn(In("")), (std::vector<std::string>{"a.pdf", "c.pdf", "notes.txt", "pic.png", "sub"}));
        EXPECT_EQ(testsupport::FilesIn(In("sub")), std::vector<std::string>{"b.pdf"});
    }

    static int Count(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    static bool Linearized(const std::string& path)
    {
        int status = -1;
        std::string report = testsupport::RunCommand("qpdf --check-linearization " + ShellQuote(path) + " 2>&1", &status);
        return status == 0 && Contains(report, "no linearization errors");
    }

    testsupport::TempDir m_dir;
    std::vector<std::string> m_inputSums;
    std::string m_transcript;
};

TEST_F(SequenceRunTest, XmlWorkflowSplitsMergesExtractsAndRunsJavaScriptOverAFolder)
{
    const std::string split =
        "<Command name='TLVN_MorvantisCommand'><Items>"
        "<Item name='SplitMode' type='integer' value='0'/><Item name='NumOutputFiles' type='integer' value='0'/>"
        "<Items name='Settings'>"
        "<Items name='SecuritySettings'><Item name='CanExtractPages' type='boolean' value='true'/>"
        "<Item name='PasswordProtect' type='boolean' value='false'/><Item name='CanCopy' type='boolean' value='true'/>"
        "<Item name='CanEdit' type='boolean' value='true'/><Item name='CanPrint' type='boolean' value='true'/>"
        "<Item name='CanAssemble' type='boolean' value='true'/></Items>"
        "<Items name='FilenameSettings'><Item name='UseInputFolder' type='boolean' value='false'/>"
        "<Item name='OutPutFolder' type='text' value='" + Out("split/") + "'/>"
        "<Item name='OverwriteExistingFiles' type='boolean' value='true'/>"
        "<Item name='FileAutoPrefix' type='integer' value='1'/><Item name='BaseFilename' type='text' value='-part'/>"
        "</Items>"
        "<Items name='OutputSettings'><Item name='EqualPagesNumber' type='integer' value='2'/></Items>"
        "</Items></Items></Command>";
    const std::string merge =
        "<Command name='TLVN_Dravenholm_MergeCommand'><Items>"
        "<Item name='MergeMode' type='integer' value='0'/><Item name='SaveToFile' type='boolean' value='true'/>"
        "<Item name='OutputFilePath' type='text' value='" + Out("merged.pdf") + "'/>"
        "<Item name='NumInputFiles' type='integer' value='2'/>"
        "<Items name='Doc0'><Item name='InputDocument' type='text' value='" + In("a.pdf") + "'/>"
        "<Item name='LastPage' type='integer' value='-1'/></Items>"
        "<Items name='Doc1'><Item name='InputDocument' type='text' value='" + In("sub/b.pdf") + "'/>"
        "<Item name='LastPage' type='integer' value='-1'/></Items>"
        "</Items></Command>";
    const std::string extract =
        "<Command name=' TLVN_Morvantis_ExtractPackageCommand '><Items>"
        "<Item name='OutputFolder' type='text' value='" + Out("extract/") + "'/></Items></Command>";
    const std::string script =
        "<Command name='JavaScript'><Items><Item name='ScriptCode' type='text' value='this.info.Title = \"Seq\";'/>"
        "</Items></Command>";
    const std::string save =
        "<Command name='WorkflowPlaybackSaveFiles'><Items>"
        "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
        "<Item name='PreselectedFolderPath' type='text' value='" + Out("saved") + "'/>"
        "<Item name='AddToBaseName' type='boolean' value='true'/>"
        "<Item name='InsertBeforeBaseName' type='text' value='seq-'/>"
        "<Item name='InsertAfterBaseName' type='text' value='-done'/>"
        "<Item name='OptimizePDF' type='boolean' value='true'/></Items></Command>";
    const std::string sequence = Xml("<?xml version='1.0'?>\n<Workflow title='ours'>"
                                     "<Sources><Folder path='" + In("") + "'/></Sources>"
                                     "<Group label='first'>" + split + script + save + "</Group>"
                                     "<Group label='empty'/>"
                                     "<Group label='second'>" + extract + merge +
                                     "<Command name='NoSuchCommand'/><Command name='COMP:AddWatermark'/>"
                                     "</Group></Workflow>");
    testsupport::RunCommand("mkdir -p " + ShellQuote(Out("saved")));
    ASSERT_EQ(Run(sequence), 0) << m_transcript;
    const std::string log = Log();

    EXPECT_TRUE(Contains(log, "MORVANTIS= : " + sequence)) << log;
    EXPECT_TRUE(Contains(log, "\tSequence file is loaded from XML format : ")) << log;
    // PDF files first, then each converter's extensions in the host's order.
    EXPECT_TRUE(Contains(log, "\tNumber of input files : 5")) << log;
    std::vector<size_t> order;
    for (const char* name : {"a.pdf", "c.pdf", "sub/b.pdf", "pic.png", "notes.txt"})
        order.push_back(log.find("\tOpening input document : " + In(name)));
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_NE(order[i], std::string::npos) << i << log;
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }
    EXPECT_EQ(Count(log, "\tFile conversion status is ok."), 2) << log;
    EXPECT_EQ(Count(log, "\tNumber of batch commands in the sequence : 7"), 5) << log;
    EXPECT_EQ(Count(log, "\tBatch command does not exists : NoSuchCommand"), 5) << log;
    EXPECT_EQ(Count(log, "\tTrying to load alternative command : WatermarkCmd"), 5) << log;
    EXPECT_EQ(Count(log, "\t\tSkipping command because it is not available : "), 10) << log;
    for (const char* handler : {"TLVN_MorvantisCommand", "JavaScript", "WorkflowPlaybackSaveFiles",
                                "TLVN_Morvantis_ExtractPackageCommand", "TLVN_Dravenholm_MergeCommand"})
        EXPECT_EQ(Count(log, std::string("\t\tCommand handler name : ") + handler), 5) << handler;
    EXPECT_GE(Count(log, "\t\tBatch command is successfully completed. : "), 20) << log;
    // The sequence's own save goes where it says, not beside the input.
    EXPECT_EQ(Count(log, "\t\tSave path : " + Out("saved")), 5) << log;
    for (const char* name : {"seq-a-done.pdf", "seq-b-done.pdf", "seq-c-done.pdf", "seq-notes-done.pdf",
                             "seq-pic-done.pdf"}) {
        EXPECT_TRUE(Linearized(Out("saved/") + name)) << name;
    }
    // Nothing saved by the sequence itself; every command destroyed.
    EXPECT_FALSE(Contains(log, "Saving output file")) << log;
    EXPECT_EQ(Count(log, "\tDocument has been saved successfully : "), 5) << log;
    EXPECT_EQ(Count(log, "\tAVDoc is closed. : "), 5) << log;

    // The split outputs carry the names of their inputs, converted ones too.
    const std::vector<std::string> splits = testsupport::FilesIn(Out("split"));
    for (const char* name : {"a-part.pdf", "a-part1.pdf", "b-part.pdf", "b-part1.pdf", "c-part.pdf", "notes-part.pdf",
                             "pic-part.pdf"})
        EXPECT_NE(std::find(splits.begin(), splits.end(), name), splits.end()) << name;
    EXPECT_EQ(testsupport::PdfPageCount(Out("split/a-part.pdf")), 2);
    EXPECT_EQ(testsupport::PdfPageCount(Out("split/a-part1.pdf")), 2);
    EXPECT_EQ(testsupport::PdfPageTexts(Out("split/notes-part.pdf")).size(), 1u);
    EXPECT_EQ(testsupport::PdfPageCount(Out("merged.pdf")), 7);
    // The attachment of c.pdf came out.
    EXPECT_EQ(testsupport::ReadFile(testsupport::RunCommand("find " + ShellQuote(Out("extract")) +
                                                            " -name note.txt | head -1 | tr -d '\\n'")),
              "attached note\n");
    ExpectInputsUntouched();
}

TEST_F(SequenceRunTest, CabinetFormSavesLinearisedOutputsWithAffixesIntoItsFolder)
{
    // An output of the first name exists already.
    testsupport::WriteFile(Out("pre_a_post.pdf"), testsupport::PdfFactory(1).Build());
    const std::string sequence = Cabinet(
        "{\"Commands\": {\"0\": {\"HandlerName\": {\"$atom\": \"JavaScript\"}, \"Config\": {\"UIPolicy\": 3},"
        " \"Params\": {\"ScriptCode\": \"this.getField('Name').value = 'Seq ' + this.numPages;\"}}},"
        " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {"
        "   \"0\": {\"DI\": {\"$string\": \"" + In("a.pdf") + "\"}},"
        "   \"1\": {\"DI\": {\"$string\": \"" + In("sub") + "\"}},"
        "   \"2\": {\"DI\": {\"$string\": \"" + In("pic.png") + "\"}},"
        "   \"3\": {\"DI\": {\"$string\": \"" + In("notes.txt") + "\"}},"
        "   \"4\": {\"DI\": {\"$string\": \"" + In("missing.pdf") + "\"}}},"
        "  \"SourceFileOptions\": {\"Formats\": {\"0\": \"pdfhost.topdf.text\", \"1\": \"\", \"2\": \"pdfhost.topdf.png\"}}},"
        " \"Output\": {\"FileVariation\": 0, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + Out("") + "\"}},"
        "  \"AddToBaseName\": true, \"InsertBeforeBaseName\": \"pre_\", \"InsertAfterBaseName\": {\"$string\": \"_post\"},"
        "  \"OptimizePDF\": true, \"DontOverwrite\": true,"
        "  \"RunPDFOptimizer\": true, \"PresetName\": \"Web\"}}");
    ASSERT_EQ(Run(sequence), 0) << m_transcript;
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tSequence file is loaded from Cab format : ")) << log;
    EXPECT_TRUE(Contains(log, "\tAllowed input file handler : pdfhost.topdf.text")) << log;
    EXPECT_TRUE(Contains(log, "\tALLOWED FILE EXTENSION : png")) << log;
    EXPECT_FALSE(Contains(log, "\tALLOWED FILE EXTENSION : jpg")) << log;
    EXPECT_TRUE(Contains(log, "\tNumber of input files : 5")) << log;
    EXPECT_TRUE(Contains(log, "\tFile does not exist or is exclusively used by another application. : " +
                                  In("missing.pdf")))
        << log;
    EXPECT_TRUE(Contains(log, "\tCan't open input document : " + In("missing.pdf"))) << log;
    EXPECT_EQ(Count(log, "\tDocument has been saved successfully : "), 4) << log;
    EXPECT_EQ(Count(log, "\t\tPDF Optimizer presets have been loaded from : Web"), 4) << log;
    EXPECT_EQ(Count(log, "\t\tStarting PDF Optimizer : "), 4) << log;
    EXPECT_TRUE(Contains(log, "\t\tReopen PDF document from file : " + Out("pre_b_post.pdf"))) << log;

    for (const char* name : {"pre_a_post (1).pdf", "pre_b_post.pdf", "pre_pic_post.pdf", "pre_notes_post.pdf"}) {
        EXPECT_TRUE(Contains(log, "\t\tSaving output file: : " + Out(name))) << name;
        EXPECT_TRUE(Contains(log, "\t\t\tOutput file has been succesefully created: : " + Out(name))) << name;
        EXPECT_TRUE(Linearized(Out(name))) << name;
    }
    // The script filled the field of the one document that has it; on the
    // others it failed, which the log tells, and their documents were
    // still saved.
    EXPECT_TRUE(Contains(testsupport::QpdfJson(Out("pre_a_post (1).pdf")), "Seq 4"));
    EXPECT_EQ(Count(log, "\t\tBatch command is successfully completed. : "), 1) << log;
    EXPECT_EQ(Count(log, "\t\tBatch command is finished with an error. : 4"), 3) << log;
    EXPECT_EQ(Count(log, "\t\t\tLast error : "), 3) << log;
    EXPECT_EQ(testsupport::PdfPageCount(Out("pre_b_post.pdf")), 3);
    EXPECT_EQ(testsupport::PdfPageCount(Out("pre_a_post.pdf")), 1);
    EXPECT_EQ(testsupport::FilesIn(Out("")).size(), 5u);
    ExpectInputsUntouched();
}

TEST_F(SequenceRunTest, OutputsBesideTheirInputsNeverReplaceThem)
{
    // Overwriting asked for, no affixes: the output path is the input's own.
    const std::string body =
        "{\"Commands\": {},"
        " \"Input\": {\"FileVariation\": 1, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + In("sub") + "\"}}},"
        " \"Output\": {\"FileVariation\": 2, \"DontOverwrite\": false, \"OptimizePDF\": false, \"HandlerUniqueID\": \"\"";
    ASSERT_EQ(Run(Cabinet(body + "}}")), 0) << m_transcript;
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tSource folder path : " + In("sub"))) << log;
    EXPECT_TRUE(Contains(log, "\tBatch sequence does not contain any commands. : ")) << log;
    EXPECT_TRUE(Contains(log, "\t\tSaving output file: : " + In("sub/b (1).pdf"))) << log;
    EXPECT_EQ(testsupport::PdfPageCount(In("sub/b (1).pdf")), 3);
    EXPECT_EQ(testsupport::Md5Sum(In("sub/b.pdf")), m_inputSums[1]);

    EXPECT_TRUE(Contains(log, "\tDisplaying input document... : " + In("sub/b.pdf"))) << log;

    // Exported through a from-PDF converter instead, also beside the input;
    // a host of version 10 shows no document window.
    testsupport::RunCommand("rm -rf " + ShellQuote(In("sub/b (1).pdf")) + " " + ShellQuote(m_dir.File("app")));
    ASSERT_EQ(Run(Cabinet(body.substr(0, body.size() - 2) + "\"com.adobe.acrobat.plain-text\"}}"), "--version 10.0"),
              0)
        << m_transcript;
    log = Log();
    EXPECT_TRUE(Contains(log, "Adobe Acrobat version: 10.0")) << log;
    EXPECT_FALSE(Contains(log, "Displaying input document")) << log;
    EXPECT_TRUE(Contains(log, "\t\tStarting conversion handler : com.adobe.acrobat.plain-text")) << log;
    EXPECT_TRUE(Contains(log, "\t\tChecking conversion handler : com.adobe.acrobat.plain-text")) << log;
    EXPECT_TRUE(Contains(log, "\t\tTrying to convert to output file : " + In("sub/b.txt"))) << log;
    EXPECT_TRUE(Contains(log, "\t\tConversion status : Completed")) << log;
    EXPECT_TRUE(Contains(testsupport::ReadFile(In("sub/b.txt")), "Page 3")) << testsupport::ReadFile(In("sub/b.txt"));
    EXPECT_EQ(testsupport::Md5Sum(In("sub/b.pdf")), m_inputSums[1]);
}

TEST_F(SequenceRunTest, SequenceWithoutSourcesTakesTheFilesTheOpenDialogGives)
{
    const std::string sequence = Xml(
        "<Workflow><Group><Command name='WorkflowPlaybackSaveFiles'><Items>"
        "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
        "<Item name='PreselectedFolderPath' type='text' value='" + Out("") + "'/>"
        "</Items></Command></Group></Workflow>");
    ASSERT_EQ(Run(sequence, ShellQuote(In("a.pdf")) + " " + ShellQuote(In("notes.txt"))), 0) << m_transcript;
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tPrompting user for the input document. : ")) << log;
    EXPECT_TRUE(Contains(log, "\tNumber of input files : 2")) << log;
    EXPECT_EQ(testsupport::FilesIn(Out("")), (std::vector<std::string>{"a.pdf", "notes.pdf"}));
    EXPECT_EQ(testsupport::PdfPageCount(Out("a.pdf")), 4);

    // Without files the dialog is cancelled: nothing runs, the host closes.
    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
    ASSERT_EQ(Run(sequence), 0) << m_transcript;
    log = Log();
    EXPECT_TRUE(Contains(log, "\tPrompting user for the input document. : ")) << log;
    EXPECT_FALSE(Contains(log, "Number of input files")) << log;
    ExpectInputsUntouched();
}

TEST_F(SequenceRunTest, SequenceThatLoadsInNeitherFormIsLoggedAndTheHostCloses)
{
    struct Case {
        const char* name;
        std::string text;
    };
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<Items>";
    const Case cases[] = {
        {"missing", ""},
        {"garbage", "\x01\x02 not a sequence"},
        {"no-commands", "<Workflow><Sources><File path='" + In("a.pdf") + "'/></Sources><Group/></Workflow>"},
        {"deep", "<Workflow><Group><Command name='JavaScript'>" + deep},
    };
    for (const Case& c : cases) {
        const std::string path = m_dir.File(std::string(c.name) + ".sequ");
        if (!c.text.empty())
            testsupport::WriteFile(path, c.text);
        testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
        EXPECT_EQ(Run(path), 0) << c.name << m_transcript;
        const std::string log = Log();
        EXPECT_TRUE(Contains(log, "MORVANTIS= : " + path)) << c.name << log;
        EXPECT_TRUE(Contains(log, "\tSequence file failed to load from XML format : ")) << c.name << log;
        EXPECT_FALSE(Contains(log, "Number of input files")) << c.name << log;
        EXPECT_FALSE(Contains(m_transcript, "DEFAULT")) << c.name << m_transcript;
    }
    ExpectInputsUntouched();

    // A cabinet without its parts loads, runs nothing, and the host closes.
    const std::string parts = m_dir.File("parts.sequ");
    testsupport::WriteFile(parts, "{\"Commands\": {\"NumItems\": 2147483647}, \"Input\": {\"FileVariation\": 0}}");
    EXPECT_EQ(Run(parts), 0) << m_transcript;
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tSequence file is loaded from Cab format : ")) << log;
    EXPECT_FALSE(Contains(log, "Number of input files")) << log;
}

}  // namespace
