// A picture in tiles, rendered one by one as separate runs would, and joined again.
#include <algorithm>
#include <array>

#include "engine/Render.h"
#include "render/Picture.h"
#include "render/RenderSupport.h"
#include "render/Session.h"
#include "render/Tiles.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

struct Tiles : Folder {
  void SetUp() override {
    Folder::SetUp();
    WriteCatalogue("themes.dat", {Spiral(), Julia()});
  }
  static void Run(std::vector<std::string> args) {
    args.push_back("-q");
    const Outcome o = RunCommandLine(args);
    ASSERT_EQ(o.code, 0) << o.err;
  }
  // The pixels of `whole` in the rectangle.
  static std::vector<tk::Color> Crop(const tk::Canvas& whole, const render::PixelRect& r) {
    std::vector<tk::Color> v;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) v.push_back(whole.Pixels(x, y) & 0xFFFFFF);
    return v;
  }
};

TEST(TileGrid, EdgeTilesTakeTheRemainderAndTheTilesCoverThePictureOnce) {
  for (auto [w, h, c, r] : {std::array{101, 77, 4, 5}, {16, 16, 4, 4}, {7, 3, 7, 3}, {1000, 10, 3, 1}}) {
    const render::Grid grid{c, r};
    std::vector<int> covered(static_cast<std::size_t>(w) * h, 0);
    for (int k = 0; k < grid.Tiles(); ++k) {
      const render::PixelRect t = render::TileOf(w, h, grid, k);
      // Row by row from the top left; every tile but the last column's and row's is w / c by h / r.
      EXPECT_EQ(t.x, k % c * (w / c));
      EXPECT_EQ(t.y, k / c * (h / r));
      EXPECT_EQ(t.width, k % c == c - 1 ? w - (c - 1) * (w / c) : w / c);
      EXPECT_EQ(t.height, k / c == r - 1 ? h - (r - 1) * (h / r) : h / r);
      for (int y = t.y; y < t.y + t.height; ++y)
        for (int x = t.x; x < t.x + t.width; ++x) ++covered[static_cast<std::size_t>(y) * w + x];
    }
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; })) << w << "x" << h;
  }
  EXPECT_EQ(render::TileSuffix({4, 4}, 7), "-4x4-07");
  EXPECT_EQ(render::TileSuffix({3, 3}, 8), "-3x3-8");
  EXPECT_EQ(render::TileSuffix({11, 10}, 5), "-11x10-005");
}

// Each tile holds the pixels of the whole picture there, supersampled or not, with edge tiles
// of their own sizes; the stitch joins them into the very picture of one run.
TEST_F(Tiles, JoinEqualToTheWholePicture) {
  struct Case {
    std::vector<std::string> picture;
    std::string grid;
  } cases[] = {
      {{"--size", "101x77"}, "4x5"},  // uneven: edge tiles one to four pixels larger
      {{"--size", "101x77", "--aa", "2"}, "3x2"},
      {{"--catalog", "themes.dat", "--theme", "Spiral", "--size", "64x48", "--aa", "3"}, "5x3"},
      {{"--catalog", "themes.dat", "--theme", "Julia", "--size", "90x60"}, "1x1"},
      {{"--catalog", "themes.dat", "--theme", "Julia", "--size", "90x60"}, "9x1"},
      {{"--centre", "0.3,-0.2", "--scale", "2", "--keep-aspect", "--size", "90x60"}, "4x3"},
  };
  for (const Case& c : cases) {
    const std::string name = c.picture.back() + " " + c.grid;
    std::vector<std::string> whole = c.picture, tiles = c.picture, stitch = c.picture;
    whole.insert(whole.end(), {"-o", "whole.png"});
    tiles.insert(tiles.end(), {"--grid", c.grid, "-o", "poster.png"});
    stitch.insert(stitch.end(), {"--grid", c.grid, "--stitch", "-o", "poster.png"});
    Run(whole);
    Run(tiles);
    Run(stitch);
    const tk::Canvas expected = ReadPng("whole.png");
    ASSERT_GT(expected.Width(), 0);
    EXPECT_EQ(Shown(ReadPng("poster.png")), Shown(expected)) << name;

    const std::size_t x = c.grid.find('x');
    const render::Grid grid{std::stoi(c.grid.substr(0, x)), std::stoi(c.grid.substr(x + 1))};
    for (int k = 0; k < grid.Tiles(); ++k) {
      const fs::path tile = "poster" + render::TileSuffix(grid, k) + ".png";
      const render::PixelRect r = render::TileOf(expected.Width(), expected.Height(), grid, k);
      const tk::Canvas got = ReadPng(tile);
      ASSERT_EQ(got.Width(), r.width) << name << " tile " << k;
      ASSERT_EQ(got.Height(), r.height) << name << " tile " << k;
      EXPECT_EQ(Shown(got), Crop(expected, r)) << name << " tile " << k;
      fs::remove(tile);
    }
  }
}

// With full range the palette is spread over the main picture's largest escaping count, a
// count no tile has of its own: every run of a tile measures it on the same main picture, so a
// tile whose own counts end lower is coloured as the whole picture colours it. (The early end,
// the other use of that count, is off in every run alike: each picture is painted.)
TEST_F(Tiles, ColoursFollowTheMainPicturesCountWhichEveryTileMeasuresAlike) {
  constexpr int W = 120, H = 90;
  const render::Grid grid{4, 3};
  int realColors = -1;
  tk::Canvas whole(W, H);
  {
    render::WindowSession session;
    session.ShowStartPicture();
    ASSERT_TRUE(session.Main().FullRange);
    realColors = session.Main().RealColors;
    render::CanvasSink sink(W, H);
    render::RenderPicture(session.Main(), {W, H, 1}, sink);
    whole = sink.Picture;
  }
  int ownBelow = 0;
  for (int k = 0; k < grid.Tiles(); ++k) {
    // A fresh session for each tile, as a task of its own would make it.
    render::WindowSession session;
    session.ShowStartPicture();
    TMainForm& m = session.Main();
    EXPECT_EQ(m.RealColors, realColors) << k;
    const render::PixelRect r = render::TileOf(W, H, grid, k);
    engine::RenderJob job = m.PictureJob(W, H);
    job.firstColumn = r.x;
    job.columns = r.width;
    job.firstRow = r.y;
    job.rows = r.height;
    std::vector<int> counts(static_cast<std::size_t>(r.width) * r.height);
    ownBelow += engine::RenderCounts(job, counts.data()) < realColors;

    render::CanvasSink sink(r.width, r.height);
    render::RenderPicture(m, {W, H, 1}, sink, {}, r);
    EXPECT_EQ(Shown(sink.Picture), Crop(whole, r)) << k;
  }
  EXPECT_GT(ownBelow, 0);  // tiles whose own count would spread the palette otherwise
}

TEST_F(Tiles, TheStitchRefusesAMissingOrMismatchedTileAndWritesNothing) {
  Run({"--size", "40x30", "--grid", "2x2", "-o", "p.png"});
  Run({"--size", "30x30", "-o", "other.png"});
  std::ofstream("old.png") << "the old poster";
  const std::vector<std::string> stitch = {"--size", "40x30", "--grid", "2x2", "--stitch", "-o", "old.png"};
  struct Case {
    std::string tile;
    std::string replacement;  // "": removed; a file name: copied over the tile; else the bytes
    std::string message;
  } cases[] = {
      {"old-2x2-1.png", "", "tile 1 \"old-2x2-1.png\" is missing"},
      {"old-2x2-3.png", "other.png", "tile 3 \"old-2x2-3.png\" is 30x30, not 20x15"},
      {"old-2x2-0.png", "not a picture", "tile 0 \"old-2x2-0.png\" is not a PNG file that can be read"},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 4; ++k) fs::copy_file("p-2x2-" + std::to_string(k) + ".png", "old-2x2-" + std::to_string(k) + ".png",
                                              fs::copy_options::overwrite_existing);
    if (c.replacement.empty())
      fs::remove(c.tile);
    else if (c.replacement == "other.png")
      fs::copy_file("other.png", c.tile, fs::copy_options::overwrite_existing);
    else
      std::ofstream(c.tile) << c.replacement;
    const std::vector<std::string> before = Entries();
    const Outcome o = RunCommandLine(stitch);
    EXPECT_EQ(o.code, render::ExitFailed) << c.tile;
    EXPECT_EQ(o.err, "quadrivia-render: cannot make \"old.png\", a 40x30 picture in 2x2 tiles: " + c.message + "\n");
    EXPECT_EQ(ReadFile("old.png"), "the old poster");
    EXPECT_EQ(Entries(), before);  // nor a temporary file
  }
  // Many problems: the first four named, and how many more.
  for (int k = 0; k < 4; ++k) fs::remove("old-2x2-" + std::to_string(k) + ".png");
  const Outcome none = RunCommandLine({"--size", "40x30", "--grid", "3x2", "--stitch", "-o", "old.png"});
  EXPECT_NE(none.err.find("tile 3 \"old-3x2-3.png\" is missing; and 2 more\n"), std::string::npos) << none.err;
  EXPECT_EQ(ReadFile("old.png"), "the old poster");
}

}  // namespace
