// What a batch sequence asks of the viewer: the file-open dialog, the PDF
// optimizer with its presets, the host's save command, and converted
// documents kept in temporary files.
#include "ViewerTestBase.h"

#include "host/Records.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// Fixture whose helpers write an input, ask the host for a document's path, run a command-line
// tool on a result and play the caller of the open dialog. Outputs are judged by outside tools
// such as qpdf and pdftotext, not by the host's own reader.
class SequenceServicesTest : public ViewerTestBase {
protected:
    static win32::UiDriver& Driver() { return win32::UiDriver::Instance(); }

    // Asks the host which file the document is in now, not which one it was opened from; this is
    // how the tests see that a save has moved it. The document must have a file. The text is
    // copied into a string before it is freed, and the path is the caller's to release.
    static std::string DocPath(host::PDDoc doc)
    {
        host::ASPath own = host::AcroSupport::PathOfFile(host::PDModel::DocFile(doc));
        char* text = host::AcroSupport::PathDisplayText(host::ASFileSys{}, own);
        std::string path = text != nullptr ? text : "";
        host::AcroSupport::MemFree(text);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, own);
        return path;
    }

    // A two-page PDF written as carelessly as files come: streams not
    // compressed, an XMP stream, information entries, and a large object
    // nothing refers to.
    std::string WriteBloatedPdf(const std::string& name)
    {
        // The y position runs from 700 down to 110 (i = 59: 700 - 590) and starts again at i = 60,
        // so the same sixty lines come five times. At 46 bytes a line that is 13,800 bytes, which
        // compress very well.
        std::string content;
        for (int i = 0; i < 300; ++i)
            content += "BT /F1 12 Tf 72 " + std::to_string(700 - i % 60 * 10) + " Td (hello sequence) Tj ET\n";
        const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + std::string(2000, ' ') + "</x:xmpmeta>";
        const std::string unused(40000, 'u');
        // An object's number is its index plus one, and the references rely on it: both pages
        // share contents 5 and font 6, the catalog names metadata 7, and the trailer below names
        // root 1 and information 8. Inserting or moving an entry means renumbering these. Object 9
        // is the one without a reference.
        std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R /Metadata 7 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 6 0 R >> >> "
            "/Contents 5 0 R >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 6 0 R >> >> "
            "/Contents 5 0 R >>",
            "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) + " >>\nstream\n" + xmp +
                "\nendstream",
            "<< /Title (Kept title) /Author (Some author) /Producer (by hand) >>",
            "<< /Length " + std::to_string(unused.size()) + " >>\nstream\n" + unused + "\nendstream",
        };
        std::string pdf = "%PDF-1.4\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < objects.size(); ++i) {
            // The offset is taken before the object is appended, since a cross-reference entry
            // points at the first byte of "1 0 obj". The first offset is 9, the length of the
            // header line.
            offsets.push_back(pdf.size());
            pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const size_t xref = pdf.size();
        pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (size_t offset : offsets) {
            // A cross-reference entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a
            // space, the letter n, a space and a newline. With the terminator that takes 21 of the
            // 24.
            char line[24];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            pdf += line;
        }
        pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 8 0 R >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
        const std::string path = m_dir.File(name);
        testsupport::WriteFile(path, pdf);
        return path;
    }

    static std::string Quoted(const std::string& path) { return testsupport::ShellQuote(path); }
    // Error output is joined in, so a stray warning also breaks exact comparisons such as the page
    // count "2\n".
    static std::string Run(const std::string& command) { return testsupport::RunCommand(command + " 2>&1"); }

    // The dialog's choice as display texts; false when it was cancelled.
    // The paths and their list are released as a caller must.
    static bool OpenDialog(uint32_t flags, std::vector<std::string>& chosen)
    {
        // Emptied first so that a cancelled dialog leaves no choice from an earlier call; a test
        // below reuses its vector and checks this.
        chosen.clear();
        host::AVOpenFileDialogParams params{};
        params.size = sizeof params;
        params.flags = flags;
        host::ASFileSys fileSys{};
        host::ASPath* paths = nullptr;
        uint16_t count = 0;
        if (!host::AcroView::FileOpenDialog(&params, &fileSys, &paths, &count))
            return false;
        EXPECT_NE(paths, nullptr);
        for (uint16_t i = 0; i < count; ++i) {
            // Each path is read and released with the file system the dialog gave back. The list
            // itself is freed after the loop, which still reads from it.
            char* text = host::AcroSupport::PathDisplayText(fileSys, paths[i]);
            chosen.push_back(text != nullptr ? text : "");
            host::AcroSupport::MemFree(text);
            host::AcroSupport::ReleasePath(fileSys, paths[i]);
        }
        host::AcroSupport::MemFree(paths);
        return true;
    }
};

// Tries three sources of an answer in turn: answers pushed by the test, answers loaded as text,
// and files named in the host's configuration. The last needs a host of its own, which replaces
// the one in use.
TEST_F(SequenceServicesTest, FileOpenDialogGivesWhatTheAnswersSay)
{
    const std::string a = MakePdf("a.pdf", {"a"});
    const std::string b = MakePdf("b.pdf", {"b"});
    const std::string missing = m_dir.File("missing.pdf");
    const uint32_t both = host::kOpenDialogMultiple | host::kOpenDialogMustExist;
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<std::string> answer;
        bool chosen;
        std::vector<std::string> expected;
    };
    // The answer {b, a} would come back changed from a dialog that sorted its result. With the
    // must-exist flag a missing file is dropped, and if nothing remains the dialog counts as
    // cancelled; without the flag the missing path comes back as given.
    const std::vector<Case> cases = {
        {"several files, in their order", both, {b, a}, true, {b, a}},
        {"one file when one is asked for", host::kOpenDialogMustExist, {b}, true, {b}},
        {"several files refused where one is asked for", host::kOpenDialogMustExist, {a, b}, false, {}},
        {"a file that is not there is dropped", both, {missing, a}, true, {a}},
        {"only missing files: nothing chosen", both, {missing}, false, {}},
        {"a missing file is kept when existence is not asked", host::kOpenDialogMultiple, {missing}, true, {missing}},
    };
    for (const Case& c : cases) {
        // Without this, an answer one case left unused could be taken by the next case's dialog.
        Driver().Clear();
        Driver().Push(win32::UiAnswer::Open(c.answer));
        std::vector<std::string> chosen;
        EXPECT_EQ(OpenDialog(c.flags, chosen), c.chosen) << c.name;
        EXPECT_EQ(chosen, c.expected) << c.name;
    }

    // The answers-file form, as `pdfhost --answers` reads it.
    std::string error;
    // The paths go into the JSON unescaped, so the test folder's path must hold no quote or
    // backslash.
    ASSERT_TRUE(Driver().LoadAnswersText(
        "[{\"kind\": \"open\", \"paths\": [\"" + a + "\", \"" + b + "\"]}]", error)) << error;
    std::vector<std::string> chosen;
    EXPECT_TRUE(OpenDialog(both, chosen));
    EXPECT_EQ(chosen, (std::vector<std::string>{a, b}));

    // Nobody answers: the dialog is cancelled (the safe default).
    EXPECT_FALSE(OpenDialog(both, chosen));
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(LinesStartingWith("DEFAULT").empty());

    // The files named on an unattended run's command line answer it, every
    // time, as they are named (the caller reports a missing one).
    m_host.reset();
    pdfhost::HostConfig config;
    config.openDialogFiles = {missing, b};
    // The old host is reset beforehand because make_unique builds the new one before the
    // assignment drops the old, and two hosts would exist at once.
    m_host = std::make_unique<testsupport::InProcessHost>(&TestPlugInMain, config);
    ASSERT_TRUE(m_host->IsLoaded());
    // Asked twice because configured files are not used up, unlike the loaded answer above, which
    // served one dialog.
    for (int time = 0; time < 2; ++time) {
        EXPECT_TRUE(OpenDialog(both, chosen));
        EXPECT_EQ(chosen, (std::vector<std::string>{missing, b}));
    }
    // One file is asked for and two are configured: the first is given, where two files in a
    // pushed answer are refused. It is given although it is missing and must-exist was asked.
    EXPECT_TRUE(OpenDialog(host::kOpenDialogMustExist, chosen));
    EXPECT_EQ(chosen, (std::vector<std::string>{missing}));

    host::AVOpenFileDialogParams wrongSize{};
    // One byte short of the record's size. This raises instead of returning false, so it cannot be
    // mistaken for a cancelled dialog.
    wrongSize.size = sizeof wrongSize - 1;
    host::ASPath* paths = nullptr;
    uint16_t count = 0;
    EXPECT_THROW(host::AcroView::FileOpenDialog(&wrongSize, nullptr, &paths, &count), host::HostError);
}


// Checks the options a preset name puts into the record, and that an unknown or empty name returns
// false. The name is "web" here and "Web" in the next test, so the lookup has to accept both
// spellings.
TEST_F(SequenceServicesTest, OptimizerPresetsLoadByName)
{
    struct Case {
        const char* name;
        bool known;
        uint32_t options;
    };
    const std::vector<Case> cases = {
        {"Standard", true, host::kOptimizeCompressStreams | host::kOptimizeObjectStreams},
        {"web", true, host::kOptimizeCompressStreams | host::kOptimizeObjectStreams | host::kOptimizeLinearize},
        {"Smallest", true,
         host::kOptimizeCompressStreams | host::kOptimizeObjectStreams | host::kOptimizeRecompress |
             host::kOptimizeDropMetadata},
        {"No such preset", false, 0xABCD},
        {"", false, 0xABCD},
    };
    host::PDDoc doc = Open(MakePdf("shown.pdf", {"shown"}));
    host::AVDoc view = host::AcroView::OpenDocView(doc, host::ASText{}, nullptr);
    for (const Case& c : cases) {
        host::PDFOptimizerParams params{};
        params.size = sizeof params;
        // Put in before each call: a known preset must replace the whole value, not add its bits
        // to it, and an unknown one must leave it as it is.
        params.options = 0xABCD;
        host::ASText name = Text(c.name);
        EXPECT_EQ(host::AcroView::OptimizerLoadPreset(view, name, &params), c.known) << c.name;
        host::ASExtra::TextDestroy(name);
        EXPECT_EQ(params.options, c.options) << c.name;
    }
    host::PDFOptimizerParams wrongSize{};
    wrongSize.size = 164;
    host::ASText name = Text("Standard");
    EXPECT_THROW(host::AcroView::OptimizerLoadPreset(view, name, &wrongSize), host::HostError);
    host::ASExtra::TextDestroy(name);
    host::AcroView::CloseDocView(view, true);
    host::PDModel::DocClose(doc);
}

// Runs three presets on one open document, then optimizes the document's own file, then provokes
// two failures. The input's size is noted first because the second part rewrites that file and
// compares its new size with the old.
TEST_F(SequenceServicesTest, OptimizerWritesASmallerValidFileByItsPreset)
{
    const std::string input = WriteBloatedPdf("bloated.pdf");
    const auto inputSize = std::filesystem::file_size(input);
    host::PDDoc doc = Open(input);
    host::AVDoc view = host::AcroView::OpenDocView(doc, host::ASText{}, nullptr);
    // With "Web" after "Smallest", the author check below also shows that dropping metadata from
    // one output did not take it from the open document.
    for (const char* preset : {"Standard", "Smallest", "Web"}) {
        SCOPED_TRACE(preset);
        host::PDFOptimizerParams params{};
        params.size = sizeof params;
        host::ASText name = Text(preset);
        ASSERT_TRUE(host::AcroView::OptimizerLoadPreset(view, name, &params));
        host::ASExtra::TextDestroy(name);
        const std::string out = m_dir.File(std::string(preset) + ".pdf");
        params.destination =
            host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), out.c_str(), host::ASPath{});
        host::AcroView::OptimizerRun(view, &params);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, params.destination);

        // Under a quarter of the input, whose streams alone exceed 55,800 bytes: 13,800 of
        // contents, 2,000 of padding and 40,000 unused. Leaving out the unused object is not
        // enough, as the other 15,800 are still more than a quarter; the contents must be
        // compressed too.
        EXPECT_LT(std::filesystem::file_size(out) * 4, inputSize);
        EXPECT_NE(Run("qpdf --check " + Quoted(out)).find("No syntax or stream encoding errors"), std::string::npos);
        EXPECT_NE(Run("pdftotext " + Quoted(out) + " -").find("hello sequence"), std::string::npos);
        EXPECT_EQ(Run("qpdf --show-npages " + Quoted(out)), "2\n");
        const std::string linearization = Run("qpdf --check-linearization " + Quoted(out));
        EXPECT_EQ(linearization.find("no linearization errors") != std::string::npos, std::string(preset) == "Web")
            << linearization;
        const std::string info = Run("pdfinfo " + Quoted(out));
        EXPECT_NE(info.find("Kept title"), std::string::npos) << info;
        EXPECT_EQ(info.find("Some author") == std::string::npos, std::string(preset) == "Smallest") << info;
    }
    // The document in the view is the one it was, in its own file.
    EXPECT_EQ(DocPath(doc), input);
    EXPECT_EQ(host::PDModel::DocPageCount(doc), 2);

    // No destination: the document's own file is optimized.
    host::PDFOptimizerParams own{};
    own.size = sizeof own;
    own.options = host::kOptimizeCompressStreams;
    host::AcroView::OptimizerRun(view, &own);
    EXPECT_LT(std::filesystem::file_size(input) * 4, inputSize);
    EXPECT_EQ(Run("qpdf --show-npages " + Quoted(input)), "2\n");

    // A run that cannot write raises and leaves nothing under the name.
    host::PDFOptimizerParams failing{};
    failing.size = sizeof failing;
    const std::string nowhere = m_dir.File("no/such/folder/out.pdf");
    failing.destination =
        host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), nowhere.c_str(), host::ASPath{});
    EXPECT_THROW(host::AcroView::OptimizerRun(view, &failing), host::HostError);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, failing.destination);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    // The path was released above, so its handle is cleared before the record is used again.
    // Without a destination the run is aimed at the document's own file, and it is the level 12
    // that makes it raise.
    failing.destination = host::ASPath{};
    failing.compressionLevel = 12;
    EXPECT_THROW(host::AcroView::OptimizerRun(view, &failing), host::HostError);
    host::AcroView::CloseDocView(view, true);
    host::PDModel::DocClose(doc);
}

// Runs the host's save command on the document with the parameters, as a
// sequence does; its final status.
uint16_t RunSaveCommand(host::PDDoc doc, const std::string& baseName, const std::function<void(host::ASCab)>& fill)
{
    host::AVCommand command = host::AcroView::CommandNew(host::Core::AtomFromText("WorkflowPlaybackSaveFiles"));
    // EXPECT goes on after a failure, and ASSERT cannot be used in a function that returns a
    // value, hence the separate test that leaves early.
    EXPECT_FALSE(host::IsNull(command));
    if (host::IsNull(command))
        return host::kCommandInError;
    host::ASCab params = host::ASExtra::CabNew();
    fill(params);
    EXPECT_EQ(host::AcroView::CommandSetParams(command, params), 0);
    // Both cabinets are destroyed before the command runs, so the command must hold its own
    // copies.
    host::ASExtra::CabDestroy(params);
    host::ASCab inputs = host::ASExtra::CabNew();
    if (!baseName.empty()) {
        // The cabinet takes over the string, so it comes from the host's allocator and is not
        // freed here. Copying size() + 1 bytes brings the terminator along.
        char* copy = static_cast<char*>(host::AcroSupport::MemAlloc(baseName.size() + 2));
        std::memcpy(copy, baseName.c_str(), baseName.size() + 1);
        host::ASExtra::CabPutString(inputs, "BaseFileName", copy);
    }
    // The document handle is an integer, so it is widened through uintptr_t to fit a pointer
    // entry. The document stays open when the cabinet goes.
    host::ASExtra::CabPutPointer(inputs, "PDDoc", "PDDoc", reinterpret_cast<void*>(static_cast<uintptr_t>(doc)),
                                 nullptr);
    host::AcroView::CommandSetInputs(command, inputs);
    host::ASExtra::CabDestroy(inputs);
    uint16_t status = static_cast<uint16_t>(host::AcroView::CommandRun(command));
    host::AcroView::CommandRelease(command);
    return status;
}

// A successful save moves the document to the file it wrote, so the steps build on one another:
// later names and file counts follow from the saves before them.
TEST_F(SequenceServicesTest, SaveCommandWritesTheDocumentWhereItsParametersSay)
{
    const std::string input = MakePdf("report.pdf", {"one", "two"});
    const std::string out = m_dir.File("out");
    std::filesystem::create_directory(out);
    host::PDDoc doc = Open(input);
    auto intoFolder = [&](bool linearize) {
        // linearize is captured by value because the returned function outlives the call that made
        // it; a reference to the parameter would dangle.
        return [&, linearize](host::ASCab params) {
            // The type takes 30 bytes with its terminator, so it fits in 40. Here it goes in as a
            // plain string, in the failing cases below as host text, and the command must
            // understand both.
            char* type = static_cast<char*>(host::AcroSupport::MemAlloc(40));
            std::strcpy(type, "WorkflowPlaybackSaveInAFolder");
            host::ASExtra::CabPutString(params, "DocSaveDestType", type);
            host::ASExtra::CabPutText(params, "PreselectedFolderPath", Text(out));
            host::ASExtra::CabPutBool(params, "AddToBaseName", true);
            host::ASExtra::CabPutText(params, "InsertBeforeBaseName", Text("pre-"));
            host::ASExtra::CabPutText(params, "InsertAfterBaseName", Text("-post"));
            host::ASExtra::CabPutBool(params, "OptimizePDF", linearize);
        };
    };
    // Into the folder, with the affixes; a name taken on disk is numbered.
    EXPECT_EQ(RunSaveCommand(doc, "report", intoFolder(true)), host::kCommandDone);
    EXPECT_EQ(DocPath(doc), out + "/pre-report-post.pdf");
    EXPECT_NE(Run("qpdf --check-linearization " + Quoted(out + "/pre-report-post.pdf")).find("no linearization errors"),
              std::string::npos);
    EXPECT_EQ(RunSaveCommand(doc, "report", intoFolder(false)), host::kCommandDone);
    EXPECT_EQ(DocPath(doc), out + "/pre-report-post (1).pdf");
    EXPECT_EQ(Run("qpdf --show-npages " + Quoted(DocPath(doc))), "2\n");

    // By default beside the document's file, named by the document when the
    // inputs give no base name; overwriting only when asked.
    EXPECT_EQ(RunSaveCommand(doc, "", [](host::ASCab) {}), host::kCommandDone);
    // The base name now comes from the document's file, "pre-report-post (1)". That name is taken,
    // so a number is added to the whole of it; the "(1)" already there is not counted up to "(2)".
    EXPECT_EQ(DocPath(doc), out + "/pre-report-post (1) (1).pdf");
    EXPECT_EQ(RunSaveCommand(doc, "", [](host::ASCab params) {
        host::ASExtra::CabPutBool(params, "DontOverwrite", false);
    }), host::kCommandDone);
    EXPECT_EQ(DocPath(doc), out + "/pre-report-post (1) (1).pdf");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()), 3);

    // What it cannot do ends in error, with nothing written.
    win32::Transcript::Instance().Clear();
    // The transcript was cleared above so that the report count after the loop covers these three
    // cases alone.
    const std::vector<std::pair<const char*, std::function<void(host::ASCab)>>> failing = {
        {"a folder without its path",
         [](host::ASCab params) {
             host::ASExtra::CabPutText(params, "DocSaveDestType", Text("WorkflowPlaybackSaveInAFolder"));
         }},
        {"a folder that is not there",
         [&](host::ASCab params) {
             host::ASExtra::CabPutText(params, "DocSaveDestType", Text("WorkflowPlaybackSaveInAFolder"));
             host::ASExtra::CabPutText(params, "PreselectedFolderPath", Text(out + "/missing"));
         }},
        {"an affix that leaves the folder",
         [](host::ASCab params) {
             // The name would become "../report", which lies in the folder above the one the file
             // is meant for.
             host::ASExtra::CabPutBool(params, "AddToBaseName", true);
             host::ASExtra::CabPutText(params, "InsertBeforeBaseName", Text("../"));
         }},
    };
    for (const auto& c : failing)
        EXPECT_EQ(RunSaveCommand(doc, "report", c.second), host::kCommandInError) << c.first;
    EXPECT_EQ(LinesStartingWith("REPORT error \"WorkflowPlaybackSaveFiles\"").size(), failing.size());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()), 3);

    // A link at the name, to a file elsewhere or to nothing, is neither
    // written through nor replaced, even when overwriting is asked for.
    const std::string elsewhere = m_dir.File("elsewhere.pdf");
    testsupport::WriteFile(elsewhere, "not to be replaced");
    std::filesystem::create_symlink(elsewhere, out + "/linked.pdf");
    // The target does not exist. std::filesystem::exists follows links and would call this name
    // free, so a save relying on it would create the target.
    std::filesystem::create_symlink(m_dir.File("none.pdf"), out + "/dangling.pdf");
    for (const char* base : {"linked", "dangling"}) {
        EXPECT_EQ(RunSaveCommand(doc, base, [](host::ASCab params) {
            host::ASExtra::CabPutBool(params, "DontOverwrite", false);
        }), host::kCommandDone) << base;
        EXPECT_EQ(DocPath(doc), out + "/" + base + " (1).pdf");
        // is_symlink looks at the link itself, so this fails if the save put a file in its place.
        EXPECT_TRUE(std::filesystem::is_symlink(out + "/" + base + ".pdf")) << base;
    }
    EXPECT_EQ(testsupport::ReadFile(elsewhere), "not to be replaced");
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("none.pdf")));
    host::PDModel::DocClose(doc);

    // Commands the host cannot carry out are not there to be made.
    for (const char* absent : {"COMP:AddWatermark", "WatermarkCmd", "FlattenLayers", "AccCheck:DoCheck"})
        EXPECT_TRUE(host::IsNull(host::AcroView::CommandNew(Atom(absent)))) << absent;
}

// Converts the same text file twice: the first document is closed unsaved, the second is saved
// twice to show when the file it leaves is deleted and that the last one stays.
TEST_F(SequenceServicesTest, ConvertedDocumentsLiveInTemporaryFilesThatGoWithThem)
{
    const std::string textFile = m_dir.File("notes.txt");
    testsupport::WriteFile(textFile, "Some notes\nand more\n");
    struct Found {
        const host::AVConversionHandlerRecord* handler = nullptr;
    } found;
    // The callback is a plain function pointer and can capture nothing, so the result travels
    // through the client pointer. Returning true asks for the next handler, false ends the search.
    host::AcroView::EnumToPDFConverters(
        [](const host::AVConversionHandlerRecord* handler, void* client) {
            if (std::string(handler->uniqueId) != "pdfhost.topdf.text")
                return true;
            static_cast<Found*>(client)->handler = handler;
            return false;
        },
        &found);
    ASSERT_NE(found.handler, nullptr);
    auto convert = [&]() {
        host::ASPath path =
            host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), textFile.c_str(), host::ASPath{});
        host::PDDoc doc{};
        host::AVConversionStatus status{};
        status.size = sizeof status;
        EXPECT_EQ(host::AcroView::ConvertToPDF(found.handler, host::ASCab{}, 0, path, host::ASFileSys{}, &doc, &status),
                  host::kConversionSuccess);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        return doc;
    };

    // Closed as it came: its temporary file goes.
    host::PDDoc doc = convert();
    const std::string temporary = DocPath(doc);
    EXPECT_EQ(temporary.substr(temporary.size() - 4), ".tmp");
    EXPECT_TRUE(std::filesystem::exists(temporary));
    EXPECT_NE(host::PDModel::DocFlags(doc) & host::kDocDeleteOnClose, 0u);
    host::PDModel::DocClose(doc);
    EXPECT_FALSE(std::filesystem::exists(temporary));

    // Saved under a name of its own (as a sequence names converted inputs)
    // and marked to go as well: each file goes when the document leaves it.
    doc = convert();
    const std::string second = DocPath(doc);
    const std::string named = std::filesystem::path(second).parent_path().string() + "/notes.pdf";
    host::ASPath path = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), named.c_str(), host::ASPath{});
    host::PDModel::DocSave(doc, 0x40, path, host::ASFileSys{}, nullptr, nullptr);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
    EXPECT_FALSE(std::filesystem::exists(second));
    // The document is in notes.pdf by now, so that is the file this marks. The next save moves it
    // to kept.pdf and deletes notes.pdf, and the mark must not come along: closing leaves kept.pdf
    // in place.
    host::PDModel::DocSetFlags(doc, host::kDocNeedsSave | host::kDocDeleteOnClose);
    EXPECT_EQ(DocPath(doc), named);
    const std::string kept = m_dir.File("kept.pdf");
    path = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), kept.c_str(), host::ASPath{});
    host::PDModel::DocSave(doc, host::kSaveFullCollectingGarbage, path, host::ASFileSys{}, nullptr, nullptr);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
    EXPECT_FALSE(std::filesystem::exists(named));
    host::PDModel::DocClose(doc);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_NE(Run("pdftotext " + Quoted(kept) + " -").find("Some notes"), std::string::npos);
}

}  // namespace
