// The contact test of the contact index, for one pair and for four places of a cell at
// once: the same operations on the same bits as the collision pass's own test
// (InContact), so the same answers.
//
// The square root is taken only near the border. The test asks whether the rounded root
// of the squared distance Q is at most the sum S; when Q is below S * S by far more than
// the rounding of the square, the root is below S, and when it is above by as much, the
// root is above S by more than half a unit in the last place. For S not a number,
// negative, or so large or small that S * S would leave the normal range, every pair
// takes the square root.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace BallEngine::ContactTest {

constexpr double SmallSum = 0x1p-400;
constexpr double LargeSum = 0x1p400;
constexpr double BelowBorder = 1 - 0x1p-40;
constexpr double AboveBorder = 1 + 0x1p-40;

// The test itself, for a pair whose distance is at the border of the sum of its radii:
// kept out of line, so that the quick test around it is inlined into the scans.
[[gnu::noinline]] inline bool TouchAtBorder(double Sum, double Squared) {
    return Sum >= std::sqrt(Squared);
}

// Whether disc A touches disc B. The same for either order: the differences only change
// sign, and their squares and the sum of the radii stay the same.
inline bool Touch(double AX, double AY, double ARadius, double BX, double BY, double BRadius) {
    const double DeltaX = BX - AX;
    const double DeltaY = BY - AY;
    const double Squared = DeltaX * DeltaX + DeltaY * DeltaY;
    const double Sum = ARadius + BRadius;
    const double SumSquared = Sum * Sum;
    // Computed without branches: whether a pair touches is hard to foresee, while the
    // border and the unusual sums are rare.
    const int Normal = static_cast<int>(Sum >= SmallSum) & static_cast<int>(Sum <= LargeSum);
    const int Inside = static_cast<int>(Squared <= SumSquared * BelowBorder);
    const int Outside = static_cast<int>(!(Squared <= SumSquared * AboveBorder));
    if ((Normal & (Inside | Outside)) != 0) [[likely]] {
        return Inside != 0;
    }
    return TouchAtBorder(Sum, Squared);
}

// Bit I (0 or 1) set when disc (X, Y, Radius) touches disc I of a pair, whose centre and
// radius are Xs[I], Ys[I] and Radii[I]: both tested at once where the processor can.
#if defined(__SSE2__)
// The lanes of the test of a disc against a pair: each with the scalar test's operations.
struct TPairLanes {
    __m128d Squared;
    __m128d Sum;
    __m128d Inside;
    __m128d Outside;
};

inline TPairLanes ComparePair(double X, double Y, double Radius, const double* Xs, const double* Ys,
                              const double* Radii) {
    const __m128d DeltaX = _mm_sub_pd(_mm_loadu_pd(Xs), _mm_set1_pd(X));
    const __m128d DeltaY = _mm_sub_pd(_mm_loadu_pd(Ys), _mm_set1_pd(Y));
    const __m128d Squared = _mm_add_pd(_mm_mul_pd(DeltaX, DeltaX), _mm_mul_pd(DeltaY, DeltaY));
    const __m128d Sum = _mm_add_pd(_mm_set1_pd(Radius), _mm_loadu_pd(Radii));
    const __m128d SumSquared = _mm_mul_pd(Sum, Sum);
    return {Squared, Sum, _mm_cmple_pd(Squared, _mm_mul_pd(SumSquared, _mm_set1_pd(BelowBorder))),
            _mm_cmpnle_pd(Squared, _mm_mul_pd(SumSquared, _mm_set1_pd(AboveBorder)))};
}

inline unsigned TouchingPair(double X, double Y, double Radius, const double* Xs, const double* Ys,
                             const double* Radii) {
    const TPairLanes Lanes = ComparePair(X, Y, Radius, Xs, Ys, Radii);
    const __m128d Normal = _mm_and_pd(_mm_cmpge_pd(Lanes.Sum, _mm_set1_pd(SmallSum)),
                                      _mm_cmple_pd(Lanes.Sum, _mm_set1_pd(LargeSum)));
    const unsigned Decided = static_cast<unsigned>(
        _mm_movemask_pd(_mm_and_pd(Normal, _mm_or_pd(Lanes.Inside, Lanes.Outside))));
    unsigned Touching = static_cast<unsigned>(_mm_movemask_pd(Lanes.Inside));
    if (Decided != 3) [[unlikely]] {
        double Sums[2];
        double Squares[2];
        _mm_storeu_pd(Sums, Lanes.Sum);
        _mm_storeu_pd(Squares, Lanes.Squared);
        for (unsigned Lane = 0; Lane < 2; ++Lane) {
            if ((Decided >> Lane & 1) == 0) {
                const unsigned Border = TouchAtBorder(Sums[Lane], Squares[Lane]) ? 1 : 0;
                Touching = (Touching & ~(1u << Lane)) | Border << Lane;
            }
        }
    }
    return Touching;
}

// TouchingPair for sums of radii known to lie between SmallSum and LargeSum.
inline unsigned TouchingPairOfNormalSums(double X, double Y, double Radius, const double* Xs,
                                         const double* Ys, const double* Radii) {
    const TPairLanes Lanes = ComparePair(X, Y, Radius, Xs, Ys, Radii);
    if (_mm_movemask_pd(_mm_or_pd(Lanes.Inside, Lanes.Outside)) != 3) [[unlikely]] {
        return TouchingPair(X, Y, Radius, Xs, Ys, Radii);
    }
    return static_cast<unsigned>(_mm_movemask_pd(Lanes.Inside));
}
#else
inline unsigned TouchingPair(double X, double Y, double Radius, const double* Xs, const double* Ys,
                             const double* Radii) {
    return static_cast<unsigned>(Touch(X, Y, Radius, Xs[0], Ys[0], Radii[0])) |
           static_cast<unsigned>(Touch(X, Y, Radius, Xs[1], Ys[1], Radii[1])) << 1;
}

inline unsigned TouchingPairOfNormalSums(double X, double Y, double Radius, const double* Xs,
                                         const double* Ys, const double* Radii) {
    return TouchingPair(X, Y, Radius, Xs, Ys, Radii);
}
#endif

}  // namespace BallEngine::ContactTest
