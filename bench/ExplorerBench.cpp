// The explorer's frame rate: the Scale animation at 1920 x 1080, every frame made as the
// explorer makes it (explorer::MakeFrame: the main picture's count for the palette, the count
// pass of the whole picture kept square, the colouring), on the start map and on the render
// benchmark's mixed map. `make bench` runs it after the renderer's benchmark.
//
//   quadrivia_explorer_bench [--size WxH] [--every K]
//
// The start map's frames are its whole zoom period (308 ticks from 9.9 in and out again); the
// mixed map's are every K-th tick (default 4) of its period, its frames taking far longer.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/Zoom.h"
#include "app/StartValues.h"
#include "engine/Render.h"
#include "explorer/Animator.h"
#include "explorer/FrameRenderer.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Run {
  std::string name;
  picture::State state;
  int every;
};

void Measure(const Run& run, int width, int height) {
  const int period = ZoomPeriod(run.state.Scale, start::ZoomFactor, start::MinScale, start::MaxScale, 100000).value_or(1);
  explorer::Animator animator;
  picture::State s = run.state;
  std::vector<double> seconds, cpuSeconds;
  for (int tick = 0; tick < period; ++tick) {
    if (tick % run.every == 0) {
      const double t0 = Now(), c0 = CpuSeconds();
      const auto frame = explorer::MakeFrame(s, width, height);
      seconds.push_back(Now() - t0);
      cpuSeconds.push_back(CpuSeconds() - c0);
      if (!frame) std::printf("frame %d not made\n", tick);
    }
    animator.Tick(s);
  }
  const double median = Median(seconds), cpu = Median(cpuSeconds);
  const double first = seconds.front(), slowest = *std::max_element(seconds.begin(), seconds.end());
  double wall = 0, used = 0;
  for (std::size_t i = 0; i < seconds.size(); ++i) wall += seconds[i], used += cpuSeconds[i];
  // Frames a second on this machine as it was, and as two cores of its own would give them:
  // the render keeps both busy, so CPU time per frame over two is the frame's time there.
  std::printf("%-10s %4d frames of %3d ticks  first %7.1f ms  median %7.1f ms  %6.1f frames/s  slowest %7.1f ms  "
              "cores %.2f  | CPU %7.1f ms a frame: %6.1f frames/s on two free cores\n",
              run.name.c_str(), static_cast<int>(seconds.size()), period, first * 1e3, median * 1e3, 1 / median,
              slowest * 1e3, used / wall, cpu * 1e3, 2 / cpu);
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1920, height = 1080, every = 4;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    if (!std::strcmp(argv[i], "--every")) every = std::max(1, std::atoi(argv[i + 1]));
  }
  picture::State mixed = picture::StartState();
  // The renderer benchmark's mixed map: the Siegel disk z -> z^2 - 0.390541 - 0.586788i on a
  // view of side 2 at 999 iterations, 39 % of its pixels turning for ever without repeating.
  mixed.Coef = {1, -1, 0, 0, 0, -0.390541f, 0, 0, 2, 0, 0, -0.586788f};
  mixed.Scale = 2;
  mixed.MaxIter = 999;
  std::printf("Scale animation at %dx%d, %d render threads, frames made as the explorer makes them:\n", width, height,
              engine::RenderThreadsAvailable() - 1);
  for (const Run& run : {Run{"start map", picture::StartState(), 1}, Run{"mixed", mixed, every}})
    Measure(run, width, height);
  return 0;
}
