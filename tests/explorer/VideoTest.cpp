// "Render Video" hands quadrivia-render the very picture shown and its animation: each frame
// of the video is the explorer's picture after as many ticks.
#include <gtest/gtest.h>

#include "explorer/Animator.h"
#include "explorer/FrameRenderer.h"
#include "explorer/VideoCommand.h"
#include "render/RenderSupport.h"
#include "render/VideoProbe.h"

using namespace rendertest;

namespace {

struct Video : Folder {
  // The video of `state` through quadrivia-render's command line, as the explorer runs it.
  Probed Render(const picture::State& state, explorer::AnimationMode mode, bool loop, int frames, int w, int h) {
    catalog::CatalogFiles files;
    files.Catalogue = "video.dat";
    std::filesystem::remove(files.Catalogue);
    EXPECT_TRUE(catalog::AppendRecord(explorer::VideoTheme(state), files));
    explorer::VideoOrder order;
    order.catalogue = "video.dat";
    order.output = "out/video.mkv";
    order.width = w;
    order.height = h;
    order.fps = 25;
    order.mode = mode;
    order.loop = loop;
    order.frames = frames;
    const Outcome o = RunCommandLine(explorer::VideoArguments(state, order));
    EXPECT_EQ(o.code, 0) << o.err;
    return Probe("out/video.mkv", true);
  }
  // The explorer's frames after 0, 1, 2 ... ticks.
  static std::vector<std::vector<tk::Color>> Shown(picture::State s, explorer::AnimationMode mode, int frames, int w,
                                                   int h) {
    explorer::Animator a;
    a.SetMode(mode);
    std::vector<std::vector<tk::Color>> pictures;
    for (int i = 0; i < frames; ++i) {
      std::vector<tk::Color> p = explorer::MakeFrame(s, w, h)->pixels;
      for (tk::Color& c : p) c &= 0xFFFFFF;
      pictures.push_back(std::move(p));
      a.Tick(s);
    }
    return pictures;
  }
};

TEST_F(Video, EveryFrameIsTheExplorersPictureAfterAsManyTicks) {
  // A drifted, zoomed and recoloured state whose values a catalogue's six decimals would not
  // hold: they travel on the command line whole.
  picture::State s = picture::Loaded(Julia());
  s.Coef[5] = -0.7512345678f;
  s.CentreX = 0.123456789f;
  s.Scale = 1.2345678f;
  s.HueStart = 0.3333333f;
  s.Reverse = true;
  const Probed drift = Render(s, explorer::AnimationMode::Coeff, false, 3, 48, 32);
  ASSERT_TRUE(drift.read);
  EXPECT_EQ(drift.codec, "ffv1");
  EXPECT_EQ(drift.width, 48);
  EXPECT_EQ(drift.rate.num, 25);
  EXPECT_EQ(drift.pictures, Shown(s, explorer::AnimationMode::Coeff, 3, 48, 32));

  picture::State direct = picture::Loaded(Direct());
  direct.CentreY = -0.0123456f;
  const Probed zoom = Render(direct, explorer::AnimationMode::Scale, false, 4, 40, 40);
  EXPECT_EQ(zoom.pictures, Shown(direct, explorer::AnimationMode::Scale, 4, 40, 40));
}

TEST(VideoArguments, ALoopOfTheZoomIsOnePeriodAndOfTheDriftItsFramesBackAgain) {
  explorer::VideoOrder o;
  o.catalogue = "c.dat";
  o.output = "v.gif";
  o.width = 64;
  o.height = 48;
  o.loop = true;
  o.frames = 30;
  const auto has = [](const std::vector<std::string>& a, const std::string& s) {
    return std::find(a.begin(), a.end(), s) != a.end();
  };
  const std::vector<std::string> zoom = explorer::VideoArguments(picture::StartState(), o);
  EXPECT_TRUE(has(zoom, "--loop"));
  EXPECT_FALSE(has(zoom, "--frames=30"));
  EXPECT_TRUE(has(zoom, "--animate=scale"));
  EXPECT_TRUE(has(zoom, "--keep-aspect"));
  o.mode = explorer::AnimationMode::Coeff;
  const std::vector<std::string> drift = explorer::VideoArguments(picture::StartState(), o);
  EXPECT_TRUE(has(drift, "--loop"));
  EXPECT_TRUE(has(drift, "--frames=30"));
  EXPECT_EQ(explorer::ExactText(0.1f), "0.1");
  EXPECT_EQ(std::stof(explorer::ExactText(1.2345678f)), 1.2345678f);
}

}  // namespace
