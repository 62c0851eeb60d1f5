// The host's wraps of engine functions (pdfhost/EngineWraps.cpp) against the
// engine's own: this executable is linked as the host library is, so a call
// of a wrapped function reaches the wrap and __real_NAME is the engine's.
// Each wrap is compared on inputs made here, which alone can show a
// difference, and then on every PDF of the fixtures folder when it is
// there.
#include "internal/EngineAllocator.h"
#include "internal/EngineWraps.h"
#include "internal/ObjectParser.h"
#include "pdfhost/EngineHeap.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" {
void* __real_fz_calloc(fz_context* ctx, size_t count, size_t size);
int __real_compress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen);
fz_stream* __real_fz_open_predict(fz_context* ctx, fz_stream* chain, int predictor, int columns, int colors, int bpc);
pdf_obj* __real_pdf_resolve_indirect_chain(fz_context* ctx, pdf_obj* ref);
void __real_pdf_print_encrypted_obj(fz_context* ctx, fz_output* out, pdf_obj* obj, int tight, int ascii,
                                    pdf_crypt* crypt, int num, int gen);
int __real_pdf_tos_make_trm(fz_context* ctx, pdf_text_object_state* tos, pdf_text_state* text,
                            pdf_font_desc* fontdesc, int cid, fz_matrix* trm);
void __real_pdf_tos_move_after_char(fz_context* ctx, pdf_text_object_state* tos);
fz_hash_table* __real_fz_new_hash_table(fz_context* ctx, int initialsize, int keylen, int lock,
                                        fz_hash_table_drop_fn* drop_val);
pdf_obj* __real_pdf_parse_ind_obj(fz_context* ctx, pdf_document* doc, fz_stream* file, int* num, int* gen,
                                  int64_t* stm_ofs, int* try_repair);
}

namespace {

void Quiet(void*, const char*)
{
}

// Runs the body, which calls the engine and sets plain variables only,
// inside an exception frame; false when the engine raised.
template <class Body>
bool Try(fz_context* ctx, Body&& body)
{
    bool raised = false;
    fz_try(ctx)
    {
        body();
    }
    fz_catch(ctx)
    {
        raised = true;
    }
    return !raised;
}

// An engine context with the host's allocator (as the host makes its own),
// or with the C library's.
fz_context* NewContext(bool engineHeap)
{
    fz_context* ctx = fz_new_context(engineHeap ? pdfhost::EngineHeapAllocator() : nullptr, nullptr,
                                     FZ_STORE_DEFAULT);
    if (ctx != nullptr) {
        fz_set_warning_callback(ctx, Quiet, nullptr);
        fz_set_error_callback(ctx, Quiet, nullptr);
    }
    return ctx;
}

// The PDF files of the fixtures folder (none when it is absent).
std::vector<std::string> FixturePdfs()
{
    const char* overridden = std::getenv("MORVANTIS_FIXTURES_DIR");
    const std::filesystem::path dir = overridden != nullptr ? overridden : MORVANTIS_FIXTURES_DIR;
    std::vector<std::string> paths;
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error))
        return paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pdf")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- A small PDF made here ---------------------------------------------------

// Deflated bytes (zlib's own compressor, not the wrapped one).
std::string Deflated(const std::string& data)
{
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()), data.size(),
              Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

// Rows predicted with the PNG predictor Up (each row a filter byte, then the
// difference from the row above).
std::string PngUp(const std::string& data, size_t stride)
{
    std::string out;
    std::string above(stride, '\0');
    for (size_t at = 0; at < data.size(); at += stride) {
        out += '\x02';
        for (size_t i = 0; i < stride; ++i) {
            const char c = at + i < data.size() ? data[at + i] : '\0';
            out += static_cast<char>(c - above[i]);
            above[i] = c;
        }
    }
    return out;
}

// A PDF of the given objects (numbered from 1; "stream:" DICT "\n" DATA for
// a stream) with a cross-reference stream, deflated through the PNG
// predictor, as recent writers make them.
std::string MakePdf(const std::vector<std::string>& objects)
{
    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n";
        const std::string& object = objects[i];
        if (object.compare(0, 7, "stream:") == 0) {
            const size_t split = object.find('\n');
            const std::string dict = object.substr(7, split - 7);
            const std::string data = object.substr(split + 1);
            pdf += "<<" + dict + " /Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
        } else {
            pdf += object;
        }
        pdf += "\nendobj\n";
    }
    const size_t xrefNumber = objects.size() + 1;
    offsets.push_back(pdf.size());
    std::string rows;
    for (size_t i = 0; i <= xrefNumber; ++i) {
        const size_t offset = i == 0 ? 0 : offsets[i - 1];
        rows += static_cast<char>(i == 0 ? 0 : 1);
        for (int shift = 24; shift >= 0; shift -= 8)
            rows += static_cast<char>((offset >> shift) & 0xFF);
        rows += static_cast<char>(i == 0 ? 255 : 0);
    }
    const std::string data = Deflated(PngUp(rows, 6));
    pdf += std::to_string(xrefNumber) + " 0 obj\n<</Type /XRef /Size " + std::to_string(xrefNumber + 1) +
           " /Root 1 0 R /W [1 4 1] /Filter /FlateDecode /DecodeParms <</Predictor 12 /Columns 6>> /Length " +
           std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" +
           std::to_string(offsets.back()) + "\n%%EOF\n";
    return pdf;
}

// Objects of every kind the printer writes, and references that lead on,
// round, nowhere and to nothing: a page with a standard font and a Type 3
// font, chains of references, and strings, names and numbers of every
// sort.
std::string GeneratedPdf()
{
    std::vector<std::string> objects = {
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 5 0 R /Contents 6 0 R>>",
        "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>",
        "<</Font <</F1 4 0 R /F2 7 0 R /F3 17 0 R>>>>",
        "stream:\nBT /F1 12 Tf 72 720 Td (Hello) Tj /F2 10 Tf (ab) Tj ET",
        "<</Type /Font /Subtype /Type3 /FontBBox [0 0 750 750] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs <</a 8 0 R /b 9 0 R>> /Encoding <</Type /Encoding /Differences [97 /a /b]>> "
        "/FirstChar 97 /LastChar 98 /Widths [1000 500] /Resources <<>>>>",
        "stream:\n1000 0 0 0 750 750 d1 0 0 750 750 re f",
        "stream:\n500 0 d0 0 0 m 500 500 l S",
        "11 0 R",
        "12 0 R",
        "<</Deep [1 2.5 (str) /N#20ame]>>",
        "13 0 R",
        "15 0 R",
        "14 0 R",
        "99 0 R",
        "<</Type /Font /Subtype /Type1 /BaseFont /Times-BoldItalic /Encoding /WinAnsiEncoding>>",
        "null",
    };
    // Strings of every byte, names with every byte a name may hold, and
    // numbers of every size.
    std::mt19937 rng(80);
    for (int i = 0; i < 40; ++i) {
        std::string item = "[";
        for (int k = 0; k < 6; ++k) {
            std::string bytes;
            const int length = static_cast<int>(rng() % 24);
            for (int b = 0; b < length; ++b)
                bytes += static_cast<char>(i < 8 ? 32 + rng() % 95 : rng() % 256);
            char hex[3];
            item += " <";
            for (unsigned char c : bytes) {
                std::snprintf(hex, sizeof hex, "%02X", c);
                item += hex;
            }
            item += "> /N";
            for (unsigned char c : bytes) {
                if (c == 0)
                    continue;
                std::snprintf(hex, sizeof hex, "%02X", c);
                item += std::string("#") + hex;
            }
            item += " " + std::to_string(static_cast<int>(rng())) + " " + std::to_string((rng() % 200000) / 7.0) +
                    " -." + std::to_string(rng() % 1000) + " " + std::to_string(rng() % 99 + 1) + " 0 R";
        }
        objects.push_back(item + " <</FEFF <FEFF0041> /FFFE <FFFE4100> /E () /Tab (\t\\(x\\)\\\\)>>]");
    }
    return MakePdf(objects);
}

pdf_document* OpenPdf(fz_context* ctx, const std::string& bytes)
{
    pdf_document* doc = nullptr;
    fz_stream* stream = nullptr;
    if (!Try(ctx, [&] {
            stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        }))
        return nullptr;
    if (!Try(ctx, [&] { doc = pdf_open_document_with_stream(ctx, stream); }))
        doc = nullptr;
    fz_drop_stream(ctx, stream);
    return doc;
}

// Every PDF to compare on: the one made here, then the fixtures'.
std::vector<std::pair<std::string, std::string>> Documents()
{
    std::vector<std::pair<std::string, std::string>> documents = {{"generated", GeneratedPdf()}};
    for (const std::string& path : FixturePdfs())
        documents.emplace_back(path, ReadFile(path));
    return documents;
}

// The object as the engine's printer writes it (tight, or in ASCII).
std::string Printed(fz_context* ctx, pdf_obj* obj, bool wrapped, bool ascii)
{
    fz_buffer* buffer = nullptr;
    fz_output* out = nullptr;
    const char* data = nullptr;
    size_t size = 0;
    const bool printed = Try(ctx, [&] {
        buffer = fz_new_buffer(ctx, 256);
        out = fz_new_output_with_buffer(ctx, buffer);
        if (wrapped)
            pdf_print_encrypted_obj(ctx, out, obj, 1, ascii, nullptr, 0, 0);
        else
            __real_pdf_print_encrypted_obj(ctx, out, obj, 1, ascii, nullptr, 0, 0);
        fz_close_output(ctx, out);
        unsigned char* storage = nullptr;
        size = fz_buffer_storage(ctx, buffer, &storage);
        data = reinterpret_cast<const char*>(storage);
    });
    std::string text = printed ? std::string(data, size) : std::string("raised: ") + fz_caught_message(ctx);
    fz_drop_output(ctx, out);
    fz_drop_buffer(ctx, buffer);
    return text;
}

// The object loaded, or null when the engine cannot load it.
pdf_obj* Loaded(fz_context* ctx, pdf_document* doc, int num)
{
    pdf_obj* obj = nullptr;
    if (!Try(ctx, [&] { obj = pdf_load_object(ctx, doc, num); }))
        obj = nullptr;
    return obj;
}

int XrefLength(fz_context* ctx, pdf_document* doc)
{
    return pdf_xref_len(ctx, doc);
}

// Calls visit(name, doc, num, obj) for every object of every document to
// compare on (obj null where the engine cannot load it).
template <class Visit>
void ForEachObject(fz_context* ctx, Visit visit)
{
    for (const auto& [name, bytes] : Documents()) {
        pdf_document* doc = OpenPdf(ctx, bytes);
        if (doc == nullptr)
            continue;
        for (int num = 1; num < XrefLength(ctx, doc); ++num) {
            pdf_obj* obj = Loaded(ctx, doc, num);
            visit(name, doc, num, obj);
            pdf_drop_obj(ctx, obj);
        }
        pdf_drop_document(ctx, doc);
    }
}

class EngineWrapsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ctx = NewContext(true);
        ASSERT_NE(m_ctx, nullptr);
    }
    void TearDown() override { fz_drop_context(m_ctx); }

    fz_context* m_ctx = nullptr;
};

// --- fz_calloc, fz_new_document_of_size --------------------------------------

// Blocks of zeros of every size, from the host's heap (a large one mapped on
// its own, and taken again once freed) and from the C library: all zeros,
// however the blocks before them were written.
TEST_F(EngineWrapsTest, BlocksOfZerosAreZerosEveryTime)
{
    const size_t sizes[] = {1, 100, 4096, pdfhost::EngineHeap::kLargestZeroMapped - 1,
                            pdfhost::EngineHeap::kLargestZeroMapped, 70000, sizeof(pdf_document), 1 << 20};
    fz_context* plain = NewContext(false);
    ASSERT_NE(plain, nullptr);
    for (fz_context* ctx : {m_ctx, plain}) {
        for (int round = 0; round < 3; ++round) {
            for (size_t size : sizes) {
                auto* block = static_cast<unsigned char*>(fz_calloc(ctx, 1, size));
                auto* engines = static_cast<unsigned char*>(__real_fz_calloc(ctx, size, 1));
                ASSERT_NE(block, nullptr);
                ASSERT_EQ(std::memcmp(block, engines, size), 0) << size << " bytes, round " << round;
                std::memset(block, 0xA5, size);
                fz_free(ctx, block);
                fz_free(ctx, engines);
            }
        }
    }
    fz_drop_context(plain);
}

// Every object of the document as the engine prints it (none when it does
// not open).
std::vector<std::string> EveryObjectPrinted(fz_context* ctx, const std::string& bytes)
{
    std::vector<std::string> printed;
    if (pdf_document* doc = OpenPdf(ctx, bytes)) {
        for (int num = 1; num < XrefLength(ctx, doc); ++num) {
            pdf_obj* obj = Loaded(ctx, doc, num);
            printed.push_back(Printed(ctx, obj, false, false));
            pdf_drop_obj(ctx, obj);
        }
        pdf_drop_document(ctx, doc);
    }
    return printed;
}

// Documents opened, dropped and opened again (a new document's block is a
// freed one, cleared around its lexing buffer) read every object as a
// context of the C library's reads them.
TEST_F(EngineWrapsTest, DocumentsInBlocksTakenAgainReadAsTheEnginesOwn)
{
    fz_context* plain = NewContext(false);
    ASSERT_NE(plain, nullptr);
    for (const auto& [name, bytes] : Documents()) {
        const std::vector<std::string> expected = EveryObjectPrinted(plain, bytes);
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(EveryObjectPrinted(m_ctx, bytes), expected) << name << ", round " << round;
    }
    fz_drop_context(plain);
}

// --- fz_new_hash_table ------------------------------------------------------

// The largest block an engine context asks its allocator for.
struct LargestBlock {
    size_t largest = 0;

    static void* Allocate(void* user, size_t size)
    {
        auto* self = static_cast<LargestBlock*>(user);
        self->largest = std::max(self->largest, size);
        return std::malloc(size);
    }
    static void* Reallocate(void* user, void* old, size_t size)
    {
        auto* self = static_cast<LargestBlock*>(user);
        self->largest = std::max(self->largest, size);
        return std::realloc(old, size);
    }
    static void Free(void*, void* block) { std::free(block); }
};

// A new context no longer clears a store table of 4,096 entries: its
// largest block is smaller than that table's keys alone.
TEST_F(EngineWrapsTest, ContextsStartWithASmallStoreTable)
{
    LargestBlock seen;
    fz_alloc_context counting = {&seen, LargestBlock::Allocate, LargestBlock::Reallocate, LargestBlock::Free};
    fz_context* ctx = fz_new_context(&counting, nullptr, FZ_STORE_DEFAULT);
    ASSERT_NE(ctx, nullptr);
    fz_drop_context(ctx);
    EXPECT_LT(seen.largest, 4096 * sizeof(fz_store_hash));
}

// Store keys of the documents' bytes (48 at a time, a few thousand of each)
// and of the generator, each given once.
std::vector<std::string> StoreKeys()
{
    std::vector<std::string> keys;
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string key(sizeof(fz_store_hash), '\0');
        for (char& c : key)
            c = static_cast<char>(random());
        keys.push_back(key);
    }
    for (const auto& [name, bytes] : Documents()) {
        const size_t stride = std::max<size_t>(sizeof(fz_store_hash), bytes.size() / 4000);
        for (size_t at = 0; at + sizeof(fz_store_hash) <= bytes.size(); at += stride)
            keys.push_back(bytes.substr(at, sizeof(fz_store_hash)));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// A store's table made through the wrap (small, grown as it fills) and one
// of the engine's own size hold the same things: the same found for every
// key, and for keys never given, through insertions, removals and
// insertions again.
TEST_F(EngineWrapsTest, SmallStoreTablesFindWhatTheEnginesFind)
{
    const std::vector<std::string> keys = StoreKeys();
    ASSERT_GT(keys.size(), 20000u);
    const int keyLength = static_cast<int>(sizeof(fz_store_hash));
    fz_hash_table* tables[2] = {};
    ASSERT_TRUE(Try(m_ctx, [&] {
        tables[0] = fz_new_hash_table(m_ctx, 4096, keyLength, -1, nullptr);
        tables[1] = __real_fz_new_hash_table(m_ctx, 4096, keyLength, -1, nullptr);
    }));
    auto value = [&](size_t i, int round) { return reinterpret_cast<void*>((i + 1) * 4 + static_cast<size_t>(round)); };
    auto expectSame = [&](const char* when) {
        for (size_t i = 0; i < keys.size(); ++i) {
            void* found[2];
            for (int t = 0; t < 2; ++t)
                found[t] = fz_hash_find(m_ctx, tables[t], keys[i].data());
            ASSERT_EQ(found[0], found[1]) << when << ", key " << i;
        }
        int counted[2] = {};
        for (int t = 0; t < 2; ++t)
            fz_hash_for_each(m_ctx, tables[t], &counted[t], [](fz_context*, void* state, void*, int, void*) {
                ++*static_cast<int*>(state);
            });
        EXPECT_EQ(counted[0], counted[1]) << when;
    };
    for (int round = 0; round < 2; ++round) {
        for (size_t i = round; i < keys.size(); i += 1 + round) {
            void* existing[2] = {};
            ASSERT_TRUE(Try(m_ctx, [&] {
                for (int t = 0; t < 2; ++t)
                    existing[t] = fz_hash_insert(m_ctx, tables[t], keys[i].data(), value(i, round));
            }));
            ASSERT_EQ(existing[0], existing[1]) << "round " << round << ", key " << i;
        }
        expectSame(round == 0 ? "after the first insertions" : "after the second insertions");
        for (size_t i = 0; i < keys.size(); i += 3)
            for (int t = 0; t < 2; ++t)
                fz_hash_remove(m_ctx, tables[t], keys[i].data());
        expectSame("after removals");
    }
    for (fz_hash_table* table : tables)
        fz_drop_hash_table(m_ctx, table);
}

// --- compress --------------------------------------------------------------

// What the host compresses in a smaller window inflates to the same bytes,
// and fits wherever the engine's compression fits: text, repeats and noise
// around every window size, into room to spare and room short of it.
TEST_F(EngineWrapsTest, CompressedStreamsInflateToTheirBytes)
{
    std::vector<std::string> inputs;
    std::mt19937 rng(80);
    for (size_t size : {0, 1, 100, 511, 512, 513, 2047, 2048, 2049, 4097, 32767, 32768, 32769, 100000}) {
        std::string text, noise, repeats;
        for (size_t i = 0; i < size; ++i) {
            text += "BT /F1 12 Tf 72 720 Td (The quick brown fox) Tj ET\n"[i % 51];
            noise += static_cast<char>(rng());
            repeats += static_cast<char>('a' + (i / 700) % 3);
        }
        inputs.push_back(text);
        inputs.push_back(noise);
        inputs.push_back(repeats);
    }
    for (const auto& [name, bytes] : Documents()) {
        if (name != "generated")
            inputs.push_back(bytes.substr(0, 60000));
    }
    for (const std::string& input : inputs) {
        const auto* source = reinterpret_cast<const Bytef*>(input.data());
        const uLong bound = compressBound(input.size());
        for (uLong room : {bound, bound / 2 + 1, uLong{8}}) {
            std::string ours(room, '\0'), engines(room, '\0');
            uLongf oursLength = room, enginesLength = room;
            const int status = compress(reinterpret_cast<Bytef*>(&ours[0]), &oursLength, source, input.size());
            const int engineStatus = __real_compress(reinterpret_cast<Bytef*>(&engines[0]), &enginesLength, source,
                                                     input.size());
            const std::string what = std::to_string(input.size()) + " bytes into " + std::to_string(room);
            if (engineStatus == Z_OK) {
                ASSERT_EQ(status, Z_OK) << what;
            }
            if (status != Z_OK) {
                EXPECT_EQ(status, engineStatus) << what;
                continue;
            }
            std::string inflated(input.size() + 1, '\0');
            uLongf inflatedLength = inflated.size();
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&inflated[0]), &inflatedLength,
                                 reinterpret_cast<const Bytef*>(ours.data()), oursLength),
                      Z_OK)
                << what;
            inflated.resize(inflatedLength);
            ASSERT_EQ(inflated, input) << what;
        }
    }
}

// --- fz_open_predict -------------------------------------------------------

// Every byte of a stream through a predictor, read in pieces of `piece`
// bytes (0: a byte at a time), and the error that ended it. A row of 16-bit
// components cut after a high byte is left out of its last byte: the
// engine's horizontal predictor adds the whole row, so that component's low
// byte, and the carry it gives the high byte, is whatever its input buffer
// held past the end (nothing written yet on the first row), however the
// stream is read.
std::string ReadPredicted(fz_context* ctx, const std::string& data, bool wrapped, int predictor, int columns,
                          int colors, int bpc, size_t piece, bool deflated = false)
{
    std::string out;
    fz_stream* memory = nullptr;
    fz_stream* chain = nullptr;
    fz_stream* stream = nullptr;
    unsigned char buffer[5000];
    int64_t at = 0;
    const bool read = Try(ctx, [&] {
        memory = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        chain = deflated ? fz_open_flated(ctx, memory, 15) : fz_keep_stream(ctx, memory);
        stream = wrapped ? fz_open_predict(ctx, chain, predictor, columns, colors, bpc)
                         : __real_fz_open_predict(ctx, chain, predictor, columns, colors, bpc);
        for (;;) {
            size_t n = 0;
            if (piece == 0) {
                const int c = fz_read_byte(ctx, stream);
                if (c != EOF) {
                    buffer[0] = static_cast<unsigned char>(c);
                    n = 1;
                }
            } else {
                n = fz_read(ctx, stream, buffer, piece);
            }
            if (n == 0)
                break;
            out.append(reinterpret_cast<const char*>(buffer), n);
        }
        at = fz_tell(ctx, stream);
    });
    if (predictor == 2 && bpc == 16 && out.size() % 2 == 1)
        out.pop_back();
    out += read ? " at " + std::to_string(at) : std::string(" raised: ") + fz_caught_message(ctx);
    fz_drop_stream(ctx, stream);
    fz_drop_stream(ctx, chain);
    fz_drop_stream(ctx, memory);
    return out;
}

// Every predictor, bit depth and colour count, whole rows and cut ones,
// rows of unknown filter types, read a byte at a time and in pieces, from
// memory and from a deflated stream cut short; then every stream of the
// fixtures decoded through a predictor.
TEST_F(EngineWrapsTest, PredictedStreamsReadAsTheEngineReadsThem)
{
    std::mt19937 rng(80);
    for (int predictor : {1, 2, 10, 11, 12, 13, 14, 15, 7}) {
        for (int bpc : {1, 2, 4, 8, 16, 3}) {
            for (int colors : {1, 3, 4}) {
                for (int columns : {1, 5, 64, 1000}) {
                    std::string data(static_cast<size_t>(rng() % 9000), '\0');
                    for (char& c : data)
                        c = static_cast<char>(rng() % (predictor >= 10 && rng() % 8 == 0 ? 7 : 256));
                    const std::string cut = Deflated(data).substr(0, data.size() / 3);
                    for (size_t piece : {size_t{0}, size_t{1}, size_t{7}, size_t{4096}, size_t{5000}}) {
                        ASSERT_EQ(ReadPredicted(m_ctx, data, true, predictor, columns, colors, bpc, piece),
                                  ReadPredicted(m_ctx, data, false, predictor, columns, colors, bpc, piece))
                            << "predictor " << predictor << ", " << bpc << " bits, " << colors << " colours, "
                            << columns << " columns, pieces of " << piece;
                        ASSERT_EQ(ReadPredicted(m_ctx, cut, true, predictor, columns, colors, bpc, piece, true),
                                  ReadPredicted(m_ctx, cut, false, predictor, columns, colors, bpc, piece, true))
                            << "cut short: predictor " << predictor << ", " << bpc << " bits, " << colors
                            << " colours, " << columns << " columns, pieces of " << piece;
                    }
                }
            }
        }
    }
    ForEachObject(m_ctx, [&](const std::string& name, pdf_document* doc, int num, pdf_obj* obj) {
        pdf_obj* parms = pdf_dict_get(m_ctx, obj, PDF_NAME(DecodeParms));
        if (pdf_is_array(m_ctx, parms))
            parms = pdf_array_get(m_ctx, parms, 0);
        const int predictor = pdf_dict_get_int(m_ctx, parms, PDF_NAME(Predictor));
        if (predictor > 1 && pdf_dict_get(m_ctx, obj, PDF_NAME(Filter)) == PDF_NAME(FlateDecode)) {
            std::string inflated;
            fz_buffer* raw = nullptr;
            if (Try(m_ctx, [&] { raw = pdf_load_raw_stream_number(m_ctx, doc, num); }) && raw != nullptr) {
                unsigned char* data = nullptr;
                const size_t size = fz_buffer_storage(m_ctx, raw, &data);
                std::string deflated(reinterpret_cast<const char*>(data), size);
                inflated.resize(64 * size + 4096);
                uLongf length = inflated.size();
                uncompress(reinterpret_cast<Bytef*>(&inflated[0]), &length,
                           reinterpret_cast<const Bytef*>(deflated.data()), deflated.size());
                inflated.resize(length);
                fz_drop_buffer(m_ctx, raw);
            }
            const int columns = pdf_dict_get_int(m_ctx, parms, PDF_NAME(Columns));
            const int colors = pdf_dict_get_int(m_ctx, parms, PDF_NAME(Colors));
            const int bpc = pdf_dict_get_int(m_ctx, parms, PDF_NAME(BitsPerComponent));
            for (size_t piece : {size_t{0}, size_t{4096}}) {
                EXPECT_EQ(ReadPredicted(m_ctx, inflated, true, predictor, columns, colors, bpc, piece),
                          ReadPredicted(m_ctx, inflated, false, predictor, columns, colors, bpc, piece))
                    << name << ", object " << num;
            }
        }
    });
}

// --- pdf_resolve_indirect_chain --------------------------------------------

// Every object number of every document, resolved as a chain by the host
// and by the engine, each first on a document just opened (nothing loaded
// yet) and again once loaded: the same object. The generated document's
// chains lead on, round in circles, nowhere and to null.
TEST_F(EngineWrapsTest, ChainsResolveToTheEnginesObjects)
{
    for (const auto& [name, bytes] : Documents()) {
        for (bool hostFirst : {true, false}) {
            pdf_document* doc = OpenPdf(m_ctx, bytes);
            if (doc == nullptr)
                continue;
            const int length = XrefLength(m_ctx, doc);
            for (int num = -1; num <= length + 1; ++num) {
                pdf_obj* ref = nullptr;
                if (!Try(m_ctx, [&] { ref = pdf_new_indirect(m_ctx, doc, num, 0); }))
                    ref = nullptr;
                pdf_obj* first = hostFirst ? pdf_resolve_indirect_chain(m_ctx, ref)
                                           : __real_pdf_resolve_indirect_chain(m_ctx, ref);
                pdf_obj* host = pdf_resolve_indirect_chain(m_ctx, ref);
                pdf_obj* engine = __real_pdf_resolve_indirect_chain(m_ctx, ref);
                EXPECT_EQ(host, engine) << name << ", object " << num;
                EXPECT_EQ(first, engine) << name << ", object " << num;
                pdf_drop_obj(m_ctx, ref);
            }
            pdf_drop_document(m_ctx, doc);
        }
    }
}

// --- pdf_print_encrypted_obj -----------------------------------------------

// Objects made here of every kind, and values at the edges: numbers of
// every size and sign, strings of every byte, names of every byte.
pdf_obj* RandomObject(fz_context* ctx, pdf_document* doc, std::mt19937& rng, int depth)
{
    const int kind = static_cast<int>(rng() % (depth < 3 ? 9 : 7));
    switch (kind) {
    case 0: {
        static const int kInts[] = {0, 1, -1, 7, INT_MAX, INT_MIN, 1000000, -42};
        return pdf_new_int(ctx, kInts[rng() % 8]);
    }
    case 1: {
        static const float kReals[] = {0.f, -0.f, 1.f, -1.5f, 0.1f, 1e-30f, -3e38f, FLT_MAX, FLT_MIN, 1.0e-45f,
                                       123456789.f, 0.000123f, INFINITY, -INFINITY, NAN, 612.f, 0.5f};
        if (rng() % 2)
            return pdf_new_real(ctx, kReals[rng() % (sizeof kReals / sizeof *kReals)]);
        const auto bits = static_cast<uint32_t>(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return pdf_new_real(ctx, f);
    }
    case 2: {
        std::string bytes;
        const int length = static_cast<int>(rng() % 30);
        const int range = static_cast<int>(rng() % 3);
        for (int i = 0; i < length; ++i)
            bytes += static_cast<char>(range == 0 ? 32 + rng() % 95 : range == 1 ? rng() % 128 : rng() % 256);
        if (rng() % 8 == 0)
            bytes.insert(0, rng() % 2 ? "\xFE\xFF" : "\xFF\xFE");
        return pdf_new_string(ctx, bytes.data(), bytes.size());
    }
    case 3: {
        std::string text;
        const int length = static_cast<int>(rng() % 12);
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(1 + rng() % 255);
        return pdf_new_name(ctx, text.c_str());
    }
    case 4:
        return pdf_new_indirect(ctx, doc, static_cast<int>(rng() % 100000), static_cast<int>(rng() % 3));
    case 5:
        return rng() % 2 ? PDF_TRUE : PDF_FALSE;
    case 6:
        return rng() % 2 ? PDF_NULL : PDF_NAME(Type);
    case 7: {
        pdf_obj* array = pdf_new_array(ctx, doc, 4);
        const int length = static_cast<int>(rng() % 6);
        for (int i = 0; i < length; ++i)
            pdf_array_push_drop(ctx, array, RandomObject(ctx, doc, rng, depth + 1));
        return array;
    }
    default: {
        pdf_obj* dict = pdf_new_dict(ctx, doc, 4);
        const int length = static_cast<int>(rng() % 6);
        for (int i = 0; i < length; ++i) {
            const std::string key = "K" + std::to_string(rng() % 10) + (rng() % 4 ? "" : " #()");
            pdf_dict_puts_drop(ctx, dict, key.c_str(), RandomObject(ctx, doc, rng, depth + 1));
        }
        return dict;
    }
    }
}

// The host's printer writes every object the engine's way: objects made
// here, then every object of every document, as a save writes them and in
// ASCII.
TEST_F(EngineWrapsTest, PrintedObjectsAreTheEnginesBytes)
{
    pdf_document* made = pdf_create_document(m_ctx);
    std::mt19937 rng(80);
    for (int i = 0; i < 20000; ++i) {
        pdf_obj* obj = RandomObject(m_ctx, made, rng, 0);
        for (bool ascii : {false, true})
            ASSERT_EQ(Printed(m_ctx, obj, true, ascii), Printed(m_ctx, obj, false, ascii)) << "object " << i;
        pdf_drop_obj(m_ctx, obj);
    }
    pdf_drop_document(m_ctx, made);
    ForEachObject(m_ctx, [&](const std::string& name, pdf_document*, int num, pdf_obj* obj) {
        for (bool ascii : {false, true})
            EXPECT_EQ(Printed(m_ctx, obj, true, ascii), Printed(m_ctx, obj, false, ascii))
                << name << ", object " << num;
    });
}

// --- pdf_tos_make_trm, pdf_tos_move_after_char -----------------------------

// The same float, bit for bit; any two NaNs are the same (which operand's
// NaN an operation passes on depends on the order the compiler gives
// commutative operands).
bool Same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const fz_rect& a, const fz_rect& b)
{
    return Same(a.x0, b.x0) && Same(a.y0, b.y0) && Same(a.x1, b.x1) && Same(a.y1, b.y1);
}

bool Same(const fz_matrix& a, const fz_matrix& b)
{
    return Same(a.a, b.a) && Same(a.b, b.b) && Same(a.c, b.c) && Same(a.d, b.d) && Same(a.e, b.e) && Same(a.f, b.f);
}

bool Same(const pdf_text_object_state& a, const pdf_text_object_state& b)
{
    return a.text == b.text && Same(a.text_bbox, b.text_bbox) && Same(a.tlm, b.tlm) && Same(a.tm, b.tm) &&
           a.text_mode == b.text_mode && a.cid == b.cid && a.gid == b.gid && Same(a.char_bbox, b.char_bbox) &&
           a.fontdesc == b.fontdesc && Same(a.char_tx, b.char_tx) && Same(a.char_ty, b.char_ty);
}

std::string Describe(const pdf_text_object_state& tos, const fz_matrix& trm, int gid)
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "gid %d trm [%g %g %g %g %g %g] advance %g,%g char box [%g %g %g %g] text box [%g %g %g %g] "
                  "tm [%g %g %g %g %g %g]",
                  gid, trm.a, trm.b, trm.c, trm.d, trm.e, trm.f, tos.char_tx, tos.char_ty, tos.char_bbox.x0,
                  tos.char_bbox.y0, tos.char_bbox.x1, tos.char_bbox.y1, tos.text_bbox.x0, tos.text_bbox.y0,
                  tos.text_bbox.x1, tos.text_bbox.y1, tos.tm.a, tos.tm.b, tos.tm.c, tos.tm.d, tos.tm.e, tos.tm.f);
    return text;
}

// Runs of characters of the font shown by the host's text state and the
// engine's side by side, each run from the same state at a size, spacing
// and angle of its own (upright, turned, mirrored, nearly upright, huge,
// tiny and degenerate), the same character ids again and again; after
// every step both states hold the same bits. Returns the first difference.
std::string CompareTextStates(fz_context* ctx, pdf_font_desc* font, const std::vector<int>& cids)
{
    // Runs one after another differ in every part of the matrix, one in
    // its vertical scale alone; the turned-over one at the origin gives
    // boxes with corners at minus zero.
    static const fz_matrix kMatrices[] = {
        {1, 0, 0, 1, 72, 720},          {1, 0, 0, 3, 72, 720},        {0, 1, -1, 0, 300, 100},
        {-1, 0, 0, -1, 500, 500},       {1, 0, 0, -1, 10, 10},        {0.7071f, 0.7071f, -0.7071f, 0.7071f, 0, 0},
        {1, 1e-8f, -1e-8f, 1, 5, 5},    {1, 0, 0.3f, 1, -20, 40},     {1e-8f, 1, -1, 1e-8f, 0, 0},
        {1e6f, 0, 0, 1e6f, -1e9f, 1e9f}, {0, 0, 0, 0, 1, 1},           {-1, 0, -0.f, -1, -0.f, -0.f},
        {2, 0, 0, 2, INFINITY, 0},      {1, 0, 0, 1, NAN, 3},
    };
    struct Spacing {
        float size, scale, charSpace, rise;
    };
    static const Spacing kSpacings[] = {{12, 1, 0, 0}, {0, 1, 0.25f, 0}, {-10, 0.8f, 0, 2.5f}, {1000, 1, 0.25f, 0}};
    for (const Spacing& spacing : kSpacings) {
        for (const fz_matrix& tm : kMatrices) {
            pdf_text_state text{};
            text.font = font;
            text.size = spacing.size;
            text.scale = spacing.scale;
            text.char_space = spacing.charSpace;
            text.rise = spacing.rise;
            pdf_text_object_state states[2];
            std::memset(states, 0, sizeof states);
            for (pdf_text_object_state& tos : states) {
                tos.tm = tm;
                tos.tlm = tm;
                tos.text_bbox = fz_empty_rect;
            }
            for (size_t i = 0; i < cids.size(); ++i) {
                fz_matrix trms[2];
                int gids[2];
                gids[0] = pdf_tos_make_trm(ctx, &states[0], &text, font, cids[i], &trms[0]);
                gids[1] = __real_pdf_tos_make_trm(ctx, &states[1], &text, font, cids[i], &trms[1]);
                if (gids[0] != gids[1] || !Same(trms[0], trms[1]) || !Same(states[0], states[1]))
                    return "character id " + std::to_string(cids[i]) + ": host " +
                           Describe(states[0], trms[0], gids[0]) + "\nengine " + Describe(states[1], trms[1], gids[1]);
                pdf_tos_move_after_char(ctx, &states[0]);
                __real_pdf_tos_move_after_char(ctx, &states[1]);
                if (!Same(states[0], states[1]))
                    return "after character id " + std::to_string(cids[i]) + ": host " +
                           Describe(states[0], trms[0], gids[0]) + "\nengine " + Describe(states[1], trms[1], gids[1]);
            }
        }
    }
    return "";
}

// The character ids to show of a font: every one of a simple font, and a
// sample of a composite font's, each twice; in an order of their own.
std::vector<int> CidsOf(pdf_font_desc* font, std::mt19937& rng)
{
    std::vector<int> cids;
    const int last = font->hmtx_len > 0 ? font->hmtx[font->hmtx_len - 1].hi + 2 : 256;
    for (int cid = 0; cid < std::min(last, 300); ++cid)
        cids.insert(cids.end(), {cid, cid});
    for (int k = 0; k < 200 && last > 300; ++k)
        cids.push_back(static_cast<int>(rng() % static_cast<unsigned>(last)));
    std::shuffle(cids.begin(), cids.end(), rng);
    return cids;
}

// The text states of the host and the engine place every character of a
// standard font, an embedded font and a Type 3 font alike (with the host's
// memo of character metrics and without it), then every font of every
// page of the fixtures.
TEST_F(EngineWrapsTest, TextStatesPlaceCharactersAsTheEnginePlacesThem)
{
    std::mt19937 rng(80);
    int fonts = 0;
    for (const auto& [name, bytes] : Documents()) {
        pdf_document* doc = OpenPdf(m_ctx, bytes);
        if (doc == nullptr)
            continue;
        int pages = 0;
        if (!Try(m_ctx, [&] { pages = pdf_count_pages(m_ctx, doc); }))
            pages = 0;
        for (int page = 0; page < std::min(pages, 5); ++page) {
            pdf_obj* pageObj = nullptr;
            if (!Try(m_ctx, [&] { pageObj = pdf_lookup_page_obj(m_ctx, doc, page); }))
                pageObj = nullptr;
            pdf_obj* resources = pdf_dict_get_inheritable(m_ctx, pageObj, PDF_NAME(Resources));
            pdf_obj* fontDict = pdf_dict_get(m_ctx, resources, PDF_NAME(Font));
            for (int k = 0; k < pdf_dict_len(m_ctx, fontDict); ++k) {
                pdf_font_desc* font = nullptr;
                if (!Try(m_ctx, [&] { font = pdf_load_font(m_ctx, doc, resources, pdf_dict_get_val(m_ctx, fontDict, k)); }))
                    font = nullptr;
                if (font == nullptr)
                    continue;
                ++fonts;
                const std::vector<int> cids = CidsOf(font, rng);
                const std::string without = CompareTextStates(m_ctx, font, cids);
                std::string with;
                {
                    pdfhost::CharMetricsMemo metrics(m_ctx);
                    with = CompareTextStates(m_ctx, font, cids);
                }
                const std::string what =
                    name + ", page " + std::to_string(page + 1) + ", font " +
                    pdf_to_name(m_ctx, pdf_dict_get_key(m_ctx, fontDict, k));
                EXPECT_EQ(without, "") << what << ", without the memo";
                EXPECT_EQ(with, "") << what << ", with the memo";
                pdf_drop_font(m_ctx, font);
            }
        }
        pdf_drop_document(m_ctx, doc);
    }
    EXPECT_GE(fonts, 3);
}

// --- pdf_parse_ind_obj ------------------------------------------------------

// Bytes a stream hands out at most `chunk` at a time (all at once for 0), so
// that an object runs past what the stream holds at every place in it.
struct ChunkState {
    std::string bytes;
    size_t at;
    size_t chunk;
};

int NextChunk(fz_context*, fz_stream* stm, size_t)
{
    auto* state = static_cast<ChunkState*>(stm->state);
    if (state->at == state->bytes.size())
        return EOF;
    const size_t left = state->bytes.size() - state->at;
    const size_t n = state->chunk == 0 ? left : std::min(state->chunk, left);
    stm->rp = reinterpret_cast<unsigned char*>(&state->bytes[state->at]);
    stm->wp = stm->rp + n;
    state->at += n;
    stm->pos += static_cast<int64_t>(n);
    return *stm->rp++;
}

void DropChunks(fz_context*, void* state)
{
    delete static_cast<ChunkState*>(state);
}

fz_stream* OpenChunks(fz_context* ctx, const std::string& bytes, size_t chunk)
{
    auto* state = new ChunkState{bytes, 0, chunk};
    fz_stream* stm = nullptr;
    if (!Try(ctx, [&] { stm = fz_new_stream(ctx, state, NextChunk, DropChunks); }))
        return nullptr;
    return stm;
}

std::string Hex(const char* data, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// An object to the bit: kinds, values (a real's bits), bytes, keys in order,
// and whether a name is the engine's own object.
std::string Describe(fz_context* ctx, pdf_obj* obj)
{
    if (obj == nullptr)
        return "none";
    if (pdf_is_indirect(ctx, obj))
        return std::to_string(pdf_to_num(ctx, obj)) + " " + std::to_string(pdf_to_gen(ctx, obj)) + " R";
    if (obj == PDF_NULL)
        return "null";
    if (obj == PDF_TRUE || obj == PDF_FALSE)
        return obj == PDF_TRUE ? "true" : "false";
    if (pdf_is_int(ctx, obj))
        return "int " + std::to_string(pdf_to_int64(ctx, obj));
    if (pdf_is_real(ctx, obj)) {
        const float value = pdf_to_real(ctx, obj);
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return "real " + std::to_string(bits);
    }
    if (pdf_is_name(ctx, obj)) {
        const char* text = pdf_to_name(ctx, obj);
        return (obj < PDF_LIMIT ? "/*" : "/") + Hex(text, std::strlen(text));
    }
    if (pdf_is_string(ctx, obj))
        return "(" + Hex(pdf_to_str_buf(ctx, obj), pdf_to_str_len(ctx, obj)) + ")";
    std::string out;
    if (pdf_is_array(ctx, obj)) {
        out = "[";
        for (int i = 0; i < pdf_array_len(ctx, obj); ++i)
            out += " " + Describe(ctx, pdf_array_get(ctx, obj, i));
        return out + " ]";
    }
    if (pdf_is_dict(ctx, obj)) {
        out = "<<";
        for (int i = 0; i < pdf_dict_len(ctx, obj); ++i)
            out += " " + Describe(ctx, pdf_dict_get_key(ctx, obj, i)) + " " +
                   Describe(ctx, pdf_dict_get_val(ctx, obj, i));
        return out + " >>";
    }
    return "?";
}

// The object read (dropped here), or the error raised, and where the read
// left the stream.
std::string Outcome(fz_context* ctx, fz_stream* stm, bool read, pdf_obj* obj)
{
    std::string out = read ? Describe(ctx, obj) : std::string("raised: ") + fz_caught_message(ctx);
    pdf_drop_obj(ctx, obj);
    int64_t at = -1;
    Try(ctx, [&] { at = fz_tell(ctx, stm); });
    return out + "; at " + std::to_string(at);
}

// An indirect object read from the stream by the host (through the wrap)
// or by the engine: the object, what the function gives back, and where it
// left the stream.
std::string ReadIndirect(fz_context* ctx, pdf_document* doc, fz_stream* stm, bool wrapped)
{
    pdf_obj* obj = nullptr;
    int num = -1;
    int gen = -1;
    int64_t streamOffset = -1;
    int repair = 0;
    const bool read = Try(ctx, [&] {
        obj = wrapped ? pdf_parse_ind_obj(ctx, doc, stm, &num, &gen, &streamOffset, &repair)
                      : __real_pdf_parse_ind_obj(ctx, doc, stm, &num, &gen, &streamOffset, &repair);
    });
    return Outcome(ctx, stm, read, obj) + "; num " + std::to_string(num) + " gen " + std::to_string(gen) +
           " stream " + std::to_string(streamOffset) + " repair " + std::to_string(repair);
}

// Whether the host's reader reads the text itself (rather than leaving it to
// the engine).
bool HostReads(fz_context* ctx, pdf_document* doc, const std::string& text)
{
    fz_stream* stm = OpenChunks(ctx, text, 0);
    pdf_obj* obj = nullptr;
    bool read = false;
    Try(ctx, [&] {
        int num = 0;
        int gen = 0;
        int64_t streamOffset = 0;
        read = pdfhost::ObjectParser::ParseIndirect(ctx, doc, stm, &obj, &num, &gen, &streamOffset);
    });
    pdf_drop_obj(ctx, obj);
    fz_drop_stream(ctx, stm);
    return read;
}

struct SyntaxCase {
    std::string body;  // what stands between "obj" and "endobj"
    bool hostReads;    // read by the host, not left to the engine
};

std::vector<SyntaxCase> ObjectBodies()
{
    std::vector<SyntaxCase> cases = {
        {"<</Type /Catalog /Pages 2 0 R>>", true},
        {"<<>>", true},
        {"[]", true},
        {"% a comment\n<</A 1 % another\r/B [1 2 R 3] %\r\n/C 2 0 R>>", true},
        {"<</A/B/C[1 2]/D(x)/E<41>/F<<>>>>", true},
        // Strings: every escape, octal escapes of one to three digits (and
        // past a byte), lines joined, parentheses, ends of lines kept.
        {R"((\n\r\t\b\f\(\)\\\q\%))", true},
        {R"((\1\12\123\1234\777\400\8\08\0))", true},
        {"(line\\\ncontinued\\\r\nand\\\ragain\\\r\\\n)", true},
        {R"((nested (parens) and \) (unbalanced\( ok)))", true},
        {"(raw\r\nends\rof\nlines\x01\xff)", true},
        {"()", true},
        // Hexadecimal strings: white space, an odd count of digits, cases.
        {"<41 42\n4>", true},
        {"<>", true},
        {"<aBcD eF0\t\f\r>", true},
        {"<4>", true},
        {"<41X2>", false},
        // Names: #xx, names the engine knows and names it does not, the
        // empty name; "#00" and a '#' without two digits the engine reads
        // its own way.
        {"[/A#20B /#41#62 /a#2F /Type /Pages /F1 / /Type#31 /ASCII85Decode]", true},
        {"/A#00B", false},
        {"/A#4", false},
        {"/A#G1", false},
        {"/" + std::string(126, 'n'), true},
        {"/" + std::string(127, 'n'), false},
        {"/" + std::string(120, 'n') + "#41#41#41#41#41#41", true},
        {"/" + std::string(121, 'n') + "#41#41#41#41#41#41", false},
        // Numbers the engine reads as the host does, and forms it reads its
        // own way.
        {"[.5 -.5 5. +3 00012 -0 0.000 -0.0 +.25 123456789.5 1.0000001 -3.4028235 0.000000001]", true},
        {"[2147483647 -2147483647 0000000002147483647 0 -1]", true},
        {"[1234567890.5]", false},
        {"[2147483648]", false},
        {"[-2147483648]", false},
        {"[99999999999999999999]", false},
        {"[1e5]", false},
        {"[--5]", false},
        {"[5-3]", false},
        {"[1.2.3]", false},
        {"[+-1]", false},
        {"[-]", false},
        {"[.]", false},
        {"[0." + std::string(40, '1') + "]", false},
        // Containers and references.
        {"[null true false [] <<>>]", true},
        {"[[[1]] <</A [1 2 0 R <</B null>>]>>]", true},
        {"[1 0 R 2 0 R 3 4 5 R 6 7]", true},
        {"[1 2 3 R 4 5]", true},
        {"<</A 1 0 R /B 7 /C 8 /D 9 0 R>>", true},
        {"<</A 1 /A 2 /B 3 /A 4>>", true},
        {"<</A 1 2 >>", false},
        {"<</A 1 (x)>>", false},
        {"<</A>>", false},
        {"<<(a) 1>>", false},
        {"[1 R]", false},
        {"[8388608 0 R]", false},
        {"[1 65536 R]", false},
        {"[-1 0 R]", false},
        {"<</A foo>>", false},
        {"{1}", false},
        {"[1 2 R", false},
        {"<</A (unterminated", false},
        {"<</A 1>", false},
        // Objects that are not containers.
        {"5", true},
        {"5 0 R", true},
        {"-7", true},
        {"", true},
        {"true", true},
        {"/Name", true},
        {"3.25", true},
        {"5 0", false},
        {std::string(60, '[') + std::string(60, ']'), true},
        {std::string(70, '[') + std::string(70, ']'), false},
    };
    // A dictionary the engine sorts as it grows, and a long array.
    std::string dict = "<<";
    for (int i = 0; i < 150; ++i)
        dict += "/K" + std::to_string((i * 37) % 150) + " " + std::to_string(i) + " ";
    cases.push_back({dict + ">>", true});
    std::string array = "[";
    for (int i = 0; i < 1000; ++i)
        array += std::to_string(i) + (i % 3 == 2 ? " R " : " ");
    cases.push_back({array + "]", true});
    return cases;
}

// Whole texts at an object's place in a file: headers, what follows the
// object, the end of line after "stream", and bytes that end early.
std::vector<SyntaxCase> IndirectTexts()
{
    std::vector<SyntaxCase> cases = {
        {"1 0 obj\n<</Length 3>>\nstream\nabc\nendstream\nendobj\n", true},
        {"1 0 obj <</Length 3>> stream\r\nabc", true},
        {"1 0 obj <</Length 3>> stream  \nabc", true},
        {"1 0 obj <</Length 3>> stream\rabc", false},
        {"1 0 obj <</Length 3>> stream\tabc", false},
        {"1 0 obj <</Length 3>> stream", false},
        {"1 0 obj 5 stream\nabc", true},
        {"1 0 obj\n<<>>\n2 0 obj\n<<>>\nendobj\n", false},
        {"1 0 obj <<>>endobj", false},
        {"1 0 obj <<>>endobj ", true},
        {"1 0 obj <<>>endobj%", true},
        {"1 0 obj endobj ", true},
        {"12 3 obj (x) endobj\n", true},
        {"  % leading\r\n 1 0 obj 1 endobj\n", true},
        {"+1 00 obj 1 endobj\n", true},
        {"x 0 obj <<>> endobj\n", false},
        {"1 x obj <<>> endobj\n", false},
        {"1 0 objx <<>> endobj\n", false},
        {"1 0 <<>> endobj\n", false},
        {"1 70000 obj 1 endobj\n", false},
        {"8388608 0 obj 1 endobj\n", false},
        {"-1 0 obj 1 endobj\n", false},
        {"1.0 0 obj 1 endobj\n", false},
        {"1 0 obj 1 endstream\n", false},
        {"1 0 newobj\n", false},
        {"", false},
    };
    for (const SyntaxCase& body : ObjectBodies())
        cases.push_back({"7 0 obj\n" + body.body + "\nendobj\n", body.hostReads});
    return cases;
}

// Every text read through the wrap and by the engine, its bytes handed out
// whole and a few at a time: the same object, number, generation, stream
// offset and repair flag, and the stream left at the same place. The host
// reads what the table says it does.
TEST_F(EngineWrapsTest, IndirectObjectsReadAsTheEngineReadsThem)
{
    pdf_document* doc = pdf_create_document(m_ctx);
    for (const SyntaxCase& text : IndirectTexts()) {
        for (size_t chunk : {0, 1, 2, 3, 7, 64}) {
            fz_stream* host = OpenChunks(m_ctx, text.body, chunk);
            fz_stream* engine = OpenChunks(m_ctx, text.body, chunk);
            EXPECT_EQ(ReadIndirect(m_ctx, doc, host, true), ReadIndirect(m_ctx, doc, engine, false))
                << text.body << " (" << chunk << " bytes at a time)";
            fz_drop_stream(m_ctx, host);
            fz_drop_stream(m_ctx, engine);
        }
        EXPECT_EQ(HostReads(m_ctx, doc, text.body), text.hostReads) << text.body;
    }
    pdf_drop_document(m_ctx, doc);
}

// A name is the engine's own object through the host's memo exactly when
// the engine's pdf_new_name gives its own object for it (which is not so for
// every name of its list).
TEST_F(EngineWrapsTest, KnownNamesAreTheOnesTheEngineFinds)
{
    int found = 0;
    for (intptr_t i = PDF_ENUM_FALSE + 1; i < PDF_ENUM_LIMIT; ++i) {
        const char* text = pdf_to_name(m_ctx, reinterpret_cast<pdf_obj*>(i));
        pdf_obj* engines = pdf_new_name(m_ctx, text);
        EXPECT_EQ(pdfhost::ObjectParser::KnownName(m_ctx, text, std::strlen(text)),
                  engines < PDF_LIMIT ? engines : nullptr)
            << text;
        found += engines < PDF_LIMIT;
        pdf_drop_obj(m_ctx, engines);
    }
    EXPECT_GT(found, 400);
    for (const char* text : {"Typ", "Types", "", "F1"})
        EXPECT_EQ(pdfhost::ObjectParser::KnownName(m_ctx, text, std::strlen(text)), nullptr) << text;
}

// Every object of every document, read at its place in the file through the
// wrap and by the engine: the same. The host reads every object of the
// document made here itself.
TEST_F(EngineWrapsTest, ObjectsOfEveryDocumentReadAsTheEngineReadsThem)
{
    for (const auto& [name, bytes] : Documents()) {
        pdf_document* doc = OpenPdf(m_ctx, bytes);
        ASSERT_TRUE(doc != nullptr || name != "generated");
        if (doc == nullptr)
            continue;
        int objects = 0;
        int hostRead = 0;
        for (int num = 1; num < XrefLength(m_ctx, doc); ++num) {
            pdf_xref_entry* entry = nullptr;
            if (!Try(m_ctx, [&] { entry = pdf_get_xref_entry_no_null(m_ctx, doc, num); }) || entry == nullptr ||
                entry->type != 'n')
                continue;
            const int64_t offset = entry->ofs;
            std::string read[2];
            for (bool wrapped : {true, false}) {
                Try(m_ctx, [&] { fz_seek(m_ctx, doc->file, offset, SEEK_SET); });
                read[wrapped] = ReadIndirect(m_ctx, doc, doc->file, wrapped);
            }
            EXPECT_EQ(read[1], read[0]) << name << ", object " << num;
            ++objects;
            Try(m_ctx, [&] { fz_seek(m_ctx, doc->file, offset, SEEK_SET); });
            pdf_obj* obj = nullptr;
            int n = 0;
            int g = 0;
            int64_t streamOffset = 0;
            if (Try(m_ctx, [&] {
                    hostRead += pdfhost::ObjectParser::ParseIndirect(m_ctx, doc, doc->file, &obj, &n, &g,
                                                                     &streamOffset);
                }))
                pdf_drop_obj(m_ctx, obj);
        }
        if (name == "generated") {
            EXPECT_GT(objects, 50);
            EXPECT_EQ(hostRead, objects);
        }
        pdf_drop_document(m_ctx, doc);
    }
}

}  // namespace
