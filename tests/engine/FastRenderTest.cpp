// The fast renderer against the sequential scalar reference: every count and the largest
// escaping count equal, bit for bit, over many maps, views, limits, sizes, thread counts,
// instruction sets and with periodicity detection on and off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/StartValues.h"
#include "engine/Map.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/RenderKernel.h"

namespace {

struct Config {
  std::int64_t set;
  int threads;
  bool periodicity;
};

std::string Describe(const engine::RenderJob& j, const Config& c) {
  std::string s = std::string(engine::RenderInstructionSetName(c.set)) + " threads " +
                  std::to_string(c.threads) + (c.periodicity ? " cycles on" : " cycles off") + " size " +
                  std::to_string(j.width) + "x" + std::to_string(j.height) + " maxIter " +
                  std::to_string(j.maxIter) + " view " + std::to_string(j.scale) + " @ " +
                  std::to_string(j.centreX) + "," + std::to_string(j.centreY) + " coef";
  char buf[32];
  for (float c : j.coef) {
    std::snprintf(buf, sizeof buf, " %a", c);
    s += buf;
  }
  return s;
}

// Renders with the fast path and the reference and compares everything.
::testing::AssertionResult SameAsReference(const engine::RenderJob& job, const Config& c,
                                           engine::RenderStats* stats = nullptr) {
  const std::size_t n = static_cast<std::size_t>(job.width) * job.height;
  std::vector<int> want(n, -7), got(n, -9);
  const int wantLargest = engine::RenderCountsReference(job, want.data());
  engine::RenderOptions o;
  o.threads = c.threads;
  o.periodicity = c.periodicity;
  o.instructionSet = c.set;
  o.stats = stats;
  const int gotLargest = engine::RenderCounts(job, got.data(), o);
  for (std::size_t i = 0; i < n; ++i)
    if (got[i] != want[i])
      return ::testing::AssertionFailure() << "pixel " << i % job.width << "," << i / job.width << ": "
                                           << got[i] << " instead of " << want[i] << " (" << Describe(job, c)
                                           << ")";
  if (gotLargest != wantLargest)
    return ::testing::AssertionFailure() << "largest " << gotLargest << " instead of " << wantLargest << " ("
                                         << Describe(job, c) << ")";
  return ::testing::AssertionSuccess();
}

// The configurations a run of many maps cycles through: every instruction set, 1 to 3
// threads, periodicity on and off.
std::vector<Config> Configs() {
  std::vector<Config> out;
  for (std::int64_t set : engine::RenderInstructionSets())
    for (int threads = 1; threads <= 3; ++threads)
      for (bool p : {false, true}) out.push_back({set, threads, p});
  return out;
}

engine::RenderJob Job(const float (&coef)[12], int w, int h, int maxIter, float scale, float cx, float cy) {
  engine::RenderJob j{};
  std::memcpy(j.coef, coef, sizeof j.coef);
  j.maxIter = maxIter;
  j.width = w;
  j.height = h;
  j.scale = scale;
  j.centreX = cx;
  j.centreY = cy;
  return j;
}

TEST(FastRender, OffersTheVectorWidthsOfItsInstructionSets) {
  const std::vector<std::int64_t> sets = engine::RenderInstructionSets();
  ASSERT_FALSE(sets.empty());
  for (std::int64_t set : sets) {
    const int lanes = engine::RenderLanes(set);
    EXPECT_TRUE(lanes == 1 || lanes == 2 || lanes == 4 || lanes == 8) << engine::RenderInstructionSetName(set);
  }
  EXPECT_GE(engine::RenderThreadsAvailable(), 2);
}

TEST(FastRender, StartMapAtEveryConfiguration) {
  const int sizes[][2] = {{160, 120}, {1, 1}, {7, 3}, {33, 17}};
  for (const Config& c : Configs())
    for (const auto& wh : sizes)
      for (int maxIter : {1, 2, 200, 999})
        ASSERT_TRUE(SameAsReference(Job(start::Coef, wh[0], wh[1], maxIter, start::Scale, 0, 0), c));
}

// Random maps of the kind the program's generator makes, and wider ones: huge, tiny and
// zero coefficients, views far out or overflowing, limits from 0 up.
TEST(FastRender, ThousandsOfRandomMapsViewsAndLimits) {
  std::mt19937 rng(20240611);
  const std::vector<Config> configs = Configs();
  engine::Random programRandom;
  programRandom.Seed(77);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int sizes[][2] = {{1, 1}, {7, 3}, {33, 17}, {2, 9}, {16, 16}, {41, 1}, {13, 11}};
  const float odd[] = {0.0f, -0.0f, 1e-30f, -1e-38f, 1e-42f, 3e38f, -1e30f, 1e20f, 65504.0f, 1e-7f};
  constexpr int Maps = 8000;
  for (int m = 0; m < Maps; ++m) {
    float coef[12];
    const int kind = m % 4;
    for (float& c : coef) {
      const int r = programRandom.Next();
      c = static_cast<float>((100 - r % 200) * 0.01L);  // the program's coefficient rule
      if (kind >= 2 && pick(4) == 0) c = odd[pick(10)];
      if (kind == 3 && pick(3) == 0) c = static_cast<float>(uniform(-3, 3) * std::pow(10.0, uniform(-8, 8)));
    }
    if (pick(5) == 0)
      for (int i = 0; i < 12; ++i)
        if (pick(3) == 0) coef[i] = 0;
    const auto& wh = sizes[pick(7)];
    int maxIter = pick(300);
    if (pick(10) == 0) maxIter = pick(3);
    if (pick(40) == 0) maxIter = 999 + pick(600);
    float scale = static_cast<float>(std::pow(10.0, uniform(-6, 1.5)));
    float cx = static_cast<float>(uniform(-2, 2)), cy = static_cast<float>(uniform(-2, 2));
    if (pick(30) == 0) {  // far out, overflowing start points, NaN start points
      const float far[] = {3e38f, -3e38f, 1e30f, std::numeric_limits<float>::infinity()};
      scale = far[pick(4)];
      cx = pick(2) ? far[pick(3)] : 0.0f;
    }
    engine::RenderJob job = Job(coef, wh[0], wh[1], maxIter, scale, cx, cy);
    job.keepAspect = m % 5 == 1;
    ASSERT_TRUE(SameAsReference(job, configs[m % configs.size()])) << "map " << m;
  }
}

// The kernel leaves out the terms whose two coefficients are zero: every set of present
// terms (x^2, y^2, xy, x, y; the constant is always worked), each on every instruction set,
// with periodicity on and off and 1 to 3 threads. A term present in one coordinate only, and
// zeros of either sign, on the way.
TEST(FastRender, EverySetOfPresentTermsMatchesTheReference) {
  std::mt19937 rng(7031);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const std::vector<Config> configs = Configs();
  const int sizes[][2] = {{37, 23}, {130, 3}, {5, 41}};
  for (unsigned terms = 0; terms < 32; ++terms) {
    for (std::size_t c = 0; c < configs.size(); ++c) {
      float coef[12];
      for (int i = 0; i < 6; ++i) {
        const bool present = i == 5 || ((terms >> i) & 1) != 0;
        coef[i] = present ? static_cast<float>(uniform(-1.2, 1.2)) : 0.0f;
        coef[i + 6] = present ? static_cast<float>(uniform(-1.2, 1.2)) : -0.0f;
        // Now and then a term of one coordinate only, or no constant.
        if (present && c % 5 == 1) (c % 2 ? coef[i] : coef[i + 6]) = c % 4 ? 0.0f : -0.0f;
      }
      const auto& wh = sizes[c % 3];
      const int maxIter = 20 + static_cast<int>(c * 37 % 400);
      const float scale = static_cast<float>(std::pow(10.0, uniform(-2, 0.8)));
      const float cx = static_cast<float>(uniform(-1, 1)), cy = static_cast<float>(uniform(-1, 1));
      ASSERT_TRUE(SameAsReference(Job(coef, wh[0], wh[1], maxIter, scale, cx, cy), configs[c])) << "terms " << terms;
    }
  }
}

// Maps with only squares in the new x and only the product in the new y (z^2 + c and its
// kin, the start map among them) have a kernel of their own that works each coordinate's
// terms alone: x^2, y^2 or both in x (of one magnitude, as in z^2, or not), with zero
// coefficients of either sign elsewhere, every instruction set, periodicity on and off. The
// constants are ordinary, zero, or about the smallest that lets a coordinate be rounded on
// its bits (2^-77), just below it, and far below it.
TEST(FastRender, MapsOfSquaresInXAndTheProductInYMatchTheReference) {
  std::mt19937 rng(4421);
  auto uniform = [&](double lo, double hi) { return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(rng)); };
  const std::vector<Config> configs = Configs();
  const int sizes[][2] = {{41, 29}, {131, 5}};
  const float tiny[] = {0x1p-77f, -0x1p-77f, 0x1.fffffep-78f, 1e-30f, -1e-42f};
  for (int squares = 1; squares <= 4; ++squares)
    for (std::size_t c = 0; c < configs.size(); ++c) {
      float coef[12] = {};
      for (int i : {2, 3, 4, 6, 7, 9, 10}) coef[i] = (i + c) % 2 ? -0.0f : 0.0f;
      coef[0] = squares & 1 ? uniform(0.5, 1.5) : 0.0f;
      coef[1] = squares & 2 ? -uniform(0.5, 1.5) : -0.0f;
      if (squares == 4) coef[0] = -(coef[1] = c % 2 ? uniform(0.5, 1.5) : -uniform(0.5, 1.5));
      coef[8] = uniform(1.5, 2.5);
      coef[5] = c % 3 ? uniform(-0.8, 0.4) : 0.0f;
      coef[11] = c % 4 ? uniform(-0.7, 0.7) : -0.0f;
      if (c % 7 == 2) coef[5] = tiny[c % 5];
      if (c % 7 == 3) coef[11] = tiny[(c + 2) % 5];
      const auto& wh = sizes[c % 2];
      const int maxIter = 30 + static_cast<int>(c * 53 % 300);
      const float scale = c % 2 ? 3.0f : static_cast<float>(std::pow(10.0, uniform(-2, 0.5)));
      ASSERT_TRUE(SameAsReference(Job(coef, wh[0], wh[1], maxIter, scale, uniform(-1, 0.5), uniform(-0.6, 0.6)),
                                  configs[c]))
          << "squares " << squares;
    }
}

// Short orbits, the many refills they take, and pictures that end in the middle of a block
// of rows and columns: the start map and a map with every term, full views.
TEST(FastRender, ShortOrbitsAcrossBlocksOfRowsAndColumns) {
  const float everyTerm[12] = {0.59f, 0.76f, -0.26f, 0.24f, -0.61f, -0.75f, 0.75f, 0.33f, 0.98f, 0.73f, -0.29f, -0.89f};
  const int sizes[][2] = {{257, 19}, {129, 9}, {1, 70}, {300, 2}};
  for (const Config& c : Configs())
    for (const auto& wh : sizes) {
      ASSERT_TRUE(SameAsReference(Job(start::Coef, wh[0], wh[1], 200, start::Scale, 0, 0), c));
      ASSERT_TRUE(SameAsReference(Job(everyTerm, wh[0], wh[1], 60, 9.9f, 0, 0), c));
    }
}

// Cases the double arithmetic cannot decide alone, each worked through the scalar fallback.
TEST(FastRender, UndecidableStepsAndEscapeTestsFallBackExactly) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float coef[12];
    float scale, cx, cy;
    bool needsStepFallback, needsEscapeFallback;
  };
  const Case cases[] = {
      // From (1, 1): new x = 1000 + 2^-15 + 2^-50, just past the tie between 1000 and the
      // next float up, so the reference rounds up and escapes at once; a double sum loses
      // the 2^-50, lands on the tie, rounds to 1000 and would not escape.
      {"step just past a float tie", {0, 0, 0, 0x1p-15f, 0x1p-50f, 1000, 0, 0, 0, 0, 0, 0}, 2, 2, 2, true, false},
      // From (1, 1): new y = 2^33 x - 2^33 cancels to 0, and the next new y turns the last
      // bit of new x = 1 + 2^-24 + 2^-60 (past a tie again) into an escape.
      {"exact cancellation", {0, 0, 0, 0x1p-24f, 0x1p-60f, 1, 0, 0, 0, 0x1p33f, 0, -0x1p33f}, 2, 2, 2, true, false},
      // The tie of the first case with every term present and a constant in both
      // coordinates, so that both are rounded on their bits: y' = 0.5 + 2^-30 (x^2 + y^2 + xy).
      {"float tie rounded on the bits", {0, 0, 0, 0x1p-15f, 0x1p-50f, 1000, 0x1p-30f, 0x1p-30f, 0x1p-30f, 0, 0, 0.5f},
       2, 2, 2, true, false},
      // x' = 1000, y' = 2^-20: x^2 + y^2 = 1e6 + 2^-40 escapes in extended precision while
      // the double sum rounds to exactly 1e6.
      {"escape sum just above the bound", {0, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0x1p-20f}, 1, 0, 0, false, true},
      // x' = 600, y' = 800: exactly 1e6, not above it.
      {"escape sum exactly on the bound", {0, 0, 0, 0, 0, 600, 0, 0, 0, 0, 0, 800}, 1, 0, 0, false, true},
      // Coefficients that are not finite, and overflow to infinity.
      {"NaN coefficient", {nan, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f}, 3, 0, 0, false, false},
      {"infinite coefficient", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, inf, 0}, 3, 0, 0, false, false},
      {"overflow to infinity", {3e38f, 3e38f, 0, 0, 0, 0, 0, 0, 1e38f, 0, 0, 0}, 40, 0, 0, false, false},
      {"overflow past the floats, rounded on the bits", {3e38f, -3e38f, 0, 0, 0, 1, 0, 0, 1e38f, 0, 0, 1}, 40, 0, 0, false, false},
      {"overflowing start points", {1, -1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0.1f}, 3e38f, 3e38f, 0, false, false},
      {"NaN start points", {1, -1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0.1f}, inf, 0, 0, false, false},
  };
  for (const Case& k : cases) {
    for (const Config& c : Configs()) {
      for (int w : {1, 5, 9}) {
        engine::RenderStats stats;
        ASSERT_TRUE(SameAsReference(Job(k.coef, w, w == 1 ? 1 : 3, 50, k.scale, k.cx, k.cy), c, &stats))
            << k.what;
        if (w == 1 && k.needsStepFallback) {
          EXPECT_GT(stats.stepFallbacks, 0u) << k.what;
        }
        if (w == 1 && k.needsEscapeFallback) {
          EXPECT_GT(stats.escapeFallbacks, 0u) << k.what;
        }
      }
    }
  }
}

// A new x among the subnormal floats, which have fewer than 24 bits: x' = c y with c about
// 2^-131 from a start point (0, y) with y about 2^-25 is a few steps of 2^-149, and y'' =
// 2^126.7 x' + 2 y' + ... brings the rounding back into y, whose doubling on every step
// makes it show in the escape counts. A coordinate without a constant, or with one below
// 2^-77, must be rounded as a float is (every other term is in y', so the map is one of
// those with every term).
TEST(FastRender, SubnormalFloatsAreRoundedAsTheReferenceRoundsThem) {
  for (float constant : {0.0f, 1e-42f, 0x1p-78f}) {
    const float coef[12] = {0, 0, 0, 0, 0x1.a9df8p-132f, constant, 0x1.0624dep-10f, 0x1.0624dep-10f,
                            0x1.0624dep-10f, 0x1.a5b722p+126f, 2, 0x1.79ca1p-67f};
    engine::RenderJob job = Job(coef, 1, 9, 100, 0x1.0ec0ap-27f, 0x1.0ec0ap-28f, 0x1.dd1d66p-26f);
    ASSERT_EQ(job.Start(0, 0).x, 0.0f);
    for (const Config& c : Configs()) ASSERT_TRUE(SameAsReference(job, c)) << "constant " << constant;
  }
}

// The one radius of both coordinates covers each coordinate's own error bound K*T at every
// point of an orbit (x^2 + y^2 below the escape bound, coordinates near 0 included), fused
// or not, and is at most 256 times wider, for maps of the program's rule and wider ones.
TEST(FastRender, OneRadiusCoversEachCoordinatesOwn) {
  std::mt19937 rng(911);
  engine::Random programRandom;
  programRandom.Seed(5);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  int maps = 0;
  for (int m = 0; m < 400; ++m) {
    engine::detail::RenderShared s;
    for (int i = 0; i < 12; ++i) {
      const int r = programRandom.Next();
      s.job.coef[i] = static_cast<float>((100 - r % 200) * 0.01L);
      if (m % 2) s.job.coef[i] *= static_cast<float>(std::pow(10.0, uniform(-1, 1)));
    }
    engine::detail::SetRadii(s);
    if (!s.oneRadius) continue;
    ++maps;
    for (int p = 0; p < 2000; ++p) {
      const double scale = std::pow(10.0, uniform(-30, 2.9));
      const float x = static_cast<float>(uniform(-1, 1) * scale);
      const float y = static_cast<float>(uniform(-1, 1) * (p % 3 ? scale : std::pow(10.0, uniform(-30, 2.9))));
      const double xx = static_cast<double>(x) * x, yy = static_cast<double>(y) * y;
      const double fused = std::fma(s.squaresRadius, xx + yy, s.constantRadius);
      const double unfused = s.squaresRadius * (xx + yy) + s.constantRadius;
      for (const float* c : {s.job.coef, s.job.coef + 6}) {
        const long double t = std::fabs(static_cast<long double>(c[0])) * xx + std::fabs(static_cast<long double>(c[1])) * yy +
                              std::fabs(static_cast<long double>(c[2]) * x * y) + std::fabs(static_cast<long double>(c[3]) * x) +
                              std::fabs(static_cast<long double>(c[4]) * y) + std::fabs(static_cast<long double>(c[5]));
        const long double own = engine::detail::RadiusFactor * t;
        ASSERT_GE(std::min(fused, unfused), own * (1 - 0x1p-50L)) << "map " << m << " point " << x << "," << y;
        ASSERT_LE(std::max(fused, unfused), own * 256.001L) << "map " << m << " point " << x << "," << y;
      }
    }
  }
  EXPECT_GT(maps, 300);  // most maps of the program's rule take the one radius
}

TEST(FastRender, LimitOfZeroOrBelowGivesTheLimitEverywhere) {
  for (int maxIter : {0, -5}) {
    const engine::RenderJob job = Job(start::Coef, 7, 3, maxIter, start::Scale, 0, 0);
    std::vector<int> counts(21, 123);
    EXPECT_EQ(engine::RenderCounts(job, counts.data()), 0);
    for (int c : counts) EXPECT_EQ(c, maxIter);
  }
}

// Periodicity detection ends orbits that cycle early, and the pictures stay the same.
TEST(FastRender, CyclingOrbitsEndEarlyWithTheLimit) {
  // z -> z^2 - 0.1 + 0.1i: every point near the origin falls onto the attracting fixed point.
  const float coef[12] = {1, -1, 0, 0, 0, -0.1f, 0, 0, 2, 0, 0, 0.1f};
  const engine::RenderJob job = Job(coef, 33, 17, 5000, 0.5f, 0, 0);
  engine::RenderStats stats;
  ASSERT_TRUE(SameAsReference(job, {0, 2, true}, &stats));
  EXPECT_EQ(stats.cyclesFound, 33u * 17u);
  EXPECT_LT(stats.laneSteps, 33u * 17u * 5000u / 10);
}

// Renders asked for from several threads at once take turns on the one pool.
TEST(FastRender, ConcurrentCallersEachGetTheirOwnPicture) {
  const float rabbit[12] = {1, -1, 0, 0, 0, -0.1226f, 0, 0, 2, 0, 0, 0.7449f};
  const engine::RenderJob jobs[3] = {Job(start::Coef, 33, 17, 300, start::Scale, 0, 0),
                                     Job(rabbit, 40, 30, 500, 3.0f, 0, 0),
                                     Job(start::Coef, 7, 3, 999, 0.5f, 0.3f, -0.2f)};
  std::vector<int> want[3], got[3];
  int wantLargest[3], gotLargest[3];
  for (int i = 0; i < 3; ++i) {
    want[i].resize(static_cast<std::size_t>(jobs[i].width) * jobs[i].height);
    got[i].resize(want[i].size());
    wantLargest[i] = engine::RenderCountsReference(jobs[i], want[i].data());
  }
  std::thread callers[3];
  for (int i = 0; i < 3; ++i)
    callers[i] = std::thread([&, i] {
      for (int r = 0; r < 20; ++r) gotLargest[i] = engine::RenderCounts(jobs[i], got[i].data());
    });
  for (std::thread& t : callers) t.join();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i], want[i]) << i;
    EXPECT_EQ(gotLargest[i], wantLargest[i]) << i;
  }
}

// The pool's threads outlive every render; leaving the process with them in place is clean.
TEST(FastRenderDeathTest, ProcessExitsCleanlyWhileThePoolExists) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::vector<int> counts(33 * 17);
        engine::RenderOptions o;
        o.threads = 3;
        engine::RenderCounts(Job(start::Coef, 33, 17, 200, start::Scale, 0, 0), counts.data(), o);
        std::exit(counts[0] == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A child forked after the pool exists (a death test's "fast" style, or any fork) has no
// workers: it still renders correctly on its own thread and exits cleanly.
TEST(FastRenderDeathTest, ForkedChildRendersAndExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const engine::RenderJob job = Job(start::Coef, 33, 17, 200, start::Scale, 0, 0);
  std::vector<int> want(33 * 17), got(33 * 17);
  engine::RenderCountsReference(job, want.data());
  engine::RenderOptions o;
  o.threads = 3;
  engine::RenderCounts(job, got.data(), o);  // the pool exists before the fork
  EXPECT_EXIT(
      {
        std::fill(got.begin(), got.end(), -1);
        engine::RenderCounts(job, got.data(), o);
        std::exit(got == want ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
