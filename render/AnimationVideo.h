#pragma once
// An animation as one video: its frames rendered one at a time and encoded as they come.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "render/Options.h"
#include "render/Progress.h"
#include "render/Session.h"
#include "render/Video.h"

namespace render {

// The animation frames a video shows, as ticks after its first frame: 0, 1, ..., frames - 1,
// and for a palindrome back again to 1, so that the video loops as "Back" would turn it.
std::vector<int> FrameOrder(int frames, bool palindrome);

// The progress of a video: "frame 12 of 308, 23.4 frames/s, 0:13 left", where `done` of
// `total` frames (all passes) took `seconds`.
std::string VideoProgressText(const std::string& what, int frame, int frames, long long done, long long total,
                              double seconds);

// Hears the share done, 0 to 1, of a piece of work.
using Share = std::function<void(double)>;

// Makes the video r.video (and the folders on its way) for frames of width x height pixels
// (before --upscale), with a note on a GIF too fast to play true unless r.quiet. Throws
// std::runtime_error when it cannot.
void OpenVideo(VideoFile& video, const Request& r, int width, int height, std::ostream& notes);

// Gives `video` `count` frames in every pass it needs, with a video's progress, and finishes
// it: make(i, share) puts the i-th frame into `pixels`, telling the share of it done as it
// goes; `restart`, when given, runs before every pass after the first.
void FeedVideo(VideoFile& video, std::size_t count, const tk::Color* pixels, Progress& progress,
               const std::function<void()>& restart, const std::function<void(std::size_t, const Share&)>& make);

// Writes the animation of `r` as the video r.video. `start` makes a fresh session show the
// first frame (the picture loaded, the animation mode set, the ticks before the first
// replayed); a GIF, rendered twice, starts it twice. Notes (the frames of a loop, a size
// rounded for the codec) go to `notes` unless r.quiet asks for silence; the video's name
// goes to `out` once it is written.
void WriteAnimationVideo(const Request& r, const std::function<void(WindowSession&)>& start, Progress& progress,
                         std::ostream& out, std::ostream& notes);

}  // namespace render
