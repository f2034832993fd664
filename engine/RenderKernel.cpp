// The vector kernel of the fast render, compiled once per instruction set (Highway picks the
// best one the processor has at run time), and within each once per set of present terms
// and once more for the maps like z^2 + c.
//
// Why the counts are exact
// ------------------------
// The reference keeps the point as two floats and evaluates each new coordinate in extended
// precision (64-bit mantissa), rounding once to float. A float is exact in a double, so the
// kernel holds the same float state in double lanes and evaluates the new coordinate in
// double: x*x, y*y and x*y of floats are exact in double (48-bit products, no underflow:
// the smallest is 2^-298), then
//     a = c0*xx + (c1*yy + (c2*xy + (c3*x + (c4*y + c5))))
// as up to five multiply-adds, innermost first. A term whose coefficient is zero in a
// coordinate may be left out of that coordinate's chain (and of its radius below): its
// products are exact zeros in the reference and in the sum, so leaving it out changes
// neither the exact value nor any bound below, and the remaining terms meet fewer roundings,
// not more. (Most kernels leave out the terms zero in both coordinates; the kernel of the
// maps like z^2 + c, squares alone in x and the product alone in y, leaves out each
// coordinate's own.) Highway's
// MulAdd is fused with AVX2 and AVX-512 and a rounded multiply then a rounded add on SSE4
// and the portable targets; the bound below holds either way.
//
// Write u = 2^-53 (double), v = 2^-64 (extended; v = u where long double is only double),
// gamma_n(w) = n*w/(1-n*w), E the exact value of the sum and
//     T = |c0|x^2 + |c1|y^2 + |c2||xy| + |c3||x| + |c4||y| + |c5|.
// No value anywhere underflows or overflows: every nonzero product or partial sum is a
// multiple of 2^-447 (three float factors; 2^-496 in the radius below, with its factor K) and
// at most about 2^387, far inside double's range (and extended's), so every rounding is a
// relative one.
//  1. The reference: c0*x, c3*x, c4*y are exact, (c0*x)*x, (c1*y)*y, (c2*x)*y each round
//     once, and the five additions round once each; no term meets more than 6 roundings, so
//     |s_ref - E| <= gamma_6(v) T. (A term with zero coefficients adds an exact zero: it
//     rounds nothing.)
//  2. The kernel: fused, the term c4*y (and c5) meets the five roundings of the chain and
//     the others fewer; unfused, c0*xx, c1*yy, c2*xy also round as products but sit further
//     out (2, 3 and 4 roundings), c3*x and c4*y are exact. A shorter chain only takes
//     roundings away. So |a - E| <= gamma_5(u) T.
//  3. The radius R = K*T, evaluated like a, over the same terms, with every factor made
//     non-negative:
//         R = k0*xx + (k1*yy + (k2*|xy| + (k3*|x| + (k4*|y| + k5)))),  k_i = K*|c_i|,
//     K = 2^-49 (a power of two: k_i is exact and not subnormal). k3*|x| and k4*|y| are
//     exact, the other products round when not fused; no term meets more than five
//     roundings, each downward by at most a factor 1/(1+u), so R >= K T/(1+u)^5. Where
//     the new x has x^2 and y^2 alone with |c0| = |c1| (z^2 + c), its radius is
//     k0*(xx + yy) + k5, the sum being the escape test's: one rounding more for the
//     squares, three in all, the same bound. Maps with every term may take one radius for
//     both coordinates, Q*(xx + yy) + P with Q >= K max(A, B) and P >= K C over both
//     coordinates (RenderKernel.h, SetOneRadius), which is at least K T of each by |xy| <=
//     (x^2 + y^2)/2 and |x| <= (1 + x^2)/2: two or three roundings, each downward, so again
//     R >= K T/(1+u)^5; only where that bound is less than 256 times T at every point,
//     which takes every square and constant nonzero. (As the radius of every map such an
//     S >= T is far too wide where one coordinate is near 0 and its own terms do not hold T
//     up: |xy| << x^2+y^2, and orbits of z^2 + c settling on the real axis fell back at one
//     step in twenty. One radius for both coordinates, from the larger of each
//     pair of coefficients, fails the same way: on an invariant line such as y = 0 of
//     z^2 + c with real c, the new y is an exact 0 whose own radius is 0, and any wider
//     radius leaves it undecided at every step.)
//  4. The interval ends lo = fl(a - R), hi = fl(a + R) round too: fl(a - R) <= a - R +
//     u(|a| + R), and |a| <= (1 + gamma_5(u)) T. lo <= s_ref <= hi therefore holds when
//         (1 - u) R >= (gamma_5(u) + gamma_6(v) + u (1 + gamma_5(u))) T,
//     i.e. when K (1-u)/(1+u)^5 >= about 6.003u (about 12.0u where long double is double).
//     K = 2^-49 = 16u covers both with room to spare.
//  5. Rounding to float (round to nearest even, the reference's rounding too) is monotonic:
//     when float(lo) == float(hi), the reference's float(s_ref) is that same float. Both
//     ends are rounded to float and compared as floats; only float(lo) is widened back to
//     double, as the new state. The test compares values, so -0 and +0 pass as one; the sign
//     of a zero never changes a count (a signed zero only ever decides the sign of another
//     zero: x + (+-0) = x for every nonzero x, a zero factor makes a zero product, and the
//     escape test squares). Otherwise that lane's step is redone by the scalar
//     extended-precision MapStep.
//  6. Overflow: an end beyond the float range rounds to infinity (the AVX targets) or
//     saturates at the largest float (Highway's portable demotion). Either way the new
//     point is at least 3.4e38 from the origin whatever its other coordinate (a float or an
//     infinity, never NaN), so it escapes at once whichever of the two it is; the count is
//     the same, the point is not stepped again. The vector code therefore never steps a state holding an infinity or
//     NaN: start points that are not finite and maps whose coefficients are not finite go
//     to the scalar code whole, and a step redone in scalar code from a finite state with
//     finite coefficients is never NaN either (every product and sum is finite in extended
//     precision, below 2^400, and rounds to a float or to an infinity).
//  7. Rounding on the bits. Where a coordinate's constant c has K|c| >= 2^-126 (any constant
//     of magnitude 2^-77 or more), its ends need no conversion: an end's bits as an integer
//     plus 2^28, with the low 29 bits cleared, are the bits of the double of 24 significant
//     bits nearest the end (a halfway case going away from zero; a carry into the exponent
//     is the next binade up, as it should be). The ends are decided when those bits are
//     equal, and the lower end's, taken as a double, are the new state. Sound because
//     - the reference's value lies strictly inside (lo, hi): T >= |c| > 0, and by 1, 2 and 4
//       s_ref >= a - (gamma_5(u) + gamma_6(v)) T > a - 11.1u T, while lo <= a - R + u(|a| +
//       R) < a - 14.9u T (R >= 16u T/(1+u)^5); the same above. Two ends that round to the
//       same x lie in the closed interval between the halfway points around x, so every value
//       strictly between them lies in the open one and rounds to x whatever the rule for
//       halfway cases, the reference's round-to-even included.
//     - the ends are far from the subnormal floats, where 24 bits would be too many: R >=
//       K|c| >= 2^-126 (the radius only adds non-negative terms to K|c|), and hi - lo >=
//       2R - u(|a - R| + |a + R|) > R (u|a| < R/15 by the same bounds), so ends that share
//       their rounding lie in a binade whose gap between floats is above 2^-126: at 2^-103
//       or more, where floats have their 24 bits.
//     - ends of opposite signs, or a zero with either sign, never share their bits (the sign
//       bit, and R > 0 keeps them apart): undecided. So a decided state is never a zero.
//     - beyond the largest float the bits are those of a finite double of 2^128 or more
//       where the reference has an infinity: the point escapes at the test that follows
//       either way, with the same count (as in 6).
//     It costs integer adds, ands and one compare where 5 takes two conversions to float
//     and one back (two micro-operations each on the AVX targets).
//
// The escape test. The reference computes X = x*x + y*y of the stored floats in extended
// precision: both squares are exact (48 bits) and the sum rounds once, then X > 1e6. In
// double the squares are exact too and the sum e = fl53(E2) rounds once (E2 the exact sum).
// If e > 1e6, then e >= 1e6 + 2^-33 (the next double), so E2 >= 1e6 + 2^-34 (at least the
// midpoint that rounds up to it) and the extended sum, rounding monotonically onto a
// finer grid that holds 1e6 + 2^-34, is > 1e6: escaped. If e < 1e6, E2 <= 1e6 - 2^-34 and
// the extended sum is <= that: not escaped. Only e == 1e6 exactly is undecided. The vector
// loop tests e >= 1e6 alone; the lanes that meet it are sorted out in scalar code, where
// e == 1e6 is decided by the scalar Escaped.
//
// The limit. Each lane notes the step at which its pixel started; the thread counts its
// steps in a plain integer, so the vector loop carries no per-lane step counter. A pixel
// that has run maxIter steps without escaping (an escape at the last step still counts
// maxIter-1) has the count maxIter whatever its orbit does after, so its lane may run on a
// few steps until it can end with others (see LimitReached); what it does past its limit is
// never counted. Steps, ages and counts are whole numbers held in doubles, exact far beyond
// any picture's steps (2^53).
//
// Periodicity (optional, exact): the float state fixes the rest of the orbit, so when the
// state after step k equals a state already met, the orbit cycles through states that have
// all passed the escape test (the start point, never tested itself, is then equal to a
// tested later state) and the pixel gets maxIter. Each lane keeps one state, first its start
// point, and compares every new state with it. Every 16 steps the lanes whose pixels have
// reached their next keeping age (first 8 steps) keep their current state and double that
// age (Brent's
// scheme on a coarse clock), so any cycle, however long, is met once the gap between keeps
// exceeds its period. States are compared by value, so -0 and +0 meet as one, which is sound
// by the argument of 5.
//
// Layout: each thread runs NV independent vectors of lanes, their state (point, squares,
// kept state) in registers while no lane needs attention; the point, its squares and the
// point before the step are also stored every step, which costs the arithmetic nothing.
// When some lane's step is undecided or its pixel ends (escape, the limit, a cycle), every
// vector is sorted out in memory: the undecided steps are redone in scalar code, the ended
// pixels are counted, and their lanes are refilled at once with the next pixels of the
// thread's feed, as a whole vector: the start x of the next columns are loaded from the
// block's table and spread over the free lanes (expand), the start y is the row's. Lanes
// left without a pixel at the end of the picture follow the orbit of a lane that holds one
// (taken once every vector has been sorted out, so never an escaped state), so they never
// call for attention on their own and never step a state that is not finite.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/RenderKernel.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h
#include <hwy/highway.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "engine/RenderKernel.h"

HWY_BEFORE_NAMESPACE();
namespace engine::detail {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace {

using D = hn::ScalableTag<double>;
using DF = hn::Rebind<float, D>;
using VD = hn::Vec<D>;
using Bits = std::uint64_t;

constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(double);
constexpr double kBound = 1000000.0;
// The periodicity clock: lanes may keep a new state every KeepEvery steps, first once their
// pixel has run FirstKeep steps.
constexpr std::int64_t KeepEvery = 16;
constexpr std::int64_t FirstKeep = 8;

// Independent vectors per thread: enough to hide the latency of one step's chain of
// multiply-adds and conversions, few enough to keep the state in registers (32 vector
// registers with AVX-512, 16 below). Measured best with and without periodicity alike (its
// kept state takes two more registers a vector, which still fit).
constexpr int kVectors = HWY_TARGET <= HWY_AVX3 ? 4 : 2;

// One vector's lanes in memory, while it needs attention.
struct Lanes {
  alignas(64) double x[kMaxLanes], y[kMaxLanes], xx[kMaxLanes], yy[kMaxLanes];
  alignas(64) double ox[kMaxLanes], oy[kMaxLanes];  // the state before the step
  alignas(64) double sx[kMaxLanes], sy[kMaxLanes];  // the kept state (periodicity)
  alignas(64) double start[kMaxLanes];   // the step at which the pixel started; +inf when empty
  alignas(64) double keepAt[kMaxLanes];  // the step from which the lane may keep again
  alignas(64) double pixel[kMaxLanes];   // the pixel's index in counts
  Bits live = 0;                         // lanes holding a pixel
  Bits undecided = 0;                    // lanes whose step the vector loop could not decide
};

struct Worker {
  Worker(RenderShared& shared, WorkerTally& t) : s(shared), tally(t), feed(shared) {}
  RenderShared& s;
  WorkerTally& tally;
  PixelFeed feed;
  bool feedDry = false;
  int live = 0;  // lanes holding a pixel, in all vectors
  // The step by which the lanes that have reached their limit must end (see LimitReached).
  std::int64_t nextLimit = 0;
  bool limitEnded = false;  // some lane ended past its limit in this pass (Attend)
  Lanes lanes[kVectors];
  // Per lane: the largest escaping count and the steps of the ended pixels, summed up at the
  // end of the run.
  alignas(64) double largest[kMaxLanes] = {};
  alignas(64) double steps[kMaxLanes] = {};
};

Bits AllLanes() {
  const std::size_t n = hn::Lanes(D());
  return n >= 64 ? ~Bits{0} : (Bits{1} << n) - 1;
}

template <class DD>
Bits BitsOf(DD dd, hn::Mask<DD> m) {
#if HWY_TARGET <= HWY_AVX3
  if constexpr (kMaxLanes <= 8) {
    (void)dd;
    return static_cast<std::uint8_t>(m.raw);  // the mask register itself
  }
#endif
  std::uint8_t b[8] = {};
  hn::StoreMaskBits(dd, m, b);
  Bits bits = 0;
  for (int i = 0; i < 8; ++i) bits |= Bits{b[i]} << (8 * i);
  return bits;
}

hn::Mask<D> MaskOf(Bits bits) {
  std::uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return hn::LoadMaskBits(D(), b);
}

int Lowest(Bits bits) { return std::countr_zero(bits); }

// Stores v whole. With AVX-512 the compiler would otherwise turn a blend stored back to
// where one of its inputs came from into a masked store; the vector loop reloads the whole
// vector at once, and a load cannot take its value from a masked store still in flight (it
// waits for the store to reach the cache).
void StoreWhole(VD v, double* to) {
#if HWY_TARGET <= HWY_AVX3
  asm("" : "+v"(v.raw));
#endif
  hn::Store(v, D(), to);
}

// 0, 1, 2, ...: spread over the refilled lanes, each one's place in the run.
alignas(64) constexpr double kRank[MaxVectorLanes] = {0, 1, 2, 3, 4, 5, 6, 7};

#if !(HWY_TARGET <= HWY_AVX3)
// For each set of lanes, the run element each of them takes (the expand table).
template <std::size_t N>
constexpr std::array<std::array<std::int64_t, N>, (1u << N)> ExpandTable() {
  std::array<std::array<std::int64_t, N>, (1u << N)> t{};
  for (unsigned m = 0; m < (1u << N); ++m) {
    std::int64_t next = 0;
    for (std::size_t i = 0; i < N; ++i) t[m][i] = (m >> i) & 1 ? next++ : 0;
  }
  return t;
}
#endif

// The lanes set in `bits` take p[0], p[1], ... in order; the others get any value. p is
// readable for a whole vector.
VD ExpandLoad(Bits bits, const double* p) {
  const D d;
#if HWY_TARGET <= HWY_AVX3
  return VD{_mm512_maskz_expandloadu_pd(static_cast<__mmask8>(bits), p)};
#else
  if constexpr (kMaxLanes == 1) {
    return hn::LoadU(d, p);
  } else if constexpr (kMaxLanes <= 4) {
    alignas(64) static constexpr auto table = ExpandTable<kMaxLanes>();
    return hn::TableLookupLanes(hn::LoadU(d, p), hn::SetTableIndices(d, table[bits].data()));
  } else {
    alignas(64) double spread[kMaxLanes] = {};
    for (std::size_t i = 0, next = 0; i < hn::Lanes(d); ++i)
      if ((bits >> i) & 1) spread[i] = p[next++];
    return hn::Load(d, spread);
  }
#endif
}

// Starts the lanes of `take` on consecutive pixels of one row: start x from xs, start y y,
// the first of them at counts index `index`, at step t.
HWY_INLINE void Place(Lanes& l, Bits take, const double* xs, double y, std::int64_t index, std::int64_t t) {
  const D d;
  const auto m = MaskOf(take);
  const VD nx = ExpandLoad(take, xs);
  const VD ny = hn::Set(d, y);
  const auto put = [&](double* field, VD value) { StoreWhole(hn::IfThenElse(m, value, hn::Load(d, field)), field); };
  put(l.x, nx);
  put(l.y, ny);
  put(l.xx, hn::Mul(nx, nx));
  put(l.yy, hn::Mul(ny, ny));
  put(l.sx, nx);
  put(l.sy, ny);
  put(l.start, hn::Set(d, static_cast<double>(t)));
  put(l.keepAt, hn::Set(d, static_cast<double>(t + FirstKeep)));
  put(l.pixel, hn::Add(hn::Set(d, static_cast<double>(index)), ExpandLoad(take, kRank)));
}

// Refill (below) where the current run cannot fill every lane: pixels taken from several
// runs, start points that are not finite (worked in scalar code on the way), the end of the
// picture.
HWY_NOINLINE Bits RefillAcrossRuns(Worker& w, Lanes& l, Bits want, std::int64_t t) {
  PixelFeed& feed = w.feed;
  const RenderJob& job = w.s.job;
  const Bits wanted = want;
  while (want != 0 && !w.feedDry) {
    if (feed.Left() == 0) {
      if (!feed.NextRun()) w.feedDry = true;
      continue;
    }
    if (!feed.Finite()) {
      std::int64_t index;
      Point p;
      feed.Next(index, p);
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        Finish(w.s, w.tally, index, ContinueScalar(job.coef, job.maxIter, p, 0, w.tally.stats.scalarSteps));
        continue;
      }
      const int i = Lowest(want);
      want &= want - 1;
      alignas(64) double xs[MaxVectorLanes] = {p.x};
      Place(l, Bits{1} << i, xs, p.y, index, t);
      continue;
    }
    const int n = std::popcount(want);
    const int k = n < feed.Left() ? n : feed.Left();
    Bits take = want;
    for (int extra = n - k; extra > 0; --extra) take &= ~(Bits{1} << (63 - std::countl_zero(take)));
    Place(l, take, feed.X(), feed.Y(), feed.Index(), t);
    feed.Take(k);
    want &= ~take;
  }
  // Lanes left empty: they can never reach the limit.
  for (Bits m = want; m != 0; m &= m - 1) {
    const int i = Lowest(m);
    l.start[i] = std::numeric_limits<double>::infinity();
    l.pixel[i] = -1;
  }
  const Bits filled = wanted & ~want;
  l.live |= filled;
  w.live += std::popcount(filled);
  return want;
}

// Puts the next pixels of the feed into the lanes of `want` (lanes holding no pixel) at step
// t. Returns the lanes left empty because the picture is done.
HWY_INLINE Bits Refill(Worker& w, Lanes& l, Bits want, std::int64_t t) {
  PixelFeed& feed = w.feed;
  const int n = std::popcount(want);
  if (HWY_LIKELY(feed.Left() >= n && feed.Finite())) {
    // The common case: the current run has a pixel for every lane.
    Place(l, want, feed.X(), feed.Y(), feed.Index(), t);
    feed.Take(n);
    l.live |= want;
    w.live += n;
    return 0;
  }
  return RefillAcrossRuns(w, l, want, t);
}

// Gives the empty lanes of `lanes` of vector v the state of a lane that holds a pixel (of
// the same vector if it has one), so that they follow a real orbit and stop only when it
// does. Nothing to copy when no lane holds a pixel: the thread is then done.
void Mirror(Worker& w, int v, Bits lanes) {
  Lanes& l = w.lanes[v];
  const Lanes* from = l.live ? &l : nullptr;
  for (int u = 0; !from && u < kVectors; ++u)
    if (w.lanes[u].live) from = &w.lanes[u];
  if (!from) return;
  const int j = Lowest(from->live);
  for (Bits m = lanes; m != 0; m &= m - 1) {
    const int i = Lowest(m);
    l.x[i] = from->x[j];
    l.y[i] = from->y[j];
    l.xx[i] = from->xx[j];
    l.yy[i] = from->yy[j];
    l.sx[i] = from->sx[j];
    l.sy[i] = from->sy[j];
  }
}

// Ends the pixels of the lanes of `done`: writes their counts, and tallies their steps (the
// steps the lane ran, `age`) and the largest escaping count.
void Count(Worker& w, Lanes& l, Bits done, VD count, VD age, hn::Mask<D> escaped) {
  const D d;
  const auto m = MaskOf(done);
  int* counts = w.s.counts;
#if HWY_TARGET <= HWY_AVX3
  // Whole numbers well inside both ranges: converted as they are.
  const __m512i index = _mm512_cvttpd_epi64(hn::Load(d, l.pixel).raw);
  const __m256i value = _mm512_cvttpd_epi32(count.raw);
  _mm512_mask_i64scatter_epi32(counts, static_cast<__mmask8>(done), index, value, 4);
#else
  alignas(64) double c[kMaxLanes];
  hn::Store(count, d, c);
  for (Bits b = done; b != 0; b &= b - 1) {
    const int i = Lowest(b);
    counts[static_cast<std::int64_t>(l.pixel[i])] = static_cast<int>(c[i]);
  }
#endif
  hn::Store(hn::IfThenElse(hn::And(m, escaped), hn::Max(hn::Load(d, w.largest), count), hn::Load(d, w.largest)), d,
            w.largest);
  hn::Store(hn::Add(hn::Load(d, w.steps), hn::IfThenElseZero(m, age)), d, w.steps);
  l.live &= ~done;
  w.live -= std::popcount(done);
}

// Steps a lane may run past its limit, waiting for the end of another lane's pixel to end it
// with (one pass over the vectors for both): at most an eighth of the limit, at most 16.
std::int64_t LimitSlack(int maxIter) { return std::min(maxIter / 8, 16); }

std::int64_t NextLimit(const Worker& w) {
  const D d;
  VD first = hn::Set(d, std::numeric_limits<double>::infinity());
  for (int v = 0; v < kVectors; ++v) first = hn::Min(first, hn::Load(d, w.lanes[v].start));
  const double start = hn::GetLane(hn::MinOfLanes(d, first));
  // Empty lanes start at infinity, but Highway's portable targets begin the reduction at the
  // largest finite double, which a vector of empty lanes then gives: any start above every step
  // number means no lane is live (and converting it would overflow).
  constexpr double kBeyondEveryStep = 9.0e18;  // below 2^63
  const int maxIter = w.s.job.maxIter;
  return start < kBeyondEveryStep ? static_cast<std::int64_t>(start) + maxIter + LimitSlack(maxIter)
                                  : std::numeric_limits<std::int64_t>::max();
}

// Vector v after step t, in memory with the state before the step in ox, oy: the lanes of
// `undecided` are stepped again in extended precision, then every lane that escaped or met
// its kept state ends, and its lane takes the next pixel. Returns the lanes left without a
// pixel that need an orbit to follow (see Mirror).
HWY_INLINE Bits AttendTo(Worker& w, int v, std::int64_t t, VD now, VD limit) {
  const D d;
  Lanes& l = w.lanes[v];
  const Bits undecided = l.undecided;
  RenderStats& stats = w.tally.stats;
  const bool periodicity = w.s.periodicity;
  const Bits all = AllLanes();
  if (HWY_UNLIKELY(undecided != 0)) {
    for (Bits m = undecided; m != 0; m &= m - 1) {
      const int i = Lowest(m);
      const Point p = MapStep(w.s.job.coef, Point{static_cast<float>(l.ox[i]), static_cast<float>(l.oy[i])});
      l.x[i] = p.x;
      l.y[i] = p.y;
      l.xx[i] = static_cast<double>(p.x) * p.x;
      l.yy[i] = static_cast<double>(p.y) * p.y;
      if ((l.live >> i) & 1) ++stats.stepFallbacks;
    }
  }
  const VD x = hn::Load(d, l.x), y = hn::Load(d, l.y);
  const VD r2 = hn::Add(hn::Load(d, l.xx), hn::Load(d, l.yy));
  const VD bound = hn::Set(d, kBound);
  Bits escaped = BitsOf(d, hn::Gt(r2, bound));
  const Bits edge = BitsOf(d, hn::Eq(r2, bound));
  if (HWY_UNLIKELY(edge != 0)) {
    for (Bits m = edge & l.live; m != 0; m &= m - 1) {
      const int i = Lowest(m);
      if (Escaped(Point{static_cast<float>(l.x[i]), static_cast<float>(l.y[i])})) escaped |= Bits{1} << i;
      ++stats.escapeFallbacks;
    }
  }
  const Bits cycle =
      periodicity ? BitsOf(d, hn::And(hn::Eq(x, hn::Load(d, l.sx)), hn::Eq(y, hn::Load(d, l.sy)))) : 0;
  const Bits stopped = escaped | edge | cycle;
  // The lanes past their limit end here too (see LimitReached).
  const VD start = hn::Load(d, l.start);
  const VD age = hn::Sub(now, start);
  const auto young = hn::Le(age, limit);
  const Bits past = ~BitsOf(d, young) & l.live;
  const Bits done = ((escaped | cycle) & l.live) | past;
  Bits empty = 0;
  if (done != 0) {
    stats.cyclesFound += static_cast<std::uint64_t>(std::popcount(done & cycle & ~escaped & ~past));
    // Escaped within the limit: the step before; else the limit.
    const auto counted = hn::And(MaskOf(escaped), young);
    const VD count = hn::IfThenElse(counted, hn::Sub(age, hn::Set(d, 1.0)), limit);
    Count(w, l, done, count, hn::Min(age, limit), counted);
    empty = Refill(w, l, done, t);
    w.limitEnded |= past != 0;
  }
  // And the empty lanes whose borrowed orbit stopped borrow another.
  return empty | (stopped & ~l.live & all);
}

// Every vector in memory after step t, some of them needing attention (see AttendTo). The
// empty lanes borrow their orbits once every vector is attended to: a lane of a vector not
// yet attended to may hold a state that has escaped (even an infinity), which must not be
// stepped again.
HWY_NOINLINE void Attend(Worker& w, std::int64_t t) {
  const D d;
  const VD now = hn::Set(d, static_cast<double>(t)), limit = hn::Set(d, w.s.job.maxIter);
  Bits empty[kVectors];
  w.limitEnded = false;
  for (int v = 0; v < kVectors; ++v) empty[v] = AttendTo(w, v, t, now, limit);
  for (int v = 0; v < kVectors; ++v)
    if (HWY_UNLIKELY(empty[v] != 0)) Mirror(w, v, empty[v]);
  if (w.limitEnded) w.nextLimit = NextLimit(w);
}

// Every vector in memory after step t: the pixels that have run maxIter steps or more end
// with the limit and their lanes take the next pixels. A pixel that has run its maxIter
// steps without escaping has its count, maxIter, whatever its orbit does after; so a lane
// runs on past its limit, up to LimitSlack steps, and most often ends when another lane's
// pixel escapes (AttendTo), in the same pass over the vectors. Steps past the limit are
// never counted: not as an escape, nor in the tallies.
HWY_NOINLINE void LimitReached(Worker& w, std::int64_t t) {
  const D d;
  const int maxIter = w.s.job.maxIter;
  const VD started = hn::Set(d, static_cast<double>(t - maxIter));
  for (int v = 0; v < kVectors; ++v) {
    Lanes& l = w.lanes[v];
    const Bits done = BitsOf(d, hn::Le(hn::Load(d, l.start), started)) & l.live;
    if (done == 0) continue;
    Count(w, l, done, hn::Set(d, maxIter), hn::Set(d, maxIter), hn::FirstN(d, 0));
    const Bits empty = Refill(w, l, done, t);
    if (empty) Mirror(w, v, empty);
  }
  w.nextLimit = NextLimit(w);
}

// The lanes of a vector whose step was decided: a mask register with AVX-512, Highway's
// mask elsewhere (of doubles where the coordinates are rounded on their bits, of floats
// where converted).
#if HWY_TARGET <= HWY_AVX3
template <bool OnBits>
using Decided = __mmask8;
HWY_INLINE Bits DecidedBits(__mmask8 m) { return m; }
#else
template <bool OnBits>
using Decided = std::conditional_t<OnBits, hn::Mask<D>, hn::Mask<DF>>;
HWY_INLINE Bits DecidedBits(hn::Mask<D> m) { return BitsOf(D(), m); }
HWY_INLINE Bits DecidedBits(hn::Mask<DF> m) { return BitsOf(DF(), m); }
// Whether every lane of a vector was decided.
HWY_INLINE bool AllDecided(hn::Mask<D> m) { return hn::AllTrue(D(), m); }
HWY_INLINE bool AllDecided(hn::Mask<DF> m) { return hn::AllTrue(DF(), m); }
#endif

// One new coordinate rounded to float: its value (the float as a double) and whether the
// two ends of its interval agree. Either both ends converted to float (5) or both rounded on
// their bits (7).
template <bool OnBits>
struct CoordinateRounding;

template <>
struct CoordinateRounding<false> {
  HWY_INLINE CoordinateRounding(VD a, VD r)
      : lo(hn::DemoteTo(DF(), hn::Sub(a, r))), hi(hn::DemoteTo(DF(), hn::Add(a, r))), value(hn::PromoteTo(D(), lo)) {}
#if HWY_TARGET <= HWY_AVX3
  // The lanes of `in` whose ends agree.
  HWY_INLINE __mmask8 Agree(__mmask8 in) const { return _mm256_mask_cmp_ps_mask(in, lo.raw, hi.raw, _CMP_EQ_OQ); }
#else
  HWY_INLINE hn::Mask<DF> Agree() const { return hn::Eq(lo, hi); }
#endif
  hn::Vec<DF> lo, hi;
  VD value;
};

template <>
struct CoordinateRounding<true> {
  using DU = hn::RebindToUnsigned<D>;
  // Half the gap between two floats, and the float's bits, in the bits of a double.
  static constexpr std::uint64_t kHalfGap = std::uint64_t{1} << 28;
  static constexpr std::uint64_t kFloatBits = ~((std::uint64_t{1} << 29) - 1);
  HWY_INLINE CoordinateRounding(VD a, VD r)
      : lo(Round(hn::Sub(a, r))), hi(Round(hn::Add(a, r))), value(hn::BitCast(D(), lo)) {}
  static HWY_INLINE hn::Vec<DU> Round(VD end) {
    const DU du;
    return hn::And(hn::Add(hn::BitCast(du, end), hn::Set(du, kHalfGap)), hn::Set(du, kFloatBits));
  }
#if HWY_TARGET <= HWY_AVX3
  HWY_INLINE __mmask8 Agree(__mmask8 in) const { return _mm512_mask_cmpeq_epi64_mask(in, lo.raw, hi.raw); }
#else
  HWY_INLINE hn::Mask<D> Agree() const { return hn::RebindMask(D(), hn::Eq(lo, hi)); }
#endif
  hn::Vec<DU> lo, hi;
  VD value;
};

// TermsX and TermsY: the terms worked in each new coordinate. XBits, YBits: each new
// coordinate rounded on its bits (7) rather than converted (5).
template <unsigned TermsX, unsigned TermsY, bool Periodicity, bool XBits, bool YBits>
HWY_NOINLINE void RunLanes(Worker& w) {
  constexpr int NV = kVectors;
  const D d;
  const RenderShared& s = w.s;
  // The coefficients and radius factors are read where they are used, which lets the
  // compiler make them memory operands of the multiply-adds: held in registers they would
  // push the lanes' state out.
  const double* coef = s.coef;
  const double* radius = s.radius;
  // x^2 and y^2 with coefficients of one magnitude in the new x: their radius is one
  // multiply-add of their sum, which the escape test has worked out already (3).
  constexpr bool kSquareSum = (TermsX & TermSquareSum) != 0;
  // One radius for both new coordinates, from x^2 + y^2 alone (3).
  constexpr bool kOneRadius = (TermsX & TermOneRadius) != 0;
  VD x[NV], y[NV], xx[NV], yy[NV], r2[NV], sx[NV], sy[NV];
  const auto load = [&](int v) {
    const Lanes& l = w.lanes[v];
    x[v] = hn::Load(d, l.x);
    y[v] = hn::Load(d, l.y);
    xx[v] = hn::Load(d, l.xx);
    yy[v] = hn::Load(d, l.yy);
    if (kSquareSum || kOneRadius) r2[v] = hn::Add(xx[v], yy[v]);
    if (Periodicity) {
      sx[v] = hn::Load(d, l.sx);
      sy[v] = hn::Load(d, l.sy);
    }
  };
  const auto store = [&](int v) {
    Lanes& l = w.lanes[v];
    hn::Store(x[v], d, l.x);
    hn::Store(y[v], d, l.y);
    hn::Store(xx[v], d, l.xx);
    hn::Store(yy[v], d, l.yy);  // the kept state is stored where it changes
  };
#pragma GCC unroll 4
  for (int v = 0; v < NV; ++v) load(v);

  for (std::int64_t t = 1;; ++t) {
    Decided<XBits> certain[NV];
    Bits going = AllLanes();  // decided and not stopped in every vector (AVX-512)
    bool attention = false;   // some lane undecided or stopped (other targets)
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v) {
      // The state before the step, for a step the scalar code has to redo.
      hn::Store(x[v], d, w.lanes[v].ox);
      hn::Store(y[v], d, w.lanes[v].oy);
      const VD c0 = hn::Set(d, coef[0]), c1 = hn::Set(d, coef[1]), c2 = hn::Set(d, coef[2]);
      const VD c3 = hn::Set(d, coef[3]), c4 = hn::Set(d, coef[4]), c5 = hn::Set(d, coef[5]);
      const VD c6 = hn::Set(d, coef[6]), c7 = hn::Set(d, coef[7]), c8 = hn::Set(d, coef[8]);
      const VD c9 = hn::Set(d, coef[9]), c10 = hn::Set(d, coef[10]), c11 = hn::Set(d, coef[11]);
      const VD k0 = hn::Set(d, radius[0]), k1 = hn::Set(d, radius[1]), k2 = hn::Set(d, radius[2]);
      const VD k3 = hn::Set(d, radius[3]), k4 = hn::Set(d, radius[4]), k5 = hn::Set(d, radius[5]);
      const VD k6 = hn::Set(d, radius[6]), k7 = hn::Set(d, radius[7]), k8 = hn::Set(d, radius[8]);
      const VD k9 = hn::Set(d, radius[9]), k10 = hn::Set(d, radius[10]), k11 = hn::Set(d, radius[11]);
      const VD bound = hn::Set(d, kBound);
      // Both new coordinates with their error radii, over the present terms, innermost first.
      VD a = c5, r = k5, b = c11, q = k11;
      if constexpr (kOneRadius) r = q = hn::MulAdd(hn::Set(d, s.squaresRadius), r2[v], hn::Set(d, s.constantRadius));
      if constexpr (((TermsX | TermsY) & TermY) != 0) {
        const VD ay = hn::Abs(y[v]);
        if constexpr ((TermsX & TermY) != 0) {
          a = hn::MulAdd(c4, y[v], a);
          if constexpr (!kOneRadius) r = hn::MulAdd(k4, ay, r);
        }
        if constexpr ((TermsY & TermY) != 0) {
          b = hn::MulAdd(c10, y[v], b);
          if constexpr (!kOneRadius) q = hn::MulAdd(k10, ay, q);
        }
      }
      if constexpr (((TermsX | TermsY) & TermX) != 0) {
        const VD ax = hn::Abs(x[v]);
        if constexpr ((TermsX & TermX) != 0) {
          a = hn::MulAdd(c3, x[v], a);
          if constexpr (!kOneRadius) r = hn::MulAdd(k3, ax, r);
        }
        if constexpr ((TermsY & TermX) != 0) {
          b = hn::MulAdd(c9, x[v], b);
          if constexpr (!kOneRadius) q = hn::MulAdd(k9, ax, q);
        }
      }
      if constexpr (((TermsX | TermsY) & TermXY) != 0) {
        const VD xy = hn::Mul(x[v], y[v]);
        const VD axy = hn::Abs(xy);
        if constexpr ((TermsX & TermXY) != 0) {
          a = hn::MulAdd(c2, xy, a);
          if constexpr (!kOneRadius) r = hn::MulAdd(k2, axy, r);
        }
        if constexpr ((TermsY & TermXY) != 0) {
          b = hn::MulAdd(c8, xy, b);
          if constexpr (!kOneRadius) q = hn::MulAdd(k8, axy, q);
        }
      }
      if constexpr (kSquareSum) r = hn::MulAdd(k0, r2[v], r);
      if constexpr ((TermsX & TermYY) != 0) {
        a = hn::MulAdd(c1, yy[v], a);
        if constexpr (!kSquareSum && !kOneRadius) r = hn::MulAdd(k1, yy[v], r);
      }
      if constexpr ((TermsY & TermYY) != 0) {
        b = hn::MulAdd(c7, yy[v], b);
        if constexpr (!kOneRadius) q = hn::MulAdd(k7, yy[v], q);
      }
      if constexpr ((TermsX & TermXX) != 0) {
        a = hn::MulAdd(c0, xx[v], a);
        if constexpr (!kSquareSum && !kOneRadius) r = hn::MulAdd(k0, xx[v], r);
      }
      if constexpr ((TermsY & TermXX) != 0) {
        b = hn::MulAdd(c6, xx[v], b);
        if constexpr (!kOneRadius) q = hn::MulAdd(k6, xx[v], q);
      }
      // The float each end of the two intervals rounds to; decided where they agree (5), or
      // where the ends round to one float on their bits (7).
      const CoordinateRounding<XBits> ax(a, r);
      const CoordinateRounding<YBits> by(b, q);
      x[v] = ax.value;
      y[v] = by.value;
      xx[v] = hn::Mul(x[v], x[v]);
      yy[v] = hn::Mul(y[v], y[v]);
      r2[v] = hn::Add(xx[v], yy[v]);
#if HWY_TARGET <= HWY_AVX3
      // Each compare takes the lanes that passed the one before as its write mask, so
      // "decided and not stopped" costs no mask instruction of its own, and the vectors'
      // masks are joined into one test of the step.
      const __mmask8 decided = by.Agree(ax.Agree(0xFF));
      __mmask8 on = _mm512_mask_cmp_pd_mask(decided, r2[v].raw, bound.raw, _CMP_LT_OQ);
      if constexpr (Periodicity) {
        const __mmask8 met =
            _mm512_mask_cmp_pd_mask(_mm512_cmp_pd_mask(x[v].raw, sx[v].raw, _CMP_EQ_OQ), y[v].raw, sy[v].raw, _CMP_EQ_OQ);
        on = _kandn_mask8(met, on);
      }
      certain[v] = decided;
      going = v == 0 ? on : _kand_mask8(static_cast<__mmask8>(going), on);
#else
      static_assert(XBits == YBits, "both coordinates round alike where masks are vectors");
      const auto decided = hn::And(ax.Agree(), by.Agree());
      auto stop = hn::Ge(r2[v], bound);
      if constexpr (Periodicity) stop = hn::Or(stop, hn::And(hn::Eq(x[v], sx[v]), hn::Eq(y[v], sy[v])));
      certain[v] = decided;
      attention |= !AllDecided(decided) | !hn::AllFalse(d, stop);
#endif
      // In memory too, at no cost to the arithmetic: should a lane need attention, the state
      // need not be kept in registers past the test.
      store(v);
    }
    attention |= going != AllLanes();
    if (HWY_UNLIKELY(attention)) {
#pragma GCC unroll 4
      for (int v = 0; v < NV; ++v) w.lanes[v].undecided = ~DecidedBits(certain[v]) & AllLanes();
      Attend(w, t);
#pragma GCC unroll 4
      for (int v = 0; v < NV; ++v) load(v);
    }
    if constexpr (Periodicity) {
      if ((t & (KeepEvery - 1)) == 0) {
        const VD now = hn::Set(d, static_cast<double>(t));
#pragma GCC unroll 4
        for (int v = 0; v < NV; ++v) {
          Lanes& l = w.lanes[v];
          const VD keepAt = hn::Load(d, l.keepAt);
          const auto keep = hn::Le(keepAt, now);
          sx[v] = hn::IfThenElse(keep, x[v], sx[v]);
          sy[v] = hn::IfThenElse(keep, y[v], sy[v]);
          hn::Store(sx[v], d, l.sx);
          hn::Store(sy[v], d, l.sy);
          // The next keep when the pixel has run twice as long as now.
          hn::Store(hn::IfThenElse(keep, hn::Sub(hn::Add(now, now), hn::Load(d, l.start)), keepAt), d, l.keepAt);
        }
      }
    }
    if (HWY_UNLIKELY(t >= w.nextLimit)) {
      LimitReached(w, t);
#pragma GCC unroll 4
      for (int v = 0; v < NV; ++v) load(v);
      attention = true;
    }
    if (attention && w.live == 0) return;
  }
}

using RunFn = void (*)(Worker&);

template <bool Periodicity, std::size_t... Terms>
constexpr std::array<RunFn, sizeof...(Terms)> RunTable(std::index_sequence<Terms...>) {
  return {{&RunLanes<static_cast<unsigned>(Terms), static_cast<unsigned>(Terms), Periodicity, false, false>...}};
}

#ifndef QUADRIVIA_CHECKED_KERNELS
constexpr std::array<RunFn, EveryTerm + 1> kRunPlain = RunTable<false>(std::make_index_sequence<EveryTerm + 1>());
constexpr std::array<RunFn, EveryTerm + 1> kRunCycles = RunTable<true>(std::make_index_sequence<EveryTerm + 1>());
#endif

template <unsigned TermsX, unsigned TermsY, bool XBits, bool YBits>
RunFn Kernel(bool periodicity) {
  return periodicity ? &RunLanes<TermsX, TermsY, true, XBits, YBits> : &RunLanes<TermsX, TermsY, false, XBits, YBits>;
}

// The kernel of a render. Maps of the kind z^2 + c (the start map among them) have only
// squares in the new x and only the product in the new y: their own kernel works just
// those. Any other map works the terms present in either coordinate in both. The maps with
// every term (most that "New" makes), and those of the kind z^2 + c, round a coordinate on its
// bits where its constant allows (7).
RunFn ChooseKernel(const RenderShared& s) {
  constexpr unsigned kSquares = TermXX | TermYY;
  const bool xBits = s.xOnBits, yBits = s.yOnBits;
  if (s.termsX == kSquares && s.termsY == TermXY && s.radius[0] == s.radius[1]) {
    constexpr unsigned kX = kSquares | TermSquareSum;
    if (xBits && yBits) return Kernel<kX, TermXY, true, true>(s.periodicity);
#if HWY_TARGET <= HWY_AVX3
    // Mask registers join the tests of two coordinates rounded either way.
    if (xBits) return Kernel<kX, TermXY, true, false>(s.periodicity);
    if (yBits) return Kernel<kX, TermXY, false, true>(s.periodicity);
#endif
    return Kernel<kX, TermXY, false, false>(s.periodicity);
  }
  if (s.termsX != 0 && (s.termsX & ~kSquares) == 0 && s.termsY == TermXY)
    return Kernel<kSquares, TermXY, false, false>(s.periodicity);
  const unsigned terms = (s.termsX | s.termsY) & EveryTerm;
  if (terms == EveryTerm && xBits && yBits)
    return s.oneRadius ? Kernel<EveryTerm | TermOneRadius, EveryTerm, true, true>(s.periodicity)
                       : Kernel<EveryTerm, EveryTerm, true, true>(s.periodicity);
#ifdef QUADRIVIA_CHECKED_KERNELS
  // The checked builds (sanitizers, fuzzers) work every other map with every term, as the
  // kernels of fewer terms would: the same source lines in a fraction of the compile time. The
  // ordinary build's tests check each kernel of fewer terms against the reference.
  return Kernel<EveryTerm, EveryTerm, false, false>(s.periodicity);
#else
  return (s.periodicity ? kRunCycles : kRunPlain)[terms];
#endif
}

}  // namespace

void RunLanesHere(RenderShared& s, WorkerTally& tally) {
  const D d;
  Worker w(s, tally);
  for (int v = 0; v < kVectors; ++v) {
    Lanes& l = w.lanes[v];
    for (double* field : {l.x, l.y, l.xx, l.yy, l.ox, l.oy, l.sx, l.sy, l.keepAt})
      hn::Store(hn::Zero(d), d, field);
    hn::Store(hn::Set(d, std::numeric_limits<double>::infinity()), d, l.start);
    hn::Store(hn::Set(d, -1.0), d, l.pixel);
    l.live = 0;
  }
  Bits empty[kVectors];
  for (int v = 0; v < kVectors; ++v) empty[v] = Refill(w, w.lanes[v], AllLanes(), 0);
  if (w.live == 0) return;
  for (int v = 0; v < kVectors; ++v)
    if (empty[v]) Mirror(w, v, empty[v]);
  w.nextLimit = NextLimit(w);
  ChooseKernel(s)(w);
  const int largest = static_cast<int>(hn::GetLane(hn::MaxOfLanes(d, hn::Load(d, w.largest))));
  if (largest > tally.largest) tally.largest = largest;
  alignas(64) double steps[kMaxLanes];
  hn::Store(hn::Load(d, w.steps), d, steps);
  for (std::size_t i = 0; i < hn::Lanes(d); ++i) tally.stats.laneSteps += static_cast<std::uint64_t>(steps[i]);
}

int LanesHere() { return static_cast<int>(hn::Lanes(hn::ScalableTag<double>())); }

std::int64_t TargetHere() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace engine::detail
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine::detail {

HWY_EXPORT(RunLanesHere);
HWY_EXPORT(LanesHere);
HWY_EXPORT(TargetHere);

namespace {
// The table entry of one instruction set, found the way HWY_DYNAMIC_DISPATCH finds the
// best: a chosen-target mask holding just that set (and the portable fallback).
std::size_t TableIndex(std::int64_t instructionSet) {
  hwy::ChosenTarget chosen;
  chosen.Update(instructionSet & hwy::SupportedTargets());
  return chosen.GetIndex();
}
}  // namespace

void RunKernel(RenderShared& s, WorkerTally& tally, std::int64_t instructionSet) {
  if (instructionSet == 0) {
    HWY_DYNAMIC_DISPATCH(RunLanesHere)(s, tally);
  } else {
    HWY_DISPATCH_TABLE(RunLanesHere)[TableIndex(instructionSet)](s, tally);
  }
}

int KernelLanes(std::int64_t instructionSet) {
  if (instructionSet == 0) return HWY_DYNAMIC_DISPATCH(LanesHere)();
  return HWY_DISPATCH_TABLE(LanesHere)[TableIndex(instructionSet)]();
}

std::int64_t BestInstructionSet() { return HWY_DYNAMIC_DISPATCH(TargetHere)(); }

std::int64_t CompiledInstructionSets() { return HWY_TARGETS; }

}  // namespace engine::detail
#endif  // HWY_ONCE
