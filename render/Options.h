#pragma once
// The command line of quadrivia-render: what to render, at what size, into which files.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "render/Shards.h"
#include "render/Tiles.h"
#include "render/Video.h"

namespace render {

enum class PictureType { Png, Bmp };
// The animation mode of the frames: the one the window would animate in (Scale for the start
// picture, Coeff after a theme is loaded), or the one asked for.
enum class AnimateMode { AsWindow, Scale, Coeff };

// Bounds of the command line, said in --help and in the error messages.
inline constexpr int MostSide = 32768;
inline constexpr long long MostPixels = 268435456;  // 2^28 a file, e.g. 16384 x 16384 (larger in tiles)
inline constexpr int MostSupersampling = 4;
inline constexpr int MostFrames = 1000000;
inline constexpr int MostFps = 1000;
inline constexpr int MostUpscale = 16;
inline constexpr int MostDirectFactor = 2147483647;

// What the command line sets over the picture a theme or the start state gives, each through
// the state the window holds, so a picture is coloured by the window's rules.
struct PictureChanges {
  std::optional<std::array<float, 12>> coef;
  std::optional<float> scale;
  std::optional<std::pair<float, float>> centre;
  struct Hues {
    float start = 0;
    float end = 0;
    bool reverse = false;
  };
  // These three colour through the palette, as the window's wheel and switches do.
  std::optional<Hues> hues;
  std::optional<bool> square;  // the "Square" distribution, or "Line"
  std::optional<bool> fullRange;
  std::optional<int> direct;  // direct colour with this factor

  bool Any() const { return coef || scale || centre || hues || square || fullRange || direct; }
};

struct Request {
  bool help = false;
  bool version = false;
  bool list = false;  // print the catalogue's themes and stop
  std::string catalogue;
  std::string theme;  // a name, or a position counted from 1
  bool all = false;
  int width = 1600;  // the largest full-screen picture
  int height = 1200;
  int supersampling = 1;
  std::optional<long long> iterations;
  PictureChanges changes;
  // The view's square kept square, fitting the picture's shorter side, instead of stretched
  // to the picture's proportions as the window shows it.
  bool keepAspect = false;
  std::string output = "quadrivia.png";
  PictureType type = PictureType::Png;
  int frames = 0;  // 0: one picture, no animation
  int first = 0;
  AnimateMode animate = AnimateMode::AsWindow;
  bool quiet = false;
  // The animation as one video file instead of frame files.
  std::string video;
  VideoType videoType = VideoType::Mp4;
  int fps = 100;  // the window's 10-millisecond tick
  std::optional<int> crf;
  int upscale = 1;
  bool loop = false;  // one period of the animation, so that the video loops without a seam
  // Units of work for many machines: the picture in tiles (all, or one), this task's share of
  // the files, files already there kept, and the tiles or frames of earlier runs joined.
  std::optional<Grid> grid;
  int tile = -1;  // -1: every tile of the grid
  std::optional<Shard> shard;
  bool skipExisting = false;
  bool stitch = false;
};

// Whether the frames of `r` are of the Scale animation: asked for, or the start picture's
// (a theme, loaded through the catalogue dialog, animates its coefficients).
bool AnimatesScale(const Request& r);

// The picture type of a file name by its extension (any capitals), or nothing.
std::optional<PictureType> TypeOfName(const std::string& path);

// The request of the arguments (the program's name not among them), or nothing with *error
// saying what is wrong in one line. --shard reads its numbers from `environment` when it
// names variables.
std::optional<Request> ParseArguments(const std::vector<std::string>& args, std::string* error,
                                      const Environment& environment = ProcessEnvironment);

// The --help text.
const char* HelpText();

}  // namespace render
