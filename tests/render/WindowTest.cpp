// quadrivia-render against the window program itself, both run headless in this process:
// the same state gives the same pixels.
#include <algorithm>
#include <set>

#include "render/RenderSupport.h"
#include "render/Session.h"
#include "support/ProgramFixture.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

struct AsTheWindow : ProgramFixture {
  void SetUp() override {
    ProgramFixture::SetUp();
    WriteCatalogue("catalog.dat", {Spiral(), Julia(), Direct()});
  }
  static std::vector<tk::Color> Pixels(const tk::Image* image) { return Shown(image->Canvas); }
  // The picture state of a case: the start picture (position -1) or a theme loaded through
  // the catalogue dialog, as the user loads it.
  void Prepare(int position) {
    if (!MainForm) CreateForms();
    if (position < 0) {
      M().Redraw();
      return;
    }
    platform.OnModal = [position](tk::Form&) {
      FormThemes->ComboBox1->UserSelect(position);
      FormThemes->LoadButton->UserClick();
    };
    M().Theme1->UserClick();
    platform.OnModal = nullptr;
  }
  static std::vector<std::string> Args(int position, std::vector<std::string> more) {
    if (position >= 0) more.insert(more.begin(), {"--catalog", "catalog.dat", "--theme", std::to_string(position + 1)});
    return more;
  }
  // Runs the command after the window program has ended (one program at a time).
  static void Command(std::vector<std::string> args) {
    DestroyForms();
    args.push_back("-q");
    const Outcome o = RunCommandLine(args);
    ASSERT_EQ(o.code, 0) << o.err;
  }
  static std::size_t Colours(const std::vector<tk::Color>& v) {
    return std::set<tk::Color>(v.begin(), v.end()).size();
  }
};

TEST_F(AsTheWindow, AtTheFullScreenSizeTheFilesHoldTheBitmapTheFullScreenWindowSaves) {
  // A 1024 x 768 screen. The start picture has full range on: the full-screen palette is the
  // one spread over the main picture's count.
  for (int position : {-1, 0, 1, 2}) {
    Prepare(position);
    platform.OnSaveDialog = [](tk::SavePictureDialog& d) {
      d.FileName = "window";
      return true;
    };
    platform.OnModal = [](tk::Form& f) {
      if (&f == FullForm) FullForm->ImageFull->UserKeyDown(tk::VK_RETURN);
    };
    M().Button4->UserClick();
    platform.OnModal = nullptr;
    const std::vector<tk::Color> window = Shown(ReadBmp("Graphics/window.bmp"));
    ASSERT_EQ(window.size(), 1024u * 768u) << position;
    EXPECT_GT(Colours(window), 20u) << position;

    Command(Args(position, {"--size", "1024x768", "-o", "cli.bmp"}));
    Command(Args(position, {"--size", "1024x768", "-o", "cli.png"}));
    EXPECT_TRUE(Shown(ReadBmp("cli.bmp")) == window) << "case " << position;
    EXPECT_TRUE(Shown(ReadPng("cli.png")) == window) << "case " << position;
  }
}

TEST_F(AsTheWindow, AThemeByNameOrPositionIsThePictureTheDialogLoads) {
  const char* names[] = {"Spiral", "Julia", "Direct"};
  for (int position : {0, 1, 2}) {
    Prepare(position);
    const std::vector<tk::Color> window = Pixels(M().Image1);
    EXPECT_GT(Colours(window), 10u) << position;
    Command({"--catalog", "catalog.dat", "--theme", names[position], "--size", "160x120", "-o", "by-name.png"});
    Command(Args(position, {"--size", "160x120", "-o", "by-position.bmp"}));
    EXPECT_TRUE(Shown(ReadPng("by-name.png")) == window) << names[position];
    EXPECT_TRUE(Shown(ReadBmp("by-position.bmp")) == window) << names[position];
  }
}

TEST_F(AsTheWindow, FrameKIsThePictureTheWindowShowsAfterKTicks) {
  struct Case {
    int position;
    const char* animate;  // nullptr: as the window animates (Coeff after a theme is loaded)
  } cases[] = {{-1, "scale"}, {-1, "coeff"}, {0, nullptr}};
  constexpr int Frames = 5;
  for (const Case& c : cases) {
    Prepare(c.position);
    CloseSplash();  // the timer runs
    ASSERT_TRUE(M().Timer1->Enabled());
    if (c.animate && std::string(c.animate) == "coeff") M().RG_Animate->UserSelect(1);
    std::vector<std::vector<tk::Color>> window = {Pixels(M().Image1)};
    for (int k = 1; k < Frames; ++k) {
      platform.Tick();
      window.push_back(Pixels(M().Image1));
    }
    EXPECT_NE(window[0], window[Frames - 1]) << c.position;

    std::vector<std::string> animate;
    if (c.animate) animate = {"--animate", c.animate};
    std::vector<std::string> all = Args(c.position, {"--size", "160x120", "--frames", "5", "-o", "f.png"});
    all.insert(all.end(), animate.begin(), animate.end());
    Command(all);
    for (int k = 0; k < Frames; ++k)
      EXPECT_TRUE(Shown(ReadPng("f" + render::FrameSuffix(k) + ".png")) == window[k]) << c.position << " frame " << k;

    // A resumed run replays the ticks before its first frame and goes on with the same names.
    std::vector<std::string> resumed = Args(c.position, {"--size", "160x120", "--frames", "2", "--first", "3", "-o", "g.png"});
    resumed.insert(resumed.end(), animate.begin(), animate.end());
    Command(resumed);
    EXPECT_FALSE(fs::exists("g-0000.png"));
    for (int k : {3, 4})
      EXPECT_EQ(ReadFile("g" + render::FrameSuffix(k) + ".png"), ReadFile("f" + render::FrameSuffix(k) + ".png"))
          << c.position << " frame " << k;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".png") fs::remove(e.path());
  }
}

// A resumed run replays the ticks before its first frame without their pictures, and its frame
// is still the window's: past a turn of the zoom, over a drift of a palette theme without full
// range, and of a direct-colour theme.
TEST_F(AsTheWindow, AResumedFrameIsTheWindowsPictureAfterAsManyTicks) {
  struct Case {
    int position;
    const char* animate;
    int first;
  } cases[] = {{-1, "scale", 160}, {0, nullptr, 60}, {2, nullptr, 40}};
  for (const Case& c : cases) {
    Prepare(c.position);
    CloseSplash();
    for (int k = 1; k <= c.first; ++k) platform.Tick();
    if (c.position < 0) {
      EXPECT_GT(M().ZoomFactor, 1) << "the zoom has turned";
    }
    const std::vector<tk::Color> window = Pixels(M().Image1);
    std::vector<std::string> args = Args(c.position, {"--size", "160x120", "--frames", "1", "--first",
                                                      std::to_string(c.first), "-o", "r.png"});
    if (c.animate) args.insert(args.end(), {"--animate", c.animate});
    Command(args);
    EXPECT_TRUE(Shown(ReadPng("r" + render::FrameSuffix(c.first) + ".png")) == window) << c.position;
  }
}

TEST(Replay, TheBarFollowsTheTicks) {
  render::WindowSession session;
  session.ShowStartPicture();
  std::vector<double> shares;
  session.Replay(100000, [&](double share) { shares.push_back(share); });
  ASSERT_GT(shares.size(), 10u);
  EXPECT_EQ(shares.front(), 0);
  EXPECT_EQ(shares.back(), 1);
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
}

TEST_F(AsTheWindow, TheIterationLimitIsKeptAsTheMaxFieldKeepsItAndLeavesTheColouring) {
  M().EditIter->UserSetText("50");
  const std::vector<tk::Color> window = Pixels(M().Image1);
  Command({"--size", "160x120", "--iter", "50", "-o", "fifty.png"});
  EXPECT_TRUE(Shown(ReadPng("fifty.png")) == window);

  for (const char* low : {"5", "3", "-20"}) {
    Command({"--size", "160x120", "--iter", low, "-o", std::string("low") + low + ".png"});
    EXPECT_EQ(ReadFile(std::string("low") + low + ".png"), ReadFile("low5.png")) << low;
  }
  Command({"--size", "160x120", "--iter", "999", "-o", "high.png"});
  Command({"--size", "160x120", "--iter", "123456789012", "-o", "higher.png"});
  EXPECT_EQ(ReadFile("higher.png"), ReadFile("high.png"));
  EXPECT_NE(ReadFile("high.png"), ReadFile("low5.png"));

  // A direct-colour theme stays in direct colour (typing into the field would switch to the palette).
  Command(Args(2, {"--size", "160x120", "-o", "direct.png"}));
  Command(Args(2, {"--size", "160x120", "--iter", "80", "-o", "direct-80.png"}));
  EXPECT_EQ(ReadFile("direct-80.png"), ReadFile("direct.png"));
}

TEST_F(AsTheWindow, TheViewAndMapSetOnTheCommandLineAreThoseTheWindowsFieldsAndClicksSet) {
  // Typed into "Scale" and the coefficients panel (unlocked while the animation stands),
  // then a left click recentres.
  M().SetRunning(false);
  M().Edit3->UserSetText("2.5");
  M().Edit3->UserKeyUp('5');
  FormCoef->CoefEdit[5]->UserSetText("-0.7");
  FormCoef->CoefEdit[5]->UserKeyUp('7');
  M().Image1->UserMouseDown(tk::MouseButton::Left, 120, 90);  // (0.625, 0.625) at Scale 2.5
  const std::vector<tk::Color> window = Pixels(M().Image1);
  EXPECT_EQ(M().Scale, 2.5f);
  EXPECT_EQ(M().Coef[5], -0.7f);
  EXPECT_EQ(M().CentreX, 0.625f);
  EXPECT_EQ(M().CentreY, 0.625f);
  Command({"--size", "160x120", "--scale", "2.5", "--coef", "1.8,-1.8,0,0,0,-0.7,0,0,3.6,0,0,0.36", "--centre",
           "0.625,0.625", "-o", "typed.png"});
  EXPECT_TRUE(Shown(ReadPng("typed.png")) == window);
}

TEST_F(AsTheWindow, AThemeSpelledOutOnTheCommandLineIsTheThemeAndChangesOverrideOne) {
  DestroyForms();
  catalog::ThemeRecord julia = Julia(), spiral = Spiral();
  julia.Distribution = 1;  // Julia with "Square" and other hues
  julia.StartAngle = 2;
  julia.EndAngle = 3.5f;
  julia.Direction = 1;
  spiral.SignedFactor = 7;  // direct colour
  spiral.MaxIter = 80;
  WriteCatalogue("changed.dat", {julia, spiral});
  const std::string spiralCoef = "1.5,-0.25,0,0.5,0,0.125,0,0,2,0.75,0,-0.5";
  struct Case {
    std::vector<std::string> command;
    std::vector<std::string> theme;
  } cases[] = {
      {{"--coef", "1,-1,0,0,0,-0.75,0,0,2,0,0,0.11", "--scale", "3.5", "--hues", "1,5", "--iter", "120"},
       {"--catalog", "catalog.dat", "--theme", "Julia"}},
      {{"--coef", spiralCoef, "--scale", "2.5", "--centre", "-0.25,0.125", "--hues", "0.5,4.75,reverse",
        "--distribution", "square", "--full-range", "off", "--iter", "300"},
       {"--catalog", "catalog.dat", "--theme", "Spiral"}},
      {{"--coef", spiralCoef, "--scale", "2.5", "--centre", "-0.25,0.125", "--direct", "7", "--iter", "80"},
       {"--catalog", "catalog.dat", "--theme", "Direct"}},
      // Over a theme: the changes win, the rest stays the theme's.
      {{"--catalog", "catalog.dat", "--theme", "Julia", "--distribution", "square", "--hues", "2,3.5,reverse"},
       {"--catalog", "changed.dat", "--theme", "1"}},
      {{"--catalog", "catalog.dat", "--theme", "Spiral", "--direct", "7", "--iter", "80"},
       {"--catalog", "changed.dat", "--theme", "2"}},
      // A direct-colour theme goes back to its palette by the wheel's hues.
      {{"--catalog", "catalog.dat", "--theme", "Direct", "--hues", "0.5,4.75,reverse", "--distribution", "square",
        "--full-range", "off", "--iter", "300"},
       {"--catalog", "catalog.dat", "--theme", "Spiral"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> command = c.command, theme = c.theme;
    for (auto* args : {&command, &theme}) args->insert(args->end(), {"--size", "96x64", "--aa", "2", "-q"});
    command.insert(command.end(), {"-o", "command.png"});
    theme.insert(theme.end(), {"-o", "theme.png"});
    ASSERT_EQ(RunCommandLine(command).code, 0) << command[1];
    ASSERT_EQ(RunCommandLine(theme).code, 0) << theme[3];
    const std::vector<tk::Color> picture = Shown(ReadPng("command.png"));
    EXPECT_GT(Colours(picture), 10u) << command[1];
    EXPECT_TRUE(picture == Shown(ReadPng("theme.png"))) << command[1] << " " << theme[3];
  }
}

// The map z -> z^2 keeps the unit disc and sends every point outside it away: with the
// palette over the iteration limit, the black pixels are the disc.
struct Disc {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  double Width() const { return right - left + 1; }
  double Height() const { return bottom - top + 1; }
  double CentreX() const { return (left + right + 1) / 2.0; }
  double CentreY() const { return (top + bottom + 1) / 2.0; }
};

Disc FindDisc(const tk::Canvas& c) {
  Disc d;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if ((c.Pixels(x, y) & 0xFFFFFF) == 0) {
        d.left = std::min(d.left, x);
        d.right = std::max(d.right, x);
        d.top = std::min(d.top, y);
        d.bottom = std::max(d.bottom, y);
      }
  return d;
}

TEST_F(AsTheWindow, KeptAspectACircleOfThePlaneIsRound) {
  DestroyForms();
  const std::vector<std::string> disc = {"--coef", "1,-1,0,0,0,0,0,0,2,0,0,0", "--scale", "4",
                                         "--full-range", "off", "-q"};
  struct Case {
    const char* size;
    bool keep;
    const char* centre;
    double width, height;  // of the disc, in pixels
    double dx, dy;         // of its centre from the picture's
  } cases[] = {
      {"300x100", true, "0,0", 50, 50, 0, 0},       // 25 pixels a unit both ways
      {"100x300", true, "0,0", 50, 50, 0, 0},
      {"301x99", true, "0,0", 49.5, 49.5, 0, 0},
      {"300x100", true, "1,-0.5", 50, 50, -25, 12.5},
      {"300x100", false, "0,0", 150, 50, 0, 0},     // the window's rule: stretched
      {"120x120", true, "0,0", 60, 60, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = disc;
    args.insert(args.end(), {"--size", c.size, "--centre", c.centre, "-o", "disc.png"});
    if (c.keep) args.push_back("--keep-aspect");
    ASSERT_EQ(RunCommandLine(args).code, 0) << c.size;
    const tk::Canvas picture = ReadPng("disc.png");
    const Disc d = FindDisc(picture);
    const std::string what = std::string(c.size) + (c.keep ? " kept" : " stretched") + " centre " + c.centre;
    EXPECT_NEAR(d.Width(), c.width, 1.0) << what;
    EXPECT_NEAR(d.Height(), c.height, 1.0) << what;
    EXPECT_NEAR(d.CentreX() - picture.Width() / 2.0, c.dx, 1.0) << what;
    EXPECT_NEAR(d.CentreY() - picture.Height() / 2.0, c.dy, 1.0) << what;
    // Round, not only as wide as tall: the black pixels fill the disc's area.
    std::size_t black = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(picture.Width()) * picture.Height(); ++i)
      black += (picture.Data()[i] & 0xFFFFFF) == 0;
    EXPECT_NEAR(static_cast<double>(black), 3.14159265 * c.width * c.height / 4, 0.03 * c.width * c.height) << what;
  }
  // A square picture is the same kept or not.
  for (bool keep : {false, true}) {
    std::vector<std::string> args = disc;
    args.insert(args.end(), {"--size", "64x64", "-o", keep ? "kept.png" : "stretched.png"});
    if (keep) args.push_back("--keep-aspect");
    ASSERT_EQ(RunCommandLine(args).code, 0);
  }
  EXPECT_EQ(ReadFile("kept.png"), ReadFile("stretched.png"));
}

TEST_F(AsTheWindow, AllThemesGoToFilesNamedAfterThemWithoutCollisions) {
  catalog::ThemeRecord slash = Julia(), underscore = Direct(), again = Spiral();
  slash.Name = "a/b";
  underscore.Name = "a_b";
  again.Coef[11] = 0.5f;
  WriteCatalogue("four.dat", {Spiral(), again, slash, underscore});
  DestroyForms();  // shots/ is made by the command
  const Outcome o = RunCommandLine({"--catalog", "four.dat", "--all", "--size", "32x24", "-o", "shots/t.png"});
  ASSERT_EQ(o.code, 0) << o.err;
  const std::vector<std::string> files = {"shots/t-Spiral.png", "shots/t-Spiral-2.png", "shots/t-a_b.png",
                                          "shots/t-a_b-4.png"};
  std::string listed;
  for (const auto& f : files) listed += f + "\n";
  EXPECT_EQ(o.out, listed);
  for (std::size_t i = 0; i < files.size(); ++i) {
    ASSERT_EQ(RunCommandLine({"--catalog", "four.dat", "--theme", std::to_string(i + 1), "--size", "32x24", "-q", "-o", "one.png"}).code, 0);
    EXPECT_EQ(ReadFile(files[i]), ReadFile("one.png")) << files[i];
  }
  EXPECT_NE(ReadFile(files[0]), ReadFile(files[1]));
}

}  // namespace
