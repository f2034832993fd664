#pragma once
// "Render Video": the picture shown and its animation handed to quadrivia-render's video
// output. The theme goes in a catalogue of its own (its weights and step drive the drift), and
// the values a catalogue keeps to six decimals only (the map, the view, the hues) go on the
// command line whole, so the video starts from the very picture shown.

#include <string>
#include <vector>

#include "explorer/Animator.h"
#include "themes/PictureState.h"

namespace explorer {

struct VideoOrder {
  std::string catalogue;  // the catalogue holding the picture as its first theme
  std::string output;     // the video file; its extension says the kind
  int width = 0;
  int height = 0;
  int fps = 50;
  AnimationMode mode = AnimationMode::Scale;
  bool loop = true;  // one period (Scale), or the frames forward and back (Coeff)
  int frames = 0;    // without loop, or for the drift's loop
};

// The theme to write into the order's catalogue: the one that loads as `state` (but for the
// values the command line gives whole).
catalog::ThemeRecord VideoTheme(const picture::State& state);

// quadrivia-render's arguments (its name not among them) for the video of `state`.
std::vector<std::string> VideoArguments(const picture::State& state, const VideoOrder& order);

// A float as the shortest text that reads back as the same float.
std::string ExactText(float v);

}  // namespace explorer
