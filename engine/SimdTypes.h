#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#elif defined(__ARM_NEON) || defined(_M_ARM64)
#include <arm_neon.h>
#endif

/** Small fixed-width vector types for the voice: four float lanes (the four
    oscillators), two float lanes (the two ladder filters, the two output paths)
    and four 32-bit integer lanes (phase-wrap masks, noise words).

    Every backend gives the same results as the scalar reference for finite
    input, including the corner cases the voice relies on:
    - min (a, b) is (a < b ? a : b) and max (a, b) is (a > b ? a : b), so
      clamp (NaN, lo, hi) is lo;
    - truncate and floor are exact for every finite float;
    - toInt truncates and gives INT32_MIN for NaN and out-of-range values;
    - sum adds the lanes as (0 + 2) + (1 + 3);
    - anyLane is true when some bit of some lane is set;
    - isNonZero is (x != 0), so true for NaN;
    - shiftUp<n> moves every lane n places up, zeros entering at lane 0;
    - sumsOfLanes (a, b, c, d) is (sum (a), sum (b), sum (c), sum (d));
    - loadPairs reads two neighbouring floats at each of four places;
    - interleave (a, b) gives (a0, b0, a1, b1) and (a2, b2, a3, b3), deinterleave
      undoes it, and lowHalf and highHalf take lanes 0, 1 and 2, 3 as a Float2.
    The scalar reference stays available on every platform so that tests can
    compare the vector code against it. Loads and stores need no alignment.
*/
namespace velt::simd
{
namespace scalar
{
struct Int4
{
    int32_t v[4];

    static Int4 fill (int32_t x) noexcept { return { { x, x, x, x } }; }
    static Int4 load (const int32_t* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    void store (int32_t* p) const noexcept { std::memcpy (p, v, sizeof (v)); }
};

struct Float4
{
    float v[4];

    static Float4 fill (float x) noexcept { return { { x, x, x, x } }; }
    static Float4 make (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
    static Float4 load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    void store (float* p) const noexcept { std::memcpy (p, v, sizeof (v)); }
};

struct Float2
{
    float v[2];

    static Float2 fill (float x) noexcept { return { { x, x } }; }
    static Float2 make (float a, float b) noexcept { return { { a, b } }; }
    static Float2 load (const float* p) noexcept { return { { p[0], p[1] } }; }
    void store (float* p) const noexcept { std::memcpy (p, v, sizeof (v)); }

    /** Lanes with every bit set where the flag is, for &, | and select. */
    static Float2 makeMask (bool a, bool b) noexcept;
    static Float2 maskOfNonZero (const int32_t* p) noexcept { return makeMask (p[0] != 0, p[1] != 0); }
};

namespace detail
{
template <typename Vec, typename Op>
inline Vec lanewise (const Vec& a, const Vec& b, Op op) noexcept
{
    Vec r {};
    for (size_t i = 0; i < sizeof (a.v) / sizeof (a.v[0]); ++i)
        r.v[i] = op (a.v[i], b.v[i]);
    return r;
}

inline float minOf (float a, float b) noexcept { return a < b ? a : b; }
inline float maxOf (float a, float b) noexcept { return a > b ? a : b; }

inline int32_t toInt (float x) noexcept
{
    // The vector conversion's result for values it cannot represent.
    if (! (std::fabs (x) < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t> (x);
}

inline int32_t wrappingAdd (int32_t a, int32_t b) noexcept
{
    return static_cast<int32_t> (static_cast<uint32_t> (a) + static_cast<uint32_t> (b));
}

inline int32_t bitsOf (float x) noexcept
{
    int32_t r;
    std::memcpy (&r, &x, sizeof (r));
    return r;
}

inline float floatOf (int32_t x) noexcept
{
    float r;
    std::memcpy (&r, &x, sizeof (r));
    return r;
}
}

inline Int4 operator+ (Int4 a, Int4 b) noexcept { return detail::lanewise (a, b, detail::wrappingAdd); }
inline Int4 operator& (Int4 a, Int4 b) noexcept { return detail::lanewise (a, b, [] (int32_t x, int32_t y) { return x & y; }); }
inline Int4 operator| (Int4 a, Int4 b) noexcept { return detail::lanewise (a, b, [] (int32_t x, int32_t y) { return x | y; }); }
inline Int4 operator^ (Int4 a, Int4 b) noexcept { return detail::lanewise (a, b, [] (int32_t x, int32_t y) { return x ^ y; }); }
inline Int4 operator== (Int4 a, Int4 b) noexcept { return detail::lanewise (a, b, [] (int32_t x, int32_t y) { return x == y ? -1 : 0; }); }

inline Float4 operator+ (Float4 a, Float4 b) noexcept { return detail::lanewise (a, b, [] (float x, float y) { return x + y; }); }
inline Float4 operator- (Float4 a, Float4 b) noexcept { return detail::lanewise (a, b, [] (float x, float y) { return x - y; }); }
inline Float4 operator* (Float4 a, Float4 b) noexcept { return detail::lanewise (a, b, [] (float x, float y) { return x * y; }); }
inline Float4 operator/ (Float4 a, Float4 b) noexcept { return detail::lanewise (a, b, [] (float x, float y) { return x / y; }); }
inline Float4 min (Float4 a, Float4 b) noexcept { return detail::lanewise (a, b, detail::minOf); }
inline Float4 max (Float4 a, Float4 b) noexcept { return detail::lanewise (a, b, detail::maxOf); }

inline Float4 abs (Float4 a) noexcept
{
    return { { std::fabs (a.v[0]), std::fabs (a.v[1]), std::fabs (a.v[2]), std::fabs (a.v[3]) } };
}

inline Float4 truncate (Float4 a) noexcept
{
    return { { std::trunc (a.v[0]), std::trunc (a.v[1]), std::trunc (a.v[2]), std::trunc (a.v[3]) } };
}

inline Float4 floor (Float4 a) noexcept
{
    return { { std::floor (a.v[0]), std::floor (a.v[1]), std::floor (a.v[2]), std::floor (a.v[3]) } };
}

inline Int4 toInt (Float4 a) noexcept
{
    return { { detail::toInt (a.v[0]), detail::toInt (a.v[1]), detail::toInt (a.v[2]), detail::toInt (a.v[3]) } };
}

inline Float4 toFloat (Int4 a) noexcept
{
    return { { static_cast<float> (a.v[0]), static_cast<float> (a.v[1]),
               static_cast<float> (a.v[2]), static_cast<float> (a.v[3]) } };
}

/** Reads the integer lanes as signed numbers scaled by factor. */
inline Float4 toFloat (Int4 a, float factor) noexcept { return toFloat (a) * Float4::fill (factor); }

inline Int4 operator>= (Float4 a, Float4 b) noexcept
{
    Int4 r {};
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] >= b.v[i] ? -1 : 0;
    return r;
}

inline Int4 operator> (Float4 a, Float4 b) noexcept
{
    Int4 r {};
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] > b.v[i] ? -1 : 0;
    return r;
}

inline Int4 isFinite (Float4 a) noexcept
{
    Int4 r {};
    for (int i = 0; i < 4; ++i)
        r.v[i] = std::isfinite (a.v[i]) ? -1 : 0;
    return r;
}

inline Float4 select (Int4 mask, Float4 ifSet, Float4 ifClear) noexcept
{
    Float4 r {};
    for (int i = 0; i < 4; ++i)
        r.v[i] = detail::floatOf ((detail::bitsOf (ifSet.v[i]) & mask.v[i])
                                  | (detail::bitsOf (ifClear.v[i]) & ~mask.v[i]));
    return r;
}

inline Int4 select (Int4 mask, Int4 ifSet, Int4 ifClear) noexcept
{
    return (ifSet & mask) | (ifClear & Int4 { { ~mask.v[0], ~mask.v[1], ~mask.v[2], ~mask.v[3] } });
}

inline float sum (Float4 a) noexcept { return (a.v[0] + a.v[2]) + (a.v[1] + a.v[3]); }

inline bool anyLane (Int4 mask) noexcept { return (mask.v[0] | mask.v[1] | mask.v[2] | mask.v[3]) != 0; }

inline Int4 isNonZero (Float4 a) noexcept
{
    Int4 r {};
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] != 0.0f ? -1 : 0;
    return r;
}

template <int lanes>
inline Float4 shiftUp (Float4 a) noexcept
{
    Float4 r {};
    for (int i = lanes; i < 4; ++i)
        r.v[i] = a.v[i - lanes];
    return r;
}

inline Float4 fillWithLast (Float4 a) noexcept { return Float4::fill (a.v[3]); }

inline Float4 sumsOfLanes (Float4 a, Float4 b, Float4 c, Float4 d) noexcept { return { { sum (a), sum (b), sum (c), sum (d) } }; }

inline void loadPairs (const float* p0, const float* p1, const float* p2, const float* p3, Float4& first, Float4& second) noexcept
{
    first = { { p0[0], p1[0], p2[0], p3[0] } };
    second = { { p0[1], p1[1], p2[1], p3[1] } };
}

inline void interleave (Float4 a, Float4 b, Float4& low, Float4& high) noexcept
{
    low = { { a.v[0], b.v[0], a.v[1], b.v[1] } };
    high = { { a.v[2], b.v[2], a.v[3], b.v[3] } };
}

inline void deinterleave (Float4 low, Float4 high, Float4& a, Float4& b) noexcept
{
    a = { { low.v[0], low.v[2], high.v[0], high.v[2] } };
    b = { { low.v[1], low.v[3], high.v[1], high.v[3] } };
}

inline Float2 operator+ (Float2 a, Float2 b) noexcept { return detail::lanewise (a, b, [] (float x, float y) { return x + y; }); }
inline Float2 operator- (Float2 a, Float2 b) noexcept { return detail::lanewise (a, b, [] (float x, float y) { return x - y; }); }
inline Float2 operator* (Float2 a, Float2 b) noexcept { return detail::lanewise (a, b, [] (float x, float y) { return x * y; }); }
inline Float2 min (Float2 a, Float2 b) noexcept { return detail::lanewise (a, b, detail::minOf); }
inline Float2 max (Float2 a, Float2 b) noexcept { return detail::lanewise (a, b, detail::maxOf); }

inline Float2 Float2::makeMask (bool a, bool b) noexcept
{
    return { { detail::floatOf (a ? -1 : 0), detail::floatOf (b ? -1 : 0) } };
}

inline Float2 lowHalf (Float4 a) noexcept { return { { a.v[0], a.v[1] } }; }
inline Float2 highHalf (Float4 a) noexcept { return { { a.v[2], a.v[3] } }; }

inline Float2 operator& (Float2 a, Float2 b) noexcept
{
    return detail::lanewise (a, b, [] (float x, float y) { return detail::floatOf (detail::bitsOf (x) & detail::bitsOf (y)); });
}

inline Float2 operator| (Float2 a, Float2 b) noexcept
{
    return detail::lanewise (a, b, [] (float x, float y) { return detail::floatOf (detail::bitsOf (x) | detail::bitsOf (y)); });
}

inline Float2 operator< (Float2 a, Float2 b) noexcept { return Float2::makeMask (a.v[0] < b.v[0], a.v[1] < b.v[1]); }
inline Float2 operator>= (Float2 a, Float2 b) noexcept { return Float2::makeMask (a.v[0] >= b.v[0], a.v[1] >= b.v[1]); }
inline Float2 abs (Float2 a) noexcept { return { { std::fabs (a.v[0]), std::fabs (a.v[1]) } }; }

inline Float2 select (Float2 mask, Float2 ifSet, Float2 ifClear) noexcept
{
    Float2 r {};
    for (int i = 0; i < 2; ++i)
        r.v[i] = detail::floatOf ((detail::bitsOf (ifSet.v[i]) & detail::bitsOf (mask.v[i]))
                                  | (detail::bitsOf (ifClear.v[i]) & ~detail::bitsOf (mask.v[i])));
    return r;
}
}

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
namespace sse2
{
struct Int4
{
    __m128i v;

    static Int4 fill (int32_t x) noexcept { return { _mm_set1_epi32 (x) }; }
    static Int4 load (const int32_t* p) noexcept { return { _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)) }; }
    void store (int32_t* p) const noexcept { _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), v); }
};

struct Float4
{
    __m128 v;

    static Float4 fill (float x) noexcept { return { _mm_set1_ps (x) }; }
    static Float4 make (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
    static Float4 load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }
};

/** Two lanes in the low half of an SSE register; the high half is ignored. */
struct Float2
{
    __m128 v;

    static Float2 fill (float x) noexcept { return { _mm_set1_ps (x) }; }
    static Float2 make (float a, float b) noexcept { return { _mm_setr_ps (a, b, 0.0f, 0.0f) }; }
    static Float2 load (const float* p) noexcept
    {
        return { _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p))) };
    }
    void store (float* p) const noexcept { _mm_storel_epi64 (reinterpret_cast<__m128i*> (p), _mm_castps_si128 (v)); }

    static Float2 makeMask (bool a, bool b) noexcept { return { _mm_castsi128_ps (_mm_setr_epi32 (a ? -1 : 0, b ? -1 : 0, 0, 0)) }; }
    static Float2 maskOfNonZero (const int32_t* p) noexcept
    {
        const __m128i words = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p));
        const __m128i zeros = _mm_cmpeq_epi32 (words, _mm_setzero_si128());
        return { _mm_castsi128_ps (_mm_andnot_si128 (zeros, _mm_set1_epi32 (-1))) };
    }
};

inline Int4 operator+ (Int4 a, Int4 b) noexcept { return { _mm_add_epi32 (a.v, b.v) }; }
inline Int4 operator& (Int4 a, Int4 b) noexcept { return { _mm_and_si128 (a.v, b.v) }; }
inline Int4 operator| (Int4 a, Int4 b) noexcept { return { _mm_or_si128 (a.v, b.v) }; }
inline Int4 operator^ (Int4 a, Int4 b) noexcept { return { _mm_xor_si128 (a.v, b.v) }; }
inline Int4 operator== (Int4 a, Int4 b) noexcept { return { _mm_cmpeq_epi32 (a.v, b.v) }; }

inline Float4 operator+ (Float4 a, Float4 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline Float4 operator- (Float4 a, Float4 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline Float4 operator* (Float4 a, Float4 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline Float4 operator/ (Float4 a, Float4 b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
inline Float4 min (Float4 a, Float4 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
inline Float4 max (Float4 a, Float4 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }

inline Float4 abs (Float4 a) noexcept
{
    return { _mm_and_ps (a.v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff))) };
}

inline Int4 operator>= (Float4 a, Float4 b) noexcept { return { _mm_castps_si128 (_mm_cmpge_ps (a.v, b.v)) }; }
inline Int4 operator> (Float4 a, Float4 b) noexcept { return { _mm_castps_si128 (_mm_cmpgt_ps (a.v, b.v)) }; }

inline Float4 select (Int4 mask, Float4 ifSet, Float4 ifClear) noexcept
{
    const __m128 m = _mm_castsi128_ps (mask.v);
    return { _mm_or_ps (_mm_and_ps (m, ifSet.v), _mm_andnot_ps (m, ifClear.v)) };
}

inline Int4 select (Int4 mask, Int4 ifSet, Int4 ifClear) noexcept
{
    return { _mm_or_si128 (_mm_and_si128 (mask.v, ifSet.v), _mm_andnot_si128 (mask.v, ifClear.v)) };
}

inline Int4 toInt (Float4 a) noexcept { return { _mm_cvttps_epi32 (a.v) }; }
inline Float4 toFloat (Int4 a) noexcept { return { _mm_cvtepi32_ps (a.v) }; }
inline Float4 toFloat (Int4 a, float factor) noexcept { return toFloat (a) * Float4::fill (factor); }

namespace detail
{
/** Lanes at or above 2^23 in magnitude (and infinities) are whole already. */
inline __m128 isWhole (__m128 a) noexcept
{
    const __m128 magnitude = _mm_and_ps (a, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    return _mm_cmpge_ps (magnitude, _mm_set1_ps (8388608.0f));
}
}

inline Float4 truncate (Float4 a) noexcept
{
    const __m128 whole = detail::isWhole (a.v);
    const __m128 t = _mm_cvtepi32_ps (_mm_cvttps_epi32 (a.v));
    return { _mm_or_ps (_mm_and_ps (whole, a.v), _mm_andnot_ps (whole, t)) };
}

inline Float4 floor (Float4 a) noexcept
{
    const __m128 whole = detail::isWhole (a.v);
    __m128 t = _mm_cvtepi32_ps (_mm_cvttps_epi32 (a.v));
    t = _mm_sub_ps (t, _mm_and_ps (_mm_cmpgt_ps (t, a.v), _mm_set1_ps (1.0f)));
    return { _mm_or_ps (_mm_and_ps (whole, a.v), _mm_andnot_ps (whole, t)) };
}

inline Int4 isFinite (Float4 a) noexcept
{
    // x - x is 0 for finite x and NaN for infinities and NaNs.
    return { _mm_castps_si128 (_mm_cmpeq_ps (_mm_sub_ps (a.v, a.v), _mm_setzero_ps())) };
}

inline float sum (Float4 a) noexcept
{
    const __m128 pairs = _mm_add_ps (a.v, _mm_movehl_ps (a.v, a.v));
    return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
}

inline bool anyLane (Int4 mask) noexcept { return _mm_movemask_epi8 (mask.v) != 0; }

inline Int4 isNonZero (Float4 a) noexcept { return { _mm_castps_si128 (_mm_cmpneq_ps (a.v, _mm_setzero_ps())) }; }

template <int lanes>
inline Float4 shiftUp (Float4 a) noexcept
{
    return { _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (a.v), 4 * lanes)) };
}

inline Float4 fillWithLast (Float4 a) noexcept { return { _mm_shuffle_ps (a.v, a.v, 0xff) }; }

inline Float4 sumsOfLanes (Float4 a, Float4 b, Float4 c, Float4 d) noexcept
{
    // (a0 + a2, b0 + b2, a1 + a3, b1 + b3) and the same for c and d, then the halves.
    const __m128 ab = _mm_add_ps (_mm_unpacklo_ps (a.v, b.v), _mm_unpackhi_ps (a.v, b.v));
    const __m128 cd = _mm_add_ps (_mm_unpacklo_ps (c.v, d.v), _mm_unpackhi_ps (c.v, d.v));
    return { _mm_add_ps (_mm_movelh_ps (ab, cd), _mm_movehl_ps (cd, ab)) };
}

inline void interleave (Float4 a, Float4 b, Float4& low, Float4& high) noexcept
{
    low = { _mm_unpacklo_ps (a.v, b.v) };
    high = { _mm_unpackhi_ps (a.v, b.v) };
}

inline void deinterleave (Float4 low, Float4 high, Float4& a, Float4& b) noexcept
{
    a = { _mm_shuffle_ps (low.v, high.v, _MM_SHUFFLE (2, 0, 2, 0)) };
    b = { _mm_shuffle_ps (low.v, high.v, _MM_SHUFFLE (3, 1, 3, 1)) };
}

inline void loadPairs (const float* p0, const float* p1, const float* p2, const float* p3, Float4& first, Float4& second) noexcept
{
    const auto pair = [] (const float* p) { return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p))); };
    const __m128 low = _mm_unpacklo_ps (pair (p0), pair (p1));  // p0[0], p1[0], p0[1], p1[1]
    const __m128 high = _mm_unpacklo_ps (pair (p2), pair (p3)); // p2[0], p3[0], p2[1], p3[1]
    first = { _mm_movelh_ps (low, high) };
    second = { _mm_movehl_ps (high, low) };
}

inline Float2 operator+ (Float2 a, Float2 b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline Float2 operator- (Float2 a, Float2 b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline Float2 operator* (Float2 a, Float2 b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline Float2 min (Float2 a, Float2 b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
inline Float2 max (Float2 a, Float2 b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
inline Float2 operator& (Float2 a, Float2 b) noexcept { return { _mm_and_ps (a.v, b.v) }; }
inline Float2 operator| (Float2 a, Float2 b) noexcept { return { _mm_or_ps (a.v, b.v) }; }
inline Float2 lowHalf (Float4 a) noexcept { return { a.v }; }
inline Float2 highHalf (Float4 a) noexcept { return { _mm_movehl_ps (a.v, a.v) }; }
inline Float2 operator< (Float2 a, Float2 b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
inline Float2 operator>= (Float2 a, Float2 b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
inline Float2 abs (Float2 a) noexcept { return { _mm_and_ps (a.v, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff))) }; }

inline Float2 select (Float2 mask, Float2 ifSet, Float2 ifClear) noexcept
{
    return { _mm_or_ps (_mm_and_ps (mask.v, ifSet.v), _mm_andnot_ps (mask.v, ifClear.v)) };
}
}
namespace native = sse2;

#elif defined(__ARM_NEON) || defined(_M_ARM64)
namespace neon
{
struct Int4
{
    int32x4_t v;

    static Int4 fill (int32_t x) noexcept { return { vdupq_n_s32 (x) }; }
    static Int4 load (const int32_t* p) noexcept { return { vld1q_s32 (p) }; }
    void store (int32_t* p) const noexcept { vst1q_s32 (p, v); }
};

struct Float4
{
    float32x4_t v;

    static Float4 fill (float x) noexcept { return { vdupq_n_f32 (x) }; }
    static Float4 make (float a, float b, float c, float d) noexcept
    {
        const float lanes[4] = { a, b, c, d };
        return { vld1q_f32 (lanes) };
    }
    static Float4 load (const float* p) noexcept { return { vld1q_f32 (p) }; }
    void store (float* p) const noexcept { vst1q_f32 (p, v); }
};

struct Float2
{
    float32x2_t v;

    static Float2 fill (float x) noexcept { return { vdup_n_f32 (x) }; }
    static Float2 make (float a, float b) noexcept
    {
        const float lanes[2] = { a, b };
        return { vld1_f32 (lanes) };
    }
    static Float2 load (const float* p) noexcept { return { vld1_f32 (p) }; }
    void store (float* p) const noexcept { vst1_f32 (p, v); }

    static Float2 makeMask (bool a, bool b) noexcept
    {
        const uint32_t lanes[2] = { a ? 0xffffffffu : 0u, b ? 0xffffffffu : 0u };
        return { vreinterpret_f32_u32 (vld1_u32 (lanes)) };
    }
    static Float2 maskOfNonZero (const int32_t* p) noexcept
    {
        return { vreinterpret_f32_u32 (vmvn_u32 (vceq_s32 (vld1_s32 (p), vdup_n_s32 (0)))) };
    }
};

inline Int4 operator+ (Int4 a, Int4 b) noexcept { return { vaddq_s32 (a.v, b.v) }; }
inline Int4 operator& (Int4 a, Int4 b) noexcept { return { vandq_s32 (a.v, b.v) }; }
inline Int4 operator| (Int4 a, Int4 b) noexcept { return { vorrq_s32 (a.v, b.v) }; }
inline Int4 operator^ (Int4 a, Int4 b) noexcept { return { veorq_s32 (a.v, b.v) }; }
inline Int4 operator== (Int4 a, Int4 b) noexcept { return { vreinterpretq_s32_u32 (vceqq_s32 (a.v, b.v)) }; }

inline Float4 operator+ (Float4 a, Float4 b) noexcept { return { vaddq_f32 (a.v, b.v) }; }
inline Float4 operator- (Float4 a, Float4 b) noexcept { return { vsubq_f32 (a.v, b.v) }; }
inline Float4 operator* (Float4 a, Float4 b) noexcept { return { vmulq_f32 (a.v, b.v) }; }
inline Float4 operator/ (Float4 a, Float4 b) noexcept { return { vdivq_f32 (a.v, b.v) }; }

// The number-preferring forms: a NaN operand yields the other one, so a NaN
// clamps to the lower bound as with the other backends.
inline Float4 min (Float4 a, Float4 b) noexcept { return { vminnmq_f32 (a.v, b.v) }; }
inline Float4 max (Float4 a, Float4 b) noexcept { return { vmaxnmq_f32 (a.v, b.v) }; }
inline Float4 abs (Float4 a) noexcept { return { vabsq_f32 (a.v) }; }

inline Int4 operator>= (Float4 a, Float4 b) noexcept { return { vreinterpretq_s32_u32 (vcgeq_f32 (a.v, b.v)) }; }
inline Int4 operator> (Float4 a, Float4 b) noexcept { return { vreinterpretq_s32_u32 (vcgtq_f32 (a.v, b.v)) }; }

inline Float4 select (Int4 mask, Float4 ifSet, Float4 ifClear) noexcept
{
    return { vbslq_f32 (vreinterpretq_u32_s32 (mask.v), ifSet.v, ifClear.v) };
}

inline Int4 select (Int4 mask, Int4 ifSet, Int4 ifClear) noexcept
{
    return { vbslq_s32 (vreinterpretq_u32_s32 (mask.v), ifSet.v, ifClear.v) };
}

inline Int4 toInt (Float4 a) noexcept
{
    // The conversion saturates; give NaN and out-of-range lanes INT32_MIN as the other backends do.
    const uint32x4_t inRange = vcltq_f32 (vabsq_f32 (a.v), vdupq_n_f32 (2147483648.0f));
    return { vbslq_s32 (inRange, vcvtq_s32_f32 (a.v), vdupq_n_s32 (INT32_MIN)) };
}

inline Float4 toFloat (Int4 a) noexcept { return { vcvtq_f32_s32 (a.v) }; }
inline Float4 toFloat (Int4 a, float factor) noexcept { return toFloat (a) * Float4::fill (factor); }
inline Float4 truncate (Float4 a) noexcept { return { vrndq_f32 (a.v) }; }
inline Float4 floor (Float4 a) noexcept { return { vrndmq_f32 (a.v) }; }

inline Int4 isFinite (Float4 a) noexcept
{
    const float32x4_t difference = vsubq_f32 (a.v, a.v);
    return { vreinterpretq_s32_u32 (vceqq_f32 (difference, vdupq_n_f32 (0.0f))) };
}

inline float sum (Float4 a) noexcept
{
    const float32x2_t pairs = vadd_f32 (vget_low_f32 (a.v), vget_high_f32 (a.v));
    return vget_lane_f32 (pairs, 0) + vget_lane_f32 (pairs, 1);
}

inline Float4 sumsOfLanes (Float4 a, Float4 b, Float4 c, Float4 d) noexcept { return Float4::make (sum (a), sum (b), sum (c), sum (d)); }

inline bool anyLane (Int4 mask) noexcept { return vmaxvq_u32 (vreinterpretq_u32_s32 (mask.v)) != 0; }

inline Int4 isNonZero (Float4 a) noexcept { return { vmvnq_s32 (vreinterpretq_s32_u32 (vceqq_f32 (a.v, vdupq_n_f32 (0.0f)))) }; }

template <int lanes>
inline Float4 shiftUp (Float4 a) noexcept { return { vextq_f32 (vdupq_n_f32 (0.0f), a.v, 4 - lanes) }; }

inline Float4 fillWithLast (Float4 a) noexcept { return { vdupq_laneq_f32 (a.v, 3) }; }

inline void interleave (Float4 a, Float4 b, Float4& low, Float4& high) noexcept
{
    const float32x4x2_t zipped = vzipq_f32 (a.v, b.v);
    low = { zipped.val[0] };
    high = { zipped.val[1] };
}

inline void deinterleave (Float4 low, Float4 high, Float4& a, Float4& b) noexcept
{
    const float32x4x2_t unzipped = vuzpq_f32 (low.v, high.v);
    a = { unzipped.val[0] };
    b = { unzipped.val[1] };
}

inline void loadPairs (const float* p0, const float* p1, const float* p2, const float* p3, Float4& first, Float4& second) noexcept
{
    const float32x4x2_t pairs = vuzpq_f32 (vcombine_f32 (vld1_f32 (p0), vld1_f32 (p1)), vcombine_f32 (vld1_f32 (p2), vld1_f32 (p3)));
    first = { pairs.val[0] };
    second = { pairs.val[1] };
}

inline Float2 operator+ (Float2 a, Float2 b) noexcept { return { vadd_f32 (a.v, b.v) }; }
inline Float2 operator- (Float2 a, Float2 b) noexcept { return { vsub_f32 (a.v, b.v) }; }
inline Float2 operator* (Float2 a, Float2 b) noexcept { return { vmul_f32 (a.v, b.v) }; }
inline Float2 min (Float2 a, Float2 b) noexcept { return { vminnm_f32 (a.v, b.v) }; }
inline Float2 max (Float2 a, Float2 b) noexcept { return { vmaxnm_f32 (a.v, b.v) }; }

inline Float2 operator& (Float2 a, Float2 b) noexcept
{
    return { vreinterpret_f32_u32 (vand_u32 (vreinterpret_u32_f32 (a.v), vreinterpret_u32_f32 (b.v))) };
}

inline Float2 operator| (Float2 a, Float2 b) noexcept
{
    return { vreinterpret_f32_u32 (vorr_u32 (vreinterpret_u32_f32 (a.v), vreinterpret_u32_f32 (b.v))) };
}

inline Float2 lowHalf (Float4 a) noexcept { return { vget_low_f32 (a.v) }; }
inline Float2 highHalf (Float4 a) noexcept { return { vget_high_f32 (a.v) }; }
inline Float2 operator< (Float2 a, Float2 b) noexcept { return { vreinterpret_f32_u32 (vclt_f32 (a.v, b.v)) }; }
inline Float2 operator>= (Float2 a, Float2 b) noexcept { return { vreinterpret_f32_u32 (vcge_f32 (a.v, b.v)) }; }
inline Float2 abs (Float2 a) noexcept { return { vabs_f32 (a.v) }; }

inline Float2 select (Float2 mask, Float2 ifSet, Float2 ifClear) noexcept
{
    return { vbsl_f32 (vreinterpret_u32_f32 (mask.v), ifSet.v, ifClear.v) };
}
}
namespace native = neon;

#else
namespace native = scalar;
#endif

template <typename Vec>
inline Vec clamp (Vec x, Vec lo, Vec hi) noexcept
{
    return min (max (x, lo), hi);
}

/** The four lane pairs (a_i, b_i) of two vectors, as Float2s. */
template <typename Float4, typename Float2>
inline void pairLanes (Float4 a, Float4 b, Float2 (&pairs)[4]) noexcept
{
    Float4 low, high;
    interleave (a, b, low, high);
    pairs[0] = lowHalf (low);
    pairs[1] = highHalf (low);
    pairs[2] = lowHalf (high);
    pairs[3] = highHalf (high);
}

/** The lane types of one implementation, for code written once for both. */
struct ScalarLanes
{
    using Float4 = scalar::Float4;
    using Float2 = scalar::Float2;
    using Int4 = scalar::Int4;
};

struct VectorLanes
{
    using Float4 = native::Float4;
    using Float2 = native::Float2;
    using Int4 = native::Int4;
};
}
