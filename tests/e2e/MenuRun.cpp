/*
 * Helpers that end-to-end tests use to prepare input files, run pdfhost and read back what it
 * reported. Runs happen in a child process through the shell, and results come back as an exit
 * status plus captured stderr. Settings cabinets are instead built in the test's own process, then
 * handed over as files.
 */
#include "MenuRun.h"

#include <gtest/gtest.h>

#include "InProcessHost.h"
#include "PdfFactory.h"
#include "PlugInEntry.h"
#include "SettingsCabinet.h"

#include "host/ASExtra.h"

using testsupport::ShellQuote;

int RunPdfhostMenu(const testsupport::TempDir& dir, const std::string& answers, const std::string& item,
                   const std::string& files, const std::string& options, std::string& transcript)
{
    testsupport::WriteFile(dir.File("answers.json"), answers);
    int status = -1;
    // Item, options and files enter the shell command unquoted, so callers quote them; stderr
    // alone becomes the transcript.
    testsupport::RunCommand("env -u MORVANTIS XDG_DOCUMENTS_DIR=" + ShellQuote(dir.File("documents")) + " " +
                                testsupport::TimedPdfhost() + " --appdata " +
                                ShellQuote(dir.File("appdata")) + " --answers " + ShellQuote(dir.File("answers.json")) +
                                " " + options + " --menu " + item + " " + files + " 2>" +
                                ShellQuote(dir.File("transcript.txt")),
                            &status);
    transcript = testsupport::ReadFile(dir.File("transcript.txt"));
    return status;
}

void WritePngHeader(const std::string& path, int width, int height)
{
    // Each chunk carries a correct CRC, so the declared size is what a reader meets first, not a
    // checksum error.
    testsupport::RunCommand(
        testsupport::Python() + " -c " +
        ShellQuote("import struct,zlib,sys\n"
                   "def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
                   "w,h=int(sys.argv[2]),int(sys.argv[3])\n"
                   "open(sys.argv[1],'wb').write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,8,2,0,0,0))"
                   "+chunk(b'IDAT',zlib.compress(b'\\0'*31))+chunk(b'IEND',b''))") +
        " " + ShellQuote(path) + " " + std::to_string(width) + " " + std::to_string(height));
}

std::string WriteNumberedPdf(const std::string& path, const std::string& prefix, int pages)
{
    testsupport::PdfFactory pdf;
    for (int i = 1; i <= pages; ++i)
        pdf.AddPage(prefix + std::to_string(i));
    // The path needs a slash: without one, rfind yields npos and the folder made would take the
    // document's own name.
    testsupport::RunCommand("mkdir -p " + ShellQuote(path.substr(0, path.rfind('/'))));
    pdf.Write(path);
    return path;
}

std::string LastTranscriptLine(const std::string& transcript)
{
    std::string text = transcript;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // With no line break left, npos + 1 wraps to 0 and the whole text is returned; "a\nb\n\n"
    // gives "b".
    return text.substr(text.rfind('\n') + 1);
}

std::string WriteCabinetFile(const std::string& path, const std::function<void(host::ASCab)>& fill)
{
    // Declared first so that the host outlives the cabinet, which is destroyed here and not by the
    // callback.
    testsupport::InProcessHost host(&PlugInMain);
    EXPECT_TRUE(host.IsLoaded()) << host.Reason();
    host::ASCab cab = host::ASExtra::CabNew();
    fill(cab);
    EXPECT_TRUE(SaveCabToFile(path.c_str(), cab));
    host::ASExtra::CabDestroy(cab);
    return path;
}
