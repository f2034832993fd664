// Compiled once per instruction set, like the render kernel, so that the limit is measured
// with the same vectors the kernel uses.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "bench/PeakRate.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h
#include <hwy/highway.h>

#include <time.h>

#include "bench/PeakRate.h"

HWY_BEFORE_NAMESPACE();
namespace bench {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace {
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
}  // namespace

// Twelve independent chains of multiplies: more than the multipliers' latency times their
// number, so none waits. The factor is just below 1, so no value underflows in the run.
double MultipliesHere() {
  const hn::ScalableTag<double> d;
  const auto m = hn::Set(d, 0.9999999999);
  auto v0 = hn::Set(d, 1.0), v1 = hn::Set(d, 1.1), v2 = hn::Set(d, 1.2), v3 = hn::Set(d, 1.3);
  auto v4 = hn::Set(d, 1.4), v5 = hn::Set(d, 1.5), v6 = hn::Set(d, 1.6), v7 = hn::Set(d, 1.7);
  auto v8 = hn::Set(d, 1.8), v9 = hn::Set(d, 1.9), v10 = hn::Set(d, 2.0), v11 = hn::Set(d, 2.1);
  constexpr long Rounds = 4000000;
  double best = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const double cpu0 = ThreadCpuSeconds();
    for (long i = 0; i < Rounds; ++i) {
      v0 = hn::Mul(v0, m);
      v1 = hn::Mul(v1, m);
      v2 = hn::Mul(v2, m);
      v3 = hn::Mul(v3, m);
      v4 = hn::Mul(v4, m);
      v5 = hn::Mul(v5, m);
      v6 = hn::Mul(v6, m);
      v7 = hn::Mul(v7, m);
      v8 = hn::Mul(v8, m);
      v9 = hn::Mul(v9, m);
      v10 = hn::Mul(v10, m);
      v11 = hn::Mul(v11, m);
    }
    const double cpu = ThreadCpuSeconds() - cpu0;
    if (cpu > 0 && 12.0 * Rounds / cpu > best) best = 12.0 * Rounds / cpu;
  }
  // Keeps the chains alive.
  const auto sum = hn::Add(hn::Add(hn::Add(v0, v1), hn::Add(v2, v3)),
                           hn::Add(hn::Add(hn::Add(v4, v5), hn::Add(v6, v7)), hn::Add(hn::Add(v8, v9), hn::Add(v10, v11))));
  volatile double sink = hn::GetLane(sum);
  (void)sink;
  return best;
}

}  // namespace HWY_NAMESPACE
}  // namespace bench
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace bench {

HWY_EXPORT(MultipliesHere);

double VectorMultipliesPerCpuSecond(std::int64_t instructionSet) {
  if (instructionSet == 0) return HWY_DYNAMIC_DISPATCH(MultipliesHere)();
  // The table entry of that one set, found the way dynamic dispatch finds the best.
  hwy::ChosenTarget chosen;
  chosen.Update(instructionSet & hwy::SupportedTargets());
  return HWY_DISPATCH_TABLE(MultipliesHere)[chosen.GetIndex()]();
}

}  // namespace bench
#endif  // HWY_ONCE
