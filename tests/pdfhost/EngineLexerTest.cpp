// The host's copy of the engine's lexer against the engine's own, token by
// token, on the same bytes: hand-written edge cases of every kind of token
// and many random inputs of PDF syntax, each handed out whole, a byte at a
// time and in chunks of random sizes (so refills fall inside numbers, names,
// escapes and hex digits), into the small and the large buffer, and with a
// read error part way.
#include "internal/EngineLexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Hands out its bytes in chunks: all at once (size 0), or of the sizes a
// seeded sequence gives up to `largest`; from `failAt` on, a refill raises.
struct Chunks {
    std::string data;
    size_t at = 0;
    size_t largest = 0;
    uint32_t seed = 1;
    size_t failAt = SIZE_MAX;
    unsigned char buffer[64];
};

int NextChunk(fz_context* ctx, fz_stream* stm, size_t)
{
    auto* chunks = static_cast<Chunks*>(stm->state);
    if (chunks->at >= chunks->failAt)
        fz_throw(ctx, FZ_ERROR_GENERIC, "the disk went away");
    if (chunks->at >= chunks->data.size())
        return EOF;
    size_t n = chunks->data.size() - chunks->at;
    const unsigned char* from = reinterpret_cast<const unsigned char*>(chunks->data.data()) + chunks->at;
    if (chunks->largest > 0) {
        chunks->seed = chunks->seed * 1103515245u + 12345u;
        n = std::min(n, 1 + (chunks->seed >> 16) % chunks->largest);
        std::memcpy(chunks->buffer, from, n);
        from = chunks->buffer;
    }
    stm->rp = const_cast<unsigned char*>(from);
    stm->wp = stm->rp + n;
    stm->pos += static_cast<int64_t>(n);
    chunks->at += n;
    return *stm->rp++;
}

void DropChunks(fz_context*, void*) {}

std::vector<std::string>* g_warnings = nullptr;

void Quiet(void*, const char*) {}

void Warned(void*, const char* message)
{
    if (g_warnings != nullptr)
        g_warnings->push_back(message);
}

// A lexer's buffer, cleared so that what a token leaves in it can be
// compared, small or large as the engine's are.
pdf_lexbuf* NewBuffer(fz_context* ctx, bool large)
{
    auto* lexbuf = static_cast<pdf_lexbuf_large*>(fz_calloc(ctx, 1, sizeof(pdf_lexbuf_large)));
    pdf_lexbuf_init(ctx, &lexbuf->base, large ? PDF_LEXBUF_LARGE : PDF_LEXBUF_SMALL);
    return &lexbuf->base;
}

void DropBuffer(fz_context* ctx, pdf_lexbuf* buf)
{
    pdf_lexbuf_fin(ctx, buf);
    fz_free(ctx, buf);
}

// The next token by the host's lexer or the engine's.
pdf_token LexWith(bool host, fz_context* ctx, fz_stream* stm, pdf_lexbuf* buf, bool strings)
{
    if (host)
        return pdfhost::engine_lexer::Lex(ctx, stm, buf, strings);
    return strings ? pdf_lex(ctx, stm, buf) : pdf_lex_no_string(ctx, stm, buf);
}

// A token as a line: the token, where the stream stands and its flags, the
// buffer's size, and what the token left in the buffer.
std::string Describe(fz_context* ctx, pdf_token tok, fz_stream* stm, const pdf_lexbuf* buf)
{
    std::string line = std::to_string(tok) + " @" + std::to_string(fz_tell(ctx, stm)) + (stm->eof ? " eof" : "") +
                       (stm->error ? " error" : "") + " size " + std::to_string(buf->size);
    switch (tok) {
    case PDF_TOK_NAME:
    case PDF_TOK_STRING:
        line += " [" + std::string(buf->scratch, buf->len) + "]";
        break;
    case PDF_TOK_INT:
        line += " " + std::to_string(buf->i);
        break;
    case PDF_TOK_REAL: {
        uint32_t bits;
        std::memcpy(&bits, &buf->f, sizeof bits);
        line += " " + std::to_string(bits);
        break;
    }
    case PDF_TOK_EOF:
    case PDF_TOK_OPEN_ARRAY:
    case PDF_TOK_CLOSE_ARRAY:
    case PDF_TOK_OPEN_DICT:
    case PDF_TOK_CLOSE_DICT:
    case PDF_TOK_OPEN_BRACE:
    case PDF_TOK_CLOSE_BRACE:
        break;
    default:
        // Keywords, numbers read as keywords and errors: the text in the
        // buffer.
        line += " {" + std::string(buf->scratch, strnlen(buf->scratch, buf->size)) + "}";
        break;
    }
    return line;
}

// What one lexer made of the input: every token described, and the
// warnings.
std::vector<std::string> Tokens(fz_context* ctx, const Chunks& source, bool large, bool strings, bool host)
{
    std::vector<std::string> out;
    std::vector<std::string> warnings;
    g_warnings = &warnings;
    Chunks chunks = source;
    fz_stream* stm = fz_new_stream(ctx, &chunks, NextChunk, DropChunks);
    pdf_lexbuf* buf = NewBuffer(ctx, large);
    fz_try(ctx)
    {
        for (int count = 0; count < 100000; ++count) {
            const pdf_token tok = LexWith(host, ctx, stm, buf, strings);
            out.push_back(Describe(ctx, tok, stm, buf));
            if (tok == PDF_TOK_EOF)
                break;
        }
        fz_flush_warnings(ctx);
    }
    fz_always(ctx)
    {
        DropBuffer(ctx, buf);
        fz_drop_stream(ctx, stm);
    }
    fz_catch(ctx)
    {
        out.push_back(std::string("raised: ") + fz_caught_message(ctx));
    }
    g_warnings = nullptr;
    for (const std::string& warning : warnings)
        out.push_back("warning: " + warning);
    return out;
}

class EngineLexerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        ASSERT_NE(m_ctx, nullptr);
        fz_set_warning_callback(m_ctx, Warned, nullptr);
        // The read errors raised on purpose are not printed.
        fz_set_error_callback(m_ctx, Quiet, nullptr);
    }
    void TearDown() override { fz_drop_context(m_ctx); }

    // Both lexers on the input, every way it can be handed out; the first
    // difference fails the test with the input named.
    void ExpectSame(const std::string& input, const std::string& name)
    {
        const size_t chunkings[] = {0, 1, 3, 17, 64};
        for (size_t largest : chunkings) {
            for (int way = 0; way < 4; ++way) {
                Chunks chunks;
                chunks.data = input;
                chunks.largest = largest;
                chunks.seed = static_cast<uint32_t>(input.size() * 7 + largest);
                const bool large = way & 1;
                const bool strings = (way & 2) == 0;
                if (largest == 3 && way == 0)
                    chunks.failAt = input.size() / 2;
                const std::vector<std::string> engine = Tokens(m_ctx, chunks, large, strings, false);
                const std::vector<std::string> host = Tokens(m_ctx, chunks, large, strings, true);
                ASSERT_EQ(host, engine) << name << ", chunks up to " << largest << ", way " << way;
            }
        }
    }

    fz_context* m_ctx = nullptr;
};

TEST_F(EngineLexerTest, EveryKindOfTokenAsTheEngineReadsIt)
{
    const std::string longName = "/" + std::string(300, 'n');
    const std::string longString = "(" + std::string(70000, 's') + ")";
    const std::string longHex = "<" + std::string(140001, 'a') + ">";
    const std::string longNumber = std::string(400, '7') + " " + std::string(300, '1') + "." + std::string(300, '2');
    const std::vector<std::string> cases = {
        "<< /Type /Page /Kids [1 0 R 2 0 R] /Count 2 >>",
        "123 -45 +6 .5 -.5 1.2.3 --5 ---7.5 1-2 -+3 +-4 12345678901 99999999999.5 0.000000000000-5684342",
        "1e5 12a 4294967296 -2147483648 2147483648.25 1234567890123.5 -0 -0.0 . - + 007 .000001 3.40282347e38",
        "340282366920938463463374607431768211456.0 0.0000000000000000000000000000000000000000000001",
        "/A#20B /#41#42 /#4 /#G1 /#00 /#0 /##41 /#4g /a/b/c/ / /#", longName, longName + "#41",
        "(a\\(b\\)c) (nested (paren) here) (\\101\\1011\\7\\777\\8) (\\\n cont) (\\\r\n x) (\\\rx) (esc\\q\\n\\r\\t\\b\\f)",
        "(unterminated", "(ends in escape\\", "(octal at end\\1", "(octal at end\\12",
        "<41 42 4> <4G> <>>> <414", "<<>>", "< 4 1 >", "<\x80>", longString, longHex, longNumber,
        "true false null R obj endobj stream endstream xref trailer startxref newobj BT Tj ' \" foo\x80" "bar",
        "truex Rx nullnull endobjx \x7f \x01", "% comment\r\n1 % another\n2 %eof", "%\r%\n%",
        "{ } ) > >>x << [ ] ( ) <", "\x00\t\f\r\n 1\x00 2", "", " ", "1", "/", "<", ">", "(", "#", "\\",
        "0 0 612 792 re f q 1 0 0 1 72 720 cm BT /F1 12 Tf (Hello) Tj ET Q",
    };
    for (size_t i = 0; i < cases.size(); ++i)
        ExpectSame(cases[i], "case " + std::to_string(i));
}

TEST_F(EngineLexerTest, RandomSyntaxAsTheEngineReadsIt)
{
    static const char kAlphabet[] = "()<>[]{}/%#\\\\0123456789012345+-..  \n\r\t\f\x00"
                                    "abcdefABCDEFnrtRobjstreamxrefnulltrue\x80\xff\x7f";
    std::mt19937 rng(20261217);
    for (int i = 0; i < 6000; ++i) {
        const size_t length = i % 50 == 0 ? rng() % 5000 : rng() % 300;
        std::string input;
        for (size_t k = 0; k < length; ++k) {
            if (rng() % 16 == 0)
                input += static_cast<char>(rng() % 256);
            else
                input += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        }
        ExpectSame(input, "random input " + std::to_string(i));
        if (HasFatalFailure())
            return;
    }
}

// Real files, whole (their streams' bytes lexed as they come): both lexers
// in step, token by token, on the same chunks.
TEST_F(EngineLexerTest, RealFilesAsTheEngineReadsThem)
{
    const char* overridden = std::getenv("MORVANTIS_FIXTURES_DIR");
    const std::filesystem::path dir = overridden != nullptr ? overridden : MORVANTIS_FIXTURES_DIR;
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error))
        GTEST_SKIP() << "fixtures folder absent: " << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        Chunks chunks[2];
        chunks[0].data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        chunks[0].largest = 61;
        chunks[1] = chunks[0];
        // The engine's lexer first, the host's second, in step.
        fz_stream* streams[2];
        pdf_lexbuf* buffers[2];
        for (int k = 0; k < 2; ++k) {
            streams[k] = fz_new_stream(m_ctx, &chunks[k], NextChunk, DropChunks);
            buffers[k] = NewBuffer(m_ctx, true);
        }
        std::string difference;
        for (long tokens = 1;; ++tokens) {
            std::string lines[2];
            pdf_token tok = PDF_TOK_EOF;
            for (int k = 0; k < 2; ++k) {
                tok = LexWith(k == 1, m_ctx, streams[k], buffers[k], true);
                lines[k] = Describe(m_ctx, tok, streams[k], buffers[k]);
            }
            if (lines[0] != lines[1]) {
                difference = "token " + std::to_string(tokens) + ": engine " + lines[0] + ", host " + lines[1];
                break;
            }
            if (tok == PDF_TOK_EOF)
                break;
        }
        for (int k = 0; k < 2; ++k) {
            DropBuffer(m_ctx, buffers[k]);
            fz_drop_stream(m_ctx, streams[k]);
        }
        EXPECT_EQ(difference, "") << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
