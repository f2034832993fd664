/*
 * Builds the coefficients panel and the handlers that copy its edits into the main window. The
 * group box and two labels come from a static description table. The twelve fields and twelve step
 * bars are made in code, one column per coefficient index. Releasing a key in a field parses its
 * text into the main window's coefficient and redraws. Moving a bar writes the weight of its
 * position into the main window's step array. The main window's menu handler places the panel
 * under its own frame and shows or closes it.
 */
#include "coef/Coef.h"

#include "app/Main.h"
#include "engine/NumberText.h"
#include "engine/Numbers.h"
#include "engine/TextRead.h"

TFormCoef* FormCoef = nullptr;

namespace {
using F = TFormCoef;
const tk::FontDesc Caption{.name = "MS Sans Serif", .height = 13, .bold = true, .color = tk::clRed};
const tk::FontDesc ForXY{.name = "Arial Narrow", .height = 13, .bold = true, .color = tk::clBlack};

const std::vector<tk::ControlDesc<F>>& Description() {
  static const std::vector<tk::ControlDesc<F>> table = {
      {&F::GB_Coef, "GB_Coef", "", 0, 0, 427, 119,
       {.text = "Fractal coefficients and animation steps :", .font = Caption}},
      {&F::Label1, "Label1", "GB_Coef", 8, 40, 33, 16, {.text = "For X:", .font = ForXY}},
      {&F::Label2, "Label2", "GB_Coef", 8, 80, 33, 16, {.text = "For Y:", .font = ForXY}},
  };
  return table;
}
}  // namespace

TFormCoef::TFormCoef() : tk::Form("FormCoef") {
  FormCoef = this;
  BorderStyle = tk::BorderStyle::None;
  BorderIcons = {false, false, false};
  Font = tk::Font{.Name = "MS Sans Serif", .Height = 13};
  tk::BuildForm(*this, controls_, Description());

  // The fields and bars are made in code, column by column: x field, y field, x bar, y bar
  // (which is also the focus order).
  int tab = 0;
  for (int k = 0; k < 6; ++k) {
    // Columns sit 64 pixels apart and are 57 wide: the sixth starts at 370 and ends at 427, the
    // client width set below.
    const int left = 50 + 64 * k;
    for (int i : {k, k + 6}) {
      tk::Edit* e = controls_.Make<tk::Edit>("CoefEdit" + std::to_string(i));
      e->SetParent(this);
      e->Left = left;
      // x fields at 20 and y fields at 88 bracket the two bar rows at 50 and 70.
      e->Top = i < 6 ? 20 : 88;
      e->Width = 57;
      e->Height = 24;
      e->Font = Font;
      e->Color = tk::clWindow;
      e->TabStop = true;
      e->TabOrder = tab++;
      e->Enabled = false;
      // When the main window does not exist yet, the field shows 0 at precision 1000000.
      e->SetText(engine::NumberToText(MainForm ? MainForm->Coef[i] : 0.0f,
                                      MainForm ? MainForm->Precision : 1000000));
      e->OnKeyUp = [this](tk::Control* s, tk::Key& key, tk::ShiftState sh) { On_CoefUp(s, key, sh); };
      CoefEdit[i] = e;
    }
    for (int i : {k, k + 6}) {
      tk::TrackBar* b = controls_.Make<tk::TrackBar>("StepBar" + std::to_string(i));
      b->SetParent(this);
      b->Left = left;
      b->Top = i < 6 ? 50 : 70;
      b->Width = 57;
      b->Height = 17;
      b->Min = 0;
      b->Max = StepBarMax;
      b->SetPosition(0);
      b->LineSize = 1;
      b->PageSize = 2;
      b->Frequency = 1;
      b->TabStop = true;
      b->TabOrder = tab++;
      b->OnChange = [this](tk::Control* s) { On_ChangeCoefTurn(s); };
      StepBar[i] = b;
    }
  }
  ClientWidth = 427;
  // 88 + 24 + 7 gives 119, the group box height in the description table.
  ClientHeight = CoefEdit[6]->Top + CoefEdit[6]->Height + 7;
  GB_Coef->Height = ClientHeight;
}

void TFormCoef::On_CoefUp(tk::Control* sender, tk::Key&, tk::ShiftState) {
  for (int i = 0; i < 12; ++i) {
    if (CoefEdit[i] != sender) continue;
    // The sender is matched by pointer, so a key release re-reads and redraws only that field's
    // coefficient.
    MainForm->Coef[i] = static_cast<float>(engine::ReadReal(CoefEdit[i]->Text()));
    MainForm->Redraw();
    return;
  }
}

void TFormCoef::On_ChangeCoefTurn(tk::Control* sender) {
  for (int i = 0; i < 12; ++i)
    if (StepBar[i] == sender) MainForm->CoefStep[i] = Weight(StepBar[i]->Position(), StepBar[i]->Max);
}

float TFormCoef::Weight(int position, int max) {
  // A zero max would divide by zero, so it gives weight 0.
  if (max == 0) return 0;
  // With max 8, position 0 gives -1, position 4 gives 0 and position 8 gives 1.
  return static_cast<float>((2.0L * position - max) / max);
}

int TFormCoef::PositionOfWeight(float weight, int max) {
  // Inverse of Weight: weight 0.5 with max 8 gives 8 * 0.5 * 1.5 = 6, and Weight(6, 8) is 0.5.
  return engine::TruncToInt(max * 0.5L * (static_cast<engine::Extended>(weight) + 1));
}

// With max 8 this gives 4, the position of weight 0.
int TFormCoef::CentrePosition(int max) { return engine::TruncToInt(max * 0.5L + 0.1L); }

void TMainForm::On_FormCoef(tk::MenuItem*) {
  // Docked under the main window's frame where it stands now; it does not follow later moves.
  FormCoef->Left = Left;
  FormCoef->ClientWidth = OuterWidth();
  FormCoef->GB_Coef->Width = OuterWidth();
  FormCoef->Top = Top + OuterHeight();
  FormCoef->MarkChanged();
  if (FormCoef->Visible)
    FormCoef->Close();
  else
    FormCoef->Show();
}
