/*
 * Makes pictures on one worker thread, started in the constructor, and hands each finished one to
 * the delivery callback. Ask only overwrites pending_ and wakes the worker, so a request not yet
 * taken is replaced by the next. pending_, busy_, stop_ and serial_ are read and written under
 * mutex_, while secondsPerPixel_ is touched only by the worker in Make. An interactive request may
 * first get a reduced preview, and its full picture is dropped between bands once a newer request
 * waits. The destructor sets stop_, drops any waiting request and joins the thread.
 */
#include "explorer/FrameRenderer.h"

#include <algorithm>
#include <chrono>

#include "full/PictureBands.h"

namespace explorer {

namespace {

// Steady-clock seconds, used only for differences, so the clock's epoch does not matter.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Rows kept as the sink gets them.
class PixelSink : public RowSink {
 public:
  explicit PixelSink(Frame& frame) : frame_(frame) {}
  // Row firstRow starts at firstRow * pixelWidth in the frame's buffer, which MakeFrame sized to
  // hold every row.
  void Rows(int firstRow, int count, const tk::Color* pixels) override {
    // The colour as the display shows it (its low 24 bits), and the fourth byte opaque.
    std::transform(pixels, pixels + static_cast<std::size_t>(count) * frame_.pixelWidth,
                   frame_.pixels.data() + static_cast<std::size_t>(firstRow) * frame_.pixelWidth,
                   [](tk::Color c) { return c | 0xFF000000u; });
  }

 private:
  Frame& frame_;
};

}  // namespace

std::optional<Frame> MakeFrame(const picture::State& state, int width, int height, int bandRows,
                               const std::function<bool(double)>& keepGoing) {
  const double start = Now();
  Frame f;
  f.state = state;
  // Sizes below one are raised to one, so the buffer and the render never get an empty picture.
  f.width = f.pixelWidth = std::max(width, 1);
  f.height = f.pixelHeight = std::max(height, 1);
  f.pixels.resize(static_cast<std::size_t>(f.pixelWidth) * f.pixelHeight);
  // The palette follows the window's main picture of this state, as every picture's does.
  f.realColors = picture::MainPictureColours(state);
  const picture::Colouring colouring(state, f.realColors);
  PictureSize size{f.pixelWidth, f.pixelHeight, 1, bandRows, true};
  PixelSink sink(f);
  // On a stop the partly filled frame is dropped.
  if (!RenderBands(picture::Job(state, 1, 1, true), colouring.Rules(), size, sink, keepGoing)) return std::nullopt;
  f.seconds = Now() - start;
  return f;
}

FrameRenderer::FrameRenderer(Delivery deliver, double previewAfter)
    : deliver_(std::move(deliver)), previewAfter_(previewAfter) {
  thread_ = std::thread([this] { Loop(); });
}

FrameRenderer::~FrameRenderer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    // Dropping the waiting request lets WaitIdle's condition come true once the worker ends.
    pending_.reset();
  }
  wake_.notify_all();
  // Join waits for any picture being made; Make's keepGoing sees Stopping after its next band and
  // gives it up.
  thread_.join();
}

std::uint64_t FrameRenderer::Ask(const picture::State& state, int width, int height, bool interactive) {
  std::uint64_t serial;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Serials start at 1, so every request's differs from a Frame's default 0.
    serial = ++serial_;
    // A request the worker has not taken yet is overwritten and never answered.
    pending_ = Request{state, std::max(width, 1), std::max(height, 1), interactive, serial};
  }
  wake_.notify_all();
  return serial;
}

void FrameRenderer::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Both are needed: the worker has emptied pending_ but is still making the picture while busy_
  // is true.
  idle_.wait(lock, [this] { return !busy_ && !pending_; });
}

bool FrameRenderer::Superseded() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.has_value() || stop_;
}

bool FrameRenderer::Stopping() {
  std::lock_guard<std::mutex> lock(mutex_);
  return stop_;
}

void FrameRenderer::Loop() {
  for (;;) {
    Request r;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Cleared and announced before waiting, so WaitIdle wakes each time the worker comes back
      // for work.
      busy_ = false;
      idle_.notify_all();
      wake_.wait(lock, [this] { return stop_ || pending_; });
      if (stop_) return;
      // Copied out and cleared under the lock, so Ask can store the next request while this one is
      // made without it.
      r = *pending_;
      pending_.reset();
      busy_ = true;
    }
    Make(r);
  }
}

void FrameRenderer::Make(const Request& r) {
  const double pixels = static_cast<double>(r.width) * r.height;
  // The first picture never gets a preview, as secondsPerPixel_ starts at 0. Example: 0.1 s for a
  // 1000x1000 picture gives 1e-7 s a pixel; an 800x600 request then predicts 0.048 s, above 0.04,
  // so a 200x150 preview comes first.
  if (r.interactive && secondsPerPixel_ * pixels > previewAfter_) {
    // Rounded up: a width of 801 gives a 201-pixel preview.
    const int w = (r.width + PreviewDivisor - 1) / PreviewDivisor;
    const int h = (r.height + PreviewDivisor - 1) / PreviewDivisor;
    if (auto preview = MakeFrame(r.state, w, h)) {
      // The requested size with fewer pixels held marks the frame for showing enlarged.
      preview->width = r.width;
      preview->height = r.height;
      preview->preview = true;
      preview->serial = r.serial;
      deliver_(std::make_shared<const Frame>(std::move(*preview)));
    }
    // A newer request or a stop skips the full picture.
    if (Superseded()) return;
  }
  // A picture the user is moving gives way to a newer one between its bands.
  const int bandRows = r.interactive ? std::max(1, (r.height + Bands - 1) / Bands) : 0;
  std::optional<Frame> frame =
      MakeFrame(r.state, r.width, r.height, bandRows, [&](double) { return !Stopping() && !(r.interactive && Superseded()); });
  if (!frame) return;
  frame->serial = r.serial;
  // Only finished full pictures update the estimate, per pixel of the requested size.
  secondsPerPixel_ = frame->seconds / pixels;
  deliver_(std::make_shared<const Frame>(std::move(*frame)));
}

}  // namespace explorer
