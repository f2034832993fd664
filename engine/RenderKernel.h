#pragma once
// Inside of the fast render: the work shared by the threads of one render, the feed of
// pixels each thread draws from, and the scalar continuation every fast path falls back on.
// Only engine/Render.cpp and engine/RenderKernel.cpp include this (and the kernel's tests).

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "engine/Map.h"
#include "engine/Render.h"

namespace engine::detail {

// Blocks of TileWidth columns by TileRows rows are the units of work the threads claim. The
// start x of a block's columns are worked out once for all its rows (and kept while a thread
// goes on claiming blocks of the same columns).
inline constexpr int TileWidth = 128;
inline constexpr int TileRows = 8;
// Doubles in the widest vector any instruction set has: the start-x table is padded by this
// many entries, so a whole vector can be loaded from any column of it.
inline constexpr int MaxVectorLanes = 8;

// The terms of the map, one bit each. A term whose coefficient is zero adds nothing to its
// coordinate, and the vector kernel leaves it out where it can (the constant term costs
// nothing and is always in).
enum Term : unsigned { TermXX = 1, TermYY = 2, TermXY = 4, TermX = 8, TermY = 16 };
inline constexpr unsigned EveryTerm = 31;
// Not a term: in the new x, x^2 and y^2 whose coefficients have one magnitude (their error
// radii are worked as one).
inline constexpr unsigned TermSquareSum = 32;
// Not a term: one error radius for both new coordinates, from x^2 + y^2 alone.
inline constexpr unsigned TermOneRadius = 64;

// The terms of one coordinate: c points at its six coefficients.
inline unsigned CoordinateTerms(const float* c) {
  unsigned terms = 0;
  for (int i = 0; i < 5; ++i)
    if (c[i] != 0) terms |= 1u << i;
  return terms;
}

struct RenderShared {
  RenderJob job;
  int* counts = nullptr;
  bool periodicity = false;
  unsigned termsX = EveryTerm, termsY = EveryTerm;  // the terms of each new coordinate
  // Whether each new coordinate may be rounded to float on its bits: its constant's radius
  // factor is at least 2^-126 (see RenderKernel.cpp).
  bool xOnBits = false, yOnBits = false;
  // One radius for both new coordinates, squaresRadius * (x^2 + y^2) + constantRadius (see
  // RenderKernel.cpp), where it is at most a few hundred times either coordinate's own.
  bool oneRadius = false;
  double squaresRadius = 0, constantRadius = 0;
  std::int64_t rowBlocks = 0;  // blocks down one column of blocks
  std::int64_t tileCount = 0;  // blocks in the picture (or band)
  std::atomic<std::int64_t> nextTile{0};
  // The map's coefficients as doubles, and the factors of the error radius (see
  // RenderKernel.cpp): K*|c_i|.
  double coef[12] = {};
  double radius[12] = {};
};

// The error radius factor of the certified step (see RenderKernel.cpp): a power of two.
inline constexpr double RadiusFactor = 0x1p-49;

// One error radius for both new coordinates of a map (see RenderKernel.cpp, 3), from
// |xy| <= (x^2 + y^2)/2 and |x| <= (1 + x^2)/2: for each coordinate T <= A x^2 + B y^2 + C
// with A = |c0| + |c2|/2 + |c3|/2, B = |c1| + |c2|/2 + |c4|/2, C = |c5| + |c3|/2 + |c4|/2,
// so T <= max(A, B) (x^2 + y^2) + C, maxima over both coordinates. Kept where that bound is
// at most 256 times each coordinate's own T at every point (max(A, B) at most 256 times
// each of |c0|, |c1|, |c6|, |c7|, and C at most 256 times |c5| and |c11|): the ends then
// still share their float nearly as often.
inline void SetOneRadius(RenderShared& s) {
  constexpr double kMostWider = 256;
  double squares = 0, constant = 0, smallestSquare = INFINITY, smallestConstant = INFINITY;
  for (const double* c : {s.coef, s.coef + 6}) {
    const double c0 = std::fabs(c[0]), c1 = std::fabs(c[1]), c2 = std::fabs(c[2]);
    const double c3 = std::fabs(c[3]), c4 = std::fabs(c[4]), c5 = std::fabs(c[5]);
    squares = std::max({squares, c0 + c2 / 2 + c3 / 2, c1 + c2 / 2 + c4 / 2});
    constant = std::max(constant, c5 + c3 / 2 + c4 / 2);
    smallestSquare = std::min({smallestSquare, c0, c1});
    smallestConstant = std::min(smallestConstant, c5);
  }
  s.oneRadius = smallestSquare > 0 && smallestConstant > 0 && squares <= kMostWider * smallestSquare &&
                constant <= kMostWider * smallestConstant;
  // The sums round; a relative 2^-40 more covers their few roundings.
  constexpr double kUp = 1 + 0x1p-40;
  s.squaresRadius = RadiusFactor * squares * kUp;
  s.constantRadius = RadiusFactor * constant * kUp;
}

// The coefficients as doubles, the radius factors K*|c_i| (exact: a power of two, no
// underflow), and which coordinates may be rounded on their bits (RenderKernel.cpp, 7).
inline void SetRadii(RenderShared& s) {
  for (int i = 0; i < 12; ++i) {
    s.coef[i] = s.job.coef[i];
    s.radius[i] = RadiusFactor * std::fabs(s.coef[i]);
  }
  s.xOnBits = s.radius[5] >= 0x1p-126;
  s.yOnBits = s.radius[11] >= 0x1p-126;
  SetOneRadius(s);
}

// What one thread of a render tallies; summed after the render.
struct WorkerTally {
  int largest = 0;
  RenderStats stats;
};

// Continues the reference loop of EscapeCount from state p after `count` steps (count <
// maxIter) and returns the pixel's count. Exactly the reference, with one shortcut: once a
// coordinate is NaN both are NaN for ever (each new coordinate sums a term in x and a term
// in y, and a NaN factor makes any product NaN, 0 * NaN included) and a NaN state never
// passes the escape test, so the count is maxIter at once.
inline int ContinueScalar(const float (&coef)[12], int maxIter, Point p, int count, std::uint64_t& steps) {
  for (; count < maxIter; ++count) {
    p = MapStep(coef, p);
    ++steps;
    if (Escaped(p)) return count;
    if (std::isnan(p.x) || std::isnan(p.y)) return maxIter;
  }
  return maxIter;
}

// The pixels of the claimed blocks, one row of a block (a run of consecutive columns) after
// another. Each thread has its own.
class PixelFeed {
 public:
  explicit PixelFeed(RenderShared& shared) : s_(shared) {}

  // Pixels left in the current run; 0 when NextRun must fetch the next one.
  int Left() const { return end_ - px_; }
  // The start x of the current pixel and the run's next ones (readable MaxVectorLanes past
  // the run's end), the run's start y, and the counts index of the current pixel.
  const double* X() const { return xs_ + (px_ - col0_); }
  double Y() const { return y_; }
  std::int64_t Index() const { return rowBase_ + px_; }
  // Whether every start point of the run is finite; if not, they are taken one by one.
  bool Finite() const { return finite_; }
  void Take(int n) { px_ += n; }

  // Moves on to the next row of the block, or the first row of the next block; false when the
  // picture is done.
  bool NextRun() {
    if (row_ + 1 < rowEnd_) {
      StartRow(row_ + 1);
      return true;
    }
    return Claim();
  }

  // The next pixel: its index in counts and its start point; false when the picture is done.
  bool Next(std::int64_t& index, Point& start) {
    while (Left() == 0)
      if (!NextRun()) return false;
    start = {static_cast<float>(*X()), static_cast<float>(y_)};
    index = Index();
    Take(1);
    return true;
  }

 private:
  bool Claim() {
    const std::int64_t t = s_.nextTile.fetch_add(1, std::memory_order_relaxed);
    if (t >= s_.tileCount) {
      s_.nextTile.store(s_.tileCount, std::memory_order_relaxed);  // keeps the counter from wrapping
      px_ = end_ = 0;
      row_ = rowEnd_ = 0;
      return false;
    }
    const RenderJob& j = s_.job;
    const std::int64_t column = t / s_.rowBlocks;
    const int firstRow = static_cast<int>(t % s_.rowBlocks) * TileRows;
    if (column != column_) {
      column_ = column;
      col0_ = j.firstColumn + static_cast<int>(column) * TileWidth;
      colEnd_ = std::min(col0_ + TileWidth, j.firstColumn + j.BandColumns());
      finiteX_ = true;
      for (int px = col0_; px < colEnd_; ++px) {
        const float x = j.Start(px, 0).x;
        xs_[px - col0_] = x;
        finiteX_ = finiteX_ && std::isfinite(x);
      }
      std::fill(xs_ + (colEnd_ - col0_), std::end(xs_), 0.0);
    }
    rowEnd_ = std::min(firstRow + TileRows, j.BandRows());
    FetchCounts(firstRow);
    StartRow(firstRow);
    return true;
  }

  void StartRow(int row) {
    const RenderJob& j = s_.job;
    row_ = row;
    px_ = col0_;
    end_ = colEnd_;
    rowBase_ = RowBase(row);
    y_ = j.Start(0, j.firstRow + row).y;
    finite_ = finiteX_ && std::isfinite(y_);
    if (row + 1 < rowEnd_) FetchCounts(row + 1);
  }

  // Asks for the counts of a row of the block to be fetched for writing, a row ahead of its
  // pixels: the rows of a block lie a picture's width apart, where the processor's own
  // prefetching does not follow, and a write that misses the cache stalls the thread.
  void FetchCounts(int row) {
    const std::int64_t base = RowBase(row);
    for (int px = col0_; px < colEnd_; px += 16) FetchForWriting(s_.counts + (base + px));
  }
  // The compiler drops a prefetch for writing unless the whole program may use PREFETCHW;
  // processors without it run its encoding as a no-op, so it is written out here.
  static void FetchForWriting(const int* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*reinterpret_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
  }

  // The counts index of column 0 of a row of the band: counts hold the band's window of
  // columns, BandColumns() to a row, from its first column on.
  std::int64_t RowBase(int row) const {
    const RenderJob& j = s_.job;
    return static_cast<std::int64_t>(row) * j.BandColumns() - j.firstColumn;
  }

  RenderShared& s_;
  std::int64_t column_ = -1;  // the column of blocks the table holds
  int col0_ = 0, colEnd_ = 0;
  int row_ = 0, rowEnd_ = 0;  // within the band
  int px_ = 0, end_ = 0;
  std::int64_t rowBase_ = 0;
  double y_ = 0;
  bool finiteX_ = true;  // every start x of the block's columns
  bool finite_ = true;   // and the row's start y too
  double xs_[TileWidth + MaxVectorLanes] = {};
};

// Finishes one pixel in the tally and the counts.
inline void Finish(RenderShared& s, WorkerTally& tally, std::int64_t index, int count) {
  s.counts[index] = count;
  if (count < s.job.maxIter && count > tally.largest) tally.largest = count;
}

// Works the pixels of the feed wholly in scalar code.
inline void RunScalar(RenderShared& s, WorkerTally& tally) {
  PixelFeed feed(s);
  std::int64_t index;
  Point p;
  while (feed.Next(index, p)) Finish(s, tally, index, ContinueScalar(s.job.coef, s.job.maxIter, p, 0, tally.stats.scalarSteps));
}

// The vector kernel of the chosen instruction set (RenderKernel.cpp).
void RunKernel(RenderShared& s, WorkerTally& tally, std::int64_t instructionSet);
int KernelLanes(std::int64_t instructionSet);
std::int64_t BestInstructionSet();

}  // namespace engine::detail
