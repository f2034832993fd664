// A picture held apart from the window equals the window's own: the state a theme leaves,
// the record "Save" writes, and the pixels of a picture at any size.
#include <algorithm>
#include <vector>

#include "support/ProgramFixture.h"
#include "support/SpiralTheme.h"
#include "themes/Catalog.h"
#include "themes/PictureState.h"

namespace {

using catalog::ThemeRecord;

struct Picture : ProgramFixture {
  // The window loads theme `position` of catalog.dat as the user would.
  void LoadInWindow(int position) {
    platform.OnModal = [position](tk::Form& f) {
      if (&f != FormThemes) return;
      FormThemes->ComboBox1->UserSelect(position);
      FormThemes->LoadButton->UserClick();
    };
    M().Theme1->UserClick();
    platform.OnModal = nullptr;
  }
  // What the window's fields and switches hold, as a state.
  picture::State WindowState() {
    const TMainForm& m = M();
    picture::State s;
    std::copy(std::begin(m.Coef), std::end(m.Coef), s.Coef.begin());
    std::copy(std::begin(m.CoefStep), std::end(m.CoefStep), s.CoefStep.begin());
    s.Step = m.Step;
    s.Scale = m.Scale;
    s.CentreX = m.CentreX;
    s.CentreY = m.CentreY;
    s.MaxIter = m.MaxIter;
    s.UsePalette = m.UsePalette;
    s.PaletteFactor = m.PaletteFactor;
    s.HueStart = m.HueStart;
    s.HueEnd = m.HueEnd;
    s.Reverse = m.Wheel.Reverse;
    s.Square = m.RG_Distribution->ItemIndex() == 1;
    s.FullRange = m.FullRange;
    EXPECT_EQ(m.FullRange, m.CB_FullRange->Checked());
    return s;
  }
  // A picture other than the main one, as full screen renders it.
  std::vector<tk::Color> WindowPicture(int w, int h) {
    tk::Image image("Other");
    image.SetSize(w, h);
    M().RenderTo(&image);
    return {image.Canvas.Data(), image.Canvas.Data() + static_cast<std::size_t>(w) * h};
  }
  static std::vector<tk::Color> StatePicture(const picture::State& s, int w, int h) {
    std::vector<int> counts(static_cast<std::size_t>(w) * h);
    engine::RenderCounts(picture::Job(s, w, h, false), counts.data());
    const picture::Colouring colouring(s, picture::MainPictureColours(s));
    std::vector<tk::Color> pixels(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) pixels[i] = colouring.Rules().Pixel(counts[i]);
    return pixels;
  }
};

std::vector<std::string> Catalogue() {
  std::vector<std::string> texts;
  ThemeRecord spiral = SpiralTheme();  // Square, reversed, palette factor 3, full range off
  texts.push_back(catalog::FormatRecord(spiral));
  ThemeRecord wide = spiral;  // Line over the full range, a step whose six decimals read back lower
  wide.Name = "Wide";
  wide.Distribution = 0;
  wide.Direction = 0;
  wide.FullRange = 1;
  wide.Step = 0.7f;
  wide.Scale = 4;
  texts.push_back(catalog::FormatRecord(wide));
  ThemeRecord direct = spiral;  // direct colour: the direction and both switches are ignored
  direct.Name = "Direct";
  direct.SignedFactor = 5;
  direct.FullRange = 0;
  texts.push_back(catalog::FormatRecord(direct));
  ThemeRecord odd = wide;  // a limit below the least, one hue for both ends walked backwards
  odd.Name = "Odd";
  odd.MaxIter = 3;
  odd.StartAngle = odd.EndAngle = 1;
  odd.Direction = 1;
  odd.Step = 0;
  texts.push_back(catalog::FormatRecord(odd));
  ThemeRecord high = spiral;  // a limit above the most, a factor of 0: direct colour
  high.Name = "High";
  high.MaxIter = 5000;
  high.SignedFactor = 0;
  texts.push_back(catalog::FormatRecord(high));
  // Cut off after its first coefficients: the rest keep the start state's values.
  texts.push_back("Cut \r\n0.5 -0.5 0 0.25 abc\r\n");
  return texts;
}

TEST_F(Picture, ThemesLoadAsTheWindowLoadsThemAndPaintItsPixels) {
  const std::vector<std::string> texts = Catalogue();
  std::string all;
  for (const std::string& t : texts) all += t;
  std::ofstream("catalog.dat", std::ios::binary) << all;
  M().CB_AutoNew->SetChecked(false);  // every picture painted, as while animating

  for (int position = 0; position < static_cast<int>(texts.size()); ++position) {
    SCOPED_TRACE("theme " + std::to_string(position));
    // Each theme into the start state, as a fresh copy of the window would load it.
    DestroyForms();
    CreateForms();
    M().CB_AutoNew->SetChecked(false);
    LoadInWindow(position);
    ThemeRecord record = picture::StartRecord();
    ASSERT_TRUE(catalog::ReadThrough(position, record));
    const picture::State state = picture::Loaded(record);
    EXPECT_EQ(state, WindowState());
    for (auto [w, h] : {std::pair{160, 120}, std::pair{203, 97}})
      EXPECT_EQ(StatePicture(state, w, h), WindowPicture(w, h)) << w << "x" << h;
  }
}

TEST_F(Picture, StartStateIsTheWindowsAndSavesAsTheWindowSavesIt) {
  EXPECT_EQ(picture::StartState(), WindowState());
  M().CB_AutoNew->SetChecked(false);
  M().Redraw();
  EXPECT_EQ(picture::MainPictureColours(picture::StartState()), M().RealColors);
  EXPECT_EQ(StatePicture(picture::StartState(), 320, 240), WindowPicture(320, 240));

  // A state of the window's own making: the wheel turned, direct colour, another view.
  M().Wheel.Reverse = true;
  M().HueStart = 2.5f;
  M().HueEnd = 0.75f;
  M().Wheel.Init(M().Pallete, M().MaxIter, M().HueStart, M().HueEnd);
  M().Wheel.Update();
  M().CentreX = -0.125f;
  M().Scale = 3;
  M().RG_Distribution->SetItemIndex(1);
  platform.OnModal = [](tk::Form& f) {
    if (&f != FormThemes) return;
    FormThemes->Edit1->UserSetText("Mine");
    FormThemes->SaveButton->UserClick();
  };
  M().Theme1->UserClick();
  platform.OnModal = nullptr;
  ThemeRecord saved;
  ASSERT_TRUE(catalog::ReadThrough(0, saved));
  EXPECT_EQ(catalog::FormatRecord(picture::Record(WindowState(), "Mine")), catalog::FormatRecord(saved));
}

}  // namespace
