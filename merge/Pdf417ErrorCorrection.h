// CPdf417ErrorCorrection: the Reed-Solomon error-correction codewords of
// PDF417 symbols, over the numbers modulo 929.
//
// Level L (0 to 8) adds 2^(L+1) codewords. Its generator polynomial is the
// product of (x - 3^i) for i = 1 .. 2^(L+1); the coefficients are computed
// once, on first use, from that product.
#pragma once

class CPdf417ErrorCorrection {
public:
    static constexpr int kModulus = 929;
    static constexpr int kMaxLevel = 8;

    // 2^(L+1); 0 for a level outside 0 to 8.
    static int GetCodewordCount(int nLevel);
    // The generator's coefficients a(0) .. a(k-1) of
    // x^k + a(k-1) x^(k-1) + ... + a(0), each 0 to 928; null for a level
    // outside 0 to 8.
    static const int* GetCoefficients(int nLevel);
    // Writes the level's k codewords for the data codewords (each 0 to
    // 928) to pCodewords, in the order they follow the data: the data and
    // the codewords together form a polynomial, highest power first, that
    // the generator divides. False, nothing written, for a level outside 0
    // to 8.
    static bool Compute(const int* pData, int nDataCount, int nLevel, int* pCodewords);
};
