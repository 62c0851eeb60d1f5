#include "PdeTestBase.h"
#include "ScopedEnv.h"

#include "pdfhost/PageAhead.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

namespace ER = host::PDFEditRead;
namespace EW = host::PDFEditWrite;
namespace PD = host::PDModel;

struct FoundWord {
    std::string text;
    uint32_t flags = 0;
    std::vector<host::ASFixedQuad> quads;
};

class WordFinderTest : public PdeTestBase {
protected:
    // Every word of a page through the host's word finder.
    static std::vector<FoundWord> Words(host::PDDoc doc, int pageIndex, bool* completed = nullptr)
    {
        host::PDWordFinder finder = PD::WordFinderNew(doc, 0, nullptr, nullptr, 0, 4, nullptr);
        std::vector<FoundWord> words;
        bool done = PD::WordFinderEnumPage(
            finder, pageIndex,
            [](host::PDWordFinder, host::PDWord word, int32_t, void* client) {
                FoundWord found;
                char buffer[512];
                PD::WordText(word, buffer, sizeof buffer);
                found.text = buffer;
                found.flags = PD::WordFlags(word);
                for (int32_t k = 0; k < PD::WordQuadCount(word); ++k) {
                    host::ASFixedQuad quad;
                    PD::WordQuad(word, k, &quad);
                    found.quads.push_back(quad);
                }
                static_cast<std::vector<FoundWord>*>(client)->push_back(found);
                return true;
            },
            &words);
        PD::WordFinderDestroy(finder);
        if (completed != nullptr)
            *completed = done;
        return words;
    }

    // The words of the pages, one line a page: each word's text, flags and
    // quadrilateral.
    static std::vector<std::string> PageLines(host::PDDoc doc, int first, int last)
    {
        std::vector<std::string> lines;
        for (int i = first; i <= last; ++i) {
            std::string line;
            for (const FoundWord& word : Words(doc, i)) {
                line += word.text + "/" + std::to_string(word.flags);
                for (const host::ASFixedQuad& q : word.quads)
                    for (const host::ASFixedPoint& p : {q.tl, q.tr, q.bl, q.br})
                        line += " " + std::to_string(p.h) + "," + std::to_string(p.v);
                line += "; ";
            }
            lines.push_back(line);
        }
        return lines;
    }

    // PageLines page by page. The workers start once the reader asks for
    // the page after the first; each later page is asked for once they have
    // done the pages between (waiting at most 10 s for that), so on a loaded
    // machine workers that start late still get ahead of the reader instead
    // of the reader reading every page itself.
    static std::vector<std::string> PageLinesBehindWorkers(host::PDDoc doc, int first, int last)
    {
        const uint64_t start = pdfhost::CurrentWordsAheadCounts().done;
        std::vector<std::string> lines;
        for (int i = first; i <= last; ++i) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            const uint64_t wanted = i - first >= 2 ? static_cast<uint64_t>(i - first - 1) : 0;
            while (pdfhost::CurrentWordsAheadCounts().done - start < wanted &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lines.push_back(PageLines(doc, i, i)[0]);
        }
        return lines;
    }

    // The pages' lines of the file read one after the other with no workers.
    std::vector<std::string> LinesWithoutWorkers(const std::string& path, int first, int last)
    {
        ScopedEnv none("MORVANTIS_DRAW_THREADS", std::string("0"));
        host::PDDoc doc = Open(path);
        std::vector<std::string> lines = PageLines(doc, first, last);
        PD::DocClose(doc);
        return lines;
    }

    // A page-space quadrilateral's box as the page is displayed (origin at
    // the top-left of the turned crop box, y down).
    static Word DisplayBox(const FoundWord& word, int rotation, double width, double height)
    {
        double xs[4];
        double ys[4];
        const host::ASFixedQuad& q = word.quads[0];
        const host::ASFixedPoint points[4] = {q.tl, q.tr, q.bl, q.br};
        for (int i = 0; i < 4; ++i) {
            double x = Fixed(points[i].h);
            double y = Fixed(points[i].v);
            switch (rotation) {
            case 90: xs[i] = y; ys[i] = x; break;
            case 180: xs[i] = width - x; ys[i] = y; break;
            case 270: xs[i] = height - y; ys[i] = width - x; break;
            default: xs[i] = x; ys[i] = height - y; break;
            }
        }
        return {word.text, *std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)};
    }
};

TEST_F(WordFinderTest, QuadsOfRotatedPagesMatchTheLayoutOracle)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "rotated/qpdf__rotated.pdf");
    host::PDDoc doc = Open(path);
    // Pages 1 .. 4 are turned by 0, 180, 270 and 90 degrees.
    const int rotations[] = {0, 180, 270, 90};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        host::PDPage held = PD::DocAcquirePage(doc, page);
        ASSERT_EQ(PD::PageRotation(held), rotations[page]);
        PD::PageRelease(held);
        std::vector<FoundWord> words = Words(doc, page);
        std::vector<Word> oracle = OracleWords(path, page + 1, true);
        ASSERT_EQ(words.size(), oracle.size());
        ASSERT_GE(words.size(), 3u);
        for (size_t i = 0; i < words.size(); ++i) {
            Word box = DisplayBox(words[i], rotations[page], 612, 792);
            EXPECT_EQ(box.text, oracle[i].text);
            EXPECT_NEAR(box.xMin, oracle[i].xMin, 0.5) << box.text;
            EXPECT_NEAR(box.yMin, oracle[i].yMin, 0.5) << box.text;
            EXPECT_NEAR(box.xMax, oracle[i].xMax, 0.5) << box.text;
            EXPECT_NEAR(box.yMax, oracle[i].yMax, 0.5) << box.text;
        }
        // The quad reads along the text: tl to tr runs up the page when
        // the page is turned by 90 degrees.
        if (rotations[page] == 90) {
            const host::ASFixedQuad& q = words[0].quads[0];
            EXPECT_GT(q.tr.h, q.tl.h);
            EXPECT_GT(q.tl.v, q.bl.v);
        }
    }
    PD::DocClose(doc);
}

// The finder remembers a few fonts' widths at a time while it reads a page:
// with more fonts than that, each showing the same characters at its own
// widths, every word still starts where the widths before it put it.
TEST_F(WordFinderTest, WordsOfManyFontsStandWhereTheirWidthsPutThem)
{
    const std::string path = m_dir.File("fonts.pdf");
    int status = -1;
    testsupport::RunPythonScript("tests/data/pdfhost/many_fonts.py", {path}, &status);
    ASSERT_EQ(status, 0);
    host::PDDoc doc = Open(path);
    const std::vector<FoundWord> words = Words(doc, 0);
    const std::vector<Word> oracle = OracleWords(path, 1, true);
    ASSERT_EQ(words.size(), 36u);
    ASSERT_EQ(oracle.size(), words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        const Word box = DisplayBox(words[i], 0, 1200, 792);
        EXPECT_EQ(box.text, "abc");
        // Where a word starts is where the widths of the characters before
        // it put it. (Its end is its last glyph's own advance on from its
        // last letter, where the oracle takes the stretched width.)
        EXPECT_NEAR(box.xMin, oracle[i].xMin, 0.01) << "word " << i;
        EXPECT_NEAR(box.yMin, oracle[i].yMin, 0.01) << "word " << i;
    }
    PD::DocClose(doc);
}

TEST_F(WordFinderTest, FlagsMarkBlanksAndLineEnds)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (Hello World  ) Tj 0 -20 Td (Next) Tj 0 -20 Td (one two) Tj ET",
                "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
    host::PDDoc doc = OpenSmall(pdf);
    bool completed = false;
    std::vector<FoundWord> words = Words(doc, 0, &completed);
    EXPECT_TRUE(completed);
    ASSERT_EQ(words.size(), 5u);
    const std::pair<const char*, uint32_t> expected[] = {
        {"Hello", 0x800}, {"World", 0x8000}, {"Next", 0x8000}, {"one", 0x800}, {"two", 0x8000}};
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, expected[i].first);
        EXPECT_EQ(words[i].flags, expected[i].second) << words[i].text;
    }
    // Page space: the first word starts at 72 on the baseline 700.
    EXPECT_NEAR(Fixed(words[0].quads[0].bl.h), 72, 0.01);
    EXPECT_NEAR(Fixed(words[0].quads[0].bl.v), 700 - 0.207 * 12, 0.01);
    EXPECT_NEAR(Fixed(words[0].quads[0].tl.v), 700 + 0.718 * 12, 0.01);
    PD::DocClose(doc);
}

TEST_F(WordFinderTest, UnsavedContentChangesAreFound)
{
    SmallPdf pdf;
    pdf.AddPage("");
    host::PDDoc doc = OpenSmall(pdf);
    EXPECT_TRUE(Words(doc, 0).empty());
    host::PDEFont font = NewFont();
    host::PDEText text = NewText(font, "Fresh words", Matrix(20, 0, 0, 20, 100, 100));
    {
        HeldContent held(doc, 0);
        EW::ContentAddElement(held.Content(), host::kPDEAfterLast, text);
        held.Commit();
    }
    ER::Release(text);
    ER::Release(font);
    std::vector<FoundWord> words = Words(doc, 0);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "Fresh");
    EXPECT_NEAR(Fixed(words[0].quads[0].bl.h), 100, 0.01);
    PD::DocClose(doc);
}

TEST_F(WordFinderTest, EnumerationStopsWhenAskedAndOldWordsGo)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (a b c d) Tj ET", "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
    host::PDDoc doc = OpenSmall(pdf);
    host::PDWordFinder finder = PD::WordFinderNew(doc, 0, nullptr, nullptr, 0, 8, nullptr);
    struct Seen {
        std::vector<host::PDWord> words;
    } seen;
    bool completed = PD::WordFinderEnumPage(
        finder, 0,
        [](host::PDWordFinder, host::PDWord word, int32_t page, void* client) {
            auto* state = static_cast<Seen*>(client);
            state->words.push_back(word);
            return page == 0 && state->words.size() < 2;
        },
        &seen);
    EXPECT_FALSE(completed);
    ASSERT_EQ(seen.words.size(), 2u);
    char buffer[2];
    EXPECT_EQ(PD::WordText(seen.words[1], buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "b");
    // The next page walk (or the finder's end) takes the words away.
    EXPECT_THROW(PD::WordFinderEnumPage(finder, 1, [](host::PDWordFinder, host::PDWord, int32_t, void*) { return true; },
                                        nullptr),
                 host::HostError);
    PD::WordFinderDestroy(finder);
    EXPECT_THROW(PD::WordFlags(seen.words[0]), host::HostError);
    EXPECT_THROW(PD::WordFinderDestroy(finder), host::HostError);
    PD::DocClose(doc);
}

TEST_F(WordFinderTest, WordsOfFindersLiveSideBySideUntilTheirFinderMovesOn)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    const std::string resources = "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>";
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (one two three) Tj ET", resources);
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (four five) Tj ET", resources);
    host::PDDoc doc = OpenSmall(pdf);
    auto handles = [](host::PDWordFinder finder, int page) {
        std::vector<host::PDWord> words;
        PD::WordFinderEnumPage(
            finder, page,
            [](host::PDWordFinder, host::PDWord word, int32_t, void* client) {
                static_cast<std::vector<host::PDWord>*>(client)->push_back(word);
                return true;
            },
            &words);
        return words;
    };
    auto text = [](host::PDWord word) {
        char buffer[16];
        PD::WordText(word, buffer, sizeof buffer);
        return std::string(buffer);
    };
    host::PDWordFinder first = PD::WordFinderNew(doc, 0, nullptr, nullptr, 0, 8, nullptr);
    host::PDWordFinder second = PD::WordFinderNew(doc, 0, nullptr, nullptr, 0, 8, nullptr);
    const std::vector<host::PDWord> firstPage0 = handles(first, 0);
    const std::vector<host::PDWord> secondPage1 = handles(second, 1);
    ASSERT_EQ(firstPage0.size(), 3u);
    ASSERT_EQ(secondPage1.size(), 2u);
    // The first finder moves on: its old words go, the second's stay.
    const std::vector<host::PDWord> firstPage1 = handles(first, 1);
    ASSERT_EQ(firstPage1.size(), 2u);
    for (host::PDWord gone : firstPage0)
        EXPECT_THROW(PD::WordFlags(gone), host::HostError);
    std::vector<std::string> texts;
    for (host::PDWord word : {secondPage1[0], secondPage1[1], firstPage1[0], firstPage1[1]})
        texts.push_back(text(word));
    EXPECT_EQ(texts, (std::vector<std::string>{"four", "five", "four", "five"}));
    EXPECT_EQ(PD::WordQuadCount(firstPage1[1]), 1);
    EXPECT_NE(firstPage1[0], secondPage1[0]);
    // A handle of another kind, or past the last word, is no word.
    EXPECT_THROW(PD::WordFlags(static_cast<host::PDWord>(static_cast<uint32_t>(first))), host::HostError);
    EXPECT_THROW(PD::WordFlags(static_cast<host::PDWord>(static_cast<uint32_t>(firstPage1[1]) + 1)),
                 host::HostError);
    PD::WordFinderDestroy(second);
    EXPECT_THROW(PD::WordFlags(secondPage1[0]), host::HostError);
    EXPECT_EQ(text(firstPage1[0]), "four");
    // A procedure that destroys its finder ends the walk at once.
    int calls = 0;
    EXPECT_FALSE(PD::WordFinderEnumPage(
        first, 0,
        [](host::PDWordFinder finder, host::PDWord, int32_t, void* client) {
            ++*static_cast<int*>(client);
            PD::WordFinderDestroy(finder);
            return true;
        },
        &calls));
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(PD::WordFlags(firstPage1[0]), host::HostError);
    PD::DocClose(doc);
}

TEST_F(WordFinderTest, WordsFoundAheadOnWorkersAreTheWordsFoundInTurn)
{
    // 150 pages under three nodes of the page tree, or all in one node, read
    // twice in order: the workers find each page through the host's map of
    // the pages, forget each page they read, stop once the last page is read
    // and start again with their own parses on the second pass.
    struct Case {
        const char* tree;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"three nodes", {"--body-lines", "6", "--separator-every", "7"}},
        {"one node", {"--body-lines", "6", "--separator-every", "7", "--flat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        const std::string path = m_dir.File("long.pdf");
        ASSERT_TRUE(testsupport::MakeSamplePdf(path, 150, c.options));
        const std::vector<std::string> inTurn = LinesWithoutWorkers(path, 0, 149);
        ASSERT_NE(inTurn[0], inTurn[1]);
        ScopedEnv two("MORVANTIS_DRAW_THREADS", std::string("2"));
        host::PDDoc doc = Open(path);
        const uint64_t before = pdfhost::CurrentWordsAheadCounts().used;
        for (int pass = 1; pass <= 2; ++pass) {
            std::vector<std::string> ahead = PageLinesBehindWorkers(doc, 0, 148);
            EXPECT_EQ(pdfhost::CurrentWordsAheadCounts().workers, 2) << "pass " << pass;
            ahead.push_back(PageLines(doc, 149, 149)[0]);
            EXPECT_EQ(pdfhost::CurrentWordsAheadCounts().workers, 0) << "pass " << pass;
            ASSERT_EQ(ahead.size(), inTurn.size());
            for (size_t i = 0; i < ahead.size(); ++i)
                EXPECT_EQ(ahead[i], inTurn[i]) << "pass " << pass << ", page " << i + 1;
        }
        PD::DocClose(doc);
        EXPECT_GE(pdfhost::CurrentWordsAheadCounts().used, before + 200);
    }
}

TEST_F(WordFinderTest, ADocumentChangedDuringTheWalkGivesTheWordsItHoldsNow)
{
    SmallPdf book;
    const int font = book.AddHelvetica();
    for (int i = 0; i < 10; ++i)
        book.AddPage("BT /F1 12 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET BT /F1 12 Tf 72 600 Td " +
                         "(more words) Tj ET",
                     "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
    const std::string path = m_dir.File("book.pdf");
    book.Write(path);
    const std::vector<std::string> original = LinesWithoutWorkers(path, 0, 9);
    ScopedEnv two("MORVANTIS_DRAW_THREADS", std::string("2"));
    struct Case {
        const char* change;
        std::function<void(host::PDDoc)> apply;
        bool beforeReading;
        // The original pages expected at indexes 3, 4 and 5 after the
        // change (-1: not the original page of that index).
        int expected[3];
    };
    const Case cases[] = {
        {"page 4 deleted", [](host::PDDoc doc) { PD::DocDeletePages(doc, 3, 3, nullptr, nullptr); }, false, {4, 5, 6}},
        {"page 5's first text taken out",
         [](host::PDDoc doc) {
             HeldContent held(doc, 4);
             EW::ContentRemoveElement(held.Content(), 0);
             held.Commit();
         },
         false,
         {3, -1, 5}},
        // The document in memory is still the first file's.
        {"the file rewritten on disk", [&](host::PDDoc) { SmallPdf().Write(path); }, true, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        book.Write(path);
        host::PDDoc doc = Open(path);
        if (c.beforeReading)
            c.apply(doc);
        // In order: the following pages are handed to the workers, which
        // have time to read them before the change.
        const uint64_t before = pdfhost::CurrentWordsAheadCounts().done;
        PageLines(doc, 0, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (!c.beforeReading) {
            EXPECT_GE(pdfhost::CurrentWordsAheadCounts().done, before + 3);
            c.apply(doc);
        }
        const std::vector<std::string> after = PageLines(doc, 3, 5);
        for (int i = 0; i < 3; ++i) {
            if (c.expected[i] >= 0)
                EXPECT_EQ(after[i], original[c.expected[i]]) << "index " << i + 3;
            else
                EXPECT_NE(after[i], original[i + 3]) << "index " << i + 3;
        }
        PD::DocClose(doc);
    }
}

// Text laid out every way a page can lay it out (tests/data/pdfhost/
// text_layouts.py): overprinted bold, kerning gaps from none to a new line,
// lines and paragraphs, render modes, rotated, skewed and mirrored text,
// spacing, ligatures and a code for three letters, right-to-left letters,
// blanks of every kind, vertical writing, tiny, huge and zero sizes. The
// words are those the engine's own structured-text device gives (its lines,
// its spaces and its characters, split at blanks), each text/flags.
TEST_F(WordFinderTest, WordsFollowTheEnginesLinesInEveryLayout)
{
    const std::string path = m_dir.File("layouts.pdf");
    int status = -1;
    testsupport::RunPythonScript("tests/data/pdfhost/text_layouts.py", {path}, &status);
    ASSERT_EQ(status, 0);
    host::PDDoc doc = Open(path);
    const std::vector<std::string> expected = {
        "Hello/2048 world,/2048 spacing/2048 test/32768 Hello/2048 world,/2048 spacing/2048 test/32768 "
        "Kern/2048 ed/32768 gap/32768 farback/32768 line/2048 one/32768 line/2048 two/32768 "
        "paragraph/32768 indented/32768 stroked/2048 fillclip/2048 textinvisible/2048 text/32768 "
        "rotated/2048 ninety/32768 skewed/2048 text/32768 upside/2048 down/32768 s/2048 p/2048 a/2048 "
        "c/2048 e/2048 d/2048 c/2048 h/2048 a/2048 r/2048 s/32768 word/2048 spaced/2048 text/32768 "
        "squeezed/2048 raised/32768 ",
        "xfiy/2048 xffiy/32768 \xD7\x90\xD7\x91/2048 \xD7\x90\xD7\x91\xD7\x90/2048 \xD8\xA7\xD8\xA7/2048 "
        "\xD9\xA1\xD9\xA1/32768 a/2048 b/2048 c/2048 d/32768 ffist/2048 -/32768 hyph--/32768 abc/32768 "
        "\xD7\x90\xD7\x90\xD7\x90\xD7\x90/2048 xxxx/2048 \xD7\x90\xD7\x90\xD7\x90\xD7\x90/32768 "
        "abc\xD7\x90\xD7\x91" "efg/32768 ",
        "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD/32768 "
        "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD/32768 horizontal/2048 after/32768 ",
        "TrueType/2048 t/2048 ext/2048 here/32768 t/2048 i/2048 ny/2048 t/2048 ext/32768 Huge/32768 "
        "z/32768 e/32768 r/32768 o/32768 s/32768 i/32768 z/32768 e/32768 scaled/2048 by/2048 cm/32768 "
        "flipped/2048 cm/32768 ",
    };
    ASSERT_EQ(PD::DocPageCount(doc), static_cast<int32_t>(expected.size()));
    for (int page = 0; page < static_cast<int>(expected.size()); ++page) {
        std::string texts;
        for (const FoundWord& word : Words(doc, page))
            texts += word.text + "/" + std::to_string(word.flags) + " ";
        EXPECT_EQ(texts, expected[static_cast<size_t>(page)]) << "page " << page + 1;
    }
    // A ligature and a code for three letters: each word's quad runs from
    // its first letter's start to its last letter's end.
    const std::string quads = "xfiy/2048 4718592,46501856 6298534,46501856 4718592,45676100 6298534,45676100; "
                              "xffiy/32768 6527910,46501856 8057389,46501856 6527910,45676100 8057389,45676100; ";
    EXPECT_EQ(PageLines(doc, 1, 1)[0].substr(0, quads.size()), quads);
    PD::DocClose(doc);
}

}  // namespace
