#include "Pdf417Encoder.h"

#include "Pdf417ErrorCorrection.h"
#include "ModuleRuns.h"
#include "Pdf417Patterns.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const int kModulus = 929;

int PowMod(int base, int exponent)
{
    long long result = 1;
    for (int i = 0; i < exponent; ++i)
        result = result * base % kModulus;
    return static_cast<int>(result);
}

// The polynomial of the codewords, first one highest, at x.
int Evaluate(const std::vector<int>& codewords, int x)
{
    long long value = 0;
    for (int c : codewords)
        value = (value * x + c) % kModulus;
    return static_cast<int>(value);
}

TEST(Pdf417PatternsTest, EveryPatternHasFourBarsAndFourSpacesInItsCluster)
{
    for (int cluster = 0; cluster < 3; ++cluster) {
        std::set<uint32_t> seen;
        for (int value = 0; value < 929; ++value) {
            const uint32_t pattern = kPdf417Patterns[cluster][value];
            ASSERT_LT(pattern, 1u << 17) << cluster << "/" << value;
            ASSERT_EQ((pattern >> 16) & 1, 1u) << cluster << "/" << value;
            const std::vector<int> w = ModuleRuns(pattern, 17);
            ASSERT_EQ(w.size(), 8u) << cluster << "/" << value;
            for (int width : w)
                EXPECT_LE(width, 6) << cluster << "/" << value;
            EXPECT_EQ((w[0] - w[2] + w[4] - w[6] + 18) % 9, 3 * cluster) << cluster << "/" << value;
            EXPECT_TRUE(seen.insert(pattern).second) << cluster << "/" << value;
        }
    }
    EXPECT_EQ(ModuleRuns(kPdf417StartPattern, kPdf417StartModules), (std::vector<int>{8, 1, 1, 1, 1, 1, 1, 3}));
    EXPECT_EQ(ModuleRuns(kPdf417StopPattern, kPdf417StopModules), (std::vector<int>{7, 1, 1, 3, 1, 1, 1, 2, 1}));
}

TEST(Pdf417ErrorCorrectionTest, CodewordsMakeTheGeneratorDivideTheSymbol)
{
    // The published coefficients of the two lowest levels.
    const int* level0 = CPdf417ErrorCorrection::GetCoefficients(0);
    const int* level1 = CPdf417ErrorCorrection::GetCoefficients(1);
    EXPECT_EQ(std::vector<int>(level0, level0 + 2), (std::vector<int>{27, 917}));
    EXPECT_EQ(std::vector<int>(level1, level1 + 4), (std::vector<int>{522, 568, 723, 809}));

    std::mt19937 random(417);
    for (int level = 0; level <= 8; ++level) {
        const int count = CPdf417ErrorCorrection::GetCodewordCount(level);
        ASSERT_EQ(count, 2 << level);
        std::vector<int> codewords(928 - count);
        for (int& c : codewords)
            c = static_cast<int>(random() % kModulus);
        std::vector<int> check(count);
        ASSERT_TRUE(CPdf417ErrorCorrection::Compute(codewords.data(), static_cast<int>(codewords.size()), level,
                                                    check.data()));
        codewords.insert(codewords.end(), check.begin(), check.end());
        for (int i = 1; i <= count; ++i)
            ASSERT_EQ(Evaluate(codewords, PowMod(3, i)), 0) << "level " << level << " root 3^" << i;
    }
    int unused[2];
    EXPECT_FALSE(CPdf417ErrorCorrection::Compute(unused, 0, 9, unused));
    EXPECT_EQ(CPdf417ErrorCorrection::GetCoefficients(-1), nullptr);
}

std::string Segments(const std::string& text)
{
    std::vector<Pdf417Segment> segments;
    SplitPdf417Segments(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), segments);
    std::string result;
    for (const Pdf417Segment& s : segments)
        result += (result.empty() ? "" : " ") + std::string(1, s.m_cKind) + std::to_string(s.m_nStart) + "-" +
                  std::to_string(s.m_nEnd);
    return result;
}

TEST(Pdf417EncoderTest, SegmentsFollowRunsOfDigitsTextAndBytes)
{
    struct {
        std::string text;
        std::string segments;
    } cases[] = {
        {"1234567890123", "N0-13"},
        {"123456789012A", "T0-13"},
        {"12345678", "N0-8"},
        {"1234567", "T0-7"},
        {"NO DATA", "T0-7"},
        {"AB1234567890123456CD", "T0-2 N2-18 T18-20"},
        // One byte between text runs of 3 or more joins them.
        {"abc\xe9" "def", "T0-7"},
        {"a\xe9" "b", "B0-3"},
        // A text run of 5 takes in a single byte beside it; two bytes stay.
        {"Hello\x01", "T0-6"},
        {"Hello\x01\x02World", "T0-5 B5-7 T7-12"},
        {"\xff\xfe", "B0-2"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Segments(c.text), c.segments) << c.text;
}

std::vector<int> DataCodewords(const std::string& text)
{
    std::vector<Pdf417Segment> segments;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    SplitPdf417Segments(bytes, static_cast<int>(text.size()), segments);
    std::vector<int> codewords;
    EXPECT_TRUE(EncodePdf417Segments(bytes, segments, codewords)) << text;
    return codewords;
}

TEST(Pdf417EncoderTest, CompactionCodewords)
{
    struct {
        std::string text;
        std::vector<int> codewords;
    } cases[] = {
        // Upper case, then a latch to mixed for the digits, a filler last.
        {"PDF417", {453, 178, 121, 239}},
        // Seven values and a filler, no leading latch.
        {"NO DATA", {404, 783, 19, 29}},
        {"000213298174000", {902, 1, 624, 434, 632, 282, 200}},
        // Latch to lower case, a shift to upper case for one letter.
        {"aBc", {810, 811, 89}},
        // A byte inside text goes by byte shift at a codeword boundary.
        {"AB\x80" "CD", {1, 913, 128, 63}},
        {"ABC\x80" "DE", {1, 89, 913, 128, 94}},
        // A lone byte beside short text makes one byte segment.
        {"A\x80", {901, 65, 128}},
        // Text after digits latches back to text.
        {"1234567890123x", {902, 17, 110, 836, 811, 223, 900, 833}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataCodewords(c.text), c.codewords) << c.text;

    const std::string bytes = "alcool!";
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::vector<int> codewords;
    ASSERT_TRUE(EncodePdf417Segments(data, {Pdf417Segment{'B', 0, 6}}, codewords));
    EXPECT_EQ(codewords, (std::vector<int>{924, 163, 238, 432, 766, 244}));
    codewords.clear();
    ASSERT_TRUE(EncodePdf417Segments(data, {Pdf417Segment{'B', 0, 7}}, codewords));
    EXPECT_EQ(codewords, (std::vector<int>{901, 163, 238, 432, 766, 244, 33}));
}

TEST(Pdf417EncoderTest, ShapeLevelAndLimits)
{
    struct {
        std::string text;
        int error;
        int columns;
        int rows;
        int level;
    } cases[] = {
        {"NO DATA", kPdf417ErrorNone, 1, 13, 2},
        // 120 modules a row: whole bytes.
        {std::string(88, 'A'), kPdf417ErrorNone, 3, 21, 3},
        // 926 data codewords fill the largest symbol at level 0.
        {std::string(2710, '7'), kPdf417ErrorNone, 16, 58, 0},
        {std::string(2711, '7'), kPdf417ErrorTextTooBig, 0, 0, 0},
        {std::string(5420, 'A'), kPdf417ErrorTextTooBig, 0, 0, 0},
        {std::string(5421, '7'), kPdf417ErrorTextTooBig, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Pdf417Symbol symbol;
        InitPdf417Symbol(symbol);
        symbol.m_pText = c.text.c_str();
        EncodePdf417Symbol(symbol);
        ASSERT_EQ(symbol.m_nError, c.error) << c.text.size();
        if (c.error != kPdf417ErrorNone) {
            EXPECT_TRUE(symbol.m_bitmap.empty());
            continue;
        }
        EXPECT_EQ(symbol.m_nCodeColumns, c.columns) << c.text.size();
        EXPECT_EQ(symbol.m_nCodeRows, c.rows) << c.text.size();
        EXPECT_EQ(symbol.m_nErrorLevel, c.level) << c.text.size();
        EXPECT_EQ(symbol.m_nCodewordCount, c.columns * c.rows);
        EXPECT_EQ(symbol.m_nBitColumns, 17 * c.columns + 69);
        // The length descriptor counts the data area, padding included.
        const int check = CPdf417ErrorCorrection::GetCodewordCount(c.level);
        EXPECT_EQ(symbol.m_codewords[0], symbol.m_nCodewordCount - check);
        const std::vector<int> all(symbol.m_codewords, symbol.m_codewords + symbol.m_nCodewordCount);
        EXPECT_EQ(Evaluate(all, 3), 0);

        // Every row runs from the start pattern to the stop pattern.
        for (int r = 0; r < symbol.m_nCodeRows; ++r) {
            uint32_t start = 0;
            uint32_t stop = 0;
            for (int k = 0; k < kPdf417StartModules; ++k)
                start = start << 1 | (IsPdf417ModuleDark(symbol, r, k) ? 1 : 0);
            for (int k = symbol.m_nBitColumns - kPdf417StopModules; k < symbol.m_nBitColumns; ++k)
                stop = stop << 1 | (IsPdf417ModuleDark(symbol, r, k) ? 1 : 0);
            ASSERT_EQ(start, kPdf417StartPattern) << "row " << r;
            ASSERT_EQ(stop, kPdf417StopPattern) << "row " << r;
        }
        EXPECT_FALSE(IsPdf417ModuleDark(symbol, 0, symbol.m_nBitColumns));
        FreePdf417Bitmap(symbol);
        EXPECT_TRUE(symbol.m_bitmap.empty());
    }
    // "NO DATA": the descriptor 5, then the four text codewords.
    Pdf417Symbol symbol;
    InitPdf417Symbol(symbol);
    symbol.m_pText = "NO DATA";
    EncodePdf417Symbol(symbol);
    EXPECT_EQ(std::vector<int>(symbol.m_codewords, symbol.m_codewords + 5), (std::vector<int>{5, 404, 783, 19, 29}));
}

}  // namespace
