// The explorer's pictures are quadrivia-render's: a theme at the same size and view has the
// same pixels, on screen and exported; "New" draws what the window's "New" draws.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "explorer/Export.h"
#include "explorer/FrameRenderer.h"
#include "explorer/Generation.h"
#include "render/Picture.h"
#include "render/RenderSupport.h"
#include "render/Session.h"

using namespace rendertest;

namespace {

// The colours a frame shows.
std::vector<tk::Color> Shown(const explorer::Frame& f) {
  std::vector<tk::Color> v = f.pixels;
  for (tk::Color& c : v) c &= 0xFFFFFF;
  return v;
}

// quadrivia-render's picture of theme `position` of `records` (or of the start picture when
// there are none), the view kept square.
std::vector<tk::Color> RenderedBySession(const std::vector<catalog::ThemeRecord>& records, int position, int w,
                                         int h) {
  render::WindowSession session;
  if (records.empty()) {
    session.ShowStartPicture();
  } else {
    std::string text;
    for (const auto& r : records) text += catalog::FormatRecord(r);
    session.LoadTheme(text, position);
  }
  render::CanvasSink sink(w, h);
  render::RenderPicture(session.Main(), {w, h, 1, 0, true}, sink);
  return rendertest::Shown(sink.Picture);
}

struct Pictures : Folder {};

TEST_F(Pictures, AThemesPictureIsQuadriviaRendersAtTheSameSizeAndView) {
  const std::vector<catalog::ThemeRecord> records = {Spiral(), Julia(), Direct()};
  for (auto [w, h] : {std::pair{320, 180}, std::pair{101, 203}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const auto start = explorer::MakeFrame(picture::StartState(), w, h);
    ASSERT_TRUE(start);
    EXPECT_EQ(Shown(*start), RenderedBySession({}, 0, w, h));
    for (int position = 0; position < static_cast<int>(records.size()); ++position) {
      WriteCatalogue("catalog.dat", records);
      catalog::ThemeRecord r = picture::StartRecord();
      ASSERT_TRUE(catalog::ReadThrough(position, r));
      const auto frame = explorer::MakeFrame(picture::Loaded(r), w, h);
      ASSERT_TRUE(frame);
      EXPECT_EQ(Shown(*frame), RenderedBySession(records, position, w, h)) << records[position].Name;
    }
  }
}

TEST_F(Pictures, ExportWritesThePictureShown) {
  const picture::State spiral = picture::Loaded(Spiral());
  const auto frame = explorer::MakeFrame(spiral, 333, 222);
  ASSERT_TRUE(frame);
  std::vector<double> shares;
  ASSERT_TRUE(explorer::ExportPng(spiral, 333, 222, 1, "shown.png", [&](double s) {
    shares.push_back(s);
    return true;
  }));
  EXPECT_EQ(rendertest::Shown(ReadPng("shown.png")), Shown(*frame));
  EXPECT_EQ(shares.back(), 1.0);

  // Any size, supersampled: quadrivia-render's pixels of the same view.
  ASSERT_TRUE(explorer::ExportPng(spiral, 90, 160, 2, "tall.png"));
  WriteCatalogue("catalog.dat", {Spiral()});
  render::WindowSession session;
  session.LoadTheme(ReadFile("catalog.dat"), 0);
  render::CanvasSink sink(90, 160);
  render::RenderPicture(session.Main(), {90, 160, 2, 0, true}, sink);
  EXPECT_EQ(rendertest::Shown(ReadPng("tall.png")), rendertest::Shown(sink.Picture));

  // Stopped half-way: no file, and an older one of that name stays as it was.
  const std::string before = ReadFile("shown.png");
  EXPECT_FALSE(explorer::ExportPng(spiral, 333, 2000, 1, "shown.png", [](double s) { return s < 0.3; }));
  EXPECT_TRUE(ReadFile("shown.png") == before);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"catalog.dat", "shown.png", "tall.png"}));
  // A folder that is not there: said so.
  EXPECT_THROW(explorer::ExportPng(spiral, 10, 10, 1, "no/such/folder/p.png"), std::runtime_error);
}

TEST_F(Pictures, NewDrawsWhatTheWindowsNewDraws) {
  render::WindowSession session;
  TMainForm& m = session.Main();
  m.CB_AutoNew->SetChecked(true);
  m.MinColors = 40;
  picture::State state = picture::StartState();
  for (int click = 0; click < 4; ++click) {
    engine::SharedRandom().Seed(1234 + click);
    m.On_New(m.Button1);
    engine::Random random;
    random.Seed(1234 + click);
    const explorer::Generated g = explorer::GenerateNew(state, true, 40, random, {});
    EXPECT_EQ(random.State(), engine::SharedRandom().State()) << "the same draws";
    EXPECT_EQ(g.realColors, m.RealColors);
    EXPECT_GE(g.realColors, 40);
    EXPECT_TRUE(g.enough);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(g.state.Coef[i], m.Coef[i]) << i;
      EXPECT_EQ(g.state.CoefStep[i], m.CoefStep[i]) << i;
    }
    state = g.state;
  }
  // Without "Auto" one attempt; with a limit no picture reaches, the run ends when told to.
  engine::Random random;
  EXPECT_EQ(explorer::GenerateNew(state, false, 1000, random, {}).attempts, 1);
  const explorer::Generated g =
      explorer::GenerateNew(state, true, 1000, random, [](const explorer::Generated& g) { return g.attempts < 7; });
  EXPECT_EQ(g.attempts, 7);
  EXPECT_FALSE(g.enough);
}

TEST(FrameRenderer, TheNewestRequestWinsAndSlowPicturesPreviewFirst) {
  std::mutex mutex;
  std::vector<std::shared_ptr<const explorer::Frame>> frames;
  // Every picture counts as slow here, so every interactive one after the first previews.
  explorer::FrameRenderer renderer(
      [&](std::shared_ptr<const explorer::Frame> f) {
        std::lock_guard<std::mutex> lock(mutex);
        frames.push_back(std::move(f));
      },
      0.0);
  picture::State s = picture::StartState();
  std::uint64_t last = 0;
  for (int i = 0; i < 20; ++i) {
    s.Scale = 9.9f - i * 0.1f;
    last = renderer.Ask(s, 200, 150, false);
  }
  renderer.WaitIdle();
  ASSERT_FALSE(frames.empty());
  EXPECT_LE(frames.size(), 20u);
  EXPECT_EQ(frames.back()->serial, last);
  EXPECT_EQ(frames.back()->state, s);
  EXPECT_FALSE(frames.back()->preview);
  const auto alone = explorer::MakeFrame(s, 200, 150);
  EXPECT_EQ(frames.back()->pixels, alone->pixels);

  frames.clear();
  renderer.Ask(s, 200, 150, true);
  renderer.WaitIdle();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(frames[0]->preview);
  EXPECT_EQ(frames[0]->pixelWidth, 50);
  EXPECT_EQ(frames[0]->pixelHeight, 38);
  EXPECT_EQ(frames[0]->width, 200);
  EXPECT_FALSE(frames[1]->preview);
  EXPECT_EQ(frames[1]->pixels, alone->pixels);
}

TEST(FrameRenderer, APictureStoppedHalfWayIsNotShown) {
  int bands = 0;
  EXPECT_FALSE(explorer::MakeFrame(picture::StartState(), 64, 64, 8, [&](double) { return ++bands < 3; }));
  EXPECT_EQ(bands, 3);
}

}  // namespace
