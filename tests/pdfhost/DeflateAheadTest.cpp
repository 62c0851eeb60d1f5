// Page content deflated ahead on worker threads while pages are copied one
// after the other into new documents (a split into single pages): what is
// written is what the save writes without workers.
#include "ScopedEnv.h"
#include "SmallPdf.h"
#include "StructureTestBase.h"

#include "pdfhost/DeflateAhead.h"

#include <chrono>
#include <random>
#include <thread>

namespace {

namespace PD = host::PDModel;
namespace C = host::Cos;

constexpr int kPages = 12;
// A page whose content deflates to more bytes (deflated all the same).
constexpr int kTinyPage = 5;

std::string PageContent(int page)
{
    if (page == kTinyPage)
        return "0 g";
    std::string content = "BT /F1 18 Tf 72 740 Td (Page " + std::to_string(page + 1) + ") Tj ET\nBT /F1 9 Tf 11 TL 54 700 Td\n";
    for (int line = 0; line < 45; ++line)
        content += "(line " + std::to_string(line) + " of page " + std::to_string(page + 1) + " in the book) '\n";
    return content + "ET\n";
}

class DeflateAheadTest : public StructureTestBase {
protected:
    std::string Book()
    {
        SmallPdf pdf;
        const std::string resources = "<< /Font << /F1 " + SmallPdf::Ref(pdf.AddHelvetica()) + " >> >>";
        for (int page = 0; page < kPages; ++page)
            pdf.AddPage(PageContent(page), resources);
        std::string path = m_dir.File("book.pdf");
        pdf.Write(path);
        return path;
    }

    // The source page in a new document (not yet saved).
    static host::PDDoc Copy(host::PDDoc source, int page)
    {
        host::PDDoc target = PD::DocCreate();
        PD::DocInsertPages(target, -2, source, page, 1, 0, nullptr, nullptr, nullptr, nullptr);
        return target;
    }

    static host::CosObj Contents(host::PDDoc doc)
    {
        host::PDPage page = PD::DocAcquirePage(doc, 0);
        host::CosObj contents = C::DictGet(PD::PageCosObj(page), Atom("Contents"));
        PD::PageRelease(page);
        return contents;
    }

    static std::string ReadStream(host::CosObj stream)
    {
        host::ASStream s = C::StreamOpenRead(stream, 0);
        std::string bytes;
        char buffer[4096];
        for (int32_t got; (got = host::AcroSupport::StreamRead(s, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<size_t>(got));
        host::AcroSupport::CloseStream(s);
        return bytes;
    }

    // The first page's content stream of the saved file: its filter and its
    // decoded bytes.
    static std::string Filter(const std::string& path)
    {
        return testsupport::RunCommand("mutool show " + testsupport::ShellQuote(path) +
                                       " trailer/Root/Pages/Kids/1/Contents/Filter 2>&1");
    }
    static std::string Decoded(const std::string& path)
    {
        return testsupport::RunCommand("mutool show -b " + testsupport::ShellQuote(path) +
                                       " trailer/Root/Pages/Kids/1/Contents 2>&1");
    }
};

TEST_F(DeflateAheadTest, PagesCopiedInTurnAreWrittenAlikeWithAndWithoutWorkers)
{
    const std::string book = Book();
    for (const char* threads : {"0", "2"}) {
        SCOPED_TRACE(threads);
        ScopedEnv setting("MORVANTIS_DEFLATE_THREADS", std::string(threads));
        host::PDDoc source = Open(book);
        for (int page = 0; page < kPages; ++page) {
            SCOPED_TRACE(page);
            const std::string out = SaveAndClose(Copy(source, page), std::string(threads) + "-" + std::to_string(page) + ".pdf");
            EXPECT_EQ(Decoded(out), PageContent(page));
            EXPECT_EQ(Filter(out), "/FlateDecode\n");
            if (page != kTinyPage) {
                EXPECT_NE(testsupport::RunCommand("pdftotext " + testsupport::ShellQuote(out) + " - 2>&1")
                              .find("Page " + std::to_string(page + 1) + "\n"),
                          std::string::npos);
            }
        }
        PD::DocClose(source);
        // Without workers nothing is deflated ahead; with them the pages
        // after the second are.
        if (std::string(threads) == "0") {
            EXPECT_EQ(pdfhost::CurrentAheadDeflatedStreams(), 0u);
        } else {
            EXPECT_GE(pdfhost::CurrentAheadDeflatedStreams(), static_cast<uint64_t>(kPages / 2));
        }
    }
}

// Content changed after it was read ahead, in the source or in the copy
// before its save, is written as it is then; the document saved keeps its
// content unfiltered in memory.
TEST_F(DeflateAheadTest, ContentChangedAfterItWasReadAheadIsWrittenAsItIsNow)
{
    ScopedEnv setting("MORVANTIS_DEFLATE_THREADS", std::string("2"));
    host::PDDoc source = Open(Book());
    for (int page = 0; page < 2; ++page)
        PD::DocClose(Copy(source, page));
    // The workers have time to deflate the pages read ahead.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const std::string inSource = "BT /F1 24 Tf 72 700 Td (Changed in the source) Tj ET";
    host::PDPage third = PD::DocAcquirePage(source, 2);
    C::StreamSetData(C::DictGet(PD::PageCosObj(third), Atom("Contents")), inSource.data(),
                     static_cast<int32_t>(inSource.size()));
    PD::PageRelease(third);
    EXPECT_EQ(Decoded(SaveAndClose(Copy(source, 2), "source-changed.pdf")), inSource);

    const std::string inCopy = "BT /F1 24 Tf 72 700 Td (Changed in the copy) Tj ET";
    host::PDDoc copy = Copy(source, 3);
    host::CosObj contents = Contents(copy);
    C::StreamSetData(contents, inCopy.data(), static_cast<int32_t>(inCopy.size()));
    EXPECT_EQ(Decoded(SaveAndClose(copy, "copy-changed.pdf")), inCopy);

    // The next page is deflated ahead; the copy saved twice keeps its
    // content unfiltered in memory and writes it the same again.
    const uint64_t before = pdfhost::CurrentAheadDeflatedStreams();
    host::PDDoc fifth = Copy(source, 4);
    const std::string first = m_dir.File("fifth.pdf");
    Save(fifth, first);
    EXPECT_EQ(pdfhost::CurrentAheadDeflatedStreams(), before + 1);
    host::CosObj kept = Contents(fifth);
    EXPECT_FALSE(C::DictKnown(C::StreamDict(kept), Atom("Filter")));
    EXPECT_EQ(ReadStream(kept), PageContent(4));
    const std::string second = SaveAndClose(fifth, "fifth-again.pdf");
    for (const std::string& path : {first, second}) {
        EXPECT_EQ(Decoded(path), PageContent(4)) << path;
        EXPECT_EQ(Filter(path), "/FlateDecode\n") << path;
    }
    PD::DocClose(source);
}

// A linearised save takes the content deflated ahead too, and the file
// passes the linearization check.
TEST_F(DeflateAheadTest, LinearisedSavesTakeContentDeflatedAhead)
{
    ScopedEnv setting("MORVANTIS_DEFLATE_THREADS", std::string("2"));
    host::PDDoc source = Open(Book());
    const uint64_t before = pdfhost::CurrentAheadDeflatedStreams();
    for (int page = 0; page < kPages; ++page) {
        SCOPED_TRACE(page);
        host::PDDoc copy = Copy(source, page);
        const std::string out = m_dir.File("linear-" + std::to_string(page) + ".pdf");
        Save(copy, out, host::kSaveFull | host::kSaveCollectGarbage | host::kSaveLinearized);
        PD::DocClose(copy);
        EXPECT_EQ(Decoded(out), PageContent(page));
        EXPECT_EQ(Filter(out), "/FlateDecode\n");
        EXPECT_NE(testsupport::RunCommand("qpdf --check-linearization " + testsupport::ShellQuote(out) + " 2>&1")
                      .find("no linearization errors"),
                  std::string::npos);
    }
    PD::DocClose(source);
    EXPECT_GE(pdfhost::CurrentAheadDeflatedStreams(), before + static_cast<uint64_t>(kPages / 2));
}

// Content of sizes on both sides of the compressor's window steps, some that
// compresses and some that does not (random bytes), comes back whole and
// deflated, whether it is deflated on saving or ahead on a worker.
TEST_F(DeflateAheadTest, ContentOfEverySizeComesBackWholeWhetherItCompressesOrNot)
{
    std::mt19937 random(59);
    std::vector<std::string> contents;
    for (const size_t size : {size_t{511}, size_t{513}, size_t{12288}, size_t{16385}, size_t{40000}}) {
        std::string noise(size, '\0');
        for (char& byte : noise)
            byte = static_cast<char>(random() & 0xFF);
        contents.push_back(noise);
        std::string text;
        while (text.size() < size)
            text += "(line " + std::to_string(text.size()) + " of the page) '\n";
        contents.push_back(text.substr(0, size));
    }
    SmallPdf pdf;
    for (const std::string& content : contents)
        pdf.AddPage(content);
    const std::string book = m_dir.File("sizes.pdf");
    pdf.Write(book);
    for (const char* threads : {"0", "2"}) {
        ScopedEnv setting("MORVANTIS_DEFLATE_THREADS", std::string(threads));
        host::PDDoc source = Open(book);
        for (size_t page = 0; page < contents.size(); ++page) {
            SCOPED_TRACE(std::string(threads) + " threads, page " + std::to_string(page));
            const std::string out =
                SaveAndClose(Copy(source, static_cast<int>(page)), std::string(threads) + "-size-" + std::to_string(page) + ".pdf");
            EXPECT_EQ(Filter(out), "/FlateDecode\n");
            EXPECT_TRUE(Decoded(out) == contents[page]);
        }
        PD::DocClose(source);
    }
}

}  // namespace
