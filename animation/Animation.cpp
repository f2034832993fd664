// The animation timer with its pause and reverse.
#include "animation/Drift.h"
#include "animation/Zoom.h"
#include "app/Main.h"
#include "coef/Coef.h"
#include "engine/NumberText.h"

void TMainForm::SetRunning(bool run) {
  Timer1->SetEnabled(run);
  ButtonStart->Caption = Timer1->Enabled() ? "Stop" : "Start";
  ButtonStart->MarkChanged();
  // While an animation started here runs, no coefficient can be typed in; the weights can.
  if (FormCoef)
    for (tk::Edit* e : FormCoef->CoefEdit) {
      e->Enabled = !run;
      e->MarkChanged();
    }
}

void TMainForm::Start(tk::Control*) { SetRunning(!Timer1->Enabled()); }

void TMainForm::Turn(tk::Control*) {
  if (AnimateScale) {
    ZoomFactor = static_cast<float>(1.0L / ZoomFactor);
  } else {
    Step = -Step;
    Edit1->SetText(engine::NumberToText(Step, Precision));
  }
}

void TMainForm::On_ClickAnimate(tk::Control*) { AnimateScale = RG_Animate->ItemIndex() == 0; }

void TMainForm::OnTime(tk::Timer*) {
  // Ticks wait while an "Auto" run of New handles pending input between its attempts.
  if (generating_) return;
  StepAnimation();
  Redraw();
  Image1->Repaint();
}

void TMainForm::StepAnimation() {
  if (AnimateScale) {
    ZoomTick(Scale, ZoomFactor, MinScale, MaxScale);
    TrackBar1->SetPosition(ScaleToPosition(Scale));
    Edit3->SetText(engine::NumberToText(Scale, Precision));
  } else {
    DriftTick(Coef, CoefStep, Step);
    if (FormCoef)
      for (int i = 0; i < 6; ++i) {
        FormCoef->CoefEdit[i]->SetText(engine::NumberToText(Coef[i], Precision));
        FormCoef->CoefEdit[i + 6]->SetText(engine::NumberToText(Coef[i + 6], Precision));
      }
  }
}
