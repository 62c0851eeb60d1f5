// The host's copies of the engine's matrix and rectangle arithmetic against
// the engine's own functions, on random operands and on the values where
// they could part: zeros of both signs, infinities, NaN, the infinite and
// empty boxes, turned-over and near-upright matrices.
#include "internal/EngineMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

namespace em = pdfhost::engine_math;

// The same float (bit for bit); any two NaNs are the same, whatever their
// sign: which operand's NaN an operation passes on depends on the order the
// compiler gives commutative operands.
bool Same(float a, float b)
{
    // memcmp instead of ==, which would take 0.f and -0.f for equal; NaNs need their own test
    // because their bits can differ.
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Six decimals a coordinate, so 1e-30 prints as 0.000000: the text is a hint at the operands, not
// their exact bits.
std::string Text(fz_rect r)
{
    return std::to_string(r.x0) + " " + std::to_string(r.y0) + " " + std::to_string(r.x1) + " " + std::to_string(r.y1);
}

bool Same(fz_rect a, fz_rect b)
{
    return Same(a.x0, b.x0) && Same(a.y0, b.y0) && Same(a.x1, b.x1) && Same(a.y1, b.y1);
}

bool Same(fz_point a, fz_point b)
{
    return Same(a.x, b.x) && Same(a.y, b.y);
}

bool Same(fz_matrix a, fz_matrix b)
{
    return Same(a.a, b.a) && Same(a.b, b.b) && Same(a.c, b.c) && Same(a.d, b.d) && Same(a.e, b.e) && Same(a.f, b.f);
}

// The seed is fixed and each draw moves one shared generator on, so every run gives the same
// operands; an added, dropped or reordered draw changes all that follow.
class Operands {
public:
    float Next()
    {
        static const float kEdges[] = {0.f, -0.f, 1.f, -1.f, FLT_EPSILON, -FLT_EPSILON, FLT_EPSILON / 2, 1e-30f,
                                       -1e-30f, 1e30f, -1e30f, static_cast<float>(FZ_MIN_INF_RECT),
                                       static_cast<float>(FZ_MAX_INF_RECT), INFINITY, -INFINITY, NAN, 12.f, 0.5f,
                                       612.f, -792.f};
        switch (m_rng() % 4) {
        case 0:
            return kEdges[m_rng() % (sizeof kEdges / sizeof *kEdges)];
        case 1: {
            // Any bit pattern may come up, so denormals and NaNs with odd payloads too.
            const auto bits = static_cast<uint32_t>(m_rng());
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        case 2:
            // A fraction from -1 to 1 in millionths, times a power of two from -20 to 19: draws of
            // 1500000 and 25 give 0.5 * 2^5 = 16. The draw is unsigned, so it is cast before the
            // subtraction, which would wrap below zero.
            return std::ldexp(static_cast<float>(static_cast<int64_t>(m_rng() % 2000001) - 1000000) / 1e6f,
                              static_cast<int>(m_rng() % 40) - 20);
        default:
            // Eighths from -125 to 125, which a float holds exactly: a draw of 1004 gives 0.5.
            return static_cast<float>(static_cast<int>(m_rng() % 2001) - 1000) / 8.f;
        }
    }

    fz_matrix Matrix()
    {
        fz_matrix m = {Next(), Next(), Next(), Next(), Next(), Next()};
        // Upright or nearly so: a drawn 12 leaves b at 1.2e-8, below FLT_EPSILON but not zero.
        if (m_rng() % 3 == 0) {
            m.b = m_rng() % 2 ? 0.f : Next() * 1e-9f;
            m.c = m_rng() % 2 ? 0.f : -0.f;
        }
        // Drawn apart from the case above, so both can apply and leave a, b, c and d all zero.
        if (m_rng() % 5 == 0) {
            m.a = 0.f;
            m.d = m_rng() % 2 ? 0.f : FLT_EPSILON / 4;
        }
        return m;
    }

    fz_rect Rect()
    {
        switch (m_rng() % 7) {
        case 0:
            return fz_infinite_rect;
        case 1:
            return fz_empty_rect;
        default:
            // The corners are not sorted, so x0 may lie past x1.
            return {Next(), Next(), Next(), Next()};
        }
    }

    fz_point Point() { return {Next(), Next()}; }

private:
    std::mt19937_64 m_rng{20261217};
};

TEST(EngineMathTest, GivesTheEnginesFloats)
{
    Operands operands;
    // The first difference ends the test; the index printed with it finds the same operands in the
    // next run.
    for (int i = 0; i < 300000; ++i) {
        const fz_matrix m = operands.Matrix();
        const fz_matrix n = operands.Matrix();
        const fz_rect r = operands.Rect();
        const fz_rect s = operands.Rect();
        const fz_point p = operands.Point();
        const float x = operands.Next(), y = operands.Next();
        ASSERT_TRUE(Same(em::Concat(m, n), fz_concat(m, n))) << i;
        ASSERT_TRUE(Same(em::TransformRect(r, m), fz_transform_rect(r, m))) << i << ": " << Text(r);
        fz_rect expanded = r;
        em::Expand(expanded, 1);
        ASSERT_TRUE(Same(expanded, fz_expand_rect(r, 1))) << i << ": " << Text(r);
        // Expand changes its argument in place, so each comparison starts from a fresh copy.
        expanded = r;
        em::Expand(expanded, x);
        ASSERT_TRUE(Same(expanded, fz_expand_rect(r, x))) << i << ": " << Text(r);
        fz_rect united = r;
        em::Unite(united, s);
        ASSERT_TRUE(Same(united, fz_union_rect(r, s))) << i << ": " << Text(r) << " / " << Text(s);
        fz_matrix moved = m;
        em::PreTranslate(moved, x, y);
        ASSERT_TRUE(Same(moved, fz_pre_translate(m, x, y))) << i;
        ASSERT_TRUE(Same(em::TransformVector(p, m), fz_transform_vector(p, m))) << i;
        ASSERT_TRUE(Same(em::NormalizeVector(p), fz_normalize_vector(p))) << i;
    }
}

}  // namespace
