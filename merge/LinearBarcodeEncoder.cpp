#include "LinearBarcodeEncoder.h"

#include <cstring>

#include "Barcode.h"
#include "LinearBarcodePatterns.h"

namespace {

const char kCode93Direct[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
const int kCode93LetterA = 10;

// Code 128 values of the bytes 195 to 206.
const int kFunctionByteOffset = 100;
const uint8_t kFirstFunctionByte = 195;
const uint8_t kLastFunctionByte = 202;
const uint8_t kFirstStartStopByte = 203;
const uint8_t kLastStartStopByte = 206;
const uint8_t kShiftByte = 198;
const uint8_t kCodeCByte = 199;
const uint8_t kCodeBByte = 200;
const uint8_t kCodeAByte = 201;
const uint8_t kFnc1Byte = 202;
const int kCode128Shift = 98;
const int kCode128CodeC = 99;
const int kCode128CodeB = 100;
const int kCode128CodeA = 101;
const int kCode128Fnc1 = 102;

uint8_t ByteAt(const CString& text, int index)
{
    return static_cast<uint8_t>(text.GetString()[index]);
}

// "x" for a visible ASCII character, else its byte value.
CString DescribeByte(uint8_t b)
{
    CString text;
    if (b > 32 && b < 127)
        text.Format("\"%c\"", b);
    else if (b == ' ')
        text = "a space";
    else
        text.Format("byte 0x%02X", b);
    return text;
}

bool Refuse(CString& error, const char* symbology, uint8_t b, int index, const char* why)
{
    error.Format("%s cannot encode %s (character %d)%s", symbology, DescribeByte(b).GetString(), index + 1, why);
    return false;
}

// --- Code 93 -------------------------------------------------------------

int Code93Direct(uint8_t b)
{
    const void* found = b == 0 ? nullptr : std::memchr(kCode93Direct, b, sizeof kCode93Direct - 1);
    return found == nullptr ? -1 : static_cast<int>(static_cast<const char*>(found) - kCode93Direct);
}

// The standard's full-ASCII form of one character: one value, or a shift
// and a letter.
bool AppendCode93(uint8_t b, std::vector<int>& values)
{
    int shift;
    char letter;
    if (b >= 128)
        return false;
    const int direct = Code93Direct(b);
    if (direct >= 0) {
        values.push_back(direct);
        return true;
    }
    if (b == 0) {
        shift = kCode93ShiftPercent;
        letter = 'U';
    } else if (b <= 26) {
        shift = kCode93ShiftDollar;
        letter = static_cast<char>('A' + b - 1);
    } else if (b <= 31) {
        shift = kCode93ShiftPercent;
        letter = static_cast<char>('A' + b - 27);
    } else if (b <= ',') {
        shift = kCode93ShiftSlash;
        letter = static_cast<char>('A' + b - '!');
    } else if (b == ':') {
        shift = kCode93ShiftSlash;
        letter = 'Z';
    } else if (b <= '?') {
        shift = kCode93ShiftPercent;
        letter = static_cast<char>('F' + b - ';');
    } else if (b == '@') {
        shift = kCode93ShiftPercent;
        letter = 'V';
    } else if (b <= '_') {
        shift = kCode93ShiftPercent;
        letter = static_cast<char>('K' + b - '[');
    } else if (b == '`') {
        shift = kCode93ShiftPercent;
        letter = 'W';
    } else if (b <= 'z') {
        shift = kCode93ShiftPlus;
        letter = static_cast<char>('A' + b - 'a');
    } else {
        shift = kCode93ShiftPercent;
        letter = static_cast<char>('P' + b - '{');
    }
    values.push_back(shift);
    values.push_back(kCode93LetterA + letter - 'A');
    return true;
}

// Weights 1 to maxWeight from the right end, repeating, modulo 47.
int Code93Check(const std::vector<int>& values, size_t first, int maxWeight)
{
    int sum = 0;
    const size_t count = values.size() - first;
    for (size_t i = 0; i < count; ++i)
        sum += values[first + i] * static_cast<int>((count - 1 - i) % maxWeight + 1);
    return sum % 47;
}

// --- Code 128 ------------------------------------------------------------

enum CodeSet { kSetA, kSetB, kSetC };

// The value of a data byte in set A or B; -1 when it has none.
int Code128DataValue(CodeSet set, uint8_t b)
{
    if (set == kSetB)
        return b >= 32 && b <= 126 ? b - 32 : -1;
    if (b < 32)
        return b + 64;
    return b <= 95 ? b - 32 : -1;
}

bool IsDigit(uint8_t b)
{
    return b >= '0' && b <= '9';
}

bool IsFunctionByte(uint8_t b)
{
    return b >= kFirstFunctionByte && b <= kLastFunctionByte;
}

const char* SetName(CodeSet set)
{
    return set == kSetA ? "A" : set == kSetB ? "B" : "C";
}

// --- Modules -------------------------------------------------------------

bool AddModules(CBarcodeModules& modules, uint32_t pattern, int count, uint8_t extra = 0)
{
    for (int bit = count - 1; bit >= 0; --bit) {
        if (!modules.Add(static_cast<uint8_t>(((pattern >> bit) & 1) ? CBarcodeModules::kDark | extra : extra)))
            return false;
    }
    return true;
}

bool AddCode39(const std::vector<int>& values, CBarcodeModules& modules)
{
    for (int value : values) {
        const uint16_t pattern = kCode39Patterns[value];
        for (int element = 0; element < 9; ++element) {
            uint8_t entry = element % 2 == 0 ? CBarcodeModules::kDark : 0;
            if ((pattern >> (8 - element)) & 1)
                entry |= CBarcodeModules::kWide;
            if (!modules.Add(entry))
                return false;
        }
        if (!modules.Add(0))
            return false;
    }
    return true;
}

bool AddCode93(const std::vector<int>& values, CBarcodeModules& modules)
{
    for (int value : values) {
        if (!AddModules(modules, kCode93Patterns[value], 9))
            return false;
    }
    // The termination bar.
    return modules.Add(CBarcodeModules::kDark);
}

bool AddCode128(const std::vector<int>& values, CBarcodeModules& modules)
{
    for (int value : values) {
        const char* widths = kCode128Widths[value];
        for (int element = 0; widths[element] != '\0'; ++element) {
            for (int m = 0; m < widths[element] - '0'; ++m) {
                if (!modules.Add(element % 2 == 0 ? CBarcodeModules::kDark : 0))
                    return false;
            }
        }
    }
    return true;
}

uint32_t EANCode(int digit, char set)
{
    const uint32_t a = kEANSetA[digit];
    const uint32_t c = ~a & 0x7f;
    if (set != 'B')
        return set == 'A' ? a : c;
    uint32_t b = 0;
    for (int bit = 0; bit < 7; ++bit)
        b |= ((c >> bit) & 1) << (6 - bit);
    return b;
}

bool AddEAN13(const int digits[13], CBarcodeModules& modules)
{
    const char* parity = kEANParity[digits[0]];
    bool ok = AddModules(modules, 0x5, 3, CBarcodeModules::kGuard);
    ok = ok && AddModules(modules, EANCode(digits[1], 'A'), 7);
    for (int i = 2; i <= 6; ++i)
        ok = ok && AddModules(modules, EANCode(digits[i], parity[i - 2] == 'O' ? 'A' : 'B'), 7);
    ok = ok && AddModules(modules, 0x0a, 5, CBarcodeModules::kGuard);
    for (int i = 7; i <= 12; ++i)
        ok = ok && AddModules(modules, EANCode(digits[i], 'C'), 7);
    return ok && AddModules(modules, 0x5, 3, CBarcodeModules::kGuard);
}

}  // namespace

bool CBarcodeModules::Add(uint8_t entry)
{
    if (m_nCount >= kCapacity)
        return false;
    m_entries[m_nCount++] = entry;
    return true;
}

int CBarcodeModules::GetModuleCount() const
{
    int count = 0;
    for (int i = 0; i < m_nCount; ++i)
        count += (m_entries[i] & kWide) ? 3 : 1;
    return count;
}

CString CBarcodeModules::ToModuleString() const
{
    std::string text;
    for (int i = 0; i < m_nCount; ++i)
        text.append((m_entries[i] & kWide) ? 3 : 1, (m_entries[i] & kDark) ? '1' : '0');
    return CString(text.c_str());
}

bool CLinearBarcodeEncoder::GetCode39Values(const CString& strText, std::vector<int>& values, CString& strError)
{
    values.assign(1, kCode39StartStop);
    for (int i = 0; i < strText.GetLength(); ++i) {
        uint8_t b = ByteAt(strText, i);
        if (b >= 'a' && b <= 'z')
            b = static_cast<uint8_t>(b - 'a' + 'A');
        if (b == '*')
            return Refuse(strError, "Code 39", b, i, ": it marks the start and the end of the symbol");
        const void* found = b == 0 ? nullptr : std::memchr(kCode39Characters, b, kCode39CharacterCount);
        if (found == nullptr)
            return Refuse(strError, "Code 39", b, i, "");
        values.push_back(static_cast<int>(static_cast<const char*>(found) - kCode39Characters));
    }
    values.push_back(kCode39StartStop);
    return true;
}

bool CLinearBarcodeEncoder::GetCode93Values(const CString& strText, std::vector<int>& values, CString& strError)
{
    values.assign(1, kCode93StartStop);
    for (int i = 0; i < strText.GetLength(); ++i) {
        if (!AppendCode93(ByteAt(strText, i), values))
            return Refuse(strError, "Code 93", ByteAt(strText, i), i, "");
    }
    values.push_back(Code93Check(values, 1, 20));
    values.push_back(Code93Check(values, 1, 15));
    values.push_back(kCode93StartStop);
    return true;
}

bool CLinearBarcodeEncoder::GetCode128Values(const CString& strText, std::vector<int>& values, CString& strError)
{
    values.assign(1, kCode128StartB);
    CodeSet set = kSetB;
    const int length = strText.GetLength();
    int i = 0;
    while (i < length) {
        const uint8_t b = ByteAt(strText, i);
        if (b >= kFirstStartStopByte && b <= kLastStartStopByte)
            return Refuse(strError, "Code 128", b, i, ": it stands for a start or stop code");
        if (set == kSetC) {
            if (b == kCodeBByte || b == kCodeAByte || b == kFnc1Byte) {
                values.push_back(b == kCodeBByte ? kCode128CodeB : b == kCodeAByte ? kCode128CodeA : kCode128Fnc1);
                set = b == kCodeBByte ? kSetB : b == kCodeAByte ? kSetA : kSetC;
                ++i;
                continue;
            }
            if (!IsDigit(b))
                return Refuse(strError, "Code 128", b, i, " in set C, which takes pairs of digits");
            if (i + 1 >= length)
                return Refuse(strError, "Code 128", b, i, ": set C takes digits in pairs");
            if (!IsDigit(ByteAt(strText, i + 1)))
                return Refuse(strError, "Code 128", ByteAt(strText, i + 1), i + 1,
                              " in set C, which takes pairs of digits");
            values.push_back((b - '0') * 10 + (ByteAt(strText, i + 1) - '0'));
            i += 2;
            continue;
        }
        if (IsFunctionByte(b)) {
            values.push_back(b - kFunctionByteOffset);
            ++i;
            if (b == kCodeCByte) {
                set = kSetC;
            } else if (b == kCodeBByte && set == kSetA) {
                set = kSetB;
            } else if (b == kCodeAByte && set == kSetB) {
                set = kSetA;
            } else if (b == kShiftByte) {
                // The shift carries one character of the other set.
                const CodeSet other = set == kSetA ? kSetB : kSetA;
                const int value = i < length ? Code128DataValue(other, ByteAt(strText, i)) : -1;
                if (value < 0) {
                    strError.Format("Code 128 shift (character %d) is not followed by a character of set %s", i,
                                    SetName(other));
                    return false;
                }
                values.push_back(value);
                ++i;
            }
            continue;
        }
        const int value = Code128DataValue(set, b);
        if (value < 0) {
            CString why;
            why.Format(" in set %s", SetName(set));
            return Refuse(strError, "Code 128", b, i, why);
        }
        values.push_back(value);
        ++i;
    }
    int sum = values[0];
    for (size_t k = 1; k < values.size(); ++k)
        sum = (sum + static_cast<int>(k) * values[k]) % 103;
    values.push_back(sum);
    values.push_back(kCode128Stop);
    return true;
}

bool CLinearBarcodeEncoder::GetEAN13Digits(const CString& strText, int digits[13], CString& strError)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const uint8_t b = i < strText.GetLength() ? ByteAt(strText, i) : '0';
        if (b < '0' || b > '9')
            return Refuse(strError, "EAN-13", b, i, ": it takes digits only");
        digits[i] = b - '0';
        sum += digits[i] * (i % 2 == 0 ? 1 : 3);
    }
    digits[12] = (10 - sum % 10) % 10;
    return true;
}

bool CLinearBarcodeEncoder::Encode(int nType, const CString& strText, CBarcodeModules& modules, CString& strError)
{
    modules.Clear();
    std::vector<int> values;
    int digits[13];
    bool added;
    switch (nType) {
    case CBarcode::kCode39:
        if (!GetCode39Values(strText, values, strError))
            return false;
        added = AddCode39(values, modules);
        break;
    case CBarcode::kCode93:
        if (!GetCode93Values(strText, values, strError))
            return false;
        added = AddCode93(values, modules);
        break;
    case CBarcode::kCode128:
        if (!GetCode128Values(strText, values, strError))
            return false;
        added = AddCode128(values, modules);
        break;
    case CBarcode::kEAN13:
        if (!GetEAN13Digits(strText, digits, strError))
            return false;
        added = AddEAN13(digits, modules);
        break;
    default:
        strError.Format("unknown linear barcode type %d", nType);
        return false;
    }
    if (!added) {
        strError.Format("the barcode text needs more than %d module entries", CBarcodeModules::kCapacity);
        return false;
    }
    return true;
}
