/*
 * Builds the generator polynomials of all levels into one table, which Compute then uses to divide
 * the data by the polynomial of its level. Every subtraction adds the modulus first, so values
 * stay within 0 to 928 and no remainder turns negative.
 */
#include "Pdf417ErrorCorrection.h"

#include <cstddef>
#include <vector>

namespace {

const int kModulus = CPdf417ErrorCorrection::kModulus;

// The coefficients of every level, low power first.
class CGeneratorTables {
public:
    CGeneratorTables()
    {
        for (int level = 0; level <= CPdf417ErrorCorrection::kMaxLevel; ++level) {
            const int count = CPdf417ErrorCorrection::GetCodewordCount(level);
            // Multiplies the monic polynomial by (x - 3^i) for i = 1 .. count.
            std::vector<int> poly(1, 1);
            int root = 1;
            for (int i = 1; i <= count; ++i) {
                root = root * 3 % kModulus;
                std::vector<int> next(poly.size() + 1, 0);
                for (std::size_t j = 0; j < poly.size(); ++j) {
                    next[j + 1] = (next[j + 1] + poly[j]) % kModulus;
                    // For level 0 the roots are 3 and 9: the polynomial goes from {1} to {926, 1}
                    // and then to {27, 917, 1}, which is x^2 - 12x + 27 modulo 929.
                    next[j] = (next[j] + kModulus - root * poly[j] % kModulus) % kModulus;
                }
                poly.swap(next);
            }
            // The leading coefficient is 1 and is left implicit, so exactly count coefficients
            // remain.
            poly.pop_back();
            m_levels[level] = poly;
        }
    }

    const int* Get(int level) const { return m_levels[level].data(); }

private:
    std::vector<int> m_levels[CPdf417ErrorCorrection::kMaxLevel + 1];
};

}  // namespace

int CPdf417ErrorCorrection::GetCodewordCount(int nLevel)
{
    if (nLevel < 0 || nLevel > kMaxLevel)
        return 0;
    return 2 << nLevel;
}

const int* CPdf417ErrorCorrection::GetCoefficients(int nLevel)
{
    if (nLevel < 0 || nLevel > kMaxLevel)
        return nullptr;
    static const CGeneratorTables tables;
    return tables.Get(nLevel);
}

bool CPdf417ErrorCorrection::Compute(const int* pData, int nDataCount, int nLevel, int* pCodewords)
{
    const int* coefficients = GetCoefficients(nLevel);
    if (coefficients == nullptr)
        return false;
    const int count = GetCodewordCount(nLevel);
    // The remainder of data(x) x^k divided by the generator, by the shift
    // register of the division; the codewords are its negation.
    std::vector<int> remainder(count, 0);
    for (int i = 0; i < nDataCount; ++i) {
        const int feedback = (pData[i] + remainder[count - 1]) % kModulus;
        // Runs downwards because each cell needs the old value of the cell below it.
        for (int j = count - 1; j > 0; --j)
            remainder[j] = (remainder[j - 1] + kModulus - feedback * coefficients[j] % kModulus) % kModulus;
        remainder[0] = (kModulus - feedback * coefficients[0] % kModulus) % kModulus;
    }
    // The highest power comes out first. With the single data codeword 1 at level 0 the remainder
    // is {902, 12} and the codewords are 917, 27. The outer modulo keeps a zero remainder at 0
    // instead of 929.
    for (int j = 0; j < count; ++j)
        pCodewords[j] = (kModulus - remainder[count - 1 - j]) % kModulus;
    return true;
}
