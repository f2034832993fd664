#pragma once
// An animation as one video: its frames rendered one at a time and encoded as they come.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "render/Options.h"
#include "render/Progress.h"
#include "render/Session.h"

namespace render {

// The animation frames a video shows, as ticks after its first frame: 0, 1, ..., frames - 1,
// and for a palindrome back again to 1, so that the video loops as "Back" would turn it.
std::vector<int> FrameOrder(int frames, bool palindrome);

// The progress of a video: "frame 12 of 308, 23.4 frames/s, 0:13 left", where `done` of
// `total` frames (all passes) took `seconds`.
std::string VideoProgressText(const std::string& what, int frame, int frames, long long done, long long total,
                              double seconds);

// Writes the animation of `r` as the video r.video. `start` makes a fresh session show the
// first frame (the picture loaded, the animation mode set, the ticks before the first
// replayed); a GIF, rendered twice, starts it twice. Notes (the frames of a loop, a size
// rounded for the codec) go to `notes` unless r.quiet asks for silence; the video's name
// goes to `out` once it is written.
void WriteAnimationVideo(const Request& r, const std::function<void(WindowSession&)>& start, Progress& progress,
                         std::ostream& out, std::ostream& notes);

}  // namespace render
