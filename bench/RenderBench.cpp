// The renderer's benchmark: the single-thread scalar reference and the fast renderer side by
// side on the same pictures, with periodicity detection off and on. `make bench` runs it.
//
// Steps are counted as the reference takes them: a pixel that escapes with count n took
// n + 1 steps, one that reaches the limit took maxIter, whatever shortcut the fast renderer
// found. The reference is timed on the whole picture for the small pictures and on an exact
// subsample (every 8th column and row: a job an eighth the size over the same view meets the
// same plane points) for the large ones; its full-picture time is extrapolated from its steps
// per second.
//
// Every rate is given per second of wall time and per CPU-second (the process's CPU time over
// all its threads). The second leaves out the time the threads waited for a core, so it is the
// one to compare (within one run: a busy machine still slows each core down); the first is
// what a user waits for.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/PeakRate.h"
#include "engine/Render.h"

namespace {

struct Picture {
  const char* name;
  engine::RenderJob job;
  int subsample;  // the reference works every subsample-th column and row
};

engine::RenderJob MakeJob(std::initializer_list<float> coef, int w, int h, int maxIter, float scale, float cx,
                          float cy) {
  engine::RenderJob j{};
  std::copy(coef.begin(), coef.end(), j.coef);
  j.maxIter = maxIter;
  j.width = w;
  j.height = h;
  j.scale = scale;
  j.centreX = cx;
  j.centreY = cy;
  return j;
}

// The program's start map: short orbits, about 3 steps a pixel.
const std::initializer_list<float> StartCoef = {1.8f, -1.8f, 0, 0, 0, 0, 0, 0, 3.6f, 0, 0, 0.36f};
// A map of the kind "New" makes with every term present in both coordinates: about 16 steps
// a pixel, 6 % of the pixels at the limit.
const std::initializer_list<float> AllTermsCoef = {0.59f, 0.76f, -0.26f, 0.24f, -0.61f, -0.75f,
                                                   0.75f, 0.33f, 0.98f,  0.73f, -0.29f, -0.89f};
// z -> z^2 + c with c = -0.1226 + 0.7449i (the rabbit): the view lies inside the basin of the
// attracting 3-cycle, so every pixel reaches the limit.
const std::initializer_list<float> RabbitCoef = {1, -1, 0, 0, 0, -0.1226f, 0, 0, 2, 0, 0, 0.7449f};
// z -> z^2 + c with c = -0.390541 - 0.586788i: a Siegel disk, whose orbits turn for ever
// without repeating, inside a boundary full of detail with slow escapes.
const std::initializer_list<float> SiegelCoef = {1, -1, 0, 0, 0, -0.390541f, 0, 0, 2, 0, 0, -0.586788f};

std::vector<Picture>& Pictures() {
  static std::vector<Picture> p = {
      {"start 160x120x200", MakeJob(StartCoef, 160, 120, 200, 9.9f, 0, 0), 1},
      {"start 1920x1080x200", MakeJob(StartCoef, 1920, 1080, 200, 9.9f, 0, 0), 8},
      {"all terms 1920x1080x200", MakeJob(AllTermsCoef, 1920, 1080, 200, 9.9f, 0, 0), 8},
      {"siegel 1920x1080x200", MakeJob(SiegelCoef, 1920, 1080, 200, 2.0f, 0, 0), 8},
      {"limit 1600x1200x999", MakeJob(RabbitCoef, 1600, 1200, 999, 0.4f, 0, 0), 8},
      {"mixed 1600x1200x999", MakeJob(SiegelCoef, 1600, 1200, 999, 2.0f, 0, 0), 8},
  };
  return p;
}

// The floating-point operations of one certified step of a map with every term, per lane:
// the product xy; per coordinate five multiply-adds for the value and five for its error
// radius, and the two ends of the interval; the two squares of the new point and their sum.
// Where multiply-adds are not fused (below AVX2) each is a multiply and an add.
int StepOperations(std::int64_t set) {
  const std::string name = engine::RenderInstructionSetName(set);
  const bool fused = name.rfind("AVX", 0) == 0;
  return fused ? 28 : 48;
}

double StepsOf(const int* counts, std::size_t n, int maxIter) {
  double steps = 0;
  for (std::size_t i = 0; i < n; ++i) steps += counts[i] < maxIter ? counts[i] + 1.0 : maxIter;
  return steps;
}

engine::RenderJob Subsampled(const Picture& p) {
  engine::RenderJob j = p.job;
  j.width /= p.subsample;
  j.height /= p.subsample;
  return j;
}

void BenchReference(benchmark::State& state, const Picture* p) {
  const engine::RenderJob job = Subsampled(*p);
  std::vector<int> counts(static_cast<std::size_t>(job.width) * job.height);
  for (auto _ : state) benchmark::DoNotOptimize(engine::RenderCountsReference(job, counts.data()));
  state.counters["steps"] = StepsOf(counts.data(), counts.size(), job.maxIter);
}

void BenchFast(benchmark::State& state, const Picture* p, bool periodicity, std::int64_t set, bool subsample) {
  const engine::RenderJob job = subsample ? Subsampled(*p) : p->job;
  std::vector<int> counts(static_cast<std::size_t>(job.width) * job.height);
  engine::RenderStats stats, total;
  engine::RenderOptions o;
  o.periodicity = periodicity;
  o.instructionSet = set;
  o.stats = &stats;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::RenderCounts(job, counts.data(), o));
    total.laneSteps += stats.laneSteps;
    total.stepFallbacks += stats.stepFallbacks;
    total.escapeFallbacks += stats.escapeFallbacks;
  }
  state.counters["steps"] = StepsOf(counts.data(), counts.size(), job.maxIter);
  state.counters["fallback"] =
      total.laneSteps ? static_cast<double>(total.stepFallbacks + total.escapeFallbacks) / total.laneSteps : 0.0;
}

// Collects the medians for the summary while the console shows every run.
class Collector : public benchmark::ConsoleReporter {
 public:
  struct Median {
    double seconds = 0;     // wall time of one picture
    double cpuSeconds = 0;  // CPU time of one picture, every thread
    double steps = 0;
    double fallback = 0;
    double StepsPerSecond() const { return seconds > 0 ? steps / seconds : 0; }
    double StepsPerCpuSecond() const { return cpuSeconds > 0 ? steps / cpuSeconds : 0; }
  };
  std::map<std::string, Median> medians;

  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
      Median m;
      m.seconds = r.GetAdjustedRealTime() / 1e3;  // reported in milliseconds
      m.cpuSeconds = r.GetAdjustedCPUTime() / 1e3;
      auto it = r.counters.find("steps");
      if (it != r.counters.end()) m.steps = it->second.value;
      it = r.counters.find("fallback");
      if (it != r.counters.end()) m.fallback = it->second.value;
      medians[r.run_name.function_name] = m;
    }
  }
};

// The fast picture and the reference's subsample must agree pixel for pixel.
bool SubsampleAgrees(const Picture& p) {
  const engine::RenderJob sub = Subsampled(p);
  std::vector<int> full(static_cast<std::size_t>(p.job.width) * p.job.height);
  std::vector<int> ref(static_cast<std::size_t>(sub.width) * sub.height);
  engine::RenderCounts(p.job, full.data());
  engine::RenderCountsReference(sub, ref.data());
  for (int y = 0; y < sub.height; ++y)
    for (int x = 0; x < sub.width; ++x)
      if (ref[static_cast<std::size_t>(y) * sub.width + x] !=
          full[static_cast<std::size_t>(y) * p.subsample * p.job.width + x * p.subsample])
        return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int threads =
      std::max(1, std::min(engine::RenderThreadsAvailable(), static_cast<int>(std::thread::hardware_concurrency())));
  std::printf("fast renderer: %s, %d doubles per vector, %d threads\n", engine::RenderInstructionSetName(0),
              engine::RenderLanes(0), threads);
  for (const Picture& p : Pictures()) {
    const std::string n = p.name;
    benchmark::RegisterBenchmark(("reference/" + n).c_str(), BenchReference, &p)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
    for (bool periodicity : {false, true})
      benchmark::RegisterBenchmark(("fast/" + n + (periodicity ? "/cycles on" : "/cycles off")).c_str(), BenchFast, &p,
                                   periodicity, 0, false)
          ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5)
          ->ReportAggregatesOnly(true);
  }
  // Every instruction set this processor runs, on the mixed map's subsample, periodicity off.
  const Picture& mixed = Pictures().back();
  for (std::int64_t set : engine::RenderInstructionSets())
    benchmark::RegisterBenchmark((std::string("isa/") + engine::RenderInstructionSetName(set)).c_str(), BenchFast,
                                 &mixed, false, set, true)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(3)
        ->ReportAggregatesOnly(true);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  // The floating-point bound of each instruction set: its measured vector multiplies per
  // CPU-second (multiply-adds and adds go at the same rate on the machines these sets run
  // on), times its lanes, over the operations of one step.
  std::map<std::int64_t, double> multiplies, bound;
  for (std::int64_t set : engine::RenderInstructionSets()) {
    multiplies[set] = bench::VectorMultipliesPerCpuSecond(set);
    bound[set] = multiplies[set] * engine::RenderLanes(set) / StepOperations(set);
  }
  const std::int64_t best = engine::RenderInstructionSets().front();

  const auto& m = collector.medians;
  std::printf(
      "\nMedians. Steps counted as the reference takes them. Per CPU-second is over every thread's CPU\n"
      "time: it leaves out the time the threads waited for a core, though a busy machine still slows\n"
      "each core down (shared caches; shared physical cores on a virtual machine), so compare ratios\n"
      "taken in one run. The reference runs on one thread; on the large pictures it is timed on an\n"
      "exact 1/64 subsample and its time is extrapolated. ratio: the fast renderer's steps per\n"
      "CPU-second over the reference's, core for core. fallback: share of lane-steps redone in scalar\n"
      "code. bound: steps per CPU-second over the floating-point bound of %s, %.3g steps per\n"
      "CPU-second (%d operations a step of a map with every term; %.3g vector multiplies per\n"
      "CPU-second measured, %d lanes); a map with fewer terms does less a step, and can come nearer.\n",
      engine::RenderInstructionSetName(best), bound[best], StepOperations(best), multiplies[best],
      engine::RenderLanes(best));
  std::printf("%-24s %6s %11s %10s %10s %11s %7s %9s %9s %5s %9s %6s\n", "picture", "cycles", "ref/CPU-s",
              "ref time s", "fast/s", "fast/CPU-s", "ratio", "wall ms", "CPU ms", "cores", "fallback", "bound");
  for (const Picture& p : Pictures()) {
    const auto ref = m.find(std::string("reference/") + p.name);
    if (ref == m.end()) continue;
    // The reference's steps on the whole picture, from the fast renderer's counts.
    std::vector<int> counts(static_cast<std::size_t>(p.job.width) * p.job.height);
    engine::RenderCounts(p.job, counts.data());
    const double steps = StepsOf(counts.data(), counts.size(), p.job.maxIter);
    const double refTime = steps / ref->second.StepsPerCpuSecond();
    for (bool periodicity : {false, true}) {
      const auto f = m.find(std::string("fast/") + p.name + (periodicity ? "/cycles on" : "/cycles off"));
      if (f == m.end()) continue;
      const Collector::Median& fm = f->second;
      // With periodicity on, orbits that cycle end early but their steps are counted whole:
      // a share of the bound would mean nothing there.
      char share[16] = "-";
      if (!periodicity) std::snprintf(share, sizeof share, "%.0f%%", 100 * fm.StepsPerCpuSecond() / bound[best]);
      std::printf("%-24s %6s %11.3g %10.3f %10.3g %11.3g %6.1fx %9.3f %9.3f %5.2f %9.2e %6s\n", p.name,
                  periodicity ? "on" : "off", ref->second.StepsPerCpuSecond(), refTime, fm.StepsPerSecond(),
                  fm.StepsPerCpuSecond(), fm.StepsPerCpuSecond() / ref->second.StepsPerCpuSecond(), fm.seconds * 1e3,
                  fm.cpuSeconds * 1e3, fm.cpuSeconds / fm.seconds, fm.fallback, share);
    }
  }
  const auto mixedRef = m.find(std::string("reference/") + mixed.name);
  std::printf("\nEvery instruction set on the mixed map's 200x150 subsample, periodicity off, %d threads:\n", threads);
  for (std::int64_t set : engine::RenderInstructionSets()) {
    const auto f = m.find(std::string("isa/") + engine::RenderInstructionSetName(set));
    if (f == m.end() || mixedRef == m.end()) continue;
    std::printf("  %-8s %d lanes %10.3g steps/CPU-s %6.1fx the reference, %4.0f%% of its bound (%.3g), fallback %.2e\n",
                engine::RenderInstructionSetName(set), engine::RenderLanes(set), f->second.StepsPerCpuSecond(),
                f->second.StepsPerCpuSecond() / mixedRef->second.StepsPerCpuSecond(),
                100 * f->second.StepsPerCpuSecond() / bound[set], bound[set], f->second.fallback);
  }
  for (const Picture& p : Pictures())
    if (p.subsample > 1)
      std::printf("%s: fast picture equals the reference on the subsample: %s\n", p.name,
                  SubsampleAgrees(p) ? "yes" : "NO");
  return 0;
}
