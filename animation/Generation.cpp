// "New": a random pair of coefficients and drift weights, retried with "Auto" until the
// picture shows enough colours.
#include <charconv>
#include <string>

#include "animation/NewTerm.h"
#include "app/Main.h"
#include "coef/Coef.h"
#include "engine/Random.h"
#include "toolkit/Application.h"
#include "toolkit/Platform.h"

namespace {

// The exact value of the float in at most 15 significant digits, "." as the point in every
// locale (the field is read back with "." only).
std::string GeneralText(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

}  // namespace

void TMainForm::On_New(tk::Control*) {
  // A click while an "Auto" run handles pending input does not start a second, nested run.
  if (generating_) return;
  generating_ = true;
  SetRunning(false);
  engine::Random& random = engine::SharedRandom();
  tk::Application* app = tk::Application::Instance();
  for (;;) {
    const NewTerm t = DrawNewTerm(random);
    const int k = t.term;
    Coef[k] = t.coef[0];
    Coef[k + 6] = t.coef[1];
    if (FormCoef) {
      FormCoef->CoefEdit[k]->SetText(GeneralText(Coef[k]));
      FormCoef->CoefEdit[k + 6]->SetText(GeneralText(Coef[k + 6]));
      // Setting a bar from code raises no change: the weights are worked out here.
      for (int j = 0; j < 6; ++j)
        for (int i : {j, j + 6}) {
          tk::TrackBar* bar = FormCoef->StepBar[i];
          bar->SetPosition(TFormCoef::CentrePosition(bar->Max));
          CoefStep[i] = TFormCoef::Weight(bar->Position(), bar->Max);
        }
      for (auto [i, draw] : {std::pair{k, t.draws[0]}, std::pair{k + 6, t.draws[1]}}) {
        tk::TrackBar* bar = FormCoef->StepBar[i];
        bar->SetPosition(DrawnPosition(draw, bar->Max));
        CoefStep[i] = TFormCoef::Weight(bar->Position(), bar->Max);
      }
    }
    Redraw();
    if (!CB_AutoNew->Checked() || RealColors >= MinColors) break;
    // A limit no picture can reach would retry for ever: let the user uncheck "Auto" or close
    // the window between attempts.
    if (tk::Platform* p = tk::CurrentPlatform()) p->ProcessPendingEvents();
    if ((app && app->Terminated()) || !CB_AutoNew->Checked()) break;
  }
  generating_ = false;
}
