/*
 * Each setter stores its value and marks the control changed, then, for an edit, check box or
 * radio group, calls the handler at once. The User... entry points check Enabled and run their
 * work inside Guarded. A combo box's text and chosen entry are kept consistent: the text follows a
 * chosen entry, and a text that differs drops the choice.
 */
#include "toolkit/Controls.h"

#include <algorithm>

#include "toolkit/Guarded.h"

namespace tk {

void Edit::SetText(const std::string& text) {
  // An unchanged text raises no event, so a handler that writes the same text back does not run
  // again.
  if (text == text_) return;
  text_ = text;
  MarkChanged();
  if (OnChange) OnChange(this);
}

void Edit::UserSetText(const std::string& text) {
  // ReadOnly stops only the user; code can still set the text.
  if (Enabled && !ReadOnly) Guarded([&] { SetText(text); });
}

void Button::UserClick() {
  if (Enabled && OnClick) Guarded([&] { OnClick(this); });
}

void CheckBox::UserClick() {
  // The click goes through SetChecked, so OnClick runs only when the state changes.
  if (Enabled) Guarded([&] { SetChecked(!checked_); });
}

void RadioGroup::UserSelect(int index) {
  if (Enabled) Guarded([&] { SetItemIndex(index); });
}

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  MarkChanged();
  if (OnClick) OnClick(this);
}

void RadioGroup::SetItemIndex(int index) {
  // Any index out of range means none: index 5 with three items becomes -1, and if nothing was
  // chosen no event follows.
  if (index < -1 || index >= static_cast<int>(Items.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  MarkChanged();
  if (OnClick) OnClick(this);
}

void TrackBar::SetPosition(int position) {
  // With Max below Min the range collapses to Min, keeping the clamp's bounds in order.
  position = std::clamp(position, Min, std::max(Min, Max));
  if (position == position_) return;
  position_ = position;
  MarkChanged();
}

void TrackBar::UserMove(int position) {
  if (!Enabled) return;
  const int before = position_;
  SetPosition(position);
  // A move that the clamp leaves in place raises no event.
  if (position_ != before && OnChange) Guarded([&] { OnChange(this); });
}

void ComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(Items.size())) index = -1;
  itemIndex_ = index;
  // Choosing none keeps the text as it was.
  if (index >= 0) text_ = Items[index];
  MarkChanged();
}

void ComboBox::SetText(const std::string& text) {
  text_ = text;
  // A differing text leaves no entry chosen, so ItemIndex reads -1 as On_LoadTheme and On_Rename
  // test.
  if (itemIndex_ >= 0 && Items[itemIndex_] != text) itemIndex_ = -1;
  MarkChanged();
}

void ComboBox::Clear() {
  Items.clear();
  itemIndex_ = -1;
  text_.clear();
  MarkChanged();
}

void ComboBox::AddItem(const std::string& item) {
  Items.push_back(item);
  MarkChanged();
}

void ComboBox::SetItem(int index, const std::string& item) {
  if (index < 0 || index >= static_cast<int>(Items.size())) return;
  Items[index] = item;
  if (index == itemIndex_) text_ = item;
  MarkChanged();
}

void ComboBox::UserSelect(int index) {
  // Unlike SetItemIndex, an out-of-range pick is ignored rather than clearing the choice.
  if (!Enabled || index < 0 || index >= static_cast<int>(Items.size())) return;
  SetItemIndex(index);
  if (OnChange) Guarded([&] { OnChange(this); });
}

void ComboBox::UserSetText(const std::string& text) {
  if (!Enabled) return;
  text_ = text;
  // Typing always drops the chosen entry, even when the text matches one.
  itemIndex_ = -1;
  MarkChanged();
  if (OnChange) Guarded([&] { OnChange(this); });
}

}  // namespace tk
