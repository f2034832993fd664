#pragma once
// The explorer's pictures, made on a thread of their own so that input never waits for one.
// The newest request wins: one asked for while another is made replaces any that has not
// started. A picture the user is moving (Interactive) is given up half-way for a newer one, and
// when pictures of its size have been taking long a coarse preview (a quarter of the pixels
// each way, the same view) comes first, so the picture follows the hand at once.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "themes/PictureState.h"
#include "toolkit/Color.h"

namespace explorer {

struct Frame {
  picture::State state;  // what the picture shows
  int width = 0;         // the size it was asked at, in device pixels
  int height = 0;
  int pixelWidth = 0;  // the pixels held: a preview holds fewer, to be shown enlarged
  int pixelHeight = 0;
  // Rows top to bottom: each colour's low 24 bits as the display shows it, the top byte 0xFF
  // (red, green, blue, opaque in memory order).
  std::vector<tk::Color> pixels;
  int realColors = 0;  // the main picture's count the palette follows (picture::MainPictureColours)
  bool preview = false;
  double seconds = 0;  // how long it took
  std::uint64_t serial = 0;  // of the request it answers
};

// Makes the picture of `state` at width x height as the explorer shows it (the view kept
// square), with the window's palette and count rules: the same pipeline as quadrivia-render.
// `keepGoing` as RenderBands has it; nothing when it stopped the picture.
std::optional<Frame> MakeFrame(const picture::State& state, int width, int height, int bandRows = 0,
                               const std::function<bool(double)>& keepGoing = {});

class FrameRenderer {
 public:
  using Delivery = std::function<void(std::shared_ptr<const Frame>)>;
  // Above this many seconds a picture is slow enough for a preview first.
  static constexpr double PreviewAfter = 0.04;
  static constexpr int PreviewDivisor = 4;
  // An interactive picture is made in this many bands, a newer request looked for after each.
  static constexpr int Bands = 8;

  // `deliver` is called on the renderer's thread with every finished picture and preview.
  // `previewAfter`: the seconds a picture must be expected to take for a preview first.
  explicit FrameRenderer(Delivery deliver, double previewAfter = PreviewAfter);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Asks for a picture; its serial number, which its frames carry.
  std::uint64_t Ask(const picture::State& state, int width, int height, bool interactive);
  // Waits until every request asked so far is answered or given up.
  void WaitIdle();

 private:
  struct Request {
    picture::State state;
    int width = 0;
    int height = 0;
    bool interactive = false;
    std::uint64_t serial = 0;
  };
  void Loop();
  void Make(const Request& r);
  bool Superseded();  // a newer request waits, or the renderer is going
  bool Stopping();

  Delivery deliver_;
  double previewAfter_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Request> pending_;
  bool busy_ = false;
  bool stop_ = false;
  std::uint64_t serial_ = 0;
  // The last whole picture's time per pixel, to tell a slow picture before it is made.
  double secondsPerPixel_ = 0;
  std::thread thread_;
};

}  // namespace explorer
