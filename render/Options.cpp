/*
 * Turns the command line into a Request and refuses options that cannot go together, each time
 * with one message. ParseArguments first reads every argument through a table of value readers and
 * a table of flags. Each reader writes its own fields of the request directly, and on failure
 * leaves its message in a shared string. Only after that, and only when neither help nor the
 * version is asked for, are the options checked against one another: UnitProblem covers size,
 * tiles, shares and stitch, and VideoProblem covers the video. The small readers at the top parse
 * strictly, so the whole text must be used, with no spaces or plus signs.
 */
#include "render/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace render {

namespace {

// True only for a non-empty string of ASCII decimal digits. The lambda takes unsigned char so that
// std::isdigit stays defined for bytes above 127.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A whole number written in digits, with a minus sign when `sign` allows it; nothing for any
// other text or for a value beyond the 64-bit range.
std::optional<long long> Whole(const std::string& s, bool sign) {
  // With `sign`, a leading minus is dropped only for the digit check. from_chars below still reads
  // all of `s`, minus included, so "-12" gives -12, while "-" alone fails because its digit string
  // is empty.
  const std::string digits = sign && !s.empty() && s[0] == '-' ? s.substr(1) : s;
  if (!AllDigits(digits)) return std::nullopt;
  long long v = 0;
  // A digit string beyond the long long range makes from_chars report result_out_of_range, which
  // becomes nothing here. Leading zeros are accepted, so "007" gives 7.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// "WxH" with each side from 1 to `most`.
std::optional<std::pair<int, int>> Size(const std::string& s, int most) {
  // The first x or X splits the text, so "10x20x30" leaves "20x30" for the height, and that fails
  // the digit check. Sides of 0 or above `most` are refused, which keeps the int casts below from
  // overflowing.
  const std::size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto w = Whole(s.substr(0, x), false);
  const auto h = Whole(s.substr(x + 1), false);
  if (!w || !h || *w < 1 || *h < 1 || *w > most || *h > most) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(*w), static_cast<int>(*h));
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A real number in the C notation with "." as the point, whatever the locale, read as the
// window's fields read a typed number (to double, then stored as float); nothing for any other
// text or for a value that is not a finite float.
std::optional<float> Real(const std::string& s) {
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be consumed, so " 1.5" and "1.5x" fail. from_chars takes a leading minus
  // but no plus. Words such as inf or nan do parse, but the finite check below refuses them.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  const float f = static_cast<float>(v);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// Splits at every comma and keeps empty parts: "" gives one empty part, and "1,,2" gives three
// with an empty middle one, which Real then refuses. When no comma is left, comma - from is huge,
// so substr takes the rest.
std::vector<std::string> CommaParts(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = s.find(',', from);
    parts.push_back(s.substr(from, comma - from));
    if (comma == std::string::npos) return parts;
    from = comma + 1;
  }
}

// Exactly `count` reals separated by commas.
std::optional<std::vector<float>> Reals(const std::string& s, std::size_t count) {
  // The count is checked before any number is read, so "1,2,3" given where two reals are wanted
  // fails without parsing.
  const std::vector<std::string> parts = CommaParts(s);
  if (parts.size() != count) return std::nullopt;
  std::vector<float> values;
  for (const std::string& p : parts) {
    const auto v = Real(p);
    if (!v) return std::nullopt;
    values.push_back(*v);
  }
  return values;
}

std::string SizeText(long long width, long long height) { return std::to_string(width) + "x" + std::to_string(height); }

// What is wrong with the video options of `r`, if anything.
std::optional<std::string> VideoProblem(const Request& r, bool outputGiven, const std::string& crfName) {
  // The codec is looked up first because the quality checks need its largest CRF. A negative
  // mostCrf marks a kind that takes no quality setting, here .mkv or .gif.
  const VideoCodec& codec = CodecOf(r.videoType);
  // The checks run in a fixed order and only the first problem is returned. The caller passes
  // `outputGiven` as false under --stitch, because -o then names the frames to read.
  if (outputGiven) return "--video writes the frames as one video; it cannot go with --output";
  if (r.all) return "--video makes one animation's video; it cannot go with --all";
  // For the Scale animation, --loop fixes the frame count itself, so frames must stay 0. For
  // Coeff, --loop needs --frames as the point where the animation turns back.
  if (r.loop && AnimatesScale(r) && r.frames > 0)
    return "--loop takes one period of the Scale animation, as many frames as that is; it cannot go with --frames";
  if (r.frames == 0 && r.loop && !AnimatesScale(r))
    return "--loop on the Coeff animation wants --frames N, the frames before it turns back";
  if (r.frames == 0 && !r.loop) return "--video wants --frames N, or --loop";
  if (r.crf && codec.mostCrf < 0)
    return crfName + " sets the quality of .mp4 and .webm videos; " +
           (r.videoType == VideoType::Mkv ? "a .mkv video is lossless" : "a .gif video has its palette");
  // The parser bounded the quality only to 0..63. Here the codec's own maximum applies, so 55
  // passes the parser but fails for a codec whose maximum is 51.
  if (r.crf && *r.crf > codec.mostCrf)
    return crfName + " wants a whole number from 0 to " + std::to_string(codec.mostCrf) + " for " + codec.name + " (" +
           codec.extension + "), not " + std::to_string(*r.crf);
  // The video's frame size can differ from the requested size by codec. The limits are checked on
  // that size times the upscale, in long long so the product cannot overflow. For example, 160x120
  // with --upscale 8 is checked as 1280x960.
  const auto [width, height] = VideoFrameSize(r.videoType, r.width, r.height, r.upscale);
  const long long w = static_cast<long long>(width) * r.upscale, h = static_cast<long long>(height) * r.upscale;
  if (w > MostSide || h > MostSide || w * h > MostPixels)
    return "--upscale " + std::to_string(r.upscale) + " makes a " + SizeText(w, h) + " video; each side may be at most " +
           std::to_string(MostSide) + " and the video at most " + std::to_string(MostPixels) + " pixels";
  return std::nullopt;
}

// Used both by the --size reader and by the pixel-count check in UnitProblem, so the two give the
// same message. `v` is the text as typed.
std::string SizeProblem(const std::string& v) {
  return "--size wants WIDTHxHEIGHT, each side 1 to " + std::to_string(MostSide) + " and at most " +
         std::to_string(MostPixels) + " pixels in all (or a tile, with --grid), not " + Quoted(v);
}

// What is wrong with the size, the tiles, the shares or the stitch of `r`, if anything.
std::optional<std::string> UnitProblem(const Request& r, const std::string& sizeText) {
  // A tile number of 0 or more counts as given.
  if (r.tile >= 0 && !r.grid) return "--tile wants --grid COLUMNSxROWS";
  if (!r.grid) {
    // Size bounds each side only, so the total is checked here in long long: two sides that are
    // each within MostSide can still exceed MostPixels.
    if (static_cast<long long>(r.width) * r.height > MostPixels) return SizeProblem(sizeText);
  } else {
    const Grid g = *r.grid;
    const std::string grid = "--grid " + SizeText(g.columns, g.rows);
    // With a grid, the whole picture may go beyond MostPixels; only the largest tile is held to
    // that limit below.
    if (r.frames > 0 || !r.video.empty()) return grid + " cuts one picture into tiles; it cannot go with --frames or --video";
    if (r.all) return grid + " cuts one picture into tiles; it cannot go with --all";
    if (r.type != PictureType::Png) return "tiles and their stitch are PNG files: " + grid + " wants -o FILE.png";
    // Every tile needs at least one pixel per side, so a 3x2 picture cut into a 4x1 grid is
    // refused.
    if (r.width < g.columns || r.height < g.rows)
      return grid + " wants a pixel a tile at least; the picture is " + SizeText(r.width, r.height);
    // The --tile reader bounded the number only by the largest possible grid. Here it must fall
    // within this grid's C x R tiles, for example 0 to 15 for 4x4.
    if (r.tile >= g.Tiles())
      return "--tile wants a number from 0 to " + std::to_string(g.Tiles() - 1) + " for " + grid + ", not " +
             std::to_string(r.tile);
    // Only the tile that LargestTile gives is held to MostPixels. That is what lets the whole
    // picture be larger.
    const PixelRect largest = LargestTile(r.width, r.height, g);
    if (static_cast<long long>(largest.width) * largest.height > MostPixels)
      return "a tile may hold at most " + std::to_string(MostPixels) + " pixels: the largest of " +
             SizeText(r.width, r.height) + " in " + grid + " is " + SizeText(largest.width, largest.height);
  }
  // A share needs several files to divide: frames, tiles or themes. A stitch, a video and a single
  // --tile each produce one output.
  if (r.shard) {
    const std::string shard = "--shard " + std::to_string(r.shard->index) + "/" + std::to_string(r.shard->count);
    if (r.stitch) return "--stitch joins every tile or frame; it cannot go with --shard";
    if (!r.video.empty())
      return "a video is one file; it cannot go with --shard (render the frames in shares, then join them with "
             "--stitch --video)";
    if (r.tile >= 0) return "--tile names one tile; " + shard + " shares out the tiles of --grid";
    if (r.frames == 0 && !r.grid && !r.all)
      return shard + " shares out the files of --frames, --grid or --all; one picture is one file";
  }
  // --stitch joins either all the tiles of a grid, so --tile cannot go with it, or frame files
  // into a video. With neither, there is nothing to join.
  if (r.stitch) {
    if (r.grid && r.tile >= 0) return "--stitch joins every tile; it cannot go with --tile";
    if (!r.grid && r.video.empty())
      return "--stitch joins the tiles of --grid into one picture, or the frames of --frames into the --video";
  }
  return std::nullopt;
}

}  // namespace

// Only the extension counts, lowercased byte by byte, so "A.PNG" is a PNG. std::filesystem gives
// no extension to a name such as ".png" that has no other dot, so that name is refused.
std::optional<PictureType> TypeOfName(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".png") return PictureType::Png;
  if (ext == ".bmp") return PictureType::Bmp;
  return std::nullopt;
}

std::optional<Request> ParseArguments(const std::vector<std::string>& args, std::string* error,
                                      const Environment& environment) {
  // Besides the request, the parser keeps which options were actually typed, as opposed to left at
  // their defaults, for the cross-checks after the loop.
  Request r;
  std::string why;
  // Empty unless --size was given; it is quoted in the pixel-count message.
  std::string sizeText;
  bool framesRange = false;
  bool firstGiven = false;
  bool outputGiven = false;
  bool fpsGiven = false;
  bool upscaleGiven = false;
  // Holds whichever of --crf and --quality was used last, so that messages name that option.
  std::string crfName = "--crf";

  // A whole number from `least` to `most` as the value of `option` into `into`; false with
  // `why` for anything else.
  auto bounded = [&](const char* option, long long least, long long most, int& into) {
    // The returned reader keeps `into` by reference (a field of `r` or a local) and copies option,
    // least and most. It is only used within this call.
    return [&why, option, least, most, &into](const std::string& v) {
      const auto n = Whole(v, false);
      if (!n || *n < least || *n > most) {
        why = std::string(option) + " wants a whole number from " + std::to_string(least) + " to " +
              std::to_string(most) + ", not " + Quoted(v);
        return false;
      }
      into = static_cast<int>(*n);
      return true;
    };
  };

  // A reader that also notes that its option was given.
  auto noted = [](std::function<bool(const std::string&)> read, bool& given) {
    // `given` is set only when `read` succeeds, because && stops at a failure. The assignment's
    // value, true, keeps the result true.
    return [read, &given](const std::string& v) { return read(v) && (given = true); };
  };
  // --crf and its other name: the range of the codec is checked once the video is known.
  auto crf = [&](const char* option) {
    // Accepts 0 to 63 whatever the codec, because the video may be named after this option.
    // VideoProblem applies the codec's own range later.
    return [&r, &why, &crfName, option](const std::string& v) {
      crfName = option;
      const auto n = Whole(v, false);
      if (!n || *n > 63) {
        why = std::string(option) + " wants a whole number from 0 to 63, not " + Quoted(v);
        return false;
      }
      r.crf = static_cast<int>(*n);
      return true;
    };
  };

  // Options that take a value: the value's reader, false (with `why`) when it is wrong.
  using Reader = std::function<bool(const std::string&)>;
  // Each reader writes straight into `r` or the locals above, so an option given twice keeps the
  // last value it wrote. A reader that fails sets `why`, and the loop returns that as the error.
  const std::map<std::string, Reader> valued = {
      {"--catalog",
       [&](const std::string& v) {
         // The field is set even when empty, and the empty value is then refused, as with
         // --catalog= or an empty argument.
         r.catalogue = v;
         if (v.empty()) why = "--catalog wants a file name";
         return !v.empty();
       }},
      {"--theme",
       [&](const std::string& v) {
         r.theme = v;
         if (v.empty()) why = "--theme wants a name or a position";
         return !v.empty();
       }},
      {"--size",
       [&](const std::string& v) {
         // Each side is bounded by MostSide here. The total pixel count is checked after the loop,
         // where --grid may allow more.
         const auto s = Size(v, MostSide);
         if (!s) {
           why = SizeProblem(v);
           return false;
         }
         r.width = s->first;
         r.height = s->second;
         sizeText = v;
         return true;
       }},
      {"--aa", bounded("--aa", 1, MostSupersampling, r.supersampling)},
      {"--iter",
       [&](const std::string& v) {
         // Any signed 64-bit whole number is stored, negative ones too; no range is checked here.
         r.iterations = Whole(v, true);
         if (!r.iterations) why = "--iter wants a whole number (kept within 5 to 999), not " + Quoted(v);
         return r.iterations.has_value();
       }},
      {"--output",
       [&](const std::string& v) {
         // The extension decides the picture type. The reader also marks -o as given, for the
         // video checks.
         r.output = v;
         const auto type = TypeOfName(v);
         if (!type) {
           why = "the output " + Quoted(v) + " must end in .png or .bmp";
           return false;
         }
         r.type = *type;
         outputGiven = true;
         return true;
       }},
      {"--video",
       [&](const std::string& v) {
         // The extension picks the kind of video. Elsewhere, an empty r.video means that no video
         // was asked for.
         r.video = v;
         const auto type = VideoTypeOfName(v);
         if (!type) {
           why = "the video " + Quoted(v) + " must end in .mp4, .webm, .mkv or .gif";
           return false;
         }
         r.videoType = *type;
         return true;
       }},
      {"--fps", noted(bounded("--fps", 1, MostFps, r.fps), fpsGiven)},
      {"--crf", crf("--crf")},
      {"--quality", crf("--quality")},
      {"--upscale", noted(bounded("--upscale", 1, MostUpscale, r.upscale), upscaleGiven)},
      {"--frames",
       [&, count = bounded("--frames", 1, MostFrames, r.frames)](const std::string& v) {
         // The search starts at the second character, so a leading minus is not taken as a range
         // dash: "-5" goes to the count reader and fails there. "10-20" is a range that gives
         // first 10 and 11 frames.
         const std::size_t dash = v.find('-', 1);
         if (dash == std::string::npos) return count(v);
         // A range of frame numbers: A-B.
         const auto a = Whole(v.substr(0, dash), false), b = Whole(v.substr(dash + 1), false);
         // Requiring B below MostFrames keeps B - A + 1 within MostFrames, and A above B is
         // refused. A range may start at 0, while the plain count must be at least 1.
         if (!a || !b || *a > *b || *b >= MostFrames) {
           why = "--frames wants N, or A-B with 0 <= A <= B < " + std::to_string(MostFrames) + ", not " + Quoted(v);
           return false;
         }
         r.first = static_cast<int>(*a);
         r.frames = static_cast<int>(*b - *a + 1);
         framesRange = true;
         return true;
       }},
      {"--first",
       [&, first = bounded("--first", 0, MostFrames, r.first)](const std::string& v) {
         // firstGiven is noted only on success, so the range check after the loop sees only valid
         // --first values.
         if (!first(v)) return false;
         firstGiven = true;
         return true;
       }},
      {"--grid",
       [&](const std::string& v) {
         // Read as WxH, like --size, but each side is bounded by MostGridSide.
         const auto g = Size(v, MostGridSide);
         if (!g) {
           why = "--grid wants COLUMNSxROWS, each 1 to " + std::to_string(MostGridSide) + ", not " + Quoted(v);
           return false;
         }
         r.grid = Grid{g->first, g->second};
         return true;
       }},
      {"--tile", bounded("--tile", 0, MostGridSide * MostGridSide - 1, r.tile)},
      {"--shard",
       [&](const std::string& v) {
         // ReadShard receives the environment and `why` to fill. When it fails, the request holds
         // no share.
         r.shard = ReadShard(v, environment, &why);
         return r.shard.has_value();
       }},
      {"--coef",
       [&](const std::string& v) {
         // Exactly twelve reals are needed; they fill the coefficient array in order once it is
         // emplaced.
         const auto c = Reals(v, 12);
         if (!c) {
           why = "--coef wants twelve numbers c0,...,c11 (c0 to c5 make the new x, c6 to c11 the new y), not " +
                 Quoted(v);
           return false;
         }
         r.changes.coef.emplace();
         std::copy(c->begin(), c->end(), r.changes.coef->begin());
         return true;
       }},
      {"--scale",
       [&](const std::string& v) {
         r.changes.scale = Real(v);
         // Real already refuses inf and nan, so this refuses 0 and negative values. Writing !(x >
         // 0) would refuse nan as well.
         if (!r.changes.scale || !(*r.changes.scale > 0)) {
           why = "--scale wants a number above 0, the side of the square of the plane shown, not " + Quoted(v);
           return false;
         }
         return true;
       }},
      {"--centre",
       [&](const std::string& v) {
         const auto c = Reals(v, 2);
         if (!c) {
           why = "--centre wants X,Y, two numbers, not " + Quoted(v);
           return false;
         }
         r.changes.centre.emplace((*c)[0], (*c)[1]);
         return true;
       }},
      {"--hues",
       [&](const std::string& v) {
         std::vector<std::string> parts = CommaParts(v);
         // A third part counts only as the word reverse: "0,3,reverse" reverses, while "0,3,1" has
         // three parts and fails.
         const bool reverse = parts.size() == 3 && parts[2] == "reverse";
         if (reverse) parts.pop_back();
         const auto start = parts.size() == 2 ? Real(parts[0]) : std::nullopt;
         const auto end = parts.size() == 2 ? Real(parts[1]) : std::nullopt;
         if (!start || !end) {
           why = "--hues wants START,END or START,END,reverse, two angles in radians, not " + Quoted(v);
           return false;
         }
         r.changes.hues = PictureChanges::Hues{*start, *end, reverse};
         return true;
       }},
      {"--distribution",
       [&](const std::string& v) {
         if (v != "line" && v != "square") {
           why = "--distribution wants line or square, not " + Quoted(v);
           return false;
         }
         r.changes.square = v == "square";
         return true;
       }},
      {"--full-range",
       [&](const std::string& v) {
         if (v != "on" && v != "off") {
           why = "--full-range wants on or off, not " + Quoted(v);
           return false;
         }
         r.changes.fullRange = v == "on";
         return true;
       }},
      {"--direct",
       [&](const std::string& v) {
         int factor = 0;
         // The temporary reader writes into `factor`, so 0 to MostDirectFactor is checked before
         // direct is set. A factor of 0 is accepted and still chooses direct colour.
         if (!bounded("--direct", 0, MostDirectFactor, factor)(v)) return false;
         r.changes.direct = factor;
         return true;
       }},
      {"--animate",
       [&](const std::string& v) {
         if (v != "scale" && v != "coeff") {
           why = "--animate wants scale or coeff, not " + Quoted(v);
           return false;
         }
         r.animate = v == "scale" ? AnimateMode::Scale : AnimateMode::Coeff;
         return true;
       }},
  };
  // A flag only sets its field to true, so giving it twice changes nothing and no flag can be
  // turned off.
  const std::map<std::string, bool*> flags = {
      {"--all", &r.all},       {"--list", &r.list},
      {"--keep-aspect", &r.keepAspect},  {"--quiet", &r.quiet},
      {"--help", &r.help},     {"--version", &r.version}, {"--loop", &r.loop},
      {"--skip-existing", &r.skipExisting}, {"--stitch", &r.stitch}};
  // Short names are only aliases, looked up before any = splitting, so "-o=x" is not split and is
  // reported as an unknown option.
  const std::map<std::string, std::string> shortNames = {{"-o", "--output"}, {"-q", "--quiet"}, {"-h", "--help"}};

  // `error` may be null when the caller only needs to know whether parsing succeeded.
  auto fail = [&](const std::string& message) -> std::optional<Request> {
    if (error) *error = message;
    return std::nullopt;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto s = shortNames.find(name); s != shortNames.end()) {
      name = s->second;
    } else if (name.rfind("--", 0) == 0) {
      // --name=value splits at the first =, so "--centre=1,2" works and "--size=" passes an empty
      // value to the reader.
      if (const std::size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    if (const auto f = flags.find(name); f != flags.end()) {
      if (value) return fail(name + " takes no value");
      *f->second = true;
      continue;
    }
    const auto v = valued.find(name);
    if (v == valued.end()) {
      // Text that does not start with - is a stray argument rather than an unknown option; an
      // empty argument also counts as stray.
      if (args[i].empty() || args[i][0] != '-') return fail("unexpected argument " + Quoted(args[i]));
      return fail("unknown option " + Quoted(args[i]));
    }
    if (!value) {
      // The next argument is taken as the value even when it starts with -, which lets "--centre
      // -0.4,0.2" work.
      if (i + 1 == args.size()) return fail(name + " wants a value");
      value = args[++i];
    }
    if (!v->second(*value)) return fail(why);
  }
  // --help and --version skip every cross-check, so they succeed even beside options that would
  // otherwise conflict.
  if (r.help || r.version) return r;

  // From here on, the options are checked against each other in this order, and the first problem
  // found is the one reported.
  if (!r.catalogue.empty() && r.theme.empty() && !r.all && !r.list)
    return fail("--catalog wants --theme, --all or --list with it");
  if (r.catalogue.empty() && (!r.theme.empty() || r.all || r.list))
    return fail(std::string(r.list ? "--list" : r.all ? "--all" : "--theme") + " wants --catalog FILE");
  if (r.all && !r.theme.empty()) return fail("--all and --theme cannot go together");
  if (r.all && r.frames > 0) return fail("--frames renders one picture's animation; it cannot go with --all");
  if (framesRange && firstGiven) return fail("--frames A-B starts at frame A; it cannot go with --first");
  if (const auto why = UnitProblem(r, sizeText)) return fail(*why);
  const PictureChanges& c = r.changes;
  if (c.direct && (c.hues || c.square || c.fullRange))
    return fail("--direct colours without the palette; it cannot go with --hues, --distribution or --full-range");
  if (!r.video.empty()) {
    // When stitching, -o names the PNG frames to read, so it must be a PNG name and the frame
    // numbers must be given.
    if (r.stitch && r.frames == 0) return fail("--stitch --video joins frame files: it wants --frames, their numbers");
    if (r.stitch && r.type != PictureType::Png) return fail("--stitch --video reads PNG frames: -o FILE.png names them");
    // Joining frame files, -o names them.
    if (const auto why = VideoProblem(r, outputGiven && !r.stitch, crfName)) return fail(*why);
    // A .gif without --fps gets FastestGifFps instead of the usual default; a --fps that was given
    // is kept.
    if (r.videoType == VideoType::Gif && !fpsGiven) r.fps = FastestGifFps;
  } else if (fpsGiven || r.crf || upscaleGiven || r.loop) {
    // These options do nothing without a video. The message names the first one present, in the
    // order fps, quality, upscale, loop.
    return fail((fpsGiven ? "--fps" : r.crf ? crfName : upscaleGiven ? "--upscale" : "--loop") + " wants --video FILE");
  }
  // --loop counts as an animation here, so --first or --animate with --loop but no --frames gets
  // through.
  if (r.frames == 0 && !r.loop && (firstGiven || r.animate != AnimateMode::AsWindow))
    return fail(std::string(firstGiven ? "--first" : "--animate") + " wants --frames N");
  return r;
}

// Scale when it is asked for, or when the choice is left to the window's rule and no theme is
// named, which means the start picture. Otherwise Coeff.
bool AnimatesScale(const Request& r) {
  return r.animate == AnimateMode::Scale || (r.animate == AnimateMode::AsWindow && r.theme.empty());
}

// Returns a string literal, so the pointer stays valid for the whole run and must not be freed.
const char* HelpText() {
  return R"(Usage: quadrivia-render [OPTIONS]

Renders Quadrivia's pictures into PNG or BMP files, and its animations into videos,
without a window, by the desktop program's own rules: the same engine, palette,
"Line"/"Square" distribution, full-range palette and direct colour. At a size the full-screen window has, the file holds the very
pixels of the bitmap that window saves. The view's square of the plane spans the whole
picture, stretched to its proportions, as the full-screen picture does (--keep-aspect
keeps it square).

What to render (default: the start picture):
  --catalog FILE        a catalogue file (catalog.dat) to take themes from
  --theme NAME|N        the theme of that name (the first, if several have it), or the
                        N-th theme of the file; N counts from 1 and digits alone are a position
  --all                 every theme of the catalogue, one file each, the theme's name put
                        before the extension: -o pics/t.png writes pics/t-Swirl.png, ...
                        Characters other than letters, digits and . _ - + become _, and a
                        name met again gets the theme's position added (t-Swirl-4.png)
  --list                print the catalogue's themes with their positions, and stop

How to render:
  --size WxH            the picture's size in pixels (default 1600x1200, the largest
                        full-screen picture); each side 1 to 32768, at most 268435456
                        pixels (16384x16384) in all, or in each tile with --grid
  --aa N                supersampling, 1 to 4 (default 1): N x N sub-pixels per pixel,
                        spread evenly over its area, their colours averaged
  --iter N              the iteration limit, kept within 5 to 999 as the window's "Max:"
                        field keeps it; the colouring stays as it is
  --keep-aspect         keep the plane unstretched: the square of side Scale fits the
                        picture's shorter side and the longer side shows more of the plane
  -o, --output FILE     the file to write (default quadrivia.png): .png or .bmp, by its
                        extension in any capitals. It is written whole or not at all; the
                        folders on its way are made when missing

The picture (each sets what the theme or the start picture gives, as the window would):
  --coef C0,...,C11     the twelve coefficients of the map: C0 to C5 make the new x
                        (terms x^2, y^2, xy, x, y, 1), C6 to C11 the new y
  --scale S             the side of the square of the plane shown, above 0
  --centre X,Y          the point of the plane at the picture's centre
  --hues START,END[,reverse]
                        the palette's first and last hue, angles in radians round the
                        colour wheel (0 red, 2.09 green, 4.19 blue, 6.28 red again);
                        with reverse it walks the wheel the other way
  --distribution line|square
                        the palette's "Distribution"; square stretches the low counts
  --full-range on|off   spread the palette over the counts the picture really has, or
                        over the iteration limit
  --direct FACTOR       direct colour instead of the palette: the colour value is the
                        count x FACTOR x 83886.08 (FACTOR a whole number, 0 to 2147483647)
  The wheel's options (hues, distribution, full range) colour through the palette, as the
  window's wheel and switches do, so --direct cannot go with them.

Animation:
  --frames N            N frames of the animation instead of one picture, frame k being
                        the picture the window shows after k ticks of its animation timer
                        (frame 0: the picture itself). Frame k goes to FILE with -k in four
                        digits (more when needed) before the extension: -o zoom/f.png writes
                        zoom/f-0000.png, zoom/f-0001.png, ...
  --frames A-B          frames A to B (0 <= A <= B < 1000000), the same as --first A
                        --frames B-A+1
  --first K             the first frame to write (default 0): the K ticks before it are
                        replayed, so a resumed run goes on with the same frames and names
  --animate scale|coeff zoom between the turning scales, or drift the coefficients by their
                        weights; default: as the window would (scale for the start picture,
                        coeff after a theme is loaded)

Video (the animation as one file, through FFmpeg's libraries):
  --video FILE          the frames as one video instead of frame files, the kind by the
                        extension: .mp4 H.264 (yuv420p, BT.709, CRF 18: plays everywhere),
                        .webm VP9 (yuv420p, constant quality), .mkv FFV1 (lossless RGB: its
                        frames hold the PNG frames' very pixels), .gif (one palette chosen
                        from all the frames, which are rendered twice for it; loops for
                        ever). H.264 and VP9 want even sides: an odd one is rendered a pixel
                        larger, and said so. Written whole or not at all
  --fps N               frames per second, 1 to 1000 (default 100: the window's 10 ms tick;
                        for a .gif 50). A GIF times its frames in whole hundredths of a
                        second, and browsers and players show a delay under 2 hundredths as
                        a tenth of a second: 50 or less plays true everywhere
  --crf N, --quality N  the constant quality of .mp4 (0 to 51, default 18) and .webm (0 to
                        63, default 31) videos: lower is better and larger
  --upscale N           each pixel a sharp N x N block of the video, 1 to 16 (default 1):
                        --size 160x120 --upscale 8 makes a 1280x960 video
  --loop                one period of the animation, so that the video loops without a
                        seam: the Scale animation from its first frame to the last before
                        the scale comes back (308 frames from the start picture; no
                        --frames); the Coeff animation --frames N forward, then the same
                        frames backwards as "Back" would show them (2N - 2 frames). The
                        number of frames is said on standard error

Many machines (the same command line in every task of a job array):
  --grid CxR            the picture in C columns by R rows of tiles (each 1 to 256), one
                        PNG file each, tile k counted from 0 row by row from the top left:
                        -o poster.png --grid 4x4 writes poster-4x4-00.png to -15.png. The
                        last column and row take what dividing the sides leaves over. Each
                        side may then be up to 32768 and each tile up to 268435456 pixels;
                        tiles hold the very pixels of the whole picture, with --aa too
  --tile K              tile K of --grid alone
  --shard I/N           share I (0 to N - 1) of N: every N-th of the files the command
                        writes (frames, tiles or --all's themes), from the I-th on. I and N
                        may be names of environment variables holding them
                        (PBS_ARRAY_INDEX/8)
  --shard slurm         the share of this task of a Slurm job array (sbatch --array=0-7,
                        or any evenly spaced ids): from SLURM_ARRAY_TASK_ID, _MIN, _STEP
                        and SLURM_ARRAY_TASK_COUNT
  --skip-existing       keep the files that are there already: a file takes its name only
                        once whole, so a run killed half way is finished by running it again
  --stitch              render nothing: join what the command rendered before. With --grid
                        the tiles into the picture -o names (streamed: memory follows a row
                        of pixels); with --frames and --video the frame files -o names into
                        the video. A missing tile or frame, or one of the wrong size, is
                        named and nothing is written

Other:
  -q, --quiet           no progress bar, no notes and no list of the files written
  -h, --help            this text
  --version             the version

A progress bar goes to standard error while a render takes long, only when that is a
terminal; for a video it tells the frames done, the frames per second and the time left.
Each file written is named on standard output.

Exit status: 0 done; 1 could not be done (a catalogue that cannot be read, no such theme,
a file that cannot be written, not enough memory, a video the installed FFmpeg libraries
cannot make); 2 a wrong command line.

Examples:
  quadrivia-render -o start.png
  quadrivia-render --size 3840x2160 --aa 3 -o start-4k.png
  quadrivia-render --catalog /usr/share/quadrivia/gallery.dat --list
  quadrivia-render --catalog /usr/share/quadrivia/gallery.dat --theme Lagoon --size 3840x2160 --keep-aspect -o lagoon.png
  quadrivia-render --catalog catalog.dat --theme 2 --iter 999 -o second.bmp
  quadrivia-render --catalog catalog.dat --all -o themes/theme.png
  quadrivia-render --centre -0.4,0.2 --scale 1.5 --hues 3,6,reverse -o detail.png
  quadrivia-render --coef 1,-1,0,0,0,-0.75,0,0,2,0,0,0.11 --scale 3.5 --distribution square -o julia.png
  quadrivia-render --frames 300 --size 640x480 -o zoom/frame.png
  quadrivia-render --frames 180 --first 120 --size 640x480 -o zoom/frame.png
  quadrivia-render --catalog catalog.dat --theme Swirl --frames 100 --animate coeff -o drift/f.png
  quadrivia-render --size 1920x1080 --loop --fps 50 --video zoom.mp4
  quadrivia-render --size 160x120 --upscale 4 --loop --fps 50 --video zoom.gif
  quadrivia-render --catalog catalog.dat --theme Swirl --frames 60 --loop --video drift.mkv
  quadrivia-render --size 32768x32768 --grid 4x4 --shard 3/16 -o poster/poster.png
  quadrivia-render --size 32768x32768 --grid 4x4 --stitch -o poster/poster.png
  quadrivia-render --frames 0-479 --size 1920x1080 --shard slurm -o zoom/f.png
  quadrivia-render --frames 0-479 --size 1920x1080 --stitch -o zoom/f.png --video zoom.mp4
)";
}

}  // namespace render
