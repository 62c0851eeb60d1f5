// Batch sequences run unattended: MORVANTIS=SEQUENCE pdfhost over sequences
// of our own in the XML "Workflow" form and in the cabinet form, with the
// outputs reopened, the program log read back and the inputs checked.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "PdfFactory.h"
#include "TestSupport.h"

#include "win32/JsonValue.h"

namespace {

using testsupport::Contains;
using testsupport::ShellQuote;

// The generic security cabinet of a split that grants everything, as JSON
// members and as XML items.
const char kSecurityJson[] =
    "\"SecuritySettings\": {\"CanExtractPages\": true, \"PasswordProtect\": false, \"CanCopy\": true,"
    " \"CanEdit\": true, \"CanEditNotes\": true, \"CanPrint\": true, \"HiResPrinting\": true,"
    " \"CanFillForms\": true, \"CanAssemble\": true, \"CanCreateTemplates\": true, \"AllowAll\": false}";

// Fixture for the tests below. gtest makes a new object for each test, so each one gets its own
// temporary folder with in/ for the inputs, out/ for the outputs and app/ for the host's
// application data. A test builds a sequence file with Xml() or Cabinet(), passes its path to
// Run(), and then checks the exit status, the transcript, Log() and the files written. Tests that
// leave the in/ folder as it was end with ExpectInputsUntouched().
class SequenceRunTest : public ::testing::Test {
protected:
    // Builds the five inputs whose sizes the tests count on: a.pdf has four pages and a text field
    // "Name", sub/b.pdf has three pages, c.pdf is b.pdf with an attachment, and notes.txt and
    // pic.png have to be converted. A changed page count here breaks sums further down, such as
    // the 4 + 3 = 7 pages of merged.pdf.
    void SetUp() override
    {
        testsupport::RunCommand("mkdir -p " + ShellQuote(In("sub")) + " " + ShellQuote(Out("")));
        testsupport::WriteFile(In("a.pdf"), testsupport::PdfFactory(4).AddTextField("Name", 0, "empty").Build());
        testsupport::WriteFile(In("sub/b.pdf"), testsupport::PdfFactory(3).Build());
        // The attachment's source lies beside in/ and not inside it. In in/ it would be one more
        // input for a sequence that names the folder, and ExpectInputsUntouched() would find a
        // file it does not list.
        testsupport::WriteFile(m_dir.File("note.txt"), "attached note\n");
        int status = -1;
        testsupport::RunCommand("qpdf " + ShellQuote(In("sub/b.pdf")) + " " + ShellQuote(In("c.pdf")) +
                                    " --add-attachment " + ShellQuote(m_dir.File("note.txt")) + " -- 2>&1",
                                &status);
        // A fatal failure in SetUp() keeps gtest from running the test body, so no test goes on
        // with a c.pdf that was not made.
        ASSERT_EQ(status, 0);
        testsupport::WriteFile(In("notes.txt"), "first line\r\nsecond line\r\n");
        // A 2 x 2 RGB PNG.
        testsupport::RunCommand(testsupport::Python() + " -c " +
                                ShellQuote("import struct,zlib,sys\n"
                                           "def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
                                           "raw=b''.join(b'\\0'+b'\\xff\\0\\0'*2 for _ in range(2))\n"
                                           "open(sys.argv[1],'wb').write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',2,2,8,2,0,0,0))+chunk(b'IDAT',zlib.compress(raw))+chunk(b'IEND',b''))") +
                                " " + ShellQuote(In("pic.png")));
        // The exit status of the Python command is not taken, so the existence of the file is what
        // shows that the image was written.
        ASSERT_TRUE(testsupport::FileExists(In("pic.png")));
        // The sums are stored in this order, and other code goes by position: m_inputSums[0] is
        // a.pdf and m_inputSums[1] is sub/b.pdf. ExpectInputsUntouched() walks the same list, so a
        // name added or moved here must be added or moved there too.
        for (const char* name : {"a.pdf", "sub/b.pdf", "c.pdf", "notes.txt", "pic.png"})
            m_inputSums.push_back(testsupport::Md5Sum(In(name)));
    }

    // An empty name gives the input folder itself, which is how the tests name it as a source or
    // list it.
    std::string In(const std::string& name) const { return m_dir.File("in/" + name); }
    // A slash at the end of the name is kept in what is asked for, and some tests rely on it:
    // Out("split/") is written into a split's "OutPutFolder" and is also joined directly with file
    // names.
    std::string Out(const std::string& name) const { return m_dir.File("out/" + name); }
    // Reads the log the host keeps under the folder given as --appdata. A test that runs the host
    // more than once removes app/ before a run whose log it counts in or searches for absent
    // lines, so that what it reads belongs to that run alone.
    std::string Log() const { return testsupport::ReadFile(m_dir.File("app/Tolvane/Morvantis/Morvantis.log")); }

    // Runs the sequence unattended with the files as arguments; the status.
    int Run(const std::string& sequence, const std::string& files = std::string())
    {
        const std::string bin = testsupport::OutputDir();
        // Starts at -1 so that a status that was not filled in cannot pass for the 0 of a
        // successful run.
        int status = -1;
        // The sequence path is quoted here, but the files argument goes into the command line as
        // it stands. That lets callers pass options such as "--version 10.0" or "--answers ..."
        // the same way as input files, and it means that a path must come already quoted. The
        // shell's ">" empties the transcript first, so m_transcript holds the output of the latest
        // run.
        testsupport::RunCommand("env MORVANTIS=" + ShellQuote(sequence) + " " + ShellQuote(bin + "/pdfhost") +
                                    " --timeout 300 --appdata " + ShellQuote(m_dir.File("app")) + " " + files +
                                    " >" + ShellQuote(m_dir.File("transcript.txt")) + " 2>&1",
                                &status);
        m_transcript = testsupport::ReadFile(m_dir.File("transcript.txt"));
        return status;
    }

    // Runs the sequence unattended and sends SIGINT (Ctrl-C) once the
    // transcript shows the text; the status.
    int RunInterruptedAt(const std::string& sequence, const std::string& text)
    {
        const std::string transcript = m_dir.File("transcript.txt");
        // The host runs in the background while the shell looks for the text in the transcript
        // every 0.02 seconds, up to 6000 times, which is at least 120 seconds. The signal is sent
        // when the loop ends, whether the text came or the tries ran out. "wait" then collects the
        // host's exit status and "echo" prints it, because the status of the shell command itself
        // would not be the host's.
        const std::string script =
            "env MORVANTIS=" + ShellQuote(sequence) + " " + testsupport::TimedPdfhost() +
            " --appdata " + ShellQuote(m_dir.File("app")) + " >" + ShellQuote(transcript) +
            " 2>&1 & pid=$!; i=0; while [ $i -lt 6000 ] && ! grep -qF " + ShellQuote(text) + " " +
            ShellQuote(transcript) + "; do sleep 0.02; i=$((i+1)); done; kill -INT $pid; wait $pid; echo $?";
        const std::string output = testsupport::RunCommand(script);
        m_transcript = testsupport::ReadFile(transcript);
        // The host's own output goes to the transcript file, so the number that "echo $?" printed
        // is what the shell returns as text, and atoi reads it from there.
        return std::atoi(output.c_str());
    }

    // A cabinet-form sequence file written from its JSON form.
    std::string Cabinet(const std::string& json)
    {
        // The JSON and the cabinet made from it have fixed names, so a second call replaces the
        // sequence of the first. A test with several sequences has to run one before it builds the
        // next.
        testsupport::WriteFile(m_dir.File("seq.json"), json);
        int status = -1;
        std::string output = testsupport::RunCommand(ShellQuote(testsupport::OutputDir() + "/pdfhost") +
                                                         " --cab-from-json " + ShellQuote(m_dir.File("seq.json")) +
                                                         " " + ShellQuote(m_dir.File("seq.sequ")) + " 2>&1",
                                                     &status);
        // A non-fatal check, because gtest's ASSERT macros can be used only in functions that
        // return void. The path is returned even after a failed conversion, and the run that
        // follows then fails as well.
        EXPECT_EQ(status, 0) << output;
        return m_dir.File("seq.sequ");
    }

    // Writes the text unchanged to a fixed file, so a later call replaces an earlier sequence. The
    // tests put attribute values in single quotes, so a path or script placed in one must not hold
    // a single quote; that is why the scripts in the XML sequences use double quotes for their
    // strings.
    std::string Xml(const std::string& text)
    {
        testsupport::WriteFile(m_dir.File("seq.xml"), text);
        return m_dir.File("seq.xml");
    }

    // Checks two things: the content of the five inputs by their sums, and the listings of in/ and
    // in/sub, which would show a file added, removed or renamed. A test that writes into in/ on
    // purpose, such as one that saves beside sub/b.pdf, cannot call this and compares single sums
    // instead.
    void ExpectInputsUntouched()
    {
        int i = 0;
        // The names must stand in the same order as in SetUp(), since i++ pairs them with the
        // stored sums by position.
        for (const char* name : {"a.pdf", "sub/b.pdf", "c.pdf", "notes.txt", "pic.png"})
            EXPECT_EQ(testsupport::Md5Sum(In(name)), m_inputSums[i++]) << name;
        EXPECT_EQ(testsupport::FilesIn(In("")), (std::vector<std::string>{"a.pdf", "c.pdf", "notes.txt", "pic.png", "sub"}));
        EXPECT_EQ(testsupport::FilesIn(In("sub")), std::vector<std::string>{"b.pdf"});
    }

    // The last line of the transcript (standard error).
    std::string LastLine() const { return LastTranscriptLine(m_transcript); }

    // Counts the places where the part begins. The search goes on one character after the last
    // match, so overlapping matches count separately: "aa" is found twice in "aaa". The part must
    // not be empty, because an empty text matches at each position.
    static int Count(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // Both conditions must hold: qpdf has to end with status 0 and its report has to contain the
    // sentence about no errors. A file that does not exist gives false as well, so a test that
    // expects false must also show that the file is there.
    static bool Linearized(const std::string& path)
    {
        int status = -1;
        std::string report = testsupport::RunCommand("qpdf --check-linearization " + ShellQuote(path) + " 2>&1", &status);
        return status == 0 && Contains(report, "no linearization errors");
    }

    // Holds all that a test reads and writes, apart from fixtures and the program itself. The
    // paths from In() and Out() lie inside it.
    testsupport::TempDir m_dir;
    // The MD5 sums of the inputs as SetUp() made them, in the order of its list of names.
    std::vector<std::string> m_inputSums;
    // The output of the latest run, standard output and standard error together. Run() and
    // RunInterruptedAt() replace it, so a test must check it before starting the host again.
    std::string m_transcript;
};

// One sequence in the XML form runs seven commands over each of the five inputs in the folder:
// split, script and save in the first group, then extract, merge and two commands the host does
// not have in the last. The expected counts in the log follow from that: 5 for something told once
// per input, 10 for something told about both missing commands.
TEST_F(SequenceRunTest, XmlWorkflowSplitsMergesExtractsAndRunsJavaScriptOverAFolder)
{
    // Two pages go into each output, so the four pages of a.pdf become a-part.pdf and a-part1.pdf
    // with two pages each, and the three pages of b.pdf become a file of two pages and a file of
    // one. The first section takes the base name without a number.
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
    // The merge names its two documents itself and does not depend on the input it runs for. It
    // runs once for each of the five inputs and writes the same merged.pdf each time, which works
    // because the result is the same 4 + 3 pages.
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
    // The spaces around the command name are deliberate test data. The check of the handler names
    // further down expects the name in the log without them, so the host has to trim the name
    // before it looks the command up.
    const std::string extract =
        "<Command name=' TLVN_Morvantis_ExtractPackageCommand '><Items>"
        "<Item name='OutputFolder' type='text' value='" + Out("extract/") + "'/></Items></Command>";
    const std::string script =
        "<Command name='JavaScript'><Items><Item name='ScriptCode' type='text' value='this.info.Title = \"Seq\";'/>"
        "</Items></Command>";
    // The two affixes go around the input's base name, so a.pdf is saved as seq-a-done.pdf.
    // "OptimizePDF" is what the later check with Linearized() depends on.
    const std::string save =
        "<Command name='WorkflowPlaybackSaveFiles'><Items>"
        "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
        "<Item name='PreselectedFolderPath' type='text' value='" + Out("saved") + "'/>"
        "<Item name='AddToBaseName' type='boolean' value='true'/>"
        "<Item name='InsertBeforeBaseName' type='text' value='seq-'/>"
        "<Item name='InsertAfterBaseName' type='text' value='-done'/>"
        "<Item name='OptimizePDF' type='boolean' value='true'/></Items></Command>";
    // The folder source is the whole in/ folder, and sub/b.pdf is found through it too. The group
    // without commands adds nothing: the log must count 3 + 4 = 7 commands for the sequence.
    const std::string sequence = Xml("<?xml version='1.0'?>\n<Workflow title='ours'>"
                                     "<Sources><Folder path='" + In("") + "'/></Sources>"
                                     "<Group label='first'>" + split + script + save + "</Group>"
                                     "<Group label='empty'/>"
                                     "<Group label='second'>" + extract + merge +
                                     "<Command name='NoSuchCommand'/><Command name='COMP:AddWatermark'/>"
                                     "</Group></Workflow>");
    // The host's save command fails when its folder does not exist, so the folder has to be made
    // before the run.
    testsupport::RunCommand("mkdir -p " + ShellQuote(Out("saved")));
    // Two commands of the sequence do not exist on this host: every file is
    // processed without them, and the run says it did not do it all.
    ASSERT_EQ(Run(sequence), 1) << m_transcript;
    // The missing commands are a problem for each input, which gives 5 of 5. The message names the
    // first problem of the first input processed: a.pdf comes first, and "NoSuchCommand" stands
    // before the other missing command in the sequence.
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: 5 of 5 input files had problems; the first: " +
                              In("a.pdf") + ": the batch command \"NoSuchCommand\" does not exist");
    const std::string log = Log();

    EXPECT_TRUE(Contains(log, "MORVANTIS= : " + sequence)) << log;
    EXPECT_TRUE(Contains(log, "\tSequence file is loaded from XML format : ")) << log;
    // PDF files first, then each converter's extensions in the host's order.
    EXPECT_TRUE(Contains(log, "\tNumber of input files : 5")) << log;
    // Collects where each "Opening input document" line begins in the log, listed in the order the
    // files should be processed. Rising positions then prove the order.
    std::vector<size_t> order;
    for (const char* name : {"a.pdf", "c.pdf", "sub/b.pdf", "pic.png", "notes.txt"})
        order.push_back(log.find("\tOpening input document : " + In(name)));
    for (size_t i = 0; i < order.size(); ++i) {
        // A line that is not in the log gives npos, the largest size_t. Without this check a
        // missing last entry would still pass the comparison with the one before it.
        EXPECT_NE(order[i], std::string::npos) << i << log;
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }
    // Two of the five inputs are not PDF files, notes.txt and pic.png, so there are two
    // conversions.
    EXPECT_EQ(Count(log, "\tFile conversion status is ok."), 2) << log;
    // The count includes the two commands the host does not have; they are left out later, when
    // the commands are made.
    EXPECT_EQ(Count(log, "\tNumber of batch commands in the sequence : 7"), 5) << log;
    EXPECT_EQ(Count(log, "\tBatch command does not exists : NoSuchCommand"), 5) << log;
    EXPECT_EQ(Count(log, "\tTrying to load alternative command : WatermarkCmd"), 5) << log;
    // Two missing commands for five inputs give 10 lines. "COMP:AddWatermark" is among them
    // because its alternative, "WatermarkCmd", is not available either.
    EXPECT_EQ(Count(log, "\t\tSkipping command because it is not available : "), 10) << log;
    for (const char* handler : {"TLVN_MorvantisCommand", "JavaScript", "WorkflowPlaybackSaveFiles",
                                "TLVN_Morvantis_ExtractPackageCommand", "TLVN_Dravenholm_MergeCommand"})
        EXPECT_EQ(Count(log, std::string("\t\tCommand handler name : ") + handler), 5) << handler;
    // A lower bound: five commands that exist, run over five inputs, could give at most 25 such
    // lines.
    EXPECT_GE(Count(log, "\t\tBatch command is successfully completed. : "), 20) << log;
    // The sequence's own save goes where it says, not beside the input.
    EXPECT_EQ(Count(log, "\t\tSave path : " + Out("saved")), 5) << log;
    for (const char* name : {"seq-a-done.pdf", "seq-b-done.pdf", "seq-c-done.pdf", "seq-notes-done.pdf",
                             "seq-pic-done.pdf"}) {
        EXPECT_TRUE(Linearized(Out("saved/") + name)) << name;
    }
    // Nothing saved by the sequence itself, and the log does not say so;
    // every command destroyed.
    EXPECT_FALSE(Contains(log, "Saving output file")) << log;
    EXPECT_FALSE(Contains(log, "Document has been saved successfully")) << log;
    EXPECT_EQ(Count(log, "\tOutput options save no document : "), 5) << log;
    // The plug-in's split describes its parameters.
    EXPECT_EQ(Count(log, "\tCommand's parameters description: : Split Document"), 5) << log;
    EXPECT_EQ(Count(log, "\tAVDoc is closed. : "), 5) << log;

    // The split outputs carry the names of their inputs, converted ones too.
    const std::vector<std::string> splits = testsupport::FilesIn(Out("split"));
    // Looks for single names instead of comparing the whole folder, so further sections, such as
    // the second one of c.pdf, do not matter here. The converted text and image each give a
    // "-part" file named after the original input.
    for (const char* name : {"a-part.pdf", "a-part1.pdf", "b-part.pdf", "b-part1.pdf", "c-part.pdf", "notes-part.pdf",
                             "pic-part.pdf"})
        EXPECT_NE(std::find(splits.begin(), splits.end(), name), splits.end()) << name;
    EXPECT_EQ(testsupport::PdfPageCount(Out("split/a-part.pdf")), 2);
    EXPECT_EQ(testsupport::PdfPageCount(Out("split/a-part1.pdf")), 2);
    EXPECT_EQ(testsupport::PdfPageTexts(Out("split/notes-part.pdf")).size(), 1u);
    // Four pages of a.pdf and three of sub/b.pdf.
    EXPECT_EQ(testsupport::PdfPageCount(Out("merged.pdf")), 7);
    // The attachment of c.pdf came out.
    EXPECT_EQ(testsupport::ReadFile(testsupport::RunCommand("find " + ShellQuote(Out("extract")) +
                                                            " -name note.txt | head -1 | tr -d '\\n'")),
              "attached note\n");
    ExpectInputsUntouched();
}

// The five entries of the file list are a.pdf, the folder sub with b.pdf in it, the image, the
// text and a file that does not exist. The script can work only in a.pdf, which has the field
// "Name", so the run ends with four problems out of five: three failed scripts and the missing
// file. The four documents that exist are still saved.
TEST_F(SequenceRunTest, CabinetFormSavesLinearisedOutputsWithAffixesIntoItsFolder)
{
    // An output of the first name exists already.
    testsupport::WriteFile(Out("pre_a_post.pdf"), testsupport::PdfFactory(1).Build());
    // In this JSON a value with "$atom" or "$string" states its type, while a plain text is also
    // accepted, as for "InsertBeforeBaseName". The list of formats has an empty entry between the
    // two converters, and the checks below show that the png converter after it still counts.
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
    ASSERT_EQ(Run(sequence), 1) << m_transcript;
    // The text ends where the script engine's own wording would begin, so only the start of the
    // last line is compared with it. The first problem is that of sub/b.pdf, because the script
    // worked in a.pdf.
    const std::string reason = "pdfhost: \"unattended run\": failed: 4 of 5 input files had problems; the first: " +
                               In("sub/b.pdf") + ": command \"JavaScript\" ended with an error: A host error "
                               "occurred: JavaScript: ";
    EXPECT_EQ(LastLine().substr(0, reason.size()), reason);
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tSequence file is loaded from Cab format : ")) << log;
    EXPECT_TRUE(Contains(log, "\tAllowed input file handler : pdfhost.topdf.text")) << log;
    EXPECT_TRUE(Contains(log, "\tALLOWED FILE EXTENSION : png")) << log;
    // The allowed extensions come from the converters that the sequence lists. An extension of a
    // converter that is not listed must not appear.
    EXPECT_FALSE(Contains(log, "\tALLOWED FILE EXTENSION : jpg")) << log;
    EXPECT_TRUE(Contains(log, "\tNumber of input files : 5")) << log;
    EXPECT_TRUE(Contains(log, "\tFile does not exist or is exclusively used by another application. : " +
                                  In("missing.pdf")))
        << log;
    EXPECT_TRUE(Contains(log, "\tCan't open input document : " + In("missing.pdf"))) << log;
    // The missing input has nothing to save, so the saving, the loading of the preset and the
    // start of the optimizer are each told 4 times and not 5.
    EXPECT_EQ(Count(log, "\tDocument has been saved successfully : "), 4) << log;
    EXPECT_EQ(Count(log, "\t\tPDF Optimizer presets have been loaded from : Web"), 4) << log;
    EXPECT_EQ(Count(log, "\t\tStarting PDF Optimizer : "), 4) << log;
    EXPECT_TRUE(Contains(log, "\t\tReopen PDF document from file : " + Out("pre_b_post.pdf"))) << log;

    // "DontOverwrite" is on and pre_a_post.pdf was there before the run, so the output of a.pdf
    // becomes "pre_a_post (1).pdf". The other names were free and stay without a number.
    for (const char* name : {"pre_a_post (1).pdf", "pre_b_post.pdf", "pre_pic_post.pdf", "pre_notes_post.pdf"}) {
        EXPECT_TRUE(Contains(log, "\t\tSaving output file: : " + Out(name))) << name;
        EXPECT_TRUE(Contains(log, "\t\t\tOutput file has been succesefully created: : " + Out(name))) << name;
        EXPECT_TRUE(Linearized(Out(name))) << name;
    }
    // The script filled the field of the one document that has it; on the
    // others it failed, which the log tells, and their documents were
    // still saved.
    EXPECT_TRUE(Contains(testsupport::QpdfJson(Out("pre_a_post (1).pdf")), "Seq 4"));
    // One success and three errors make up the four opened documents.
    EXPECT_EQ(Count(log, "\t\tBatch command is successfully completed. : "), 1) << log;
    EXPECT_EQ(Count(log, "\t\tBatch command is finished with an error. : 4"), 3) << log;
    // Each tells its own error, not one left from before.
    EXPECT_EQ(Count(log, "\t\t\tLast error : A host error occurred: JavaScript: "), 3) << log;
    EXPECT_EQ(testsupport::PdfPageCount(Out("pre_b_post.pdf")), 3);
    // Still the single page written before the run. The output of a.pdf would have four pages.
    EXPECT_EQ(testsupport::PdfPageCount(Out("pre_a_post.pdf")), 1);
    // Four outputs and the file from before the run; anything more would be a leftover.
    EXPECT_EQ(testsupport::FilesIn(Out("")).size(), 5u);
    ExpectInputsUntouched();
}

// Saves sub/b.pdf beside itself with overwriting allowed. A plain save would take the input's own
// name and has to be numbered, while an export as text gets another extension and so needs no
// number.
TEST_F(SequenceRunTest, OutputsBesideTheirInputsNeverReplaceThem)
{
    // Overwriting asked for, no affixes: the output path is the input's own.
    const std::string body =
        "{\"Commands\": {},"
        " \"Input\": {\"FileVariation\": 1, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + In("sub") + "\"}}},"
        " \"Output\": {\"FileVariation\": 2, \"DontOverwrite\": false, \"OptimizePDF\": false, \"HandlerUniqueID\": \"\"";
    // The text in body stops after the value of "HandlerUniqueID", with the "Output" object and
    // the outer object still open. The two braces added here close them.
    ASSERT_EQ(Run(Cabinet(body + "}}")), 0) << m_transcript;
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tSource folder path : " + In("sub"))) << log;
    EXPECT_TRUE(Contains(log, "\tBatch sequence does not contain any commands. : ")) << log;
    EXPECT_TRUE(Contains(log, "\t\tSaving output file: : " + In("sub/b (1).pdf"))) << log;
    EXPECT_EQ(testsupport::PdfPageCount(In("sub/b (1).pdf")), 3);
    // Index 1 is sub/b.pdf. ExpectInputsUntouched() would fail here, since the output now lies in
    // the same folder.
    EXPECT_EQ(testsupport::Md5Sum(In("sub/b.pdf")), m_inputSums[1]);

    EXPECT_TRUE(Contains(log, "\tDisplaying input document... : " + In("sub/b.pdf"))) << log;

    // Exported through a from-PDF converter instead, also beside the input;
    // a host of version 10 shows no document window.
    testsupport::RunCommand("rm -rf " + ShellQuote(In("sub/b (1).pdf")) + " " + ShellQuote(m_dir.File("app")));
    // Cutting two characters removes the empty pair of quotes at the end of body, and a
    // converter's name takes its place. Anything added to the end of body would break this cut.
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

// A sequence without "Sources" makes the host ask for its files with the open dialog, and the
// files on the command line are the answer. With two files the run succeeds; with none the dialog
// counts as cancelled and the run ends with status 1.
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
    // The save command has no affixes, so a.pdf keeps its name and the converted notes.txt becomes
    // notes.pdf. The full listing also shows that no other file of in/ was taken.
    EXPECT_EQ(testsupport::FilesIn(Out("")), (std::vector<std::string>{"a.pdf", "notes.pdf"}));
    EXPECT_EQ(testsupport::PdfPageCount(Out("a.pdf")), 4);

    // Without files the dialog is cancelled: nothing runs, the host closes.
    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
    ASSERT_EQ(Run(sequence), 1) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": cancelled: " + sequence +
                              ": the dialog asking for the input files was cancelled");
    log = Log();
    EXPECT_TRUE(Contains(log, "\tPrompting user for the input document. : ")) << log;
    // The count of inputs is logged once the inputs are known, so its absence shows that the run
    // ended at the dialog.
    EXPECT_FALSE(Contains(log, "Number of input files")) << log;
    ExpectInputsUntouched();
}

// Each case is a file that neither form can load. The run has to end with status 2, give its
// reason in the last line and in the log, and stop before it looks for inputs. The last part uses
// a file that does load but has no "Output".
TEST_F(SequenceRunTest, SequenceThatLoadsInNeitherFormIsRefusedAndTheHostCloses)
{
    // The name also becomes the file name of the case. An empty text means that no file is written
    // at all. The reason is compared as the beginning of the message, so it may stop where wording
    // from the XML parser would follow.
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    // 50,000 opening tags without a closing one. Such a text is not well formed either, but the
    // expected reason is the nesting limit of 200, so the depth must be found out before a parser
    // works through the text.
    std::string deep;
    for (int i = 0; i < 50000; ++i)
        deep += "<a>";
    // A complete sequence that would load. Cases put a document type declaration in front of it or
    // cut it in half, so what was added or cut is the reason for the refusal.
    const std::string workflow = "<Workflow><Sources><File path='" + In("a.pdf") + "'/></Sources><Group>"
                                 "<Command name='JavaScript'/></Group></Workflow>";
    const std::string notXml = "not a batch sequence (it holds no cabinet, and as XML ";
    // The "binary" text needs its length, because a string made from a plain literal would end at
    // the first NUL: "<Workflow>" has 10 characters, and two NULs, one byte and "PNG" add 6, which
    // makes 16. In "behind-instruction" and "behind-doctype" the deep nesting stands inside other
    // markup and must still be found; in the latter the depth is told and not the declaration.
    const Case cases[] = {
        {"missing", "", "no such sequence file, or it cannot be read"},
        {"garbage", "\x01\x02 not a sequence", notXml + "it is not well-formed XML ("},
        {"binary", std::string("<Workflow>\0\0\x89PNG", 16), notXml + "the file holds NUL bytes: it is not an XML text)"},
        {"truncated", workflow.substr(0, workflow.size() / 2), notXml + "it is not well-formed XML ("},
        {"no-commands", "<Workflow><Sources><File path='" + In("a.pdf") + "'/></Sources><Group/></Workflow>",
         notXml + "no \"Group\" holds a \"Command\")"},
        {"deep", "<Workflow><Group><Command name='JavaScript'>" + deep, notXml + "its elements nest deeper than 200 levels)"},
        {"behind-instruction", "<Workflow><?x >" + deep, notXml + "its elements nest deeper than 200 levels)"},
        {"behind-doctype", "<Workflow><!DOCTYPE x [ <!ELEMENT a ANY> " + deep + " ]>",
         notXml + "its elements nest deeper than 200 levels)"},
        {"entities",
         "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'><!ENTITY lol2 '&lol;&lol;&lol;&lol;'>]>" + workflow,
         notXml + "it has a document type declaration (<!DOCTYPE ...>): document type declarations are refused)"},
        {"external-entity", "<!DOCTYPE Workflow [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>" + workflow,
         notXml + "it has a document type declaration (<!DOCTYPE ...>): document type declarations are refused)"},
    };
    for (const Case& c : cases) {
        const std::string path = m_dir.File(std::string(c.name) + ".sequ");
        // The case "missing" has no text, so its path names a file that does not exist.
        if (!c.text.empty())
            testsupport::WriteFile(path, c.text);
        testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
        // Status 2 stands for a sequence that cannot be used. A run that starts and meets problems
        // ends with 1 in the other tests.
        EXPECT_EQ(Run(path), 2) << c.name << m_transcript;
        const std::string expected = "pdfhost: \"unattended run\": bad input: " + path + ": " + c.reason;
        EXPECT_EQ(LastLine().substr(0, expected.size()), expected) << c.name;
        const std::string log = Log();
        EXPECT_TRUE(Contains(log, "MORVANTIS= : " + path)) << c.name << log;
        EXPECT_TRUE(Contains(log, "\tSequence file failed to load from XML format : ")) << c.name << log;
        EXPECT_TRUE(Contains(log, "\tERROR: Sequence file cannot be used : " + c.reason)) << c.name << log;
        EXPECT_FALSE(Contains(log, "Number of input files")) << c.name << log;
        // The transcript marks a dialog that nobody answered with "DEFAULT", so its absence shows
        // that a refused sequence brought up no dialog.
        EXPECT_FALSE(Contains(m_transcript, "DEFAULT")) << c.name << m_transcript;
    }
    ExpectInputsUntouched();

    // A cabinet without its parts loads, runs nothing, and the host closes.
    const std::string parts = m_dir.File("parts.sequ");
    // This file is written as JSON text without the conversion in Cabinet(), and the log still has
    // to say that it was loaded as the cabinet form. "NumItems" gives the largest 32-bit signed
    // number although there are no entries. The refusal must name the missing "Output", which it
    // could not do soon if the host counted through that many commands first.
    testsupport::WriteFile(parts, "{\"Commands\": {\"NumItems\": 2147483647}, \"Input\": {\"FileVariation\": 0}}");
    EXPECT_EQ(Run(parts), 2) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": bad input: " + parts + ": the sequence has no \"Output\" part");
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tSequence file is loaded from Cab format : ")) << log;
    EXPECT_FALSE(Contains(log, "Number of input files")) << log;
}

// Of the six entries, number 0 has an empty path and number 2 has no "DI" key, so neither yields
// an input. The other four give a.pdf, the missing file, b.pdf from the folder and c.pdf. That
// explains "1 of 4": the missing file is the one input with a problem, and three are processed.
TEST_F(SequenceRunTest, BadEntriesAreSkippedAndEveryValidInputIsProcessed)
{
    const std::string sequence = Cabinet(
        "{\"Commands\": {\"0\": {\"HandlerName\": {\"$atom\": \"JavaScript\"}, \"Config\": {\"UIPolicy\": 3},"
        " \"Params\": {\"ScriptCode\": \"this.info.Title = 'Seq';\"}}},"
        " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {"
        "   \"0\": {\"DI\": {\"$string\": \"\"}},"
        "   \"1\": {\"DI\": {\"$string\": \"" + In("a.pdf") + "\"}},"
        "   \"2\": {\"DIText\": \"" + In("c.pdf") + "\"},"
        "   \"3\": {\"DI\": {\"$string\": \"" + In("missing.pdf") + "\"}},"
        "   \"4\": {\"DI\": {\"$string\": \"" + In("sub") + "\"}},"
        "   \"5\": {\"DI\": {\"$string\": \"" + In("c.pdf") + "\"}}},"
        "  \"SourceFileOptions\": {\"Formats\": {}}},"
        " \"Output\": {\"FileVariation\": 0, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + Out("") + "\"}},"
        "  \"OptimizePDF\": false}}");
    // The run ends by itself, well within its time.
    ASSERT_EQ(Run(sequence), 1) << m_transcript;
    // Skipped entries are not part of the count of four inputs, yet they are problems of the run,
    // and the first one met is the one named.
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: 1 of 4 input files had problems; the first: input "
                          "entry 0 (\"\") names no usable path");
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tSkipping input entry : input entry 2 (\"\") names no usable path")) << log;
    EXPECT_TRUE(Contains(log, "\tCan't open input document : " + In("missing.pdf"))) << log;
    EXPECT_TRUE(Contains(log, "\tInput files processed without a problem : 3")) << log;
    EXPECT_TRUE(Contains(log, "Sequence run result : 1 of 4 input files had problems")) << log;
    // The full listing shows that the entries after a bad one were still processed, up to the
    // last.
    EXPECT_EQ(testsupport::FilesIn(Out("")), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
        EXPECT_TRUE(Contains(testsupport::QpdfJson(Out(name)), "Seq")) << name;
        // Saved without "OptimizePDF": not linearised.
        EXPECT_FALSE(Linearized(Out(name))) << name;
    }
    ExpectInputsUntouched();
}

// The XML form's sources with an empty path are named as the cabinet
// form's entries are: in the log and in the status, the others processed.
TEST_F(SequenceRunTest, XmlSourcesWithoutAPathAreNamed)
{
    const std::string save = "<Command name='WorkflowPlaybackSaveFiles'><Items>"
                             "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
                             "<Item name='PreselectedFolderPath' type='text' value='" + Out("") + "'/>"
                             "</Items></Command>";
    // The numbers in the messages count files and folders together from 0, so the empty file is
    // entry 0, a.pdf is entry 1 and the empty folder is entry 2.
    ASSERT_EQ(Run(Xml("<Workflow><Sources><File path=''/><File path='" + In("a.pdf") + "'/><Folder path=''/>"
                      "</Sources><Group>" + save + "</Group></Workflow>")),
              1)
        << m_transcript;
    // There is no "1 of 1 input files" in this message, because a.pdf itself had no problem. The
    // status is 1 because of the skipped entries.
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: input entry 0 (\"\") names no usable path");
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tSkipping input entry : input entry 0 (\"\") names no usable path")) << log;
    EXPECT_TRUE(Contains(log, "\tSkipping input entry : input entry 2 (\"\") names no usable path")) << log;
    EXPECT_EQ(testsupport::FilesIn(Out("")), std::vector<std::string>{"a.pdf"});

    // Sources that are all empty leave nothing to run: the sequence cannot
    // be used, and no dialog asks for files instead.
    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
    const std::string empty = Xml("<Workflow><Sources><File path=''/></Sources><Group>" + save + "</Group></Workflow>");
    // Status 2 and not 1: with no usable source left, the sequence itself counts as bad input.
    // This differs from a sequence without "Sources", which asks for files.
    ASSERT_EQ(Run(empty), 2) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": bad input: " + empty +
                              ": the sequence's \"PreselectedFilesPaths\" name no usable path");
    EXPECT_FALSE(Contains(m_transcript, "open")) << m_transcript;
    ExpectInputsUntouched();
}

// The cabinet form as README shows it: a command's "HandlerName" written as
// plain JSON text runs that command. A value that cannot mean what its key
// needs is named with the typing it needs.
TEST_F(SequenceRunTest, CabinetFormReadsANameAsTextAndNamesMistypedValues)
{
    // Both arguments are pasted into the JSON as raw text. The handler argument brings its own
    // trailing comma, and the variation can be a number, a quoted text or a number followed by a
    // further member, which is how one test adds "DontOverwrite" to the "Output" part.
    auto sequence = [&](const std::string& handler, const std::string& variation) {
        return Cabinet("{\"Commands\": {\"0\": {" + handler + "\"Config\": {\"UIPolicy\": 3},"
                       " \"Params\": {\"ScriptCode\": \"this.info.Title = 'Checked';\"}}},"
                       " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": {\"$string\": \"" +
                       In("sub") + "\"}}}},"
                       " \"Output\": {\"FileVariation\": " + variation +
                       ", \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + Out("") +
                       "\"}}, \"AddToBaseName\": true, \"InsertAfterBaseName\": \"_checked\", \"OptimizePDF\": false}}");
    };
    ASSERT_EQ(Run(sequence("\"HandlerName\": \"JavaScript\", ", "0")), 0) << m_transcript;
    EXPECT_EQ(testsupport::FilesIn(Out("")), std::vector<std::string>{"b_checked.pdf"});
    // The "u:" in front of the value is how qpdf's JSON marks a text string.
    EXPECT_TRUE(Contains(testsupport::QpdfJson(Out("b_checked.pdf")), "\"/Title\": \"u:Checked\""));

    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")) + " " + ShellQuote(Out("b_checked.pdf")));
    // The quotes make the variation a text. The host must refuse it and not read it as the number
    // 0.
    const std::string mistyped = sequence("\"HandlerName\": \"JavaScript\", ", "\"0\"");
    ASSERT_EQ(Run(mistyped), 2) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": bad input: " + mistyped +
                              ": the sequence's \"Output\" has a \"FileVariation\" that is not an integer (a number "
                              "such as 0 in the JSON form, not \"0\")");
    // A flag written as a text would read as its default: never replacing.
    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
    const std::string flag = sequence("\"HandlerName\": \"JavaScript\", ", "0, \"DontOverwrite\": \"false\"");
    ASSERT_EQ(Run(flag), 2) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": bad input: " + flag +
                              ": the sequence's \"Output\" has a \"DontOverwrite\" that is not true or false (in the "
                              "JSON form true or false, not \"true\" or 1)");
    // Neither refused run has written a file; the output of the first run was removed before them.
    EXPECT_EQ(testsupport::FilesIn(Out("")).size(), 0u);

    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
    // A command without a usable name is found only when the commands are made for an input. It is
    // therefore a problem of that input with status 1, whereas the mistyped values above make the
    // sequence unusable with status 2.
    ASSERT_EQ(Run(sequence("\"HandlerName\": 7, ", "0")), 1) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: 1 of 1 input files had problems; the first: " +
                              In("sub/b.pdf") +
                              ": the command entry \"0\" names no command: its \"HandlerName\" is missing, empty or "
                              "not a name (an atom or a text: {\"$atom\": \"JavaScript\"} or \"JavaScript\" in the "
                              "JSON form)");
    ExpectInputsUntouched();
}

// README's sequence that titles its files, over a damaged file the engine
// repairs (its trailer made again from the file, which holds no
// information dictionary) and a document without one: both outputs carry
// the title.
TEST_F(SequenceRunTest, ScriptTitleReachesRepairedDocumentsAndDocumentsWithoutInformation)
{
    MORVANTIS_REQUIRE_FIXTURE(damaged, "damaged/qpdf__bad-xref-entry.pdf");
    // The fixture lies outside in/, so its sum is taken here and compared at the end to show that
    // the repair did not touch the file.
    const std::string damagedSum = testsupport::Md5Sum(damaged);
    // qpdf's --empty starts from a document without pages, which also serves here as the document
    // without an information dictionary. It is put into in/, so this test does not call
    // ExpectInputsUntouched().
    testsupport::RunCommand("qpdf --empty " + ShellQuote(In("bare.pdf")));
    const std::string sequence = Cabinet(
        "{\"Commands\": {\"0\": {\"HandlerName\": \"JavaScript\", \"Config\": {\"UIPolicy\": 3},"
        " \"Params\": {\"ScriptCode\": \"this.info.Title = 'Checked'; this.info.Checker = 'seq';\"}}},"
        " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": {\"$string\": \"" +
        damaged + "\"}}, \"1\": {\"DI\": {\"$string\": \"" + In("bare.pdf") + "\"}}}},"
        " \"Output\": {\"FileVariation\": 0, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + Out("") +
        "\"}}, \"AddToBaseName\": true, \"InsertAfterBaseName\": \"_checked\", \"OptimizePDF\": false}}");
    ASSERT_EQ(Run(sequence), 0) << m_transcript;
    EXPECT_EQ(testsupport::FilesIn(Out("")),
              (std::vector<std::string>{"bare_checked.pdf", "qpdf__bad-xref-entry_checked.pdf"}));
    for (const char* name : {"bare_checked.pdf", "qpdf__bad-xref-entry_checked.pdf"}) {
        SCOPED_TRACE(name);
        const std::string json = testsupport::QpdfJson(Out(name));
        EXPECT_TRUE(Contains(json, "\"/Title\": \"u:Checked\"")) << json;
        // A key the script invented must be written like the standard title.
        EXPECT_TRUE(Contains(json, "\"/Checker\": \"u:seq\"")) << json;
    }
    // Text from the page must still be readable, so the repaired file was saved with its content
    // and not just with a new title.
    EXPECT_TRUE(Contains(testsupport::RunCommand("pdftotext " + ShellQuote(Out("qpdf__bad-xref-entry_checked.pdf")) +
                                                 " -"),
                         "Potato"));
    EXPECT_EQ(testsupport::Md5Sum(damaged), damagedSum);
}

TEST_F(SequenceRunTest, NoOutputReplacesAnotherInputOfTheRun)
{
    // a.pdf and a.txt side by side, saved beside themselves with
    // overwriting on: the converted text would be saved as a.pdf.
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("pair")));
    testsupport::RunCommand("cp " + ShellQuote(In("a.pdf")) + " " + ShellQuote(m_dir.File("pair/a.pdf")));
    testsupport::WriteFile(m_dir.File("pair/a.txt"), "the text\r\n");
    // The sum is taken from the copy in pair/, since that is the file the converted text could
    // replace.
    const std::string pdfSum = testsupport::Md5Sum(m_dir.File("pair/a.pdf"));
    const std::string sequence = Cabinet(
        "{\"Commands\": {},"
        " \"Input\": {\"FileVariation\": 1, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" +
        m_dir.File("pair") + "\"}}},"
        " \"Output\": {\"FileVariation\": 2, \"DontOverwrite\": false, \"OptimizePDF\": false}}");
    ASSERT_EQ(Run(sequence), 0) << m_transcript;
    const std::string log = Log();
    // Both inputs aim at pair/a.pdf, the PDF file because it is saved beside itself and the text
    // file because its converted document takes the extension .pdf. That gives two lines and the
    // numbers (1) and (2).
    EXPECT_EQ(Count(log, "\t\tOutput path names an input of the run; the output is numbered instead : " +
                             m_dir.File("pair/a.pdf")),
              2)
        << log;
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("pair")),
              (std::vector<std::string>{"a (1).pdf", "a (2).pdf", "a.pdf", "a.txt"}));
    EXPECT_EQ(testsupport::Md5Sum(m_dir.File("pair/a.pdf")), pdfSum);
    // Four pages show that "(1)" came from a.pdf, and the single page of "(2)" shows that it came
    // from the text. PDF files are processed before converted ones.
    EXPECT_EQ(testsupport::PdfPageCount(m_dir.File("pair/a (1).pdf")), 4);
    EXPECT_EQ(testsupport::PdfPageTexts(m_dir.File("pair/a (2).pdf")).size(), 1u);
}

// Inputs of one name from two folders, saved into one folder with
// overwriting on (and exported as text, as a save is): the file from before
// the run is replaced, as asked, but no output replaces one the run wrote.
TEST_F(SequenceRunTest, NoSaveOrExportReplacesAnOutputOfTheRun)
{
    // Pages carry the given letter and their number as text, so these files read A1, A2 and B1,
    // B2, B3. The outputs have nearly the same names, and the text is what tells which input each
    // came from.
    const std::string first = WriteNumberedPdf(m_dir.File("one/x.pdf"), "A", 2);
    const std::string second = WriteNumberedPdf(m_dir.File("two/x.pdf"), "B", 3);
    const std::string firstSum = testsupport::Md5Sum(first);
    const std::string secondSum = testsupport::Md5Sum(second);
    // An empty handler means an ordinary save, and the other one exports plain text. Both ways of
    // writing must follow the same rule, so the same checks run for each with a different
    // extension.
    for (const char* handler : {"", "com.adobe.acrobat.plain-text"}) {
        const std::string extension = *handler != '\0' ? ".txt" : ".pdf";
        testsupport::RunCommand("rm -rf " + ShellQuote(Out("")) + " " + ShellQuote(m_dir.File("app")) + " && mkdir " +
                                ShellQuote(Out("")));
        // Takes the name that the first output will want. With overwriting on it has to be
        // replaced and not avoided, or the listing would show a third file.
        testsupport::WriteFile(Out("x" + extension), "from before the run");
        const std::string sequence = Cabinet(
            "{\"Commands\": {},"
            " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {"
            "   \"0\": {\"DI\": {\"$string\": \"" + first + "\"}}, \"1\": {\"DI\": {\"$string\": \"" + second +
            "\"}}}},"
            " \"Output\": {\"FileVariation\": 0, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + Out("") +
            "\"}}, \"OptimizePDF\": false, \"DontOverwrite\": false, \"HandlerUniqueID\": \"" + handler + "\"}}");
        ASSERT_EQ(Run(sequence), 0) << handler << m_transcript;
        // The name with the number comes first because a space sorts before a dot.
        EXPECT_EQ(testsupport::FilesIn(Out("")), (std::vector<std::string>{"x (1)" + extension, "x" + extension}))
            << handler;
        // One line, because only the second input finds the name taken by an output of this run.
        // The first replaced the older file without being numbered.
        EXPECT_EQ(Count(Log(), "\t\tOutput path names a file the sequence's save wrote; the output is numbered "
                               "instead : " + Out("x" + extension)),
                  1)
            << handler << Log();
        if (extension == ".pdf") {
            EXPECT_EQ(testsupport::PdfPageTexts(Out("x.pdf")), (std::vector<std::string>{"A1", "A2"}));
            EXPECT_EQ(testsupport::PdfPageTexts(Out("x (1).pdf")), (std::vector<std::string>{"B1", "B2", "B3"}));
        } else {
            EXPECT_TRUE(Contains(testsupport::ReadFile(Out("x.txt")), "A2")) << testsupport::ReadFile(Out("x.txt"));
            EXPECT_TRUE(Contains(testsupport::ReadFile(Out("x (1).txt")), "B3"));
        }
    }
    EXPECT_EQ(testsupport::Md5Sum(first), firstSum);
    EXPECT_EQ(testsupport::Md5Sum(second), secondSum);
}

// Covers two ways in which a document is not written: the sequence's own output goes through a
// converter that does not exist, and the host's save command is given a folder that does not
// exist. In both cases the status is 1 and the log must not contain the line about a successful
// save.
TEST_F(SequenceRunTest, FailedExportsAndSavesAreToldAsFailedSaves)
{
    // An export through a handler that does not exist saves nothing.
    const std::string exporting = Cabinet(
        "{\"Commands\": {\"0\": {\"HandlerName\": {\"$atom\": \"JavaScript\"}, \"Config\": {\"UIPolicy\": 3},"
        " \"Params\": {\"ScriptCode\": \"1;\"}}},"
        " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": {\"$string\": \"" +
        In("a.pdf") + "\"}}}},"
        " \"Output\": {\"FileVariation\": 0, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + Out("") +
        "\"}}, \"HandlerUniqueID\": \"no.such.handler\"}}");
    ASSERT_EQ(Run(exporting), 1) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: 1 of 1 input files had problems; the first: " +
                              In("a.pdf") + ": no conversion handler \"no.such.handler\" exported the document");
    std::string log = Log();
    EXPECT_GE(Count(log, "\t\tChecking conversion handler : "), 1) << log;
    EXPECT_TRUE(Contains(log, "\t\tConversion status : Failed")) << log;
    EXPECT_TRUE(Contains(log, "Document did not save correctly : 2")) << log;
    EXPECT_FALSE(Contains(log, "Document has been saved successfully")) << log;
    EXPECT_FALSE(Contains(log, "Postflighting callback for input file")) << log;
    // The failed export must leave nothing behind in the folder, not even an empty file.
    EXPECT_EQ(testsupport::FilesIn(Out("")).size(), 0u);

    // The host's save command into a folder that does not exist fails; the
    // log tells that command's own error, and no save is told as made.
    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
    // Out("nowhere") is not made anywhere, and SetUp() makes only out/ itself.
    const std::string saving = Xml(
        "<Workflow><Sources><File path='" + In("a.pdf") + "'/></Sources><Group>"
        "<Command name='WorkflowPlaybackSaveFiles'><Items>"
        "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
        "<Item name='PreselectedFolderPath' type='text' value='" + Out("nowhere") + "'/>"
        "</Items></Command></Group></Workflow>");
    ASSERT_EQ(Run(saving), 1) << m_transcript;
    log = Log();
    EXPECT_TRUE(Contains(log, "\t\t\tLast error : The file or folder does not exist: Save: no folder " + Out("nowhere")))
        << log;
    // This line is about the output options of the sequence, which ask for no save of their own.
    // It appears whether or not the save command worked.
    EXPECT_TRUE(Contains(log, "\tOutput options save no document : ")) << log;
    EXPECT_FALSE(Contains(log, "Document has been saved successfully")) << log;
    ExpectInputsUntouched();
}

// Three commands, of which the second cannot be made. The split before it still runs and writes
// its files, the script after it does not, and the input is reported as a problem because of the
// broken entry.
TEST_F(SequenceRunTest, BrokenCommandEntryIsToldAndTheCommandsBeforeItRun)
{
    // The split's policy (1) lets it show its dialog, which nobody answers:
    // it runs with its parameters. The second entry has no "Params", so the
    // third is never made.
    const std::string sequence = Cabinet(
        "{\"Commands\": {"
        "  \"0\": {\"HandlerName\": {\"$atom\": \"TLVN_MorvantisCommand\"}, \"Config\": {\"UIPolicy\": 1},"
        "   \"Params\": {\"SplitMode\": 0, \"Settings\": {" + std::string(kSecurityJson) + ","
        "     \"FilenameSettings\": {\"UseInputFolder\": false, \"OutPutFolder\": \"" + Out("split/") + "\","
        "       \"FileAutoPrefix\": 1, \"BaseFilename\": \"-part\"},"
        "     \"OutputSettings\": {\"EqualPagesNumber\": 2}}}},"
        "  \"1\": {\"HandlerName\": {\"$atom\": \"JavaScript\"}, \"Config\": {\"UIPolicy\": 3}},"
        "  \"2\": {\"HandlerName\": {\"$atom\": \"JavaScript\"}, \"Config\": {\"UIPolicy\": 3},"
        "   \"Params\": {\"ScriptCode\": \"this.info.Title = 'Seq';\"}}},"
        " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": {\"$string\": \"" +
        In("a.pdf") + "\"}}}},"
        " \"Output\": {\"FileVariation\": 3}}");
    ASSERT_EQ(Run(sequence), 1) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: 1 of 1 input files had problems; the first: " +
                              In("a.pdf") + ": the command entry \"1\" (\"JavaScript\") has no \"Params\"");
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "\tERROR: Batch command entry is incomplete : the command entry \"1\" (\"JavaScript\") "
                              "has no \"Params\""))
        << log;
    EXPECT_TRUE(Contains(log, "\tError preparing commands : ")) << log;
    EXPECT_TRUE(Contains(log, "\tCommand's settings dialog is displayed.")) << log;
    // Policy 1 brings up the split's dialog. The transcript has to show that it was closed with
    // its default answer, since no answers were given.
    EXPECT_TRUE(Contains(m_transcript, "DEFAULT dialog")) << m_transcript;
    // The name is logged when a command is made, so one line shows that making the commands
    // stopped at the second entry.
    EXPECT_EQ(Count(log, "\t\tCommand handler name : "), 1) << log;
    EXPECT_EQ(Count(log, "\t\tBatch command is successfully completed. : "), 1) << log;
    // Four pages at two pages a file. The files exist although the run as a whole ended with
    // status 1.
    EXPECT_EQ(testsupport::FilesIn(Out("split")), (std::vector<std::string>{"a-part.pdf", "a-part1.pdf"}));
    ExpectInputsUntouched();
}

// Two splits run on a.pdf. The first lacks one group of settings and must work with defaults for
// it; the second has a mode that does not exist and must fail. The log therefore holds exactly one
// success, and the last line names the error of the second.
TEST_F(SequenceRunTest, SplitParametersReadWhatTheyHoldOrFailWithTheirReason)
{
    // A split's settings without their security read the rest: two pages
    // a file into the folder named; a split mode that does not exist fails
    // the command with its reason in the log.
    const std::string sequence = Cabinet(
        "{\"Commands\": {"
        "  \"0\": {\"HandlerName\": {\"$atom\": \"TLVN_MorvantisCommand\"}, \"Config\": {\"UIPolicy\": 3},"
        "   \"Params\": {\"SplitMode\": 0, \"Settings\": {"
        "     \"FilenameSettings\": {\"UseInputFolder\": false, \"OutPutFolder\": \"" + Out("split/") + "\","
        "       \"OverwriteExistingFiles\": true, \"FileAutoPrefix\": 1, \"BaseFilename\": \"-part\"},"
        "     \"OutputSettings\": {\"EqualPagesNumber\": 2}}}},"
        "  \"1\": {\"HandlerName\": {\"$atom\": \"TLVN_MorvantisCommand\"}, \"Config\": {\"UIPolicy\": 3},"
        "   \"Params\": {\"SplitMode\": 9, \"Settings\": {}}}},"
        " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": {\"$string\": \"" +
        In("a.pdf") + "\"}}}},"
        " \"Output\": {\"FileVariation\": 3}}");
    ASSERT_EQ(Run(sequence), 1) << m_transcript;
    EXPECT_EQ(testsupport::FilesIn(Out("split")), (std::vector<std::string>{"a-part.pdf", "a-part1.pdf"}));
    EXPECT_EQ(testsupport::PdfPageCount(Out("split/a-part.pdf")), 2);
    // The transcript prints the message inside quotes, so the quotes within it appear with a
    // backslash, and the expected text has to contain those backslashes.
    EXPECT_TRUE(Contains(m_transcript, "The split settings lack \\\"SecuritySettings\\\", read as the defaults."))
        << m_transcript;
    const std::string log = Log();
    EXPECT_EQ(Count(log, "\t\tBatch command is successfully completed. : "), 1) << log;
    EXPECT_TRUE(Contains(log, "\t\t\tLast error : A host operation was given a bad parameter: The split parameters "
                              "cannot be read: \"SplitMode\" is 9"))
        << log;
    EXPECT_TRUE(Contains(LastLine(), ": command \"TLVN_MorvantisCommand\" ended with an error: ")) << LastLine();
    ExpectInputsUntouched();
}

TEST_F(SequenceRunTest, SaveCommandIsRedirectedOnVersionElevenAndReadAsTextOrString)
{
    // The input is a copy in a folder of its own, because this test saves beside the input and in/
    // has to keep its listing.
    testsupport::RunCommand("mkdir -p " + ShellQuote(Out("saved")) + " " + ShellQuote(m_dir.File("solo")));
    testsupport::RunCommand("cp " + ShellQuote(In("a.pdf")) + " " + ShellQuote(m_dir.File("solo/a.pdf")));
    // The type of the "DocSaveDestType" item varies as well as its value, so that the same
    // destination can be written as a text and as a string.
    auto save = [&](const char* type, const char* destination) {
        return Xml("<Workflow><Sources><File path='" + m_dir.File("solo/a.pdf") + "'/></Sources><Group>"
                   "<Command name='WorkflowPlaybackSaveFiles'><Items>"
                   "<Item name='DocSaveDestType' type='" + type + "' value='" + destination + "'/>"
                   "<Item name='PreselectedFolderPath' type='text' value='" + Out("saved") + "'/>"
                   "</Items></Command></Group></Workflow>");
    };
    // A destination written as a text is read as one written as a string.
    ASSERT_EQ(Run(save("text", "WorkflowPlaybackSaveInAFolder")), 0) << m_transcript;
    EXPECT_TRUE(Contains(Log(), "\t\tSave path : " + Out("saved"))) << Log();
    EXPECT_EQ(testsupport::FilesIn(Out("saved")), std::vector<std::string>{"a.pdf"});

    // Another destination goes beside the input on version 11, told in the
    // log; version 10 leaves the command as it is.
    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
    // This run and the next give the same destination, which the host does not know. Without
    // --version the host acts as version 11 here and redirects the save, telling so in the log.
    // Version 10 ends up beside the input too, but without those lines.
    ASSERT_EQ(Run(save("string", "WorkflowPlaybackSaveElsewhere")), 0) << m_transcript;
    std::string log = Log();
    EXPECT_TRUE(Contains(log, "\t\tUnknown save destination type : WorkflowPlaybackSaveElsewhere")) << log;
    EXPECT_TRUE(Contains(log, "\t\tSetting save path : " + m_dir.File("solo"))) << log;
    EXPECT_TRUE(Contains(log, "\tDisplaying input document... : ")) << log;
    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
    ASSERT_EQ(Run(save("string", "WorkflowPlaybackSaveElsewhere"), "--version 10.0"), 0) << m_transcript;
    log = Log();
    EXPECT_FALSE(Contains(log, "Setting save path")) << log;
    EXPECT_FALSE(Contains(log, "Displaying input document")) << log;
    // Both saved beside the input, never over it.
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("solo")), (std::vector<std::string>{"a (1).pdf", "a (2).pdf", "a.pdf"}));
    // solo/a.pdf is a copy of in/a.pdf, so the sum at index 0 applies to it.
    EXPECT_EQ(testsupport::Md5Sum(m_dir.File("solo/a.pdf")), m_inputSums[0]);
}

// A link at an output's name, to a file elsewhere or to nothing, is never
// written through nor replaced, whatever "DontOverwrite" says: the output
// is numbered beside it.
TEST_F(SequenceRunTest, AnOutputNameTakenByALinkIsNumberedAndItsTargetUntouched)
{
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("elsewhere")));
    testsupport::WriteFile(m_dir.File("elsewhere/kept.pdf"), "not to be replaced");
    // With overwriting refused and with overwriting allowed the result has to be the same, so both
    // values go through identical checks.
    for (const char* dontOverwrite : {"true", "false"}) {
        // The folder is made anew for each value, with two links at the names the outputs would
        // take: a.pdf leads to a file that exists and b.pdf to one that does not. A check that
        // followed the second link would find no file and take the name for free.
        testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")) + " " + ShellQuote(Out("")) + " && mkdir " +
                                ShellQuote(Out("")) + " && ln -s " + ShellQuote(m_dir.File("elsewhere/kept.pdf")) +
                                " " + ShellQuote(Out("a.pdf")) + " && ln -s " +
                                ShellQuote(m_dir.File("elsewhere/none.pdf")) + " " + ShellQuote(Out("b.pdf")));
        const std::string sequence = Cabinet(
            "{\"Commands\": {},"
            " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {"
            "   \"0\": {\"DI\": {\"$string\": \"" + In("a.pdf") + "\"}}, \"1\": {\"DI\": {\"$string\": \"" +
            In("sub") + "\"}}}},"
            " \"Output\": {\"FileVariation\": 0, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + Out("") +
            "\"}}, \"OptimizePDF\": false, \"DontOverwrite\": " + dontOverwrite + "}}");
        ASSERT_EQ(Run(sequence), 0) << dontOverwrite << m_transcript;
        // The links are still listed under their own names, with the outputs numbered beside them.
        EXPECT_EQ(testsupport::FilesIn(Out("")),
                  (std::vector<std::string>{"a (1).pdf", "a.pdf", "b (1).pdf", "b.pdf"}))
            << dontOverwrite;
        EXPECT_EQ(testsupport::PdfPageCount(Out("a (1).pdf")), 4) << dontOverwrite;
        EXPECT_EQ(testsupport::PdfPageCount(Out("b (1).pdf")), 3) << dontOverwrite;
        EXPECT_EQ(testsupport::ReadFile(m_dir.File("elsewhere/kept.pdf")), "not to be replaced") << dontOverwrite;
        // If b.pdf had been written through its link, none.pdf would now exist in this folder.
        EXPECT_EQ(testsupport::FilesIn(m_dir.File("elsewhere")), std::vector<std::string>{"kept.pdf"})
            << dontOverwrite;
    }
    // Read after the loop, so this is the log of the last pass, the one with "DontOverwrite"
    // false.
    EXPECT_TRUE(Contains(Log(), "\t\tOutput path is a link; the output is numbered instead : " + Out("b.pdf")))
        << Log();
    ExpectInputsUntouched();
}

// Each command is given the document where the commands before it left it:
// a save moves it to the file it wrote, and the next save names its output
// after that file.
TEST_F(SequenceRunTest, EachSaveTakesTheDocumentWhereTheSaveBeforeItLeftIt)
{
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("solo")));
    testsupport::RunCommand("cp " + ShellQuote(In("a.pdf")) + " " + ShellQuote(m_dir.File("solo/a.pdf")));
    // Both saves go to the same folder and differ only in the suffix, so the output names alone
    // show which document each save started from.
    auto save = [&](const char* suffix) {
        return std::string("<Command name='WorkflowPlaybackSaveFiles'><Items>"
                           "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
                           "<Item name='PreselectedFolderPath' type='text' value='") +
               Out("") + "'/><Item name='AddToBaseName' type='boolean' value='true'/>"
                         "<Item name='InsertAfterBaseName' type='text' value='" + suffix + "'/></Items></Command>";
    };
    const std::string sequence = Xml("<Workflow><Sources><File path='" + m_dir.File("solo/a.pdf") +
                                     "'/></Sources><Group>" + save("_a") + save("_b") + "</Group></Workflow>");
    ASSERT_EQ(Run(sequence), 0) << m_transcript;
    // The first save turns a.pdf into a_a.pdf. The second then works on that file and gives
    // a_a_b.pdf; if it still took its name from the input, the result would be a_b.pdf.
    EXPECT_EQ(testsupport::FilesIn(Out("")), (std::vector<std::string>{"a_a.pdf", "a_a_b.pdf"}));
    EXPECT_EQ(testsupport::PdfPageCount(Out("a_a_b.pdf")), 4);
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("solo")), std::vector<std::string>{"a.pdf"});
    EXPECT_EQ(testsupport::Md5Sum(m_dir.File("solo/a.pdf")), m_inputSums[0]);
}

// A converted input's document lives in a temporary file of the host, which
// goes when the host ends: a save command that names no folder saves it
// beside its input, on every host version, numbered rather than replacing a
// file; never into the temporary folder.
TEST_F(SequenceRunTest, ConvertedInputsAreSavedBesideTheirInputs)
{
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("conv")));
    testsupport::WriteFile(m_dir.File("conv/note.txt"), "A note\n");
    // The save command names neither a destination nor a folder, so the host has to choose the
    // place. "DontOverwrite" is false, which matters in the second run, where the name is already
    // taken.
    const std::string sequence = Xml("<Workflow><Sources><Folder path='" + m_dir.File("conv") +
                                     "'/></Sources><Group><Command name='WorkflowPlaybackSaveFiles'><Items>"
                                     "<Item name='DontOverwrite' type='boolean' value='false'/>"
                                     "</Items></Command></Group></Workflow>");
    ASSERT_EQ(Run(sequence), 0) << m_transcript;
    EXPECT_TRUE(Contains(Log(), "\t\tSetting save path : " + m_dir.File("conv"))) << Log();
    // The name note.pdf was free, so the first output has no number.
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("conv")), (std::vector<std::string>{"note.pdf", "note.txt"}));
    EXPECT_TRUE(Contains(testsupport::PdfPageTexts(m_dir.File("conv/note.pdf")).at(0), "A note"));

    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
    ASSERT_EQ(Run(sequence, "--version 10.0"), 0) << m_transcript;
    // note.pdf is now the output of the first run. It is kept although overwriting is allowed, and
    // the new output gets "(1)".
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("conv")),
              (std::vector<std::string>{"note (1).pdf", "note.pdf", "note.txt"}));
    EXPECT_EQ(testsupport::PdfPageCount(m_dir.File("conv/note (1).pdf")), 1);
}

// Goes through three limits in turn: an unknown preset, a host too old for the optimizer and a
// host too old for batch sequences. In the first two the document is still saved and the status is
// 1; in the last nothing is written.
TEST_F(SequenceRunTest, OptimizerAndHostVersionProblemsAreTold)
{
    auto sequence = [&](const char* preset) {
        return Cabinet("{\"Commands\": {},"
                       " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": {\"$string\": \"" +
                       In("a.pdf") + "\"}}}},"
                       " \"Output\": {\"FileVariation\": 0, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" +
                       Out("") + "\"}}, \"RunPDFOptimizer\": true, \"PresetName\": \"" + preset + "\"}}");
    };
    // A preset the host does not have: the document is saved, not optimised.
    ASSERT_EQ(Run(sequence("Nope")), 1) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: 1 of 1 input files had problems; the first: " +
                              In("a.pdf") + ": the PDF optimizer preset \"Nope\" could not be loaded");
    EXPECT_TRUE(Contains(Log(), "\t\tError loading PDF Optimizer presets from : Nope")) << Log();
    EXPECT_FALSE(Contains(Log(), "Starting PDF Optimizer")) << Log();
    // The sequence does not contain "OptimizePDF" at all, and the output is linearised. A test
    // that wants a plain save therefore has to set it to false.
    EXPECT_TRUE(Linearized(Out("a.pdf")));

    // A host of version 7 saves without the optimizer, and says so.
    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")) + " " + ShellQuote(Out("a.pdf")));
    ASSERT_EQ(Run(sequence("Web"), "--version 7.0"), 1) << m_transcript;
    EXPECT_TRUE(Contains(Log(), "\t\tPDF Optimizer is not run : the PDF optimizer needs host version 8 or later, not 7"))
        << Log();
    EXPECT_EQ(testsupport::PdfPageCount(Out("a.pdf")), 4);

    // A host older than version 6 runs nothing.
    testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")) + " " + ShellQuote(Out("a.pdf")));
    // Kept in a variable because the expected message contains the path of the sequence.
    const std::string old = sequence("Web");
    ASSERT_EQ(Run(old, "--version 5.0"), 1) << m_transcript;
    EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: " + old +
                              ": the host's version 5 is older than 6, which batch sequences need");
    EXPECT_EQ(testsupport::FilesIn(Out("")).size(), 0u);
    ExpectInputsUntouched();
}

TEST_F(SequenceRunTest, HostErrorThatEndsARunIsLoggedAndTheHostStillCloses)
{
    // More distinct atoms than the host holds: converting the sequence
    // raises a host error outside any step of the run.
    std::string items;
    // Each item has a key and a value of its own, so no atom repeats and the number of distinct
    // atoms grows with each item. With repeated values the table would not fill up.
    for (int i = 0; i < 66000; ++i)
        items += "<Item name='k" + std::to_string(i) + "' type='atom' value='v" + std::to_string(i) + "'/>";
    const std::string sequence = Xml("<Workflow><Sources><File path='" + In("a.pdf") + "'/></Sources><Group>"
                                     "<Command name='JavaScript'><Items>" + items + "</Items></Command>"
                                     "</Group></Workflow>");
    // The transcript is cut to 2000 characters in the failure message, since this sequence is very
    // large.
    ASSERT_EQ(Run(sequence), 1) << m_transcript.substr(0, 2000);
    // The fixed part of the message up to the path is longer than 60 characters, so the comparison
    // ends within "the run of" and leaves out both the path and the host's own error text.
    EXPECT_EQ(LastLine().substr(0, 60), ("pdfhost: \"unattended run\": failed: a host error ended the run of " +
                                         sequence).substr(0, 60));
    EXPECT_TRUE(Contains(Log(), "Exception during Morvantis execution : ")) << Log();
    ExpectInputsUntouched();
}

}  // namespace

// Splits of several inputs into one folder, with no base name or prefix:
// every input's sections are named by their pages alike. An output the run
// wrote before is never replaced: a later one of its name is numbered apart
// as in a batch split ("_1", "_2", ...), in either form of the sequence,
// also between two split commands of the sequence. A file from before the
// run is replaced, as the settings ask.
TEST_F(SequenceRunTest, SplitsOfSeveralInputsIntoOneFolderKeepEveryOutput)
{
    // The letter and the number on each page make the outputs recognisable: F3 and F4 can only be
    // the second section of six.pdf, whatever the file is called.
    const std::string six = WriteNumberedPdf(m_dir.File("parts/six.pdf"), "F", 6);
    const std::string four = WriteNumberedPdf(m_dir.File("parts/four.pdf"), "S", 4);
    const std::string two = WriteNumberedPdf(m_dir.File("parts/two.pdf"), "T", 2);
    // The order is that of the sequence. A case with two inputs takes the first two, so six.pdf
    // claims the plain names and later inputs get the numbers.
    const std::vector<std::string> inputs = {six, four, two};
    std::vector<std::string> sums;
    for (const std::string& input : inputs)
        sums.push_back(testsupport::Md5Sum(input));
    const std::string folder = Out("split/");
    // Without "FileAutoPrefix" and "BaseFilename" the outputs are named by page range alone, which
    // is what makes different inputs want the same names.
    const std::string splitXml =
        "<Command name='TLVN_MorvantisCommand'><Items><Item name='SplitMode' type='integer' value='0'/>"
        "<Items name='Settings'><Items name='SecuritySettings'>"
        "<Item name='PasswordProtect' type='boolean' value='false'/></Items>"
        "<Items name='FilenameSettings'><Item name='UseInputFolder' type='boolean' value='false'/>"
        "<Item name='OutPutFolder' type='text' value='" + folder + "'/>"
        "<Item name='OverwriteExistingFiles' type='boolean' value='true'/></Items>"
        "<Items name='OutputSettings'><Item name='EqualPagesNumber' type='integer' value='2'/></Items>"
        "</Items></Items></Command>";
    const std::string splitJson =
        "{\"HandlerName\": {\"$atom\": \"TLVN_MorvantisCommand\"}, \"Config\": {\"UIPolicy\": 3},"
        " \"Params\": {\"SplitMode\": 0, \"Settings\": {" + std::string(kSecurityJson) + ","
        "  \"FilenameSettings\": {\"UseInputFolder\": false, \"OutPutFolder\": \"" + folder + "\","
        "   \"OverwriteExistingFiles\": true},"
        "  \"OutputSettings\": {\"EqualPagesNumber\": 2}}}}";

    // One row of the table: the form of the sequence, how many entries of the input list it uses,
    // and how many times the split command is repeated.
    struct Case {
        bool xml;
        size_t inputs;
        int splits;  // split commands in the sequence
        // Name of each output with the texts of its pages, in the order in which the run writes
        // them.
        std::vector<std::pair<std::string, std::vector<std::string>>> outputs;
        std::string numbered;  // the numbered outputs the transcript names
    };
    // six.pdf gives three sections of two pages. four.pdf gives two, and both of their names are
    // taken, so they end in "_1". There is no second file for pages 5 to 6, since four.pdf has no
    // such pages.
    const std::vector<std::pair<std::string, std::vector<std::string>>> firstTwo = {
        {"From_1_To_2.pdf", {"F1", "F2"}},   {"From_3_To_4.pdf", {"F3", "F4"}},  {"From_5_To_6.pdf", {"F5", "F6"}},
        {"From_1_To_2_1.pdf", {"S1", "S2"}}, {"From_3_To_4_1.pdf", {"S3", "S4"}}};
    // two.pdf has one section, From_1_To_2. The plain name and the one with "_1" are both in use
    // by then, so it gets "_2".
    auto withThird = firstTwo;
    withThird.push_back({"From_1_To_2_2.pdf", {"T1", "T2"}});
    // The message belongs to one document's split and lists the names changed for that document:
    // two for four.pdf here, one for two.pdf below.
    const std::string numberedTwo = "2 output name(s) were taken by outputs of earlier documents of this run and were "
                                    "numbered: From_1_To_2.pdf as From_1_To_2_1.pdf, From_3_To_4.pdf as From_3_To_4_1.pdf";
    const std::string numberedThird = "1 output name(s) were taken by outputs of earlier documents of this run and were "
                                      "numbered: From_1_To_2.pdf as From_1_To_2_2.pdf";
    // The last row has one input and two split commands. The second split meets the three names
    // written by the first, so three outputs are numbered, with the same pages as the originals.
    const std::vector<Case> cases = {
        {true, 2, 1, firstTwo, numberedTwo},
        {false, 2, 1, firstTwo, numberedTwo},
        {true, 3, 1, withThird, numberedThird},
        {false, 3, 1, withThird, numberedThird},
        {false, 1, 2,
         {{"From_1_To_2.pdf", {"F1", "F2"}}, {"From_3_To_4.pdf", {"F3", "F4"}}, {"From_5_To_6.pdf", {"F5", "F6"}},
          {"From_1_To_2_1.pdf", {"F1", "F2"}}, {"From_3_To_4_1.pdf", {"F3", "F4"}}, {"From_5_To_6_1.pdf", {"F5", "F6"}}},
         "3 output name(s) were taken by outputs of earlier documents of this run and were numbered: From_1_To_2.pdf "
         "as From_1_To_2_1.pdf, From_3_To_4.pdf as From_3_To_4_1.pdf, From_5_To_6.pdf as From_5_To_6_1.pdf"},
    };
    for (const Case& c : cases) {
        // Names the row in failure messages, since the checks in the loop are the same for all
        // rows.
        const std::string row = std::string(c.xml ? "XML" : "cabinet") + ", " + std::to_string(c.inputs) +
                                " input(s), " + std::to_string(c.splits) + " split(s)";
        testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")) + " " + ShellQuote(folder) + " && mkdir -p " +
                                ShellQuote(folder));
        // A file of an output's name from before the run.
        testsupport::WriteFile(folder + "From_5_To_6.pdf", testsupport::PdfFactory(1).Build());
        std::string sequence;
        if (c.xml) {
            std::string sources;
            for (size_t i = 0; i < c.inputs; ++i)
                sources += "<File path='" + inputs[i] + "'/>";
            std::string commands;
            for (int i = 0; i < c.splits; ++i)
                commands += splitXml;
            sequence = Xml("<Workflow title='t'><Sources>" + sources + "</Sources><Group label='g'>" + commands +
                           "</Group></Workflow>");
        } else {
            std::string files;
            // Builds the numbered entries of the file list. A comma goes before each entry except
            // the first, because JSON allows none at the end.
            for (size_t i = 0; i < c.inputs; ++i)
                files += std::string(i > 0 ? ", " : "") + "\"" + std::to_string(i) + "\": {\"DI\": {\"$string\": \"" +
                         inputs[i] + "\"}}";
            std::string commands;
            for (int i = 0; i < c.splits; ++i)
                commands += std::string(i > 0 ? ", " : "") + "\"" + std::to_string(i) + "\": " + splitJson;
            sequence = Cabinet("{\"Commands\": {" + commands + "}, \"Input\": {\"FileVariation\": 0,"
                               " \"PreselectedFilesPaths\": {" + files + "}}, \"Output\": {\"FileVariation\": 3}}");
        }
        ASSERT_EQ(Run(sequence), 0) << row << m_transcript;
        EXPECT_TRUE(Contains(Log(), "Sequence run result : every input file was processed")) << row << Log();
        std::vector<std::string> names;
        for (const auto& output : c.outputs)
            names.push_back(output.first);
        // The table lists the outputs in the order they are written, so the names are sorted
        // before they are compared with the folder listing.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(testsupport::FilesIn(folder), names) << row;
        for (const auto& output : c.outputs) {
            const std::string path = folder + output.first;
            // Each output reopened: its page count as qpdf reads the page
            // tree, and its pages by their text.
            const std::string pages = testsupport::RunCommand("qpdf --json=2 --json-key=pages " + ShellQuote(path));
            // In these outputs qpdf lists one such "object" entry per page, so the count is the
            // number of pages. The texts are compared separately below.
            EXPECT_EQ(Count(pages, "\"object\": \""), static_cast<int>(output.second.size())) << row << output.first;
            EXPECT_EQ(testsupport::PdfPageTexts(path), output.second) << row << output.first;
        }
        EXPECT_TRUE(Contains(m_transcript, c.numbered)) << row << m_transcript;
        // Checks all three files in each row, including those that the row does not use as inputs.
        for (size_t i = 0; i < inputs.size(); ++i)
            EXPECT_EQ(testsupport::Md5Sum(inputs[i]), sums[i]) << row << inputs[i];
    }
    // With "UseInputFolder" false, no output may appear beside the inputs.
    EXPECT_EQ(testsupport::FilesIn(m_dir.File("parts")), (std::vector<std::string>{"four.pdf", "six.pdf", "two.pdf"}));
}

// A script may change only what the document's security lets it change as
// it was opened. Opened with its user password, a document that refuses
// changes refuses each of the script's changes with the host's security
// error, which the script can catch; one the script cannot catch fails the
// input, and the document is saved as it was. Opened with its owner
// password, every change is made and the document keeps its encryption.
TEST_F(SequenceRunTest, ScriptChangesFollowTheSecurityTheDocumentWasOpenedWith)
{
    const std::string form = In("form-plain.pdf");
    // The form field is needed for two of the script's changes: setting its value and flattening
    // it into the page.
    testsupport::PdfFactory(2).AddTextField("Name", 0, "empty").Write(form);
    int status = -1;
    const std::string locked = m_dir.File("locked.pdf");
    // Modification is forbidden to whoever opens the file with its user password; the owner
    // password is not bound by that.
    std::string output = testsupport::RunCommand("qpdf --encrypt user owner 256 --modify=none -- " + ShellQuote(form) +
                                                     " " + ShellQuote(locked) + " 2>&1",
                                                 &status);
    ASSERT_EQ(status, 0) << output;
    // Each of the five changes runs in its own try, so one refusal does not keep the others from
    // being tried, and its result is printed. The last change, made with Object.defineProperty,
    // stands outside any try: a refusal there ends the script with an error and so makes the input
    // fail.
    const std::string script =
        "var tries = ["
        " ['title', function (d) { d.info.Title = 'Checked'; }],"
        " ['remove', function (d) { delete d.info.Producer; }],"
        " ['replace', function (d) { d.info = {Title: 'Other'}; }],"
        " ['field', function (d) { d.getField('Name').value = 'Ada'; }],"
        " ['flatten', function (d) { d.flattenPages(); }]];"
        "for (var i = 0; i < tries.length; ++i) {"
        " try { tries[i][1](this); console.println(tries[i][0] + ' done'); }"
        " catch (e) { console.println(tries[i][0] + ' ' + e); } }"
        "Object.defineProperty(this.info, 'Subject', {value: 'Defined', enumerable: true});";
    const std::string refused = ": NotAllowedError: Security settings prevent access to this property or method.";
    struct Case {
        const char* password;
        int status;
        const char* outcome;  // what each try printed after its name
    };
    // With the user password all five tries print the refusal and the status is 1. With the owner
    // password all print "done" and the status is 0.
    const Case cases[] = {{"user", 1, " NotAllowedError: Security settings prevent access to this property or method."},
                          {"owner", 0, " done"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        const std::string folder = Out(c.password);
        testsupport::RunCommand("mkdir -p " + ShellQuote(folder));
        const std::string sequence = Cabinet(
            "{\"Commands\": {\"0\": {\"HandlerName\": \"JavaScript\", \"Config\": {\"UIPolicy\": 3},"
            " \"Params\": {\"ScriptCode\": " + win32::JsonQuote(script) + "}}},"
            " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": {\"$string\": \"" +
            locked + "\"}}}},"
            " \"Output\": {\"FileVariation\": 0, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + folder +
            "\"}}, \"OptimizePDF\": false}}");
        // The password is given as the answer to the host's question; it does not appear on the
        // host's command line.
        testsupport::WriteFile(m_dir.File("answers.json"),
                               std::string("[{\"kind\": \"password\", \"value\": \"") + c.password + "\"}]");
        ASSERT_EQ(Run(sequence, "--answers " + ShellQuote(m_dir.File("answers.json"))), c.status) << m_transcript;
        for (const char* name : {"title", "remove", "replace", "field", "flatten"})
            EXPECT_TRUE(Contains(m_transcript, std::string("CONSOLE \"") + name + c.outcome + "\"")) << m_transcript;
        const std::string saved = folder + "/locked.pdf";
        const std::string json = testsupport::QpdfJson(saved, c.password);
        const std::string encryption =
            testsupport::RunCommand("qpdf --show-encryption --password=" + std::string(c.password) + " " +
                                    ShellQuote(saved) + " 2>&1");
        // Checked for both passwords: the output keeps the restriction even when the owner made
        // changes.
        EXPECT_TRUE(Contains(encryption, "modify other: not allowed")) << encryption;
        if (c.status == 0) {
            // "Checked" was set first, then the whole information dictionary was replaced by one
            // with the title "Other". "Subject" was defined after that and must have been added to
            // the new one.
            EXPECT_TRUE(Contains(json, "\"/Title\": \"u:Other\"")) << json;
            EXPECT_TRUE(Contains(json, "\"/Subject\": \"u:Defined\"")) << json;
            // Flattening removes the form, while the value typed into the field stays as text on
            // the page, which the next check reads.
            EXPECT_FALSE(Contains(json, "/AcroForm")) << json;
            EXPECT_TRUE(Contains(testsupport::RunCommand("pdftotext -opw owner " + ShellQuote(saved) + " -"), "Ada"));
        } else {
            EXPECT_TRUE(Contains(LastLine(), locked + ": command \"JavaScript\" ended with an error: A host error "
                                                      "occurred: JavaScript" + refused))
                << m_transcript;
            // None of the refused changes may have left a trace: no title, no subject, the form
            // still there and the field without its new value.
            EXPECT_FALSE(Contains(json, "/Title")) << json;
            EXPECT_FALSE(Contains(json, "Defined")) << json;
            EXPECT_TRUE(Contains(json, "/AcroForm")) << json;
            EXPECT_FALSE(Contains(json, "Ada")) << json;
        }
    }
}

// An existing folder without a file the host reads leaves a run with no
// input, whichever way the sequence names it: status 1, "no input files".
TEST_F(SequenceRunTest, AnExistingFolderWithoutInputFilesRunsNothingInEveryForm)
{
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("empty")) + " " + ShellQuote(m_dir.File("other")));
    // The text begins with a NUL, so its length of 3 has to be given; without it the file would be
    // empty.
    testsupport::WriteFile(m_dir.File("other/data.bin"), std::string("\0\1\2", 3));
    const std::string script = "{\"0\": {\"HandlerName\": {\"$atom\": \"JavaScript\"}, \"Config\": {\"UIPolicy\": 3},"
                               " \"Params\": {\"ScriptCode\": \"this.info.Title = 'Seq';\"}}}";
    auto cabinet = [&](const std::string& input) {
        return Cabinet("{\"Commands\": " + script + ", \"Input\": " + input + ", \"Output\": {\"FileVariation\": 3}}");
    };
    // The folder stands in the list of files, as one entry among possible others.
    auto entries = [](const std::string& folder) {
        return "{\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": {\"$string\": \"" + folder + "\"}}}}";
    };
    // The folder is the source as a whole, under the key for a preselected folder.
    auto preselected = [](const std::string& folder) {
        return "{\"FileVariation\": 1, \"PreselectedFolderPath\": {\"DI\": {\"$string\": \"" + folder + "\"}}}";
    };
    auto xml = [&](const std::string& source) {
        return Xml("<Workflow><Sources>" + source + "</Sources><Group><Command name='JavaScript'><Items>"
                   "<Item name='ScriptCode' type='text' value='1;'/></Items></Command></Group></Workflow>");
    };
    for (const char* folder : {"empty", "other"}) {
        const std::string path = m_dir.File(folder);
        const struct {
            const char* form;
            std::string sequence;
        } forms[] = {{"input variation 0", cabinet(entries(path))},
                     {"PreselectedFolderPath", cabinet(preselected(path))},
                     {"XML <Folder>", xml("<Folder path='" + path + "'/>")},
                     {"XML <File>", xml("<File path='" + path + "'/>")}};
        for (const auto& form : forms) {
            // Status 1 and not 2, because the sequence can be used and there is simply nothing to
            // work on.
            EXPECT_EQ(Run(form.sequence), 1) << folder << ", " << form.form << m_transcript;
            EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: " + form.sequence +
                                      ": no input files were found at the sequence's locations")
                << folder << ", " << form.form;
        }
    }
}

// An input that needs a password the run does not have: the problem says
// which, whether none was given or the one given is wrong.
TEST_F(SequenceRunTest, AProtectedInputSaysWhetherItsPasswordWasMissingOrWrong)
{
    // The protected file has a folder to itself, so the folder named as the source yields exactly
    // one input.
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("locked")));
    const std::string locked = m_dir.File("locked/locked.pdf");
    testsupport::RunCommand("qpdf --encrypt user owner 256 -- " + ShellQuote(In("sub/b.pdf")) + " " + ShellQuote(locked));
    const std::string sequence =
        Cabinet("{\"Commands\": {\"0\": {\"HandlerName\": \"JavaScript\", \"Config\": {\"UIPolicy\": 3},"
                " \"Params\": {\"ScriptCode\": \"this.info.Title = 'Checked';\"}}},"
                " \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": {\"$string\": \"" +
                m_dir.File("locked") + "\"}}}}, \"Output\": {\"FileVariation\": 3}}");
    // An answer to the password question that does not open the file. The other case gives no
    // answers at all.
    const std::string wrong = "{\"kind\": \"password\", \"value\": \"wrong\"}";
    testsupport::WriteFile(m_dir.File("wrong.json"), "[" + wrong + ", " + wrong + ", " + wrong + "]");
    const struct {
        std::string options;
        std::string reason;
    } cases[] = {
        {"", "no password was given"},
        {"--answers " + ShellQuote(m_dir.File("wrong.json")), "the password given is wrong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
        EXPECT_EQ(Run(sequence, c.options), 1) << m_transcript;
        const std::string last = LastLine();
        // rfind with position 0 looks for a match only at the beginning, so a result of 0 means
        // that the line starts with this text.
        EXPECT_EQ(last.rfind("pdfhost: \"unattended run\": failed: 1 of 1 input files had problems; the first: " +
                                 locked + ": the input cannot be opened: ",
                             0),
                  0u)
            << m_transcript;
        // Compares the end of the line with the reason. Taking the smaller of the two sizes keeps
        // the subtraction from wrapping around: for a line of 10 characters and a reason of 21 the
        // start is 0, and the check fails normally, where 10 - 21 would make substr throw.
        EXPECT_EQ(last.substr(last.size() - std::min(last.size(), c.reason.size())), c.reason) << m_transcript;
    }
}

// An input that is not converted fails for the reason the batch command
// gives it (the menu too, for a message file), not for a general one: a
// message file, an image over the conversion budget, a type no converter
// takes; and, the sequence's own, a converter its allowed formats leave out
// and a ".pdf" file that is no PDF.
TEST_F(SequenceRunTest, AnInputThatIsNotConvertedFailsForItsOwnReason)
{
    testsupport::RunCommand("mkdir -p " + ShellQuote(m_dir.File("conv")));
    // The file holds plain text. Its extension is what makes it a message file for the host.
    const std::string mail = m_dir.File("conv/mail.msg");
    testsupport::WriteFile(mail, "its type alone decides");
    const std::string big = m_dir.File("conv/big.png");
    // A PNG header of 12,000 x 12,000 colour pixels: refused from its header.
    WritePngHeader(big, 12000, 12000);
    const std::string odd = m_dir.File("conv/data.xyz");
    testsupport::WriteFile(odd, "plain data\n");
    const std::string fake = m_dir.File("conv/fake.pdf");
    testsupport::WriteFile(fake, "plain data\n");
    const std::string message = "an e-mail message file does not open as a document: messages are read as "
                                "attachments of a PDF, which an extraction expands";
    // At four bytes a pixel, 12,000 x 12,000 pixels take 576,000,000 bytes, which is a little over
    // 549 MB of 1,048,576 bytes and is told as 550.
    const std::string budget = "the image is 12000 x 12000 pixels, which take 550 MB decoded, more than the 256 MB "
                               "a converted image may take";
    const std::string split = m_dir.File("split.cab");
    // The helper returns an error text, so an empty result means that the cabinet was written.
    ASSERT_EQ(testsupport::WriteCabinetJson(split, "{\"SplitMode\": 0}"), "");
    const struct {
        std::string input;
        // Pasted into the "Input" object after the file list, which is why a value given here
        // starts with a comma.
        std::string formats;  // the sequence's allowed converters; empty: all
        std::string reason;
        // False for the last two cases: the allowed formats exist only in a sequence, and the fake
        // PDF is checked through the sequence alone.
        bool batch;           // the batch command meets the input too
    } cases[] = {
        {mail, "", message, true},
        {big, "", budget, true},
        {odd, "", "not a PDF file, and no conversion takes \"xyz\" files", true},
        {big, ", \"SourceFileOptions\": {\"Formats\": {\"0\": \"pdfhost.topdf.text\"}}",
         "the sequence's allowed input formats leave out the converter \"pdfhost.topdf.png\", which takes \"png\" "
         "files",
         false},
        {fake, "", "it is not a PDF file (it does not begin with \"%PDF-1.\" or \"%PDF-2.\")", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")));
        const std::string sequence =
            Cabinet("{\"Commands\": {\"0\": {\"HandlerName\": \"JavaScript\", \"Config\": {\"UIPolicy\": 3},"
                    " \"Params\": {\"ScriptCode\": \"1;\"}}}, \"Input\": {\"FileVariation\": 0,"
                    " \"PreselectedFilesPaths\": {\"0\": {\"DI\": \"" + c.input + "\"}}" + c.formats +
                    "}, \"Output\": {\"FileVariation\": 3}}");
        EXPECT_EQ(Run(sequence), 1) << m_transcript;
        // The fake file has the extension of a PDF, so it is opened directly and the message is
        // about opening. The other inputs have to be converted first, and their message says so.
        EXPECT_EQ(LastLine(), "pdfhost: \"unattended run\": failed: 1 of 1 input files had problems; the first: " +
                                  c.input + (c.input == fake ? ": the input cannot be opened: "
                                                             : ": the input cannot be converted to PDF: ") +
                                  c.reason);
        if (!c.batch)
            continue;
        // Runs the same input through the batch command and refills m_transcript, so LastLine()
        // below refers to this run and no longer to the sequence.
        EXPECT_EQ(testsupport::RunPdfhostBatch("TLVN_MorvantisCommand", split, c.input, m_dir.Path(), "",
                                               m_transcript),
                  1);
        const std::string last = LastLine();
        EXPECT_EQ(last.substr(last.size() - std::min(last.size(), c.reason.size())), c.reason) << m_transcript;
    }
    int status = -1;
    // The variable is removed from the environment, since its presence would start an unattended
    // run in place of the menu command.
    const std::string menu = testsupport::RunCommand(
        "env -u MORVANTIS " + ShellQuote(testsupport::OutputDir() + "/pdfhost") + " --appdata " +
            ShellQuote(m_dir.File("app")) + " --menu TLVN:Morvantis " + ShellQuote(mail) + " 2>&1",
        &status);
    // The menu answers the same message file with status 2, while the sequence and the batch
    // command end with 1. The reason is the same text in all three.
    EXPECT_EQ(status, 2) << menu;
    EXPECT_EQ(LastTranscriptLine(menu), "pdfhost: " + mail + ": " + message);
}

namespace {

TEST_F(SequenceRunTest, ACancelOrCtrlCStopsTheRunAfterTheCommandItCameInInEitherForm)
{
    // Two inputs, three commands (a split or a script that takes a while,
    // a script, a save): Cancel in the progress display during the split,
    // or Ctrl-C while the first script works. The run stops after that
    // command: the second script and the save do not run, the second input
    // is not opened, the host ends interrupted, and the log counts both
    // inputs as not processed. In the cabinet form and the XML form alike.
    const std::string six = WriteNumberedPdf(m_dir.File("parts/six.pdf"), "F", 6);
    const std::string four = WriteNumberedPdf(m_dir.File("parts/four.pdf"), "S", 4);
    const std::vector<std::string> sums = {testsupport::Md5Sum(six), testsupport::Md5Sum(four)};
    const std::string splits = Out("split/");
    const std::string saved = Out("saved");
    // The first script says it works, then works for three seconds: the
    // Ctrl-C comes early in them.
    const std::string busy = "console.println(\"busy\"); var t = Date.now(); while (Date.now() - t < 3000) {}";
    // Printed by the second command. Its absence from the transcript shows that the run stopped
    // before that command.
    const std::string second = "console.println(\"second\");";
    // One page per file, so a split that ran to its end would leave six files for the first input.
    // Fewer than six is the sign that the cancel took effect.
    const std::string splitJson =
        "{\"HandlerName\": \"TLVN_MorvantisCommand\", \"Config\": {\"UIPolicy\": 3}, \"Params\": {\"SplitMode\": 0,"
        " \"Settings\": {" + std::string(kSecurityJson) + ", \"FilenameSettings\": {\"UseInputFolder\": false,"
        " \"OutPutFolder\": \"" + splits + "\", \"OverwriteExistingFiles\": true},"
        " \"OutputSettings\": {\"EqualPagesNumber\": 1}}}}";
    auto scriptJson = [](const std::string& code) {
        std::string quoted = code;
        // Puts a backslash before each double quote. After the insertion the quote has moved to at
        // + 1, so the search goes on from at + 2; from at + 1 it would find the same quote for
        // ever. Backslashes are not escaped, so the scripts given here must hold none.
        for (size_t at = quoted.find('"'); at != std::string::npos; at = quoted.find('"', at + 2))
            quoted.insert(at, "\\");
        return "{\"HandlerName\": \"JavaScript\", \"Config\": {\"UIPolicy\": 3}, \"Params\": {\"ScriptCode\": \"" +
               quoted + "\"}}";
    };
    const std::string saveJson = "{\"HandlerName\": \"WorkflowPlaybackSaveFiles\", \"Config\": {\"UIPolicy\": 3},"
                                 " \"Params\": {\"DocSaveDestType\": \"WorkflowPlaybackSaveInAFolder\","
                                 " \"PreselectedFolderPath\": \"" + saved + "\"}}";
    auto cabinet = [&](const std::string& first) {
        return Cabinet("{\"Commands\": {\"0\": " + first + ", \"1\": " + scriptJson(second) + ", \"2\": " + saveJson +
                       "}, \"Input\": {\"FileVariation\": 0, \"PreselectedFilesPaths\": {\"0\": {\"DI\": \"" + six +
                       "\"}, \"1\": {\"DI\": \"" + four + "\"}}}, \"Output\": {\"FileVariation\": 3}}");
    };
    const std::string splitXml =
        "<Command name='TLVN_MorvantisCommand'><Items><Item name='SplitMode' type='integer' value='0'/>"
        "<Items name='Settings'><Items name='SecuritySettings'>"
        "<Item name='PasswordProtect' type='boolean' value='false'/></Items>"
        "<Items name='FilenameSettings'><Item name='UseInputFolder' type='boolean' value='false'/>"
        "<Item name='OutPutFolder' type='text' value='" + splits + "'/>"
        "<Item name='OverwriteExistingFiles' type='boolean' value='true'/></Items>"
        "<Items name='OutputSettings'><Item name='EqualPagesNumber' type='integer' value='1'/></Items>"
        "</Items></Items></Command>";
    auto scriptXml = [](const std::string& code) {
        std::string escaped;
        // The value stands in single quotes in the XML, and "<" may not appear in an attribute, so
        // it is replaced along with the double quote. An ampersand or a single quote is passed on
        // unchanged, so the scripts must not contain them.
        for (char c : code)
            escaped += c == '"' ? std::string("&quot;") : c == '<' ? std::string("&lt;") : std::string(1, c);
        return "<Command name='JavaScript'><Items><Item name='ScriptCode' type='text' value='" + escaped +
               "'/></Items></Command>";
    };
    const std::string saveXml = "<Command name='WorkflowPlaybackSaveFiles'><Items>"
                                "<Item name='DocSaveDestType' type='string' value='WorkflowPlaybackSaveInAFolder'/>"
                                "<Item name='PreselectedFolderPath' type='text' value='" + saved + "'/></Items></Command>";
    auto xml = [&](const std::string& first) {
        return Xml("<Workflow title='stopped'><Sources><File path='" + six + "'/><File path='" + four +
                   "'/></Sources><Group label='g'>" + first + scriptXml(second) + saveXml + "</Group></Workflow>");
    };
    // Answers the dialog with the caption "Progress" by its Cancel button, which cancels the split
    // while it is working.
    testsupport::WriteFile(m_dir.File("cancel.json"),
                           "[{\"kind\": \"dialog\", \"caption\": \"Progress\", \"button\": \"Cancel\", \"after\": 3}]");
    const struct {
        const char* name;
        bool ctrlC;
        // A function and not a finished path, because Cabinet() and Xml() write to fixed files.
        // Built in advance, the second sequence of a form would replace the first before that had
        // run.
        std::function<std::string()> sequence;
    } runs[] = {
        {"cabinet, Cancel", false, [&] { return cabinet(splitJson); }},
        {"XML, Cancel", false, [&] { return xml(splitXml); }},
        {"cabinet, Ctrl-C", true, [&] { return cabinet(scriptJson(busy)); }},
        {"XML, Ctrl-C", true, [&] { return xml(scriptXml(busy)); }},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // The folder for the save command must exist. Otherwise a save that ran and failed would
        // leave the same empty result as a save that did not run.
        testsupport::RunCommand("rm -rf " + ShellQuote(m_dir.File("app")) + " " + ShellQuote(Out("")) + " && mkdir -p " +
                                ShellQuote(splits) + " " + ShellQuote(saved));
        const std::string sequence = run.sequence();
        // The Ctrl-C is sent once the script's own line is in the transcript, so it is sure to
        // arrive while the first command runs and not while the host starts.
        const int status = run.ctrlC ? RunInterruptedAt(sequence, "CONSOLE \"busy\"")
                                     : Run(sequence, "--answers " + ShellQuote(m_dir.File("cancel.json")));
        EXPECT_EQ(status, 1) << m_transcript;
        EXPECT_EQ(LastLine(), "pdfhost: interrupted") << m_transcript;
        EXPECT_FALSE(Contains(m_transcript, "CONSOLE \"second\"")) << m_transcript;
        EXPECT_EQ(testsupport::FilesIn(saved), std::vector<std::string>{});
        const std::string log = Log();
        EXPECT_FALSE(Contains(log, "Opening input document : " + four)) << log;
        EXPECT_FALSE(Contains(log, "Processing command : 2")) << log;
        // Names the input and the command where the run stopped, and counts what was left: one of
        // the two inputs was not opened.
        EXPECT_TRUE(Contains(log, "the run was cancelled in input file 1 of 2 (" + six +
                                      ") after its command 1 of 3: the commands and the save after it did not run; 1 "
                                      "later input file(s) were not opened"))
            << log;
        // The line end is part of the expected text, so that the number must be exactly 0 and not
        // the first digit of a longer one.
        EXPECT_TRUE(Contains(log, "\tInput files processed without a problem : 0\r\n")) << log;
        EXPECT_TRUE(Contains(log, "\tInput files with problems : 0\r\n")) << log;
        // Two, because the first input counts as not processed as well: its later commands and its
        // save did not run.
        EXPECT_TRUE(Contains(log, "\tInput files not processed (the run was cancelled) : 2\r\n")) << log;
        // The split stopped at the cancel: its outputs so far, each whole.
        const std::vector<std::string> outputs = testsupport::FilesIn(splits);
        // In the Ctrl-C runs the first command is a script, so there are no split outputs, and an
        // empty list passes here too.
        EXPECT_LT(outputs.size(), 6u);
        for (const std::string& output : outputs)
            EXPECT_EQ(testsupport::PdfPageTexts(splits + output).size(), 1u) << output;
        EXPECT_EQ(testsupport::Md5Sum(six), sums[0]);
        EXPECT_EQ(testsupport::Md5Sum(four), sums[1]);
    }
}

}  // namespace
