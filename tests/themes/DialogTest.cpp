/*
 * Drives the themes catalogue dialog through a fixture that owns the main window, and checks what
 * each button does to the catalogue file, the messages shown and the main window. Each test writes
 * `catalog.dat` with `catalog::FormatRecord`, opens the dialog from the menu with `Catalogue`, and
 * works its controls inside the modal callback. Afterwards it compares the file bytes,
 * `platform.Messages`, render counts and a `MainView` snapshot. `Settled` renders before taking a
 * snapshot, so a later `View` can be compared with it exactly. `FileSizeLimit` makes a write fail
 * the way a full disk does.
 */
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/NumberText.h"
#include "support/ProgramFixture.h"
#include "support/SpiralTheme.h"
#include "support/TemporaryFiles.h"
#include "themes/Catalog.h"

namespace fs = std::filesystem;

namespace {

using catalog::ThemeRecord;
// The message expected whenever the catalogue file cannot be opened; tests compare
// `platform.Messages` with it by value.
const std::string Absent = "Absant 'catalog.dat'";

// The record of the worked example, with a limit the start state does not hold.
ThemeRecord Spiral() {
  ThemeRecord r = SpiralTheme();
  r.MaxIter = 300;
  return r;
}

// Gives each record its own name and values that follow from `seed`: seed 2 yields coefficients 2,
// 2.25 … 4.75, scale 2.5, angles 0.25 and 0.5. Records built this way differ in every field the
// tests compare.
ThemeRecord Numbered(const std::string& name, int seed) {
  ThemeRecord r = Spiral();
  r.Name = name;
  for (int i = 0; i < 12; ++i) r.Coef[i] = seed + i * 0.25f;
  r.Scale = seed + 0.5f;
  r.StartAngle = 0.125f * seed;
  r.EndAngle = 0.25f * seed;
  return r;
}

// What the user sees of the main window and what fixes its picture.
struct MainView {
  // Holds the coefficients, their steps and then eight scalars in a fixed order, so two snapshots
  // line up element by element.
  std::vector<float> reals;
  std::vector<int> ints;
  std::vector<std::string> texts;
  std::vector<tk::Color> picture, wheel, strip;
  // The defaulted equality compares every vector, so one differing pixel, text or bar position
  // fails the comparison.
  bool operator==(const MainView&) const = default;
};

struct Dialog : ProgramFixture {
  TFormThemes& T() { return *FormThemes; }

  // Opens the catalogue from the menu and runs `script` while it is shown.
  void Catalogue(const std::function<void(TFormThemes&)>& script) {
    // The hook runs while the dialog is modal inside `UserClick`. It captures `script` by
    // reference, so it is cleared right after the click to leave nothing pointing at a finished
    // callback.
    platform.OnModal = [&](tk::Form&) { script(T()); };
    M().Theme1->UserClick();
    platform.OnModal = nullptr;
  }
  static void WriteCatalogue(const std::vector<ThemeRecord>& records) {
    std::string text;
    for (const auto& r : records) text += catalog::FormatRecord(r);
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // any dialog reads them. Binary mode keeps them identical to `FormatRecord` output for the
    // `ReadFile` comparisons.
    std::ofstream("catalog.dat", std::ios::binary) << text;
  }
  // Picks a list entry by position and then presses Load, which is the order the dialog needs to
  // know which record to read.
  static void Loaded(TFormThemes& t, int position) {
    t.ComboBox1->UserSelect(position);
    t.LoadButton->UserClick();
  }
  // The order is Load, Rename, Delete, Save, matching the `B` vectors the tests compare against.
  std::vector<bool> ActionButtons() {
    return {T().LoadButton->Enabled, T().RenameButton->Enabled, T().DeleteButton->Enabled,
            T().SaveButton->Enabled};
  }
  static std::vector<tk::Color> Pixels(const tk::Image* image) {
    const tk::Canvas& c = image->Canvas;
    // Reads the canvas as one contiguous block of width × height colours. The cast makes the
    // product a `size_t` before multiplying.
    return {c.Data(), c.Data() + static_cast<std::size_t>(c.Width()) * c.Height()};
  }
  // Pixels of the two handles' tick colours beyond the ring.
  int TickPixels() {
    tk::Canvas& c = M().Pallete->Canvas;
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) {
        // Measures from (45, 45) and counts pixels at distance 41 or more. For example (86, 45)
        // gives dx² = 1681 = 41², so it is counted when it has either colour.
        const int dx = x - 45, dy = y - 45;
        const tk::Color p = c.Pixels(x, y);
        if (dx * dx + dy * dy >= 41 * 41 && (p == 0x0000FF || p == 0xFF0000)) ++n;
      }
    return n;
  }
  MainView View() {
    TMainForm& m = M();
    MainView v;
    v.reals.assign(std::begin(m.Coef), std::end(m.Coef));
    v.reals.insert(v.reals.end(), std::begin(m.CoefStep), std::end(m.CoefStep));
    v.reals.insert(v.reals.end(), {m.Scale, m.Step, m.CentreX, m.CentreY, m.HueStart, m.HueEnd,
                                   m.Wheel.StartAngle, m.Wheel.EndAngle});
    v.ints = {m.MaxIter,
              m.PaletteFactor,
              m.UsePalette,
              m.FullRange,
              m.Wheel.Reverse,
              m.RealColors,
              m.TrackBar1->Position(),
              m.TB_Coef->Position(),
              m.RG_Distribution->ItemIndex(),
              m.CB_FullRange->Checked()};
    // The coefficient form's step bars and edits are part of the snapshot because a load sets them
    // too.
    for (auto* bar : FormCoef->StepBar) v.ints.push_back(bar->Position());
    v.texts = {m.Edit1->Text(),    m.Edit3->Text(),        m.Edit5->Text(),
               m.EditIter->Text(), m.EditQuantity->Text(), m.E_LimColors->Text()};
    for (auto* e : FormCoef->CoefEdit) v.texts.push_back(e->Text());
    v.picture = Pixels(m.Image1);
    v.wheel = Pixels(m.Pallete);
    v.strip = Pixels(m.SpectrumLine);
    return v;
  }
  // The main window after a render of its current state, as the dialog finds it.
  MainView Settled() {
    M().AnimateScale = false;  // what opening the catalogue sets anyway
    // Renders first so the picture, wheel and strip match the current values. Otherwise the render
    // the catalogue command makes on closing would differ from the snapshot.
    M().Redraw();
    return View();
  }
};

TEST_F(Dialog, FirstUseShowsTheMessageThenSaveCreatesTheCatalogue) {
  // A state whose every saved value is distinct from the start's.
  M().Step = -0.25f;
  M().CentreX = 0.5f;
  M().Wheel.Reverse = true;
  M().RG_Distribution->SetItemIndex(1);
  M().CB_FullRange->SetChecked(false);
  M().PaletteFactor = 4;
  M().UsePalette = false;
  // The snapshot is taken before the dialog opens, so it can show that saving leaves the main
  // window untouched.
  const MainView before = Settled();

  Catalogue([&](TFormThemes& t) {
    // The missing-file message is already shown once the dialog is visible, and it is the only
    // message.
    EXPECT_EQ(platform.Messages, std::vector<std::string>{Absent});
    EXPECT_TRUE(t.ComboBox1->Items.empty());
    EXPECT_TRUE(t.Visible);
    t.Edit1->UserSetText("First");
    t.SaveButton->UserClick();
    EXPECT_FALSE(t.Visible);
  });
  // Builds the record Save should write from the state set above. PaletteFactor 4 with the palette
  // off is expected as SignedFactor 4, Wheel.Reverse as Direction 1, the unchecked box as
  // FullRange 0, and MaxIter stays at the start value 200.
  ThemeRecord expected;
  expected.Name = "First";
  std::copy(std::begin(M().Coef), std::end(M().Coef), expected.Coef.begin());
  std::copy(std::begin(M().CoefStep), std::end(M().CoefStep), expected.CoefStep.begin());
  expected.Scale = M().Scale;
  expected.SignedFactor = 4;
  expected.Step = -0.25f;
  expected.StartAngle = M().Wheel.StartAngle;
  expected.EndAngle = M().Wheel.EndAngle;
  expected.Direction = 1;
  expected.MaxIter = 200;
  expected.Distribution = 1;
  expected.FullRange = 0;
  expected.CentreX = 0.5f;
  expected.CentreY = 0;
  EXPECT_EQ(ReadFile("catalog.dat"), catalog::FormatRecord(expected));
  EXPECT_EQ(View(), before) << "saving changes nothing in the main window";

  // The second opening lists the saved name. Because the message count stays at 1, the
  // now-existing file raises no message.
  Catalogue([&](TFormThemes& t) { EXPECT_EQ(t.ComboBox1->Items, std::vector<std::string>{"First"}); });
  EXPECT_EQ(platform.Messages.size(), 1u);
}

TEST_F(Dialog, SaveAndRenameRefuseNamesTheReadersCannotCarry) {
  // `NameProblem` returns the refusal text, which is dereferenced here. These two texts are what
  // the cases expect Save and Rename to show.
  const std::string spaced = *catalog::NameProblem("a b");
  const std::string tooLong = *catalog::NameProblem(std::string(80, 'x'));
  struct {
    bool rename;
    std::string name;
    std::string message;  // empty: refused silently
  } cases[] = {{false, "", ""},
               {false, "noname", ""},
               {false, "two words", spaced},
               {false, " lead", spaced},
               {false, "tab\there", spaced},
               {false, "trail ", spaced},
               {false, std::string(80, 'x'), tooLong},
               {true, "", ""},
               {true, "two words", spaced},
               {true, std::string(80, 'x'), tooLong}};
  WriteCatalogue({Numbered("One", 1)});
  const std::string file = ReadFile("catalog.dat");
  for (const auto& c : cases) {
    platform.Messages.clear();
    Catalogue([&](TFormThemes& t) {
      t.ComboBox1->UserSelect(0);
      // Setting "x" first means each case's name, even an empty one, arrives as a change of text.
      t.Edit1->UserSetText("x");
      t.Edit1->UserSetText(c.name);
      tk::Button* b = c.rename ? t.RenameButton : t.SaveButton;
      if (b->Enabled) {
        b->UserClick();
      } else {  // only Rename with an empty name is out of the user's reach; its handler refuses it too
        EXPECT_TRUE(c.rename && c.name.empty());
        // Rename is disabled for an empty name, so its handler is called directly to show that it
        // refuses on its own as well.
        t.On_Rename(b);
      }
      EXPECT_TRUE(t.Visible) << c.name;
      EXPECT_EQ(t.Edit1->Text(), c.name);
      EXPECT_EQ(t.ComboBox1->ItemIndex(), 0);
      EXPECT_EQ(t.ComboBox1->Items, std::vector<std::string>{"One"});
      // A refused name leaves the dialog open with its selection, list and enabled buttons as they
      // were.
      EXPECT_TRUE(t.LoadButton->Enabled && t.SaveButton->Enabled);
    });
    EXPECT_EQ(platform.Messages, c.message.empty() ? std::vector<std::string>{} : std::vector{c.message})
        << c.rename << " '" << c.name << "'";
    // Compared byte for byte with the file written before the loop, so a refusal must not rewrite
    // it.
    EXPECT_EQ(ReadFile("catalog.dat"), file) << c.name;
  }
}

TEST_F(Dialog, SaveTakesAnyOtherOneWordName) {
  // The list covers case variants of the refused "noname", 79 characters (80 are refused) and a
  // name with a byte above 127.
  const std::vector<std::string> names = {"Noname", "NONAME", std::string(79, 'y'), "caf\xe9"};
  for (const std::string& name : names) {
    Catalogue([&](TFormThemes& t) {
      t.Edit1->UserSetText(name);
      t.SaveButton->UserClick();
      EXPECT_FALSE(t.Visible) << name;
      EXPECT_EQ(t.ComboBox1->Items.back(), name);
    });
  }
  // The names come back from the file in the order they were saved, one appended per save.
  EXPECT_EQ(*catalog::ListNames(), names);
}

TEST_F(Dialog, ButtonsFollowTheListAndTheNameAndStartDisabledAtEveryShowing) {
  WriteCatalogue({Numbered("One", 1), Numbered("Two", 2)});
  using B = std::vector<bool>;  // Load, Rename, Delete, Save
  Catalogue([&](TFormThemes& t) {
    EXPECT_EQ(t.ComboBox1->Items, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(ActionButtons(), (B{false, false, false, false}));
    EXPECT_TRUE(t.Button1->Enabled);
    t.Edit1->UserSetText("a");
    // A name alone enables Rename and Save; Load and Delete still wait for a list entry.
    EXPECT_EQ(ActionButtons(), (B{false, true, false, true}));
    t.Edit1->UserSetText("");
    EXPECT_EQ(ActionButtons(), (B{false, false, false, true})) << "Save stays on for an empty name";
    t.ComboBox1->UserSetText("typed");
    EXPECT_EQ(ActionButtons(), (B{true, false, true, true})) << "typed list text enables Load and Delete";
    t.Button1->UserClick();
    EXPECT_FALSE(t.Visible);
  });
  // Closing with Button1 disables all four buttons again and clears both texts for the next
  // showing.
  EXPECT_EQ(ActionButtons(), (B{false, false, false, false}));
  EXPECT_EQ(T().Edit1->Text(), "");
  EXPECT_EQ(T().ComboBox1->Text(), "");

  Catalogue([&](TFormThemes& t) {
    EXPECT_EQ(ActionButtons(), (B{false, false, false, false}));
    EXPECT_EQ(t.ComboBox1->Items, (std::vector<std::string>{"One", "Two"})) << "read afresh, not doubled";
    t.ComboBox1->UserSelect(1);
    // Picking an entry enables Load and Delete; Rename and Save stay off because the name is
    // empty.
    EXPECT_EQ(ActionButtons(), (B{true, false, true, false}));
    t.Edit1->UserSetText("b");
    // Closing by the window frame resets the buttons and the name just as Button1 does.
    t.UserClose();
  });
  EXPECT_EQ(ActionButtons(), (B{false, false, false, false}));
  EXPECT_EQ(T().Edit1->Text(), "");
  EXPECT_EQ(T().ComboBox1->Items.size(), 2u);
}

TEST_F(Dialog, LoadingAPaletteRecordSetsTheWholeMainWindow) {
  const ThemeRecord r = Spiral();  // Square, FullRange off, reversed
  // The loaded record sits between two others, so the test also shows that the right one is chosen
  // by position.
  WriteCatalogue({Numbered("Before", 1), r, Numbered("After", 3)});
  M().CB_FullRange->SetChecked(false);  // so the palette keeps MaxIter colours after the renders
  M().UsePalette = false;
  // Sets a bar position the load has to overwrite.
  M().TB_Coef->SetPosition(10);
  Catalogue([&](TFormThemes& t) {
    Loaded(t, 1);
    EXPECT_FALSE(t.Visible);
  });
  TMainForm& m = M();
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(m.Coef[i], r.Coef[i]) << i;
    EXPECT_EQ(m.CoefStep[i], r.CoefStep[i]) << i;
    EXPECT_EQ(FormCoef->CoefEdit[i]->Text(), engine::NumberToText(r.Coef[i], 1000000)) << i;
  }
  // These bar positions follow from the step values `SpiralTheme` gives the record.
  EXPECT_EQ(FormCoef->StepBar[0]->Position(), 8);
  EXPECT_EQ(FormCoef->StepBar[8]->Position(), 2);
  EXPECT_EQ(FormCoef->StepBar[5]->Position(), 4);
  EXPECT_EQ(m.Scale, 2.5f);
  EXPECT_EQ(m.Edit3->Text(), engine::NumberToText(2.5f, 1000000));
  EXPECT_EQ(m.TrackBar1->Position(), TMainForm::ScaleToPosition(2.5f));
  EXPECT_EQ(m.Step, -0.125f);
  EXPECT_EQ(m.Edit1->Text(), engine::NumberToText(-0.125f, 1000000));
  // 0.125 maps to 41, which the bar holds at its end.
  EXPECT_EQ(m.TB_Coef->Position(), std::clamp(m.StepToPosition(0.125f), m.TB_Coef->Min, m.TB_Coef->Max));
  EXPECT_EQ(m.TB_Coef->Position(), 40);
  EXPECT_TRUE(m.UsePalette);
  EXPECT_EQ(m.PaletteFactor, 3);
  EXPECT_EQ(m.Edit5->Text(), "3");
  EXPECT_EQ(m.HueStart, 0.5f);
  EXPECT_EQ(m.HueEnd, 4.75f);
  EXPECT_TRUE(m.Wheel.Reverse);
  EXPECT_EQ(m.RG_Distribution->ItemIndex(), 1);
  EXPECT_FALSE(m.CB_FullRange->Checked());
  EXPECT_FALSE(m.FullRange);
  EXPECT_EQ(m.MaxIter, 300);
  EXPECT_EQ(m.EditIter->Text(), "200") << "the limit field keeps showing the old limit";
  EXPECT_EQ(m.CentreX, -0.25f);
  EXPECT_EQ(m.CentreY, 0.125f);

  // Builds a reference wheel on its own with the same arguments: reversed, 300 colours, hues 0.5
  // to 4.75. The loaded palette must equal it colour for colour.
  TSpectrum wanted;
  tk::Image image("wheel");
  wanted.Reverse = true;
  wanted.Init(&image, 300, 0.5f, 4.75f);
  wanted.Update();
  EXPECT_EQ(m.Wheel.ColorCount, 300);
  EXPECT_TRUE(std::equal(std::begin(m.Wheel.Colors), std::end(m.Wheel.Colors), std::begin(wanted.Colors)))
      << "the palette walks the loaded hue range";
}

TEST_F(Dialog, LoadRedrawsOncePerChangedSwitchAndOnceMoreAfterClosing) {
  // The start state: "Line", FullRange checked.
  struct {
    int distribution, fullRange, rendersInside;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 2}};
  for (const auto& c : cases) {
    M().RG_Distribution->SetItemIndex(0);
    M().CB_FullRange->SetChecked(true);
    ThemeRecord r = Spiral();
    r.Distribution = c.distribution;
    r.FullRange = c.fullRange;
    WriteCatalogue({r});
    const int before = Renders();
    Catalogue([&](TFormThemes& t) {
      Loaded(t, 0);
      EXPECT_EQ(Renders() - before, c.rendersInside) << c.distribution << c.fullRange;
    });
    // The catalogue command adds one more render after the dialog closes, whatever was loaded.
    EXPECT_EQ(Renders() - before, c.rendersInside + 1);
    EXPECT_EQ(M().FullRange, c.fullRange == 1);
    EXPECT_EQ(M().CB_FullRange->Checked(), c.fullRange == 1);
    EXPECT_EQ(M().RG_Distribution->ItemIndex(), c.distribution);
    // With full range the palette is rebuilt to the colours met, over the loaded hue range.
    TSpectrum wanted;
    tk::Image image("wheel");
    wanted.Reverse = true;
    wanted.Init(&image, 300, 0.5f, 4.75f);
    wanted.Update();
    EXPECT_EQ(M().Wheel.StartAngle, wanted.StartAngle);
    EXPECT_EQ(M().Wheel.EndAngle, wanted.EndAngle);
    EXPECT_EQ(M().Wheel.Colors[0], wanted.Colors[0]);
  }
}

TEST_F(Dialog, LoadingADirectColourRecordKeepsTheSwitchesAndLeavesTheWheelWithoutTicks) {
  ThemeRecord r = Spiral();
  r.SignedFactor = 7;  // direct colour; direction, "Square" and FullRange 0 are ignored
  WriteCatalogue({r});
  M().CB_FullRange->SetChecked(false);  // else the closing render draws the wheel afresh
  M().Redraw();
  // Ticks must be present before the load, so that finding none afterwards shows the load removed
  // them.
  ASSERT_GT(TickPixels(), 0);
  const int before = Renders();
  Catalogue([&](TFormThemes& t) {
    Loaded(t, 0);
    EXPECT_EQ(Renders(), before) << "a direct-colour load sets off no render";
  });
  EXPECT_FALSE(M().UsePalette);
  EXPECT_EQ(M().PaletteFactor, 7);
  EXPECT_EQ(M().Edit5->Text(), "7");
  EXPECT_EQ(M().RG_Distribution->ItemIndex(), 0);
  EXPECT_FALSE(M().CB_FullRange->Checked());
  EXPECT_FALSE(M().FullRange);
  EXPECT_FALSE(M().Wheel.Reverse);
  EXPECT_EQ(M().HueStart, 0.5f) << "the angles are loaded all the same";
  EXPECT_EQ(TickPixels(), 0);
}

TEST_F(Dialog, LoadKeepsAHandEditedLimitWithinFiveTo999) {
  struct {
    int written, loaded;
  } cases[] = {{5000, 999}, {1, 5}, {-40, 5}, {1000, 999}, {999, 999}, {5, 5}};
  M().CB_FullRange->SetChecked(false);
  for (const auto& c : cases) {
    ThemeRecord r = Spiral();
    r.MaxIter = c.written;
    WriteCatalogue({r});
    Catalogue([&](TFormThemes& t) { Loaded(t, 0); });
    EXPECT_EQ(M().MaxIter, c.loaded) << c.written;
    // The palette gets one colour per iteration of the clamped limit.
    EXPECT_EQ(M().Wheel.ColorCount, c.loaded) << c.written;
  }
}

TEST_F(Dialog, RenameAndDeleteLeaveTheMainWindowAndTheOtherRecordsAlone) {
  const std::vector<ThemeRecord> records = {Numbered("A", 1), Numbered("B", 2), Numbered("C", 3)};
  for (bool rename : {true, false}) {
    WriteCatalogue(records);
    // Zeroing the dialog's angles makes the check below prove that this round copied them.
    T().Spectrum.StartAngle = T().Spectrum.EndAngle = 0;  // nothing left from the last round
    const MainView before = Settled();
    const int renders = Renders();
    Catalogue([&](TFormThemes& t) {
      t.ComboBox1->UserSelect(1);
      if (rename) {
        t.Edit1->UserSetText("Renamed");
        t.RenameButton->UserClick();
      } else {
        t.DeleteButton->UserClick();
      }
      EXPECT_FALSE(t.Visible);
      EXPECT_EQ(t.ComboBox1->Items, (std::vector<std::string>{"A", rename ? "Renamed" : "B",
                                                              "C"}));  // a delete lists it until reopened
    });
    // Rename and Delete cause no render of their own; the single render is the one the command
    // makes on closing.
    EXPECT_EQ(Renders() - renders, 1) << "only the catalogue command's own render";
    EXPECT_EQ(View(), before) << rename;
    ThemeRecord renamed = records[1];
    renamed.Name = "Renamed";
    EXPECT_EQ(ReadFile("catalog.dat"), catalog::FormatRecord(records[0]) +
                                           (rename ? catalog::FormatRecord(renamed) : "") +
                                           catalog::FormatRecord(records[2]));
    // After rewriting the catalogue no temporary file is left behind.
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    // After either change the dialog holds the angles of the last record, C (seed 3: 0.375 and
    // 0.75).
    EXPECT_EQ(T().Spectrum.StartAngle, records[2].StartAngle) << "the last angles copied, " << rename;
    EXPECT_EQ(T().Spectrum.EndAngle, records[2].EndAngle) << "the last angles copied, " << rename;
  }
  // The loop ends with the delete round, so reopening lists only A and C.
  Catalogue([&](TFormThemes& t) { EXPECT_EQ(t.ComboBox1->Items, (std::vector<std::string>{"A", "C"})); });
  EXPECT_TRUE(platform.Messages.empty());
}

TEST_F(Dialog, DeletingTheOnlyRecordLeavesAnEmptyCatalogue) {
  WriteCatalogue({Spiral()});
  Catalogue([&](TFormThemes& t) {
    t.ComboBox1->UserSelect(0);
    t.DeleteButton->UserClick();
  });
  // Deleting the last record leaves an empty file rather than removing it.
  EXPECT_TRUE(fs::exists("catalog.dat"));
  EXPECT_EQ(ReadFile("catalog.dat"), "");
  Catalogue([&](TFormThemes& t) { EXPECT_TRUE(t.ComboBox1->Items.empty()); });
  EXPECT_TRUE(platform.Messages.empty());
}

TEST_F(Dialog, WithNoEntryChosenTheButtonsChangeNeitherCatalogueNorPicture) {
  WriteCatalogue({Numbered("A", 1), Numbered("B", 2)});
  const std::string file = ReadFile("catalog.dat");
  const MainView before = Settled();
  for (tk::Button* TFormThemes::*button :
       {&TFormThemes::LoadButton, &TFormThemes::RenameButton, &TFormThemes::DeleteButton}) {
    Catalogue([&](TFormThemes& t) {
      t.ComboBox1->UserSelect(1);
      // Typing over the chosen entry sets ItemIndex to -1, so no record is chosen.
      t.ComboBox1->UserSetText("B2");  // typed text chooses no entry
      ASSERT_EQ(t.ComboBox1->ItemIndex(), -1);
      t.Edit1->UserSetText("New");
      (t.*button)->UserClick();
      // Each of the three buttons still closes the dialog, but without changing the file or the
      // picture.
      EXPECT_FALSE(t.Visible) << (T().*button)->Name;
    });
    EXPECT_EQ(ReadFile("catalog.dat"), file) << (T().*button)->Name;
    EXPECT_EQ(View(), before) << (T().*button)->Name;
  }
  EXPECT_TRUE(platform.Messages.empty());
}

TEST_F(Dialog, EveryHandlerThatOpensTheCatalogueReportsItMissing) {
  const MainView before = Settled();
  for (tk::Button* TFormThemes::*button :
       {&TFormThemes::LoadButton, &TFormThemes::RenameButton, &TFormThemes::DeleteButton}) {
    WriteCatalogue({Numbered("A", 1)});
    platform.Messages.clear();
    Catalogue([&](TFormThemes& t) {
      t.ComboBox1->UserSelect(0);
      t.Edit1->UserSetText("New");
      // Removing the file after the list was read makes each handler's own reopening fail.
      fs::remove("catalog.dat");  // gone while the dialog is open
      (t.*button)->UserClick();
      EXPECT_FALSE(t.Visible) << (T().*button)->Name;
      EXPECT_EQ(t.ComboBox1->Items, std::vector<std::string>{"A"}) << (T().*button)->Name;
    });
    EXPECT_EQ(platform.Messages, std::vector<std::string>{Absent}) << (T().*button)->Name;
    // A failing handler does not create the file again.
    EXPECT_FALSE(fs::exists("catalog.dat")) << (T().*button)->Name;
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{}) << (T().*button)->Name;
    EXPECT_EQ(View(), before) << (T().*button)->Name;
  }
  // A folder in its place can be neither listed nor appended to.
  fs::create_directory("catalog.dat");
  platform.Messages.clear();
  Catalogue([&](TFormThemes& t) {
    t.Edit1->UserSetText("New");
    t.SaveButton->UserClick();
    EXPECT_FALSE(t.Visible);
    EXPECT_TRUE(t.ComboBox1->Items.empty());
  });
  EXPECT_EQ(platform.Messages, (std::vector<std::string>{Absent, Absent}));
}

// A full disk, made with a file-size limit so that it fails the same way for every user, root
// included.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ turns a write beyond the limit into a failed write ("File too large") instead
  // of ending the process. Only the soft limit is lowered, so the destructor can raise it back.
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous_);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  // Puts back the limit and then the signal handler that the constructor saved.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    sigaction(SIGXFSZ, &previous_, nullptr);
  }

 private:
  struct sigaction previous_ {};
  rlimit saved_{};
};

// Every way a save, rename or delete can fail after the catalogue was opened says why in its own
// words, and leaves the file, the list, the dialog's angles and the main window as they were. A
// load finds out as well when the record chosen has moved.
TEST_F(Dialog, AChangeThatCannotBeMadeSaysWhyAndChangesNothing) {
  const MainView before = Settled();
  const std::string file = catalog::FormatRecord(Numbered("A", 1)) + catalog::FormatRecord(Numbered("B", 2));
  const std::string swapped =
      catalog::FormatRecord(Numbered("B", 2)) + catalog::FormatRecord(Numbered("A", 1));
  using Button = tk::Button* TFormThemes::*;
  const std::vector<Button> changes = {&TFormThemes::RenameButton, &TFormThemes::DeleteButton,
                                       &TFormThemes::SaveButton};
  // Held in a pointer so that one case's callback can install the limit and the test can drop it
  // right after the click, before the test itself touches files.
  std::unique_ptr<FileSizeLimit> limit;
  const struct Case {
    const char* what;
    // Runs inside the dialog after it read the list, so each failure happens between the read and
    // the change.
    std::function<void()> meanwhile;  // after the list was read, before the button
    std::string content;              // what the catalogue holds then, and keeps
    std::string message;
    std::vector<Button> buttons;
  } cases[] = {
      {"read-only", [] { fs::permissions("catalog.dat", fs::perms::owner_read | fs::perms::group_read); },
       file, "'catalog.dat' is read-only. The catalogue is as it was.", changes},
      {"disk full", [&] { limit = std::make_unique<FileSizeLimit>(100); }, file,
       "'catalog.dat' could not be written: File too large. The catalogue is as it was.", changes},
      {"changed by another copy",
       [&] { std::ofstream("catalog.dat", std::ios::binary) << swapped; },
       swapped,
       "'catalog.dat' has been changed by another copy of the program since its list was read. The catalogue "
       "is as it was. Open the catalogue again.",
       {&TFormThemes::RenameButton, &TFormThemes::DeleteButton, &TFormThemes::LoadButton}},
  };
  for (const Case& c : cases)
    for (Button button : c.buttons) {
      // Each round starts from a fresh copy of the two-record file.
      fs::remove("catalog.dat");
      std::ofstream("catalog.dat", std::ios::binary) << file;
      platform.Messages.clear();
      Catalogue([&](TFormThemes& t) {
        t.ComboBox1->UserSelect(0);
        t.Edit1->UserSetText("Renamed");
        c.meanwhile();
        (t.*button)->UserClick();
        // Drops the size limit, if one was installed, before anything else is written.
        limit.reset();
        EXPECT_FALSE(t.Visible);
        EXPECT_EQ(t.ComboBox1->Items, (std::vector<std::string>{"A", "B"})) << c.what;
      });
      const std::string name = (T().*button)->Name;
      EXPECT_EQ(platform.Messages, std::vector<std::string>{c.message}) << c.what << " " << name;
      EXPECT_EQ(ReadFile("catalog.dat"), c.content) << c.what << " " << name;
      EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{}) << c.what << " " << name;
      // The dialog's angles are expected to still be 0, because nothing was copied.
      EXPECT_EQ(T().Spectrum.StartAngle, 0.0f) << "no angles were copied";
      EXPECT_EQ(Settled(), before) << c.what << " " << name;
      // Gives the owner write permission again so the file is not left read-only once the
      // read-only case is done.
      fs::permissions("catalog.dat", fs::perms::owner_read | fs::perms::owner_write);
    }
}

}  // namespace
