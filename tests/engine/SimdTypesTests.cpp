#include "engine/SimdTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
namespace simd = velt::simd;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct alignas (16) Lanes
{
    float v[4];
};

struct alignas (16) IntLanes
{
    int32_t v[4];
};

/** Runs one operation of four float lanes through both implementations and
    compares the values (a zero's sign may differ; NaN must match NaN). */
template <typename Op>
void expectSameFloat4 (const Lanes& a, const Lanes& b, Op op)
{
    Lanes vectorResult {}, scalarResult {};
    op (simd::VectorLanes::Float4::load (a.v), simd::VectorLanes::Float4::load (b.v)).store (vectorResult.v);
    op (simd::ScalarLanes::Float4::load (a.v), simd::ScalarLanes::Float4::load (b.v)).store (scalarResult.v);

    for (int i = 0; i < 4; ++i)
    {
        if (std::isnan (scalarResult.v[i]))
            EXPECT_TRUE (std::isnan (vectorResult.v[i])) << "lane " << i << " of " << a.v[i] << ", " << b.v[i];
        else
            EXPECT_EQ (vectorResult.v[i], scalarResult.v[i]) << "lane " << i << " of " << a.v[i] << ", " << b.v[i];
    }
}

std::vector<Lanes> edgeCaseLanes()
{
    return { { { 0.0f, -0.0f, 1.0f, -1.0f } },
             { { 0.5f, -0.5f, 1.5f, -1.5f } },
             { { 0.99999994f, -0.99999994f, 8388607.5f, -8388607.5f } },
             { { 8388608.0f, -8388609.0f, 3.0e9f, -3.0e9f } },
             { { 1.0e-40f, -1.0e-40f, 2147483520.0f, -2147483648.0f } },
             { { -10.75f, -20.25f, 123.456f, -0.000001f } } };
}

TEST (SimdTypes, ArithmeticAndRoundingMatchTheScalarReference)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> values (-40.0f, 40.0f);
    auto cases = edgeCaseLanes();
    for (int n = 0; n < 200; ++n)
        cases.push_back ({ { values (random), values (random), values (random), values (random) } });

    for (const auto& a : cases)
    {
        const Lanes b { { a.v[3] * 0.5f + 1.0f, a.v[2] - 3.0f, a.v[1] * a.v[1] + 0.25f, -a.v[0] + 2.0f } };
        expectSameFloat4 (a, b, [] (auto x, auto y) { return x + y; });
        expectSameFloat4 (a, b, [] (auto x, auto y) { return x - y; });
        expectSameFloat4 (a, b, [] (auto x, auto y) { return x * y; });
        expectSameFloat4 (a, b, [] (auto x, auto y) { return x / y; });
        expectSameFloat4 (a, b, [] (auto x, auto y) { return min (x, y); });
        expectSameFloat4 (a, b, [] (auto x, auto y) { return max (x, y); });
        expectSameFloat4 (a, b, [] (auto x, auto) { return abs (x); });
        expectSameFloat4 (a, b, [] (auto x, auto) { return truncate (x); });
        expectSameFloat4 (a, b, [] (auto x, auto) { return floor (x); });
        expectSameFloat4 (a, b, [] (auto x, auto) { return x - floor (x); });
        expectSameFloat4 (a, b, [] (auto x, auto) { return toFloat (toInt (x)); });
        expectSameFloat4 (a, b, [] (auto x, auto y) { return select (x >= y, x, y); });
    }
}

TEST (SimdTypes, FloorAndTruncateAreExactForLargeAndNegativeValues)
{
    const Lanes a { { -10.25f, -1.0e9f, 16777217.0f, -0.0f } };
    Lanes floored {}, truncated {};
    floor (simd::VectorLanes::Float4::load (a.v)).store (floored.v);
    truncate (simd::VectorLanes::Float4::load (a.v)).store (truncated.v);

    EXPECT_EQ (floored.v[0], -11.0f);
    EXPECT_EQ (truncated.v[0], -10.0f);
    EXPECT_EQ (floored.v[1], -1.0e9f);
    EXPECT_EQ (floored.v[2], 16777217.0f);
    EXPECT_EQ (floored.v[3], 0.0f);
}

TEST (SimdTypes, NonFiniteValuesHaveDefinedResults)
{
    const Lanes a { { nan, inf, -inf, 3.0f } };
    const Lanes lo { { -1.0f, -1.0f, -1.0f, -1.0f } };
    const Lanes hi { { 1.0f, 1.0f, 1.0f, 1.0f } };

    Lanes vectorClamp {}, scalarClamp {};
    using V = simd::VectorLanes::Float4;
    using S = simd::ScalarLanes::Float4;
    simd::clamp (V::load (a.v), V::load (lo.v), V::load (hi.v)).store (vectorClamp.v);
    simd::clamp (S::load (a.v), S::load (lo.v), S::load (hi.v)).store (scalarClamp.v);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (vectorClamp.v[i], scalarClamp.v[i]) << "lane " << i;
    EXPECT_EQ (vectorClamp.v[0], -1.0f) << "a NaN clamps to the lower bound";
    EXPECT_EQ (vectorClamp.v[1], 1.0f);
    EXPECT_EQ (vectorClamp.v[2], -1.0f);

    IntLanes vectorFinite {}, scalarFinite {}, vectorInt {}, scalarInt {};
    isFinite (V::load (a.v)).store (vectorFinite.v);
    isFinite (S::load (a.v)).store (scalarFinite.v);
    toInt (V::load (a.v)).store (vectorInt.v);
    toInt (S::load (a.v)).store (scalarInt.v);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (vectorFinite.v[i], i == 3 ? -1 : 0) << "lane " << i;
        EXPECT_EQ (scalarFinite.v[i], vectorFinite.v[i]) << "lane " << i;
        EXPECT_EQ (vectorInt.v[i], i == 3 ? 3 : INT32_MIN) << "lane " << i;
        EXPECT_EQ (scalarInt.v[i], vectorInt.v[i]) << "lane " << i;
    }
}

TEST (SimdTypes, IntegerLanesWrapAround)
{
    const IntLanes a { { INT32_MAX, -1, 0x12345678, INT32_MIN } };
    const IntLanes b { { 1, 1, 0x0f0f0f0f, -1 } };
    using V = simd::VectorLanes::Int4;
    using S = simd::ScalarLanes::Int4;

    IntLanes vectorSum {}, scalarSum {}, vectorXor {}, scalarXor {}, vectorSelect {}, scalarSelect {};
    (V::load (a.v) + V::load (b.v)).store (vectorSum.v);
    (S::load (a.v) + S::load (b.v)).store (scalarSum.v);
    (V::load (a.v) ^ V::load (b.v)).store (vectorXor.v);
    (S::load (a.v) ^ S::load (b.v)).store (scalarXor.v);
    const IntLanes mask { { -1, 0, -1, 0 } };
    select (V::load (mask.v), V::load (a.v), V::load (b.v)).store (vectorSelect.v);
    select (S::load (mask.v), S::load (a.v), S::load (b.v)).store (scalarSelect.v);

    EXPECT_EQ (vectorSum.v[0], INT32_MIN);
    EXPECT_EQ (vectorSum.v[1], 0);
    EXPECT_EQ (vectorSum.v[3], INT32_MAX);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (scalarSum.v[i], vectorSum.v[i]);
        EXPECT_EQ (vectorXor.v[i], a.v[i] ^ b.v[i]);
        EXPECT_EQ (scalarXor.v[i], vectorXor.v[i]);
        EXPECT_EQ (vectorSelect.v[i], i % 2 == 0 ? a.v[i] : b.v[i]);
        EXPECT_EQ (scalarSelect.v[i], vectorSelect.v[i]);
    }

    Lanes vectorScaled {};
    toFloat (V::load (a.v), 0.5f).store (vectorScaled.v);
    EXPECT_EQ (vectorScaled.v[3], -1073741824.0f);
}

TEST (SimdTypes, SumAddsLanesInAFixedOrder)
{
    const Lanes a { { 1.0e8f, 1.0f, -1.0e8f, 1.0f } };
    const float expected = (a.v[0] + a.v[2]) + (a.v[1] + a.v[3]);
    EXPECT_EQ (sum (simd::VectorLanes::Float4::load (a.v)), expected);
    EXPECT_EQ (sum (simd::ScalarLanes::Float4::load (a.v)), expected);
}

TEST (SimdTypes, TwoLaneStoresLeaveTheirNeighboursAlone)
{
    alignas (16) float memory[4] = { 1.0f, 2.0f, 7.0f, 8.0f };
    using V = simd::VectorLanes::Float2;
    using S = simd::ScalarLanes::Float2;

    const auto x = V::load (memory);
    (simd::clamp (x * V::fill (3.0f) - V::fill (1.0f), V::fill (0.0f), V::fill (4.0f))).store (memory);
    EXPECT_EQ (memory[0], 2.0f);
    EXPECT_EQ (memory[1], 4.0f);
    EXPECT_EQ (memory[2], 7.0f);
    EXPECT_EQ (memory[3], 8.0f);

    alignas (16) float reference[2] = { 1.0f, 2.0f };
    const auto y = S::load (reference);
    (simd::clamp (y * S::fill (3.0f) - S::fill (1.0f), S::fill (0.0f), S::fill (4.0f))).store (reference);
    EXPECT_EQ (reference[0], memory[0]);
    EXPECT_EQ (reference[1], memory[1]);
}
}
