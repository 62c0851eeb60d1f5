#include "LinearBarcodeEncoder.h"

#include "Barcode.h"
#include "LinearBarcodePatterns.h"
#include "ModuleRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(LinearBarcodePatternsTest, EveryTableKeepsItsSymbologysRule)
{
    std::set<uint16_t> seen;
    for (int v = 0; v < kCode39CharacterCount; ++v) {
        const uint16_t p = kCode39Patterns[v];
        int wideBars = 0;
        int wideSpaces = 0;
        for (int e = 0; e < 9; ++e) {
            if ((p >> (8 - e)) & 1)
                (e % 2 == 0 ? wideBars : wideSpaces)++;
        }
        EXPECT_LT(p, 0x200u) << v;
        // Three of nine elements wide: two bars and a space, or (for
        // "$", "/", "+" and "%") three spaces.
        EXPECT_TRUE((wideBars == 2 && wideSpaces == 1) || (wideBars == 0 && wideSpaces == 3))
            << kCode39Characters[v];
        EXPECT_TRUE(seen.insert(p).second) << kCode39Characters[v];
    }

    seen.clear();
    for (int v = 0; v < kCode93ValueCount; ++v) {
        // Nine modules from a bar to a space: three bars and three spaces
        // of 1 to 4 modules.
        const uint16_t p = kCode93Patterns[v];
        EXPECT_LT(p, 0x200u) << v;
        EXPECT_EQ((p >> 8) & 1, 1) << v;
        EXPECT_EQ(p & 1, 0) << v;
        const std::vector<int> runs = ModuleRuns(p, 9);
        EXPECT_EQ(runs.size(), 6u) << v;
        for (int run : runs)
            EXPECT_LE(run, 4) << v;
        EXPECT_TRUE(seen.insert(kCode93Patterns[v]).second) << v;
    }

    std::set<std::string> widths;
    for (int v = 0; v < kCode128ValueCount; ++v) {
        const std::string w = kCode128Widths[v];
        const size_t elements = v == kCode128Stop ? 7 : 6;
        ASSERT_EQ(w.size(), elements) << v;
        int modules = 0;
        int barModules = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            EXPECT_TRUE(w[i] >= '1' && w[i] <= '4') << v;
            modules += w[i] - '0';
            if (i % 2 == 0)
                barModules += w[i] - '0';
        }
        EXPECT_EQ(modules, v == kCode128Stop ? 13 : 11) << v;
        EXPECT_EQ(barModules % 2, 0) << v;
        EXPECT_TRUE(widths.insert(w).second) << v;
    }

    seen.clear();
    for (int d = 0; d < 10; ++d) {
        // Seven modules, light first: two spaces and two bars, an odd
        // number of dark modules.
        const uint8_t a = kEANSetA[d];
        EXPECT_EQ(a & 0x40, 0) << d;
        EXPECT_EQ(a & 1, 1) << d;
        EXPECT_EQ(ModuleRuns(a, 7).size(), 4u) << d;
        EXPECT_EQ(__builtin_popcount(a) % 2, 1) << d;
        EXPECT_TRUE(seen.insert(a).second) << d;
        // Digits 3 to 7 take set B three times, except after a 0.
        const std::string parity = kEANParity[d];
        ASSERT_EQ(parity.size(), 5u);
        EXPECT_EQ(std::count(parity.begin(), parity.end(), 'E'), d == 0 ? 0 : 3) << d;
    }
}

std::vector<int> Values(int type, const CString& text, CString* error = nullptr)
{
    std::vector<int> values;
    CString message;
    bool ok = false;
    if (type == CBarcode::kCode39)
        ok = CLinearBarcodeEncoder::GetCode39Values(text, values, message);
    else if (type == CBarcode::kCode93)
        ok = CLinearBarcodeEncoder::GetCode93Values(text, values, message);
    else
        ok = CLinearBarcodeEncoder::GetCode128Values(text, values, message);
    if (error != nullptr)
        *error = message;
    return ok ? values : std::vector<int>();
}

TEST(LinearBarcodeEncoderTest, SymbolValuesWithChecks)
{
    const int c39 = CBarcode::kCode39;
    const int c93 = CBarcode::kCode93;
    const int c128 = CBarcode::kCode128;
    struct {
        int type;
        const char* text;
        std::vector<int> values;
    } cases[] = {
        // Capitals between start and stop.
        {c39, "abc", {39, 10, 11, 12, 39}},
        // (+)A; C = 2 x 46 + 10 mod 47, K = 3 x 46 + 2 x 10 + 8 mod 47.
        {c93, "a", {47, 46, 10, 8, 25, 47}},
        // DEL is (%)T, 1 ($)A, ":" (/)Z; "$" and "%" are values of their
        // own.
        {c93, "\x7f", {47, 44, 29, 23, 25, 47}},
        {c93, "\x01:", {47, 43, 10, 45, 35, 45, 35, 47}},
        {c93, "$%", {47, 39, 42, 26, 39, 47}},
        // Start B, 17, 18, (104 + 17 + 2 x 18) mod 103, Stop.
        {c128, "12", {104, 17, 18, 54, 106}},
        // Code C, two pairs, code B, "A".
        {c128, "\xc7" "1234\xc8" "A", {104, 99, 12, 34, 100, 33, 70, 106}},
        // Shift carries one set-A control character; set B goes on.
        {c128, "a\xc6\x01" "b", {104, 65, 98, 65, 66, 0, 106}},
        // FNC1 in set C keeps set C.
        {c128, "\xc7\xca" "99", {104, 99, 102, 99, 86, 106}},
    };
    for (const auto& c : cases) {
        CString error;
        EXPECT_EQ(Values(c.type, c.text, &error), c.values) << c.text << ": " << error;
    }
    int digits[13];
    CString error;
    for (const char* text : {"123456789012", "1234567890125", "12345678901299"}) {
        ASSERT_TRUE(CLinearBarcodeEncoder::GetEAN13Digits(text, digits, error)) << text;
        EXPECT_EQ(digits[12], 8) << text;
    }
    ASSERT_TRUE(CLinearBarcodeEncoder::GetEAN13Digits("12345", digits, error));
    EXPECT_EQ((std::vector<int>(digits, digits + 13)), (std::vector<int>{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 3}));
}

TEST(LinearBarcodeEncoderTest, TextNoReaderWouldAcceptIsRefusedWithItsPosition)
{
    struct {
        int type;
        const char* text;
        const char* message;
    } cases[] = {
        {CBarcode::kCode39, "a_b", "Code 39 cannot encode \"_\" (character 2)"},
        {CBarcode::kCode39, "AB*C", "Code 39 cannot encode \"*\" (character 3): it marks the start"},
        {CBarcode::kCode93, "ab\xe9", "Code 93 cannot encode byte 0xE9 (character 3)"},
        {CBarcode::kCode128, "A\x7f", "Code 128 cannot encode byte 0x7F (character 2) in set B"},
        {CBarcode::kCode128, "A\xcb",
         "Code 128 cannot encode byte 0xCB (character 2): it stands for a start"},
        {CBarcode::kCode128, "\xce", "byte 0xCE (character 1): it stands for a start or stop code"},
        {CBarcode::kCode128, "\xc9" "a", "Code 128 cannot encode \"a\" (character 2) in set A"},
        {CBarcode::kCode128, "\xc7" "12A", "\"A\" (character 4) in set C, which takes pairs of digits"},
        {CBarcode::kCode128, "\xc7" "123", "\"3\" (character 4): set C takes digits in pairs"},
        {CBarcode::kCode128, "ab\xc6", "shift (character 3) is not followed by a character of set A"},
        {CBarcode::kCode128, "\xc6" "a", "shift (character 1) is not followed by a character of set A"},
        {CBarcode::kEAN13, "12a456789012",
         "EAN-13 cannot encode \"a\" (character 3): it takes digits only"},
        {CBarcode::kEAN13, "1234 ", "EAN-13 cannot encode a space (character 5)"},
        {7, "123", "unknown linear barcode type 7"},
    };
    for (const auto& c : cases) {
        CBarcodeModules modules;
        CString error;
        EXPECT_FALSE(CLinearBarcodeEncoder::Encode(c.type, c.text, modules, error)) << c.text;
        EXPECT_NE(std::string(error).find(c.message), std::string::npos) << c.text << ": " << error;
    }
    // The module buffer holds 4096 entries: Code 39 takes ten per character.
    CBarcodeModules modules;
    CString error;
    EXPECT_TRUE(CLinearBarcodeEncoder::Encode(CBarcode::kCode39, CString(std::string(407, 'A').c_str()),
                                              modules, error));
    EXPECT_EQ(modules.GetCount(), 4090);
    EXPECT_FALSE(CLinearBarcodeEncoder::Encode(CBarcode::kCode39, CString(std::string(408, 'A').c_str()),
                                               modules, error));
    EXPECT_NE(std::string(error).find("more than 4096 module entries"), std::string::npos) << error;
}

TEST(LinearBarcodeEncoderTest, SymbolsRunFromStartToTheirLastBar)
{
    struct {
        int type;
        const char* text;
        int modules;
        // Light modules after the last bar (the Code 39 inter-character gap).
        int trailingLight;
    } cases[] = {
        // Five characters of 3 wide and 6 narrow elements and a gap.
        {CBarcode::kCode39, "abc", 5 * 16, 1},
        // Six symbols of nine modules and the termination bar.
        {CBarcode::kCode93, "a", 6 * 9 + 1, 0},
        {CBarcode::kCode128, "12", 4 * 11 + 13, 0},
        {CBarcode::kEAN13, "123456789012", 95, 0},
    };
    for (const auto& c : cases) {
        CBarcodeModules modules;
        CString error;
        ASSERT_TRUE(CLinearBarcodeEncoder::Encode(c.type, c.text, modules, error)) << error;
        const std::string bits = modules.ToModuleString().GetString();
        EXPECT_EQ(static_cast<int>(bits.size()), c.modules) << c.text;
        EXPECT_EQ(modules.GetModuleCount(), c.modules) << c.text;
        EXPECT_EQ(bits.front(), '1') << c.text;
        EXPECT_EQ(bits.find_last_of('1'), bits.size() - 1 - c.trailingLight) << c.text;
    }
    // EAN-13 marks its guards: 101 at both ends, 01010 in the middle.
    CBarcodeModules modules;
    CString error;
    ASSERT_TRUE(CLinearBarcodeEncoder::Encode(CBarcode::kEAN13, "590123412345", modules, error));
    std::string guards;
    for (int i = 0; i < modules.GetCount(); ++i) {
        if (modules.GetAt(i) & CBarcodeModules::kGuard)
            guards += (modules.GetAt(i) & CBarcodeModules::kDark) ? '1' : '0';
    }
    EXPECT_EQ(guards, "10101010101");
    EXPECT_EQ(modules.ToModuleString().Mid(45, 5), "01010");
}

}  // namespace
