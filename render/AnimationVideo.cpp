/*
 * Renders an animation into one video. WriteAnimationVideo opens the video first, then picks the
 * order of ticks: plain, one period of the Scale zoom, or a palindrome for a Coeff loop. FeedVideo
 * drives every pass. For each entry of the order, AnimationFrames moves a window session to that
 * tick and RenderPicture draws it into a single CanvasSink whose pixels the video reads. Sessions
 * only tick forward, so an encoder needing a second pass gets a fresh session, and the way back of
 * a palindrome restores states kept on the way out.
 */
#include "render/AnimationVideo.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "animation/Zoom.h"
#include "render/Output.h"
#include "render/Picture.h"
#include "render/Video.h"

namespace render {

namespace {

constexpr const char* Program = "quadrivia-render: ";

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// "0:13", "12:05", "1:02:03".
std::string Clock(double seconds) {
  // Clamping keeps llround within long long for negative or huge estimates; for example 725 s
  // gives "12:05" and 3723 s gives "1:02:03".
  const long long s = std::llround(std::clamp(seconds, 0.0, 1e12));
  char text[48];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}

// What a tick changes in the picture's state: enough to show a frame again.
struct TickState {
  std::array<float, 12> coef;
  float scale;
  float zoomFactor;
};

TickState StateOf(const TMainForm& w) {
  TickState s{};
  std::copy(std::begin(w.Coef), std::end(w.Coef), s.coef.begin());
  s.scale = w.Scale;
  s.zoomFactor = w.ZoomFactor;
  return s;
}

// The animation's frames from a session that ticks forward. For the way back of a
// palindrome it shows a kept state again, redrawn as a tick redraws it (so the palette
// spread over the picture's colours is that frame's too): the very frames, where ticking
// with the step turned would round the coefficients differently.
class AnimationFrames {
 public:
  // Restart here means the window already shows the first frame once the object exists.
  explicit AnimationFrames(const std::function<void(WindowSession&)>& start) : start_(start) { Restart(); }

  TMainForm& Main() const { return session_->Main(); }

  // Keep the state of every frame met, to come back to it.
  void KeepStates() {
    keep_ = true;
    // After a Restart made without keeping, states_ is empty, and the current first frame becomes
    // entry 0.
    if (states_.empty()) states_.push_back(StateOf(Main()));
  }

  // A fresh session at the first frame.
  void Restart() {
    session_.reset();  // one session at a time
    session_ = std::make_unique<WindowSession>();
    start_(*session_);
    shown_ = 0;
    furthest_ = 0;
    states_.clear();
    // Keeping survives a restart, so entry 0 is recorded again for the new session.
    if (keep_) states_.push_back(StateOf(Main()));
  }

  // The window showing the frame `tick` ticks after the first.
  void MoveTo(int tick) {
    if (tick == shown_) return;
    // Ticks go forward only from the furthest frame reached. For the order 0 1 2 3 2 1, ticks 1 to
    // 3 are ticked, and 2 and 1 restore states_[2] and states_[1].
    if (tick == shown_ + 1 && shown_ == furthest_) {
      session_->Tick();
      furthest_ = tick;
      if (keep_) states_.push_back(StateOf(Main()));
    } else if (keep_ && tick >= 0 && static_cast<std::size_t>(tick) < states_.size()) {
      const TickState& s = states_[tick];
      std::copy(s.coef.begin(), s.coef.end(), std::begin(Main().Coef));
      Main().Scale = s.scale;
      Main().ZoomFactor = s.zoomFactor;
      // Redraw after the copy spreads the palette over this frame's colours, as a tick would.
      Main().Redraw();
    } else {
      // Skipping ahead, or going back without kept states, lands here.
      throw std::logic_error("frame out of order");
    }
    shown_ = tick;
  }

 private:
  std::function<void(WindowSession&)> start_;
  std::unique_ptr<WindowSession> session_;
  int shown_ = 0;
  int furthest_ = 0;  // the last frame ticked to
  bool keep_ = false;
  std::vector<TickState> states_;
};

}  // namespace

// For frames = 4 with a palindrome: 0 1 2 3 2 1, six entries that loop back to 0. For 1 or 2
// frames nothing is added back; 0 frames gives an empty order.
std::vector<int> FrameOrder(int frames, bool palindrome) {
  std::vector<int> order;
  for (int k = 0; k < frames; ++k) order.push_back(k);
  if (palindrome)
    for (int k = frames - 2; k >= 1; --k) order.push_back(k);
  return order;
}

std::string VideoProgressText(const std::string& what, int frame, int frames, long long done, long long total,
                              double seconds) {
  std::string text = what + " " + std::to_string(frame) + " of " + std::to_string(frames);
  // No rate can be told before a frame is done or time has passed.
  if (done <= 0 || seconds <= 0) return text;
  const double rate = static_cast<double>(done) / seconds;
  char shown[32];
  std::snprintf(shown, sizeof shown, rate < 10 ? "%.2f" : "%.1f", rate);
  // For example, 100 of 300 frames in 8 s is 12.5 frames/s, and 200 / 12.5 = 16 s gives "0:16
  // left".
  return text + ", " + shown + " frames/s, " + Clock(static_cast<double>(total - done) / rate) + " left";
}

void OpenVideo(VideoFile& video, const Request& r, int width, int height, std::ostream& notes) {
  MakeFolders(r.video);
  video.Open(r.video, VideoSettings{r.videoType, width, height, r.upscale, r.fps, r.crf});
  if (!r.quiet && r.videoType == VideoType::Gif && r.fps > FastestGifFps)
    notes << Program << "a GIF at " << r.fps
          << " frames per second has delays under 2 hundredths of a second, which browsers and players show as a "
             "tenth; --fps "
          << FastestGifFps << " or less plays true\n"
          << std::flush;
}

void FeedVideo(VideoFile& video, std::size_t count, const tk::Color* pixels, Progress& progress,
               const std::function<void()>& restart, const std::function<void(std::size_t, const Share&)>& make) {
  const int passes = video.Passes();
  // total counts every pass, so progress runs once from 0 to 1: two passes of 50 frames give 100.
  const long long total = static_cast<long long>(count) * passes;
  long long done = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int pass = 0; pass < passes; ++pass) {
    if (pass > 0) {
      // The pass is ended before the restart, which brings the session back to tick 0 for the next
      // pass.
      video.EndPass();
      if (restart) restart();
    }
    const std::string what = passes > 1 && pass == 0 ? "choosing the palette, frame" : "frame";
    for (std::size_t i = 0; i < count; ++i) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      const std::string label =
          VideoProgressText(what, static_cast<int>(i) + 1, static_cast<int>(count), done, total, seconds);
      make(i, [&](double share) {
        // A frame's own share moves the bar between done / total and (done + 1) / total.
        progress.Update(label, (static_cast<double>(done) + share) / static_cast<double>(total));
      });
      // The video reads `pixels` after make has filled them, so `pixels` must be the buffer make
      // renders into.
      video.Frame(pixels);
      ++done;
    }
  }
  video.Finish();
  progress.Done();
}

void WriteAnimationVideo(const Request& r, const std::function<void(WindowSession&)>& start, Progress& progress,
                         std::ostream& out, std::ostream& notes) {
  const VideoCodec& codec = CodecOf(r.videoType);
  auto note = [&](const std::string& text) {
    if (!r.quiet) notes << Program << text << '\n' << std::flush;
  };
  const auto [width, height] = VideoFrameSize(r.videoType, r.width, r.height, r.upscale);
  // The file first, so that one that cannot be made is told before any render.
  VideoFile video;
  OpenVideo(video, r, width, height, notes);
  // VideoFrameSize may change the sides for the codec; the note tells the rendered size and, with
  // upscale, the video's size.
  if (width != r.width || height != r.height)
    note(std::string(codec.name) + " in yuv420p wants even sides: " + SizeText(r.width, r.height) +
         " is rendered as " + SizeText(width, height) +
         (r.upscale > 1 ? ", a " + SizeText(width * r.upscale, height * r.upscale) + " video" : std::string()));

  AnimationFrames frames(start);
  const std::string first = std::to_string(r.first);
  std::vector<int> order;
  if (r.loop && frames.Main().AnimateScale) {
    const TMainForm& w = frames.Main();
    // ZoomPeriod gives nothing when the scale does not return within MostFrames frames.
    const std::optional<int> period = ZoomPeriod(w.Scale, w.ZoomFactor, w.MinScale, w.MaxScale, MostFrames);
    if (!period)
      throw std::runtime_error("the Scale animation does not come back to its first scale within " +
                               std::to_string(MostFrames) + " frames: --loop finds no period");
    // After one period the scale is back at its start, so the video loops without a way back.
    order = FrameOrder(*period, false);
    note("--loop: one period of the Scale animation is " + std::to_string(*period) + " frames (" + first + " to " +
         std::to_string(r.first + *period - 1) + ")");
  } else if (r.loop) {
    if (r.frames == 0) throw std::runtime_error("--loop on the Coeff animation wants --frames N");
    order = FrameOrder(r.frames, true);
    // The way back restores kept states instead of ticking, so its frames match the way out
    // exactly.
    frames.KeepStates();
    const std::string last = std::to_string(r.first + r.frames - 1);
    note("--loop: the Coeff animation's " +
         (r.frames == 1   ? "frame " + first + " alone: 1 frame"
          : r.frames == 2 ? "frames " + first + " and " + last + ": 2 frames"
                          : "frames " + first + " to " + last + " and back to " + std::to_string(r.first + 1) + ": " +
                                std::to_string(order.size()) + " frames"));
  } else {
    order = FrameOrder(r.frames, false);
  }

  // A bandRows of 0 lets RenderBands choose the band size.
  const PictureSize size{width, height, r.supersampling, 0, r.keepAspect};
  // One sink serves every frame; its Data pointer is handed to FeedVideo before any frame is made.
  CanvasSink frame(width, height);
  FeedVideo(
      video, order.size(), frame.Picture.Data(), progress, [&] { frames.Restart(); },
      [&](std::size_t i, const Share& share) {
        // After a restart, shown_ is 0, so order[0] = 0 returns at once and the next pass starts
        // cleanly.
        frames.MoveTo(order[i]);
        RenderPicture(frames.Main(), size, frame, share);
      });
  // The name is printed only after FeedVideo has finished the video.
  if (!r.quiet) out << r.video << '\n' << std::flush;
}

}  // namespace render
