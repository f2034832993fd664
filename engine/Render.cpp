/*
 * Computes the escape counts of a picture band, with a plain reference pass and a threaded,
 * vectorised one. RenderCounts first checks the job's sizes and limit. It then fills one stack
 * RenderRun with the job, its per-coordinate terms, its tile counts and its radii. After choosing
 * SIMD or scalar and a thread count, it has the pool call RunParticipant once per participant.
 * Each participant writes only its own slot, and the slots are merged into the largest count and
 * the stats. The remaining functions report which compiled instruction sets this processor can
 * run.
 */
#include "engine/Render.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <hwy/targets.h>

#include "engine/Map.h"
#include "engine/RenderKernel.h"
#include "engine/RenderPool.h"

namespace engine {

int RenderCountsReference(const RenderJob& job, int* counts) {
  int largest = 0;
  const int rows = job.BandRows();
  const int columns = job.BandColumns();
  for (int column = 0; column < columns; ++column) {
    const int px = job.firstColumn + column;
    for (int row = 0; row < rows; ++row) {
      const int py = job.firstRow + row;
      const Point p0 = job.Start(px, py);
      const int count = EscapeCount(job.coef, job.maxIter, p0.x, p0.y);
      // Only counts below maxIter are escapes, so orbits that never left do not raise the largest.
      if (count < job.maxIter && count > largest) largest = count;
      // The index is relative to the band's first row and column, with BandColumns entries to a
      // row.
      counts[static_cast<std::size_t>(row) * columns + column] = count;
    }
  }
  return largest;
}

namespace detail {
std::int64_t CompiledInstructionSets();
}  // namespace detail

namespace {

using detail::RenderShared;
using detail::WorkerTally;

struct RenderRun {
  RenderShared shared;
  bool simd = true;
  std::int64_t instructionSet = 0;
  // One tally per participant, each on its own cache lines.
  struct alignas(64) Slot {
    WorkerTally tally;
  };
  // The slot count also caps the thread count below.
  Slot slots[256];
};

void RunParticipant(void* arg, int participant) {
  RenderRun& run = *static_cast<RenderRun*>(arg);
  WorkerTally& tally = run.slots[participant].tally;
  if (run.simd) {
    detail::RunKernel(run.shared, tally, run.instructionSet);
  } else {
    detail::RunScalar(run.shared, tally);
  }
}

bool AllFinite(const float (&coef)[12]) {
  for (float c : coef)
    if (!std::isfinite(c)) return false;
  return true;
}

}  // namespace

int RenderThreadsAvailable() { return detail::RenderPool::Instance().Workers() + 1; }

int RenderCounts(const RenderJob& job, int* counts) { return RenderCounts(job, counts, RenderOptions{}); }

int RenderCounts(const RenderJob& job, int* counts, const RenderOptions& options) {
  if (options.stats) *options.stats = RenderStats{};
  // An empty picture, band or window leaves counts untouched and returns 0, with stats already
  // zeroed.
  if (job.width <= 0 || job.height <= 0 || job.BandRows() <= 0 || job.BandColumns() <= 0) return 0;
  if (job.maxIter <= 0) {
    // The reference's loop never runs: every count is maxIter and none escaped.
    std::fill_n(counts, static_cast<std::size_t>(job.BandColumns()) * job.BandRows(), job.maxIter);
    return 0;
  }

  // The run lives on the stack: no allocation per render.
  RenderRun run;
  RenderShared& s = run.shared;
  s.job = job;
  s.counts = counts;
  s.periodicity = options.periodicity;
  s.termsX = detail::CoordinateTerms(job.coef);
  s.termsY = detail::CoordinateTerms(job.coef + 6);
  // Both divisions round up, so a partial block of rows or columns still makes a tile.
  s.rowBlocks = (job.BandRows() + detail::TileRows - 1) / detail::TileRows;
  s.tileCount = (job.BandColumns() + detail::TileWidth - 1) / detail::TileWidth * s.rowBlocks;
  detail::SetRadii(s);
  // The certified step needs finite coefficients; a map with an infinity or NaN in it is
  // worked in scalar code (its orbits turn NaN or escape within a step or two).
  run.simd = options.simd && AllFinite(job.coef);
  run.instructionSet = options.instructionSet;

  detail::RenderPool& pool = detail::RenderPool::Instance();
  int threads = options.threads > 0 ? options.threads
                                    : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // At most the pool's workers plus the caller, and never more than there are slots.
  threads = std::clamp(threads, 1, std::min(pool.Workers() + 1, static_cast<int>(std::size(run.slots))));
  // No more threads than tiles.
  threads = static_cast<int>(std::min<std::int64_t>(threads, s.tileCount));
  pool.Run(threads, RunParticipant, &run);

  int largest = 0;
  RenderStats total;
  // Only the slots of participants that ran are read.
  for (int i = 0; i < threads; ++i) {
    const WorkerTally& t = run.slots[i].tally;
    largest = std::max(largest, t.largest);
    total.laneSteps += t.stats.laneSteps;
    total.stepFallbacks += t.stats.stepFallbacks;
    total.escapeFallbacks += t.stats.escapeFallbacks;
    total.scalarSteps += t.stats.scalarSteps;
    total.cyclesFound += t.stats.cyclesFound;
  }
  if (options.stats) *options.stats = total;
  return largest;
}

std::vector<std::int64_t> RenderInstructionSets() {
  std::vector<std::int64_t> sets;
  const std::int64_t have = hwy::SupportedTargets() & detail::CompiledInstructionSets();
  // rest & -rest isolates the lowest set bit and rest &= rest - 1 clears it: 0b1010 yields 0b0010,
  // then 0b1000.
  for (std::int64_t rest = have; rest != 0; rest &= rest - 1) sets.push_back(rest & -rest);
  return sets;
}

const char* RenderInstructionSetName(std::int64_t instructionSet) {
  // Zero names the set the dynamic dispatcher would choose.
  return hwy::TargetName(instructionSet == 0 ? detail::BestInstructionSet() : instructionSet);
}

int RenderLanes(std::int64_t instructionSet) { return detail::KernelLanes(instructionSet); }

}  // namespace engine
