/*
 * Tests the main program's start-up against a ProgramFixture that stands in for the windowing
 * platform and records renders, repaints, opened files, messages and termination. The tests cover
 * the values the forms hold after construction, the splash that runs modally when the main form is
 * shown, the ini.dat settings file and the start-up clean-up of stale temporary files. StartUp
 * tests begin with no settings file, and the Ini fixture supplies its content instead. Tests that
 * need a start with other files on disk destroy the forms first and then create them again or run
 * QuadriviaMain.
 */
#include <sys/stat.h>

#include <algorithm>

#include "toolkit/FileReplacement.h"
#include "support/Processes.h"
#include "support/ProgramFixture.h"
#include "support/TemporaryFiles.h"

namespace {

using StartUp = ProgramFixture;

// Everything here is read right after construction, before the splash is closed or any tick runs,
// so the Renders() count must still be zero and the timer off.
TEST_F(StartUp, StateAndTextsBeforeTheSplashCloses) {
  TMainForm& m = M();
  EXPECT_EQ(m.Edit3->Text(), "9.899999");
  EXPECT_EQ(m.Edit1->Text(), "0.100000");
  EXPECT_EQ(m.E_LimColors->Text(), "3");
  EXPECT_EQ(m.EditIter->Text(), "200");
  EXPECT_EQ(m.EditQuantity->Text(), "EditQuantity");
  EXPECT_EQ(m.RealColors, 0);
  EXPECT_EQ(Renders(), 0) << "nothing is rendered during construction";
  EXPECT_FALSE(m.Timer1->Enabled());
  EXPECT_EQ(m.Timer1->Interval, 10);
  EXPECT_EQ(m.ButtonStart->Caption, "Pause");
  EXPECT_EQ(m.MinColors, 3);
  EXPECT_EQ(m.MaxIter, 200);
  EXPECT_EQ(m.Step, 0.1f);
  EXPECT_EQ(m.StepSpan, 99990.0f);
  EXPECT_EQ(m.TB_Coef->Position(), 40);
  EXPECT_EQ(m.TB_Coef->Max, 40);
  EXPECT_EQ(m.TrackBar1->Position(), 60000);
  EXPECT_EQ(m.ImageWidth, 160);
  EXPECT_EQ(m.ImageHeight, 120);
  EXPECT_EQ(m.Pallete->Width, 90);
  EXPECT_EQ(m.Wheel.ColorCount, 200);
  EXPECT_EQ(m.Wheel.Colors[35], 0x00FFFDu);
  EXPECT_TRUE(m.AnimateScale && m.UsePalette && m.FullRange);
  EXPECT_EQ(m.CoefStep[0], 1.0f);
  for (int i = 1; i < 12; ++i) EXPECT_EQ(m.CoefStep[i], 0.0f);
  EXPECT_EQ(m.Coef[8], 3.6f);
  for (int y = 3; y < 8; ++y) EXPECT_EQ(m.SpectrumLine->Canvas.GetPixel(50, y), tk::clWhite);
}

// Every form must exist and stay hidden until shown, and every coefficient edit is disabled while
// the picture is animating.
TEST_F(StartUp, WindowsAreMadeInOrderAndHidden) {
  ASSERT_TRUE(MainForm && FormKorvel && FullForm && FormThemes && FormCoef);
  EXPECT_TRUE(M().IsMainForm);
  for (tk::Form* f : std::initializer_list<tk::Form*>{MainForm, FormKorvel, FullForm, FormThemes, FormCoef})
    EXPECT_FALSE(f->Visible) << f->Name;
  for (tk::Edit* e : FormCoef->CoefEdit) EXPECT_FALSE(e->Enabled);
  EXPECT_EQ(FormCoef->CoefEdit[0]->Text(), "1.799999");
  EXPECT_EQ(FormCoef->ClientHeight, 119);
  EXPECT_EQ(FormCoef->StepBar[11]->Left, 370);
}

// With no ini.dat present, start-up writes "0 1", which selects English; Exit writes the same pair
// back and then ends the program.
TEST_F(StartUp, MissingSettingsFileIsCreatedAndExitWritesItBack) {
  EXPECT_EQ(ReadFile("ini.dat"), "0 1");
  EXPECT_TRUE(M().English->Checked);
  EXPECT_FALSE(M().Russian->Checked);
  M().Exit1->UserClick();
  EXPECT_EQ(ReadFile("ini.dat"), "0 1");
  EXPECT_TRUE(platform.Terminated());
}

TEST_F(StartUp, SplashClosesOnAnyKeyOrClickAndStartsTheTimer) {
  struct Case {
    const char* what;
    std::function<void(TFormKorvel&)> act;
  };
  const Case cases[] = {
      {"a letter on the window", [](TFormKorvel& k) { k.UserKeyDown('A'); }},
      {"Shift alone", [](TFormKorvel& k) { k.UserKeyDown(tk::VK_SHIFT); }},
      {"Alt on a text", [](TFormKorvel& k) { k.Edit4->UserKeyDown(tk::VK_MENU); }},
      {"a click on the picture", [](TFormKorvel& k) { k.Image1->UserMouseDown(tk::MouseButton::Left, 5, 5); }},
      {"a right click on the banner", [](TFormKorvel& k) { k.Edit1->UserMouseDown(tk::MouseButton::Right, 1, 1); }},
      {"a click on the contacts", [](TFormKorvel& k) { k.ListBox3->UserMouseDown(tk::MouseButton::Left, 3, 3); }},
      {"a click on the free area", [](TFormKorvel& k) { k.UserMouseDown(tk::MouseButton::Middle, 500, 10); }},
  };
  for (const Case& c : cases) {
    // Turning the timer off before each case makes the later check prove that this splash enabled
    // it, not the case before.
    M().Timer1->SetEnabled(false);
    bool closedByTheUser = false;
    // The case depends on Show running the splash modally: if OnModal never fires, closedByTheUser
    // stays false and the case fails.
    platform.OnModal = [&](tk::Form& f) {
      EXPECT_EQ(&f, FormKorvel);
      EXPECT_FALSE(M().Timer1->Enabled()) << "the picture does not move before the splash closes";
      c.act(*FormKorvel);
      closedByTheUser = !f.Visible;
    };
    // Hiding first makes the next Show a fresh showing, so the splash comes up again for every
    // case.
    M().Hide();
    M().Show();
    EXPECT_TRUE(closedByTheUser) << c.what;
    EXPECT_TRUE(M().Timer1->Enabled()) << c.what;
    EXPECT_EQ(M().ButtonStart->Caption, "Pause") << c.what;
  }
  EXPECT_TRUE(FormKorvel->Edit3->ReadOnly);
  EXPECT_EQ(FormKorvel->Edit3->Text(), "v. 4.11");
  EXPECT_EQ(FormKorvel->Image1->Canvas.Width(), 323);
}

// The first render waits for the first timer tick after the splash closes, and that render also
// replaces the EditQuantity text.
TEST_F(StartUp, TheFirstTickRendersTheFirstPicture) {
  CloseSplash();
  EXPECT_EQ(Renders(), 0);
  platform.Tick();
  EXPECT_EQ(Renders(), 1);
  EXPECT_EQ(platform.Repaints["Image1"], 1);
  EXPECT_NE(M().EditQuantity->Text(), "EditQuantity");
}

// Supplies the settings content from the test parameter, so each case starts from its own ini.dat.
struct Ini : ProgramFixture, ::testing::WithParamInterface<std::tuple<const char*, bool, const char*>> {
  std::optional<std::string> IniFile() const override { return std::get<0>(GetParam()); }
};

// Only a first value of 1 selects Russian and its help file; "2 5" falls back to English, and Exit
// writes the read content back unchanged.
TEST_P(Ini, LanguageMarkHelpFileAndExit) {
  const auto [content, russian, helpFile] = GetParam();
  EXPECT_EQ(M().Russian->Checked, russian);
  EXPECT_EQ(M().English->Checked, !russian);
  M().Help1->UserClick();
  ASSERT_EQ(platform.OpenedFiles.size(), 1u);
  EXPECT_EQ(platform.OpenedFiles[0], helpFile);
  M().Exit1->UserClick();
  EXPECT_EQ(ReadFile("ini.dat"), content);
}

INSTANTIATE_TEST_SUITE_P(Settings, Ini,
                         ::testing::Values(std::make_tuple("0 1", false, "fractal.chm"),
                                           std::make_tuple("1 7", true, "fractal_rus.chm"),
                                           std::make_tuple("2 5", false, "fractal.chm")));

// Choosing a language changes HelpLanguage at once, but only Exit saves it.
TEST_F(StartUp, LanguageChoiceLastsUntilExitOnly) {
  M().Russian->UserClick();
  EXPECT_TRUE(M().Russian->Checked);
  EXPECT_FALSE(M().English->Checked);
  EXPECT_EQ(M().HelpLanguage, 1);
  M().Show();
  M().UserClose();  // the close box: ini.dat keeps the old language
  EXPECT_TRUE(platform.Terminated());
  EXPECT_EQ(ReadFile("ini.dat"), "0 1");
  // Clicking English while it is already checked leaves it checked, so two clicks end with English
  // and HelpLanguage 0.
  M().English->UserClick();
  M().English->UserClick();
  EXPECT_TRUE(M().English->Checked);
  EXPECT_EQ(M().HelpLanguage, 0);
}

// Help stops the animation but does not unlock the fields. The next Start keeps them locked, and
// only the Stop after it unlocks them.
TEST_F(StartUp, HelpStopsTheAnimationButKeepsTheFieldsLocked) {
  CloseSplash();
  M().ButtonStart->UserClick();  // stop: fields unlocked
  M().ButtonStart->UserClick();  // start: fields locked
  EXPECT_EQ(M().ButtonStart->Caption, "Stop");
  M().Help1->UserClick();
  EXPECT_FALSE(M().Timer1->Enabled());
  EXPECT_EQ(M().ButtonStart->Caption, "Start");
  EXPECT_FALSE(FormCoef->CoefEdit[0]->Enabled);
  M().ButtonStart->UserClick();
  EXPECT_FALSE(FormCoef->CoefEdit[0]->Enabled);
  M().ButtonStart->UserClick();
  EXPECT_TRUE(FormCoef->CoefEdit[0]->Enabled);
}

// A failed write at exit shows one message naming the cause, and the program still terminates.
TEST_F(StartUp, UnwritableSettingsAtExitSayWhyAndStillEnd) {
  std::filesystem::remove("ini.dat");
  std::filesystem::create_directory("ini.dat");  // no file can be written under that name
  M().Exit1->UserClick();
  EXPECT_EQ(platform.Messages,
            std::vector<std::string>{
                "'ini.dat' could not be written: Is a directory. The language choice is not kept."});
  EXPECT_TRUE(platform.Terminated());

  std::filesystem::remove("ini.dat");
  std::ofstream("ini.dat") << "1 7";
  // With owner-read permission only, the write must fail, and the file keeps its old content "1
  // 7".
  std::filesystem::permissions("ini.dat", std::filesystem::perms::owner_read);
  platform.Messages.clear();
  M().Exit1->UserClick();
  EXPECT_EQ(platform.Messages,
            std::vector<std::string>{
                "'ini.dat' could not be written: the file is read-only. The language choice is not kept."});
  EXPECT_EQ(ReadFile("ini.dat"), "1 7");
}

// A settings file that cannot be read is said so at start-up and left as it is; the program
// starts with the values of a new one.
TEST_F(StartUp, UnreadableSettingsAreSaidAndKept) {
  // Destroying the forms first makes CreateForms read the settings again from the FIFO now on
  // disk.
  DestroyForms();
  std::filesystem::remove("ini.dat");
  ASSERT_EQ(::mkfifo("ini.dat", 0644), 0);  // nobody will ever write to it
  platform.Messages.clear();
  CreateForms();
  EXPECT_EQ(platform.Messages,
            std::vector<std::string>{"Cannot read 'ini.dat': not a regular file (a FIFO). The "
                                     "settings start from 0 and 1, and the file is left as it is."});
  EXPECT_EQ(M().HelpLanguage, 0);
  EXPECT_EQ(M().IniReserved, 1);
  EXPECT_TRUE(M().English->Checked);
  // The FIFO must survive start-up as a FIFO: the program reports it and neither removes nor
  // replaces it.
  struct stat st {};
  ASSERT_EQ(::stat("ini.dat", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A copy of the program killed while it saved leaves its temporary file; the next start removes
// those whose process is gone, wherever the program writes (the working folder, Graphics, the
// folder a linked catalogue lies in), and nothing else.
TEST_F(StartUp, AStartRemovesTheTemporaryFilesOfCopiesThatAreGone) {
  DestroyForms();
  namespace fs = std::filesystem;
  // One process id belongs to a process that no longer runs and the other to a running one, the
  // test's parent, so only files named with the first count as stale.
  const std::string gone = std::to_string(testproc::GonePid());
  const std::string live = std::to_string(::getppid());
  fs::create_directories("Graphics");
  fs::create_directories("elsewhere");
  std::ofstream("elsewhere/themes.dat") << "";
  fs::create_symlink("elsewhere/themes.dat", "catalog.dat");
  // Builds names through FileReplacement::TemporaryName itself, so the test follows the program's
  // own naming rule for a file, a process id and a counter.
  const auto temporary = [](const std::string& name, const std::string& pid, int n) {
    return FileReplacement::TemporaryName(name, static_cast<pid_t>(std::stol(pid)), n);
  };
  // Stale names lie in the working folder, in Graphics and beside the symlink's target in
  // elsewhere/, and one uses counter 3 rather than 0.
  const std::vector<std::string> stale = {temporary("ini.dat", gone, 0), temporary("catalog.dat", gone, 3),
                                          "Graphics/" + temporary("picture.bmp", gone, 0),
                                          "elsewhere/" + temporary("themes.dat", gone, 0)};
  for (const std::string& f : stale) std::ofstream(f) << "half a file";
  // These files are kept: one belongs to a live process, and the others only look like temporary
  // names without coming from TemporaryName.
  const std::vector<std::string> kept = {temporary("catalog.dat", live, 0),  // its copy is at work
                                         "catalog.tmp", "Graphics/.picture.bmp.tmp",
                                         ".ini.dat.x" + gone + ".0.tmp"};
  for (const std::string& f : kept) std::ofstream(f) << "not ours to remove";
  // A directory whose name matches the pattern must be left alone, because only files are removed.
  fs::create_directory("Graphics/.folder." + gone + ".0.tmp");  // not a file of ours
  // Runs the whole program start, not just form creation, so the clean-up pass that comes with it
  // is covered.
  QuadriviaMain(platform);
  for (const std::string& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
  for (const std::string& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::is_directory("Graphics/.folder." + gone + ".0.tmp"));
  // Removing the stale file next to the target must leave the link itself in place.
  EXPECT_TRUE(fs::is_symlink("catalog.dat"));
}

}  // namespace
