/*
 * Builds what a video render of the shown picture needs: a catalogue theme whose step loads back
 * as the step shown, and an argument list carrying the map, the view and the hues as exact float
 * text. ExactText gives the shortest text that reads back to the same float.
 */
#include "explorer/VideoCommand.h"

#include <charconv>

namespace explorer {

std::string ExactText(float v) {
  char buf[64];
  // Without a format, to_chars writes the shortest round-trip form, far under 64 characters for
  // any float.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

catalog::ThemeRecord VideoTheme(const picture::State& state) {
  catalog::ThemeRecord r = picture::Record(state, "Explorer");
  // Loading reads the step back from the step field's six truncated decimals, which can take a
  // millionth off the six decimals the catalogue holds: of the steps a millionth either side,
  // the one that loads as the step shown.
  for (const double offset : {0.0, 1e-6, -1e-6}) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(state.Step) + offset,
                                   std::chars_format::fixed, 6);
    float written = 0;
    std::from_chars(text, end.ptr, written);
    if (picture::StepAsShown(written) == state.Step) {
      r.Step = written;
      break;
    }
  }
  return r;
}

std::vector<std::string> VideoArguments(const picture::State& s, const VideoOrder& o) {
  // Theme 1 is the order's catalogue's first theme, where the picture goes.
  std::vector<std::string> a = {"--catalog=" + o.catalogue, "--theme=1", "--keep-aspect",
                                "--size=" + std::to_string(o.width) + "x" + std::to_string(o.height),
                                std::string("--animate=") + (o.mode == AnimationMode::Scale ? "scale" : "coeff")};
  std::string coef = "--coef=";
  for (std::size_t i = 0; i < s.Coef.size(); ++i) {
    if (i > 0) coef += ',';
    coef += ExactText(s.Coef[i]);
  }
  a.push_back(coef);
  a.push_back("--scale=" + ExactText(s.Scale));
  a.push_back("--centre=" + ExactText(s.CentreX) + "," + ExactText(s.CentreY));
  // The hue, distribution and range options go only with the palette; without it, just the direct
  // factor.
  if (s.UsePalette) {
    a.push_back("--hues=" + ExactText(s.HueStart) + "," + ExactText(s.HueEnd) + (s.Reverse ? ",reverse" : ""));
    a.push_back(std::string("--distribution=") + (s.Square ? "square" : "line"));
    a.push_back(std::string("--full-range=") + (s.FullRange ? "on" : "off"));
  } else {
    a.push_back("--direct=" + std::to_string(s.PaletteFactor));
  }
  a.push_back("--fps=" + std::to_string(o.fps));
  if (o.loop) a.push_back("--loop");
  // A looping Scale video runs one period and takes no frame count; Coeff always passes it, and so
  // does any non-looping video.
  if (!o.loop || o.mode == AnimationMode::Coeff) a.push_back("--frames=" + std::to_string(o.frames));
  a.push_back("--video=" + o.output);
  return a;
}

}  // namespace explorer
