/*
 * Runs the program's windows without a screen, inside a private temporary working folder, and
 * drives them as a user would. The constructor makes the folder, switches the toolkit to the
 * session's own platform and creates the forms, undoing all of that if creation throws; the
 * destructor undoes it the same way. Themes are loaded and saved through the catalogue dialog: a
 * modal hook selects or types the theme and clicks the button, and any collected message or a
 * wrong result counts as failure. The other methods set the main window's fields and redraw, or
 * step its animation.
 */
#include "render/Session.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/Program.h"
#include "coef/Coef.h"
#include "engine/NumberText.h"
#include "render/Interrupt.h"
#include "themes/Catalog.h"
#include "themes/Themes.h"

namespace render {

namespace {

std::filesystem::path MakeFolder() {
  // The pid in the name tells a later run whether the folder's owner is still at work.
  const std::string name = WindowSession::FolderPrefix + std::to_string(::getpid()) + "-XXXXXX";
  std::string pattern = (std::filesystem::temp_directory_path() / name).string();
  // mkdtemp replaces the six X's with unique characters in place and makes the folder; the
  // string's buffer is writable.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a working folder in " + std::filesystem::temp_directory_path().string() +
                             ": " + std::system_category().message(errno));
  return pattern;
}

// Back to the folder that was current, whatever happens in between.
class FolderVisit {
 public:
  explicit FolderVisit(const std::filesystem::path& folder) : home_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~FolderVisit() {
    std::error_code ignored;
    // The error_code form cannot throw while the stack unwinds.
    std::filesystem::current_path(home_, ignored);
  }
  FolderVisit(const FolderVisit&) = delete;
  FolderVisit& operator=(const FolderVisit&) = delete;

 private:
  std::filesystem::path home_;
};

}  // namespace

template <class F>
void WindowSession::InFolder(F work) {
  // Relative names such as "catalog.dat" resolve inside folder_ during the work, and the old
  // current folder comes back even when the work throws.
  FolderVisit visit(folder_);
  work();
}

WindowSession::WindowSession() {
  // MainForm is shared by the whole program, so one session at a time.
  if (MainForm) throw std::logic_error("the program's windows are open already");
  folder_ = MakeFolder();
  FollowWorkingFolder(folder_.c_str());
  previousPlatform_ = tk::CurrentPlatform();
  tk::UsePlatform(platform_);
  try {
    InFolder([] { CreateForms(); });
  } catch (...) {
    // The destructor does not run when the constructor throws, so its cleanup is repeated here.
    DestroyForms();
    if (previousPlatform_) tk::UsePlatform(*previousPlatform_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    FollowWorkingFolder(nullptr);
    throw;
  }
  // The early end of a render serves random generation: here every picture is painted, as
  // it is while the animation runs.
  Main().CB_AutoNew->SetChecked(false);
}

WindowSession::~WindowSession() {
  DestroyForms();
  if (previousPlatform_) tk::UsePlatform(*previousPlatform_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  FollowWorkingFolder(nullptr);
}

void WindowSession::ShowStartPicture() { Main().Redraw(); }

void WindowSession::LoadTheme(const std::string& catalogueText, int position) {
  InFolder([&] {
    {
      std::ofstream file("catalog.dat", std::ios::binary | std::ios::trunc);
      file << catalogueText;
      if (!file.flush()) throw std::runtime_error("cannot write the catalogue into the working folder " + folder_.string());
    }
    bool loaded = false;
    // Cleared so only this dialog's messages decide success.
    platform_.Messages.clear();
    platform_.OnModal = [position, &loaded](tk::Form& form) {
      if (&form != FormThemes) return;
      FormThemes->ComboBox1->UserSelect(position);
      // position counts from 0; one the list does not have leaves ItemIndex elsewhere, so nothing
      // is loaded and the message gives position + 1.
      loaded = FormThemes->ComboBox1->ItemIndex() == position;
      if (loaded) FormThemes->LoadButton->UserClick();
    };
    Main().Theme1->UserClick();
    // Cleared so later modal forms are not driven by this hook.
    platform_.OnModal = nullptr;
    if (!loaded || !platform_.Messages.empty())
      throw std::runtime_error("the catalogue dialog could not load theme " + std::to_string(position + 1) +
                               (platform_.Messages.empty() ? "" : ": " + platform_.Messages.front()));
  });
}

void WindowSession::SaveTheme(const std::string& name) {
  InFolder([&] {
    // The dialog lists the catalogue when it opens, and says so when there is none yet.
    if (!std::filesystem::exists("catalog.dat")) std::ofstream("catalog.dat", std::ios::binary);
    // A catalogue that cannot be listed counts as 0 names.
    const std::size_t before = catalog::ListNames().value_or(std::vector<std::string>{}).size();
    platform_.Messages.clear();
    platform_.OnModal = [&name](tk::Form& form) {
      if (&form != FormThemes) return;
      FormThemes->Edit1->UserSetText(name);
      FormThemes->SaveButton->UserClick();
    };
    Main().Theme1->UserClick();
    platform_.OnModal = nullptr;
    const std::size_t after = catalog::ListNames().value_or(std::vector<std::string>{}).size();
    // The save must add exactly one name and raise no message.
    if (after != before + 1 || !platform_.Messages.empty())
      throw std::runtime_error("the catalogue dialog could not save the theme " + name +
                               (platform_.Messages.empty() ? "" : ": " + platform_.Messages.front()));
  });
}

std::string WindowSession::CatalogueText() const {
  return catalog::ReadCatalogueText(folder_ / "catalog.dat").value_or("");
}

void WindowSession::SetIterationLimit(long long limit) {
  // Clamped to one beyond each bound so the cast to int cannot overflow, e.g. 10^12 becomes
  // MostMaxIter + 1.
  const long long inInt = std::clamp<long long>(limit, TMainForm::LeastMaxIter - 1, TMainForm::MostMaxIter + 1);
  Main().MaxIter = TMainForm::KeptIterationLimit(static_cast<int>(inInt));
  Main().IterationLimitChanged();
}

void WindowSession::Change(const PictureChanges& c) {
  TMainForm& m = Main();
  if (c.coef) {
    std::copy(c.coef->begin(), c.coef->end(), m.Coef);
    // The coefficient edits exist only while that form does.
    if (FormCoef)
      for (int i = 0; i < 12; ++i)
        FormCoef->CoefEdit[i]->SetText(engine::NumberToText(m.Coef[i], m.Precision));
  }
  if (c.scale) {
    m.Scale = *c.scale;
    m.Edit3->SetText(engine::NumberToText(m.Scale, m.Precision));
    m.TrackBar1->SetPosition(TMainForm::ScaleToPosition(m.Scale));
  }
  if (c.centre) {
    m.CentreX = c.centre->first;
    m.CentreY = c.centre->second;
  }
  // The wheel, "Distribution" and "FullRange" switch the window to the palette.
  if (c.hues || c.square || c.fullRange) m.UsePalette = true;
  if (c.hues) {
    m.HueStart = c.hues->start;
    m.HueEnd = c.hues->end;
    m.Wheel.Reverse = c.hues->reverse;
    // The palette is rebuilt with the new hues and the current MaxIter before the redraw.
    m.Wheel.Init(m.Pallete, m.MaxIter, m.HueStart, m.HueEnd);
    m.Wheel.Update();
    m.DrawSpectrumLine();
  }
  // A switch that changes runs its handler, as a click on it would.
  if (c.square) m.RG_Distribution->SetItemIndex(*c.square ? 1 : 0);
  if (c.fullRange) m.CB_FullRange->SetChecked(*c.fullRange);
  // Applied after the palette switches, so direct colour wins when both are given.
  if (c.direct) {
    m.UsePalette = false;
    m.PaletteFactor = *c.direct;
    m.Edit5->SetText(std::to_string(m.PaletteFactor));
  }
  m.Redraw();
}

// One event of the window's timer, as if it fired.
void WindowSession::Tick() { Main().OnTime(Main().Timer1); }

void WindowSession::Replay(long long ticks, const std::function<void(double)>& progress) {
  if (ticks <= 0) return;
  for (long long k = 0; k < ticks; ++k) {
    // Steps the animation without painting; one redraw follows the last step.
    Main().StepAnimation();
    // With 10000 ticks, progress hears 0, about 0.41 and 0.82 here, then 1 after the redraw.
    if (progress && k % 4096 == 0) progress(static_cast<double>(k) / static_cast<double>(ticks));
  }
  Main().Redraw();
  if (progress) progress(1);
}

}  // namespace render
