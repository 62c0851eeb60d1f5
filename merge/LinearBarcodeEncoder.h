// CLinearBarcodeEncoder: turns a text into the modules of a Code 39, Code 93
// (full ASCII), Code 128 or EAN-13 symbol, from start to stop pattern,
// without quiet zones.
//
// CBarcodeModules is the module buffer the encoders write: at most 4096
// entries of one byte each, bit 0 a dark module, bit 1 a wide element
// (three modules; Code 39 only), bit 2 an EAN-13 guard module. Code 39
// writes one entry per element, inter-character gaps included; the others
// one entry per module.
//
// Every encoder answers false with a message naming what cannot be encoded
// (the character and its position, counted from 1 in the text as given).
#pragma once

#include <cstdint>
#include <vector>

#include "mfc/String.h"

class CBarcodeModules {
public:
    static constexpr int kCapacity = 4096;
    static constexpr uint8_t kDark = 1;
    static constexpr uint8_t kWide = 2;
    static constexpr uint8_t kGuard = 4;

    void Clear() { m_nCount = 0; }
    // False, nothing added, when the buffer is full.
    bool Add(uint8_t entry);
    int GetCount() const { return m_nCount; }
    uint8_t GetAt(int nIndex) const { return m_entries[nIndex]; }
    // Modules covered by the entries (a wide entry three).
    int GetModuleCount() const;
    // One character per module, '1' dark and '0' light.
    CString ToModuleString() const;

private:
    uint8_t m_entries[kCapacity] = {};
    int m_nCount = 0;
};

class CLinearBarcodeEncoder {
public:
    // The symbol values from start to stop, check characters included.
    // Code 39: the text in capitals between two "*"; no check character.
    static bool GetCode39Values(const CString& strText, std::vector<int>& values, CString& strError);
    // Code 93: start, the full-ASCII values (a shift and a letter for
    // characters outside the 43 of the symbology), C, K, stop.
    static bool GetCode93Values(const CString& strText, std::vector<int>& values, CString& strError);
    // Code 128: Start B, the values, the check value, Stop. Bytes 195 to
    // 202 give the values 95 to 102 (199 code C; 200 code B in set
    // A, FNC4 in set B; 201 code A in set B, FNC4 in set A; 202 FNC1;
    // 198 shifts the next character into the other of sets A and B); in set
    // C the text gives pairs of digits, 200, 201 and 202 code B, code A and
    // FNC1. Start and stop codes (bytes 203 to 206), a shift without a
    // character of the other set after it and anything but two digits in
    // set C are refused.
    static bool GetCode128Values(const CString& strText, std::vector<int>& values, CString& strError);
    // EAN-13: the first 12 characters (a shorter text padded with "0" on the
    // right, a 13th character dropped) and the check digit.
    static bool GetEAN13Digits(const CString& strText, int digits[13], CString& strError);

    // Clears the buffer and writes the symbol of the type (CBarcode::kCode39
    // to CBarcode::kEAN13); false
    // for text the type cannot encode, a symbol beyond the buffer or
    // another type.
    static bool Encode(int nType, const CString& strText, CBarcodeModules& modules, CString& strError);
};
